#pragma once
// What the exports of the sample list share, and its text export: the rows thinned by the skip
// count, the shown channel columns with their header texts, the comments of the list's own trend
// window (sorted by data index), and the CSV / tab-separated writer; also the file-type filter
// that the text exports of the views offer in their save dialog, and the message at the end of an
// export.
//
// Failure: WriteListText answers false when the device refuses a write or the progress callback
// asks to stop (the caller then keeps the old file: it writes through platform/files/AtomicFile).

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;
class TrendWindowApi;

namespace views {

class SampleListRows;

// The skip count: samples left out between two exported or printed list rows (0 every row). One
// setting for all trend windows, for the run of the program; starts at 0 and is not saved.
int32_t SkipCount();
void SetSkipCount(int32_t count);

// The list rows an export writes: 1, 1 + step, 1 + 2 step, ... up to rowCount (step = skip + 1).
int32_t ExportedRowCount(int32_t rowCount, int32_t skip);

// One comment of a trend window: its data index, date and time ("hh:nn:ss") texts and text. The
// text is read from its label's text (shared with the label, not copied: a window may hold
// hundreds of thousands of comments of thousands of characters) from textFrom on.
struct ListComment {
    int32_t index = 0;
    QString date;
    QString time;
    QString labelText;
    qsizetype textFrom = 0;
    QStringView textView() const { return QStringView(labelText).mid(textFrom); }
    QString text() const { return textFrom == 0 ? labelText : labelText.mid(textFrom); }
};
// Where the comment of a label's text starts: after the "hh:nn" time it starts with and the blank
// after that time (the text's first word is the time), else at its start.
qsizetype CommentTextStart(const QString& text, const QString& timeText);
// Whether the exports of the list of this window carry a comment section: the last file
// selection was of QVF or QVB files and the trend chart holds more than one chart label.
bool CommentSectionWanted(TrendWindowApi& window);
// The comments on the trend chart of the window (its marker texts and dropped labels that are
// shown), sorted by data index; their texts without the "hh:nn" time in front.
std::vector<ListComment> TrendComments(TrendWindowApi& window);

// The columns an export writes: the shown channels in list order and their header texts.
struct ListColumns {
    QString timeHeader;         // header of the date-and-time column
    std::vector<int16_t> channels;
    QStringList headers;
};

struct ListTextJob {
    const SampleListRows* rows = nullptr;
    int32_t rowCount = 0;         // rows of the list
    int32_t skip = 0;             // skip count
    ListColumns columns;
    QChar separator = u',';
    bool withComments = false;
    std::vector<ListComment> comments;
    // A file the program reads back (CSV): dates year-first ("2024/05/03") and the tenths of a
    // time after "." in every session, as the CSV loader reads them; the numbers stay as shown.
    // A text for people (TXT) keeps the user's date order and marks.
    bool storedTimes = false;
};

// Writes the export: header line, one line per exported row, then the comment section when
// asked. Lines end with CR LF; the text is in the ANSI code page, or in UTF-8 when the code page
// cannot hold the header or a comment. `progress` (percent 0..100) is called now and then; false
// from it stops the export. False when stopped or a write fails.
bool WriteListText(QIODevice& out, const ListTextJob& job, const std::function<bool(int percent)>& progress);

// The save dialog's filter of a text export: CSV files (text 274) and text files (text 275); text
// files alone where a comma is the decimal separator.
QString TextExportFilter(bool decimalComma);

// Tells the user how an export of a view ended: nothing when it was cancelled (the old file is as
// it was); when written, the done message and the file opened in its program; else the path with
// the message that it could not be written (text 562), and where its drive did not answer, that
// (text 994; the caller cleared the last write failure before it wrote).
void ReportExportResult(bool ok, bool cancelled, const QString& path);

} // namespace views
