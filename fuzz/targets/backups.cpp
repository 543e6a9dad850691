// The window backups of the work folder (WindBak, TrndBak, MultiScaleBak n ".sys"): the first
// input byte picks the record, the rest is the file, read as a window reads it at every load.
// Whatever the file holds, what the read gives is sound: the multi-scale ends are numbers whose
// scale texts convert back, the ranges hold, and the file was left sound (a second read reads
// the same record and changes nothing). A violation aborts, so the fuzzer reports it.
#include "FuzzSupport.h"

#include "datafiles/BackupRecords.h"
#include "datafiles/RecordFile.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <QFile>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

void unsound(const char* what)
{
    std::fprintf(stderr, "backups: %s\n", what);
    std::abort();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The scale ends already found sound (value bits and decimals): a record repeats most of them,
// and both passes read the same ones.
using CheckedEnds = std::set<std::pair<uint32_t, int16_t>>;

void checkScaleEnd(float value, int16_t decimals, CheckedEnds& checked)
{
    if (!std::isfinite(value))
        unsound("a scale end is no number");
    if (!checked.emplace(std::bit_cast<uint32_t>(value), decimals).second)
        return;
    try {
        vb::CDbl(ScaleEndText(value, decimals));
    } catch (const vb::Error&) {
        unsound("a scale text does not convert back");
    }
}

void checkMultiScale(const MultiScaleBakRecord& r, CheckedEnds& checked)
{
    if (r.ScaleMode < 0 || r.ScaleMode > 2)
        unsound("scale mode out of range");
    for (const MultiScaleEntry& e : r.Entries) {
        checkScaleEnd(e.Low, e.Decimals, checked);
        checkScaleEnd(e.High, e.Decimals, checked);
    }
}

} // namespace

FUZZ_TARGET(backups)
{
    if (size < 1)
        return 0;
    const int which = data[0] % 3;
    const QString stem = which == 0 ? kWindBak : which == 1 ? kTrndBak : kMultiScaleBak;
    const QString path = BackupFilePath(stem, fuzz::kSlot);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    f.close();

    CheckedEnds checked;
    for (int pass = 0; pass < 2; ++pass) {
        const QByteArray before = fileBytes(path);
        switch (which) {
        case 0: {
            WindBakRecord r;
            if (LoadWindBak(fuzz::kSlot, r) && WindBakUnusable(r))
                unsound("an unusable placement was read");
            break;
        }
        case 1: {
            TrndBakRecord r;
            int16_t status = 0;
            LoadTrndBak(fuzz::kSlot, r, status);
            if (status == 0 && RepairTrndBak(r))
                unsound("a trend record out of range was read");
            break;
        }
        default: {
            MultiScaleBakRecord r;
            int16_t notFound = 0;
            LoadMultiScaleBak(fuzz::kSlot, r, notFound);
            if (notFound == 0) {
                checkMultiScale(r, checked);
                MultiScaleBakRecord again = r;
                if (RepairMultiScaleBak(again))
                    unsound("a multi-scale record out of range was read");
            }
            break;
        }
        }
        if (pass == 1 && fileBytes(path) != before)
            unsound("the backup was not left sound: a second read changed it");
    }
    QFile::remove(path);
    return 0;
}
