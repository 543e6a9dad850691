#pragma once
// The Excel workbook export of the sample list: the listed rows (thinned by the skip count) on
// worksheets of a date column, a time column and one column per shown channel, the comments of
// the trend window below the rows of each worksheet, and on each worksheet a line chart that
// copies the look of the trend chart (none while the trend chart's Y axis is logarithmic).
// Values go into number cells that hold the value itself (the data table's value in every
// display, every digit the double has), with a number format that shows it as the list does;
// holes stay empty, so the chart leaves a gap there.
//
// Failure: WriteListWorkbook answers false when the workbook cannot be written or the progress
// callback asks to stop; the file at the path is then left as it was (platform/xlsx).

#include "views/ListExport.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TrendWindowApi;

namespace views {

class SampleListRows;

// List columns a workbook takes: the time column and at most 253 channels.
inline constexpr int kWorkbookListColumns = 254;
// Data rows of a worksheet: 32000, fewer when rows x channels exceed 256000 cells.
int32_t WorkbookRowsPerSheet(int32_t exportedRows, int32_t channels);

// The number format that shows a value as its list text does ("0.00", "0.0E+00", "0"), and the
// value of that text; false when the text is no number.
bool NumberCell(const QString& text, double& value, QString& format);

struct ListWorkbookJob {
    const SampleListRows* rows = nullptr;
    TrendWindowApi* window = nullptr; // the trend chart whose look the worksheet charts copy
    int32_t rowCount = 0;
    int32_t skip = 0;
    ListColumns columns;
    bool withComments = false;
    std::vector<ListComment> comments;
};

bool WriteListWorkbook(const QString& path, const ListWorkbookJob& job, const std::function<bool(int percent)>& progress);

} // namespace views
