#include "trendwindow/CircleArchive.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/ArchiveMembers.h"

#include "platform/files/PathChecks.h"
#include "datafiles/NumberText.h"
#include "datafiles/WindowTables.h"
#include "foundation/SharedState.h"
#include "platform/chart/Chart.h"
#include "platform/grid/GridFile.h"
#include "platform/vbrt/Vbrt.h"

#include <QIODevice>

#include <algorithm>
#include <new>
#include <vector>

namespace {

const QString kCrlNoData = QStringLiteral("NoData");

// The longest text of a cell: the longest number text ("-1.23456789012345E-308").
constexpr int64_t kCrlCellTextBytes = 22;
// The most bytes one cell takes in the member: column, row, text length, text and an empty
// format layer.
constexpr int64_t kCrlCellBytes = 4 + 4 + 4 + kCrlCellTextBytes + 1;
// Room for the file header, the grid's look and the record heads.
constexpr int64_t kCrlFileSlack = 64 * 1024;

// Page and position of data index r (from 1).
int32_t crlPage(int64_t r) { return int32_t((r - 1) / kCirclePagePoints + 1); }
int32_t crlPosition(int64_t r) { return int32_t((r - 1) % kCirclePagePoints + 1); }

QString crlCellText(double value)
{
    return value == platform::chart::kHole ? kCrlNoData : vb::Str(value).trimmed();
}

bool crlCellValue(QByteArrayView text, double& value)
{
    if (text == "NoData") {
        value = platform::chart::kHole;
        return true;
    }
    return datafiles::PlainNumber(text, '.', value);
}

} // namespace

bool SaveCrlData(int16_t w, const CirclePageArray& pages, const platform::zip::MemberSink& out)
{
    const int32_t channels = Slot(w).gChCount;
    const int32_t points = Slot(w).gDataCount;
    if (pages.empty() || channels < 1 || points < 1 || int64_t(channels) * points > kCrlDataMaxCells)
        return true;
    // The grid goes into the member cell by cell as its texts are made; no sheet of it is held.
    const platform::GridCellText text = [&pages](int32_t c, int32_t r) {
        return crlCellText(pages.at(c, crlPage(r), crlPosition(r)));
    };
    try {
        return out(kCrlDataMember,
                   [&](QIODevice& member) { return platform::writeGridFile(member, channels, points, text); });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int64_t CrlDataMostBytes(int32_t channels, int32_t points)
{
    const int64_t cells = int64_t(std::max(channels, 0)) * int64_t(std::max(points, 0));
    return cells < 1 || cells > kCrlDataMaxCells ? 0 : cells * kCrlCellBytes + kCrlFileSlack;
}

CrlDataLoad LoadCrlData(int16_t w, QIODevice& member, CirclePageArray& pages)
{
    const int32_t channels = Slot(w).gChCount;
    const int32_t points = Slot(w).gDataCount;
    const int32_t pageCount = Slot(w).gPageCount;
    // Only a member this window could have written is read.
    const int64_t cells = int64_t(channels) * int64_t(std::max(points, 0));
    if (channels < 1 || points < 1 || pageCount != CirclePageCount(points) || cells > kCrlDataMaxCells ||
        member.size() - member.pos() > CrlDataMostBytes(channels, points))
        return CrlDataLoad::Unreadable;
    try {
        CirclePageArray loaded;
        if (!loaded.create(channels, pageCount))
            return CrlDataLoad::Unreadable;
        for (int32_t c = 1; c <= channels; ++c) {
            for (int32_t p = 1; p <= pageCount; ++p) {
                for (int32_t k = 1; k <= kCirclePagePoints; ++k)
                    loaded.set(c, p, k, platform::chart::kHole);
            }
        }
        // Every cell of the member's rows holds a number; positions past them stay holes.
        int32_t rows = 0;
        std::vector<bool> seen;
        platform::GridCellReader reader;
        reader.mostTextBytes = kCrlCellTextBytes;
        reader.mostOtherRecordBytes = kCrlFileSlack;
        reader.shape = [&](int32_t cols, int32_t shapeRows) {
            if (cols != channels || shapeRows > points)
                return false;
            rows = shapeRows;
            seen.assign(size_t(channels) * size_t(rows), false);
            return true;
        };
        reader.cell = [&](int32_t c, int32_t r, QByteArrayView text) {
            if (c < 1 || r < 1)
                return true; // headers
            double value = 0.0;
            if (!crlCellValue(text, value))
                return false;
            loaded.set(c, crlPage(r), crlPosition(r), value);
            seen[size_t(c - 1) * size_t(rows) + size_t(r - 1)] = true;
            return true;
        };
        if (!platform::readGridFileCells(member, reader) || std::find(seen.begin(), seen.end(), false) != seen.end())
            return CrlDataLoad::Unreadable;
        pages = std::move(loaded);
        return CrlDataLoad::Read;
    } catch (const std::bad_alloc&) {
        return CrlDataLoad::Unreadable;
    }
}
