#include "trendwindow/CircleArchive.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/ArchiveMembers.h"

#include "platform/files/PathChecks.h"
#include "datafiles/NumberText.h"
#include "datafiles/WindowTables.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "platform/grid/GridSheet.h"
#include "platform/vbrt/Vbrt.h"

#include <QFileInfo>

#include <algorithm>
#include <new>

namespace {

const QString kCrlNoData = QStringLiteral("NoData");

// The most bytes one cell takes in the member: column, row, text length, the longest number
// text ("-1.23456789012345E-308") and an empty format layer.
constexpr int64_t kCrlCellBytes = 4 + 4 + 4 + 22 + 1;
// Room for the file header, the grid's look and the record heads.
constexpr int64_t kCrlFileSlack = 64 * 1024;

// Page and position of data index r (from 1).
int32_t crlPage(int64_t r) { return int32_t((r - 1) / kCirclePagePoints + 1); }
int32_t crlPosition(int64_t r) { return int32_t((r - 1) % kCirclePagePoints + 1); }

QString crlCellText(double value)
{
    return value == platform::chart::kHole ? kCrlNoData : vb::Str(value).trimmed();
}

bool crlCellValue(const QString& text, double& value)
{
    if (text == kCrlNoData) {
        value = platform::chart::kHole;
        return true;
    }
    return datafiles::PlainNumber(text.toLatin1(), '.', value);
}

} // namespace

bool SaveCrlData(int16_t w, const CirclePageArray& pages, const platform::zip::MemberSink& out)
{
    const int32_t channels = Slot(w).gChCount;
    const int32_t points = Slot(w).gDataCount;
    if (pages.empty() || channels < 1 || points < 1 || int64_t(channels) * points > kCrlDataMaxCells)
        return true;
    try {
        platform::GridSheet sheet;
        sheet.setMaxCols(channels);
        sheet.setMaxRows(points);
        for (int32_t c = 1; c <= channels; ++c) {
            for (int32_t r = 1; r <= points; ++r)
                sheet.setText(c, r, crlCellText(pages.at(c, crlPage(r), crlPosition(r))));
        }
        return out(kCrlDataMember, MemberBytes(sheet.fileBytes()));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int64_t CrlDataMostBytes(int32_t channels, int32_t points)
{
    const int64_t cells = int64_t(std::max(channels, 0)) * int64_t(std::max(points, 0));
    return cells < 1 || cells > kCrlDataMaxCells ? 0 : cells * kCrlCellBytes + kCrlFileSlack;
}

CrlDataLoad LoadCrlData(int16_t w, CirclePageArray& pages)
{
    const QString path = gPath[2] + kCrlDataMember;
    if (!FileExistsEx(path))
        return CrlDataLoad::Missing;
    const int32_t channels = Slot(w).gChCount;
    const int32_t points = Slot(w).gDataCount;
    const int32_t pageCount = Slot(w).gPageCount;
    // Only a member this window could have written is read.
    const int64_t cells = int64_t(channels) * int64_t(std::max(points, 0));
    if (channels < 1 || points < 1 || pageCount != CirclePageCount(points) || cells > kCrlDataMaxCells ||
        QFileInfo(path).size() > CrlDataMostBytes(channels, points))
        return CrlDataLoad::Unreadable;
    try {
        platform::GridSheet sheet;
        if (!sheet.loadFromFile(path) || sheet.maxCols() != channels)
            return CrlDataLoad::Unreadable;
        const int64_t rows = sheet.maxRows();
        CirclePageArray loaded;
        if (!loaded.create(channels, pageCount))
            return CrlDataLoad::Unreadable;
        for (int32_t c = 1; c <= channels; ++c) {
            for (int32_t p = 1; p <= pageCount; ++p) {
                for (int32_t k = 1; k <= kCirclePagePoints; ++k) {
                    const int64_t r = int64_t(p - 1) * kCirclePagePoints + k;
                    double value = platform::chart::kHole;
                    if (r <= rows && !crlCellValue(sheet.text(c, int(r)), value))
                        return CrlDataLoad::Unreadable;
                    loaded.set(c, p, k, value);
                }
            }
        }
        pages = std::move(loaded);
        return CrlDataLoad::Read;
    } catch (const std::bad_alloc&) {
        return CrlDataLoad::Unreadable;
    }
}
