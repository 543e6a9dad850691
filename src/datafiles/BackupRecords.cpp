#include "datafiles/BackupRecords.h"

#include "foundation/SharedState.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

using records::RecordLoad;

namespace {

// Reads the slot's record; a missing file is created empty first. A damaged record is repaired
// and written back; a file of the wrong length is emptied (the slot has no record). A backup that
// cannot be written back is read again at the next load, which repairs it the same way.
template <class R>
RecordLoad loadBackup(const QString& stem, int16_t slot, R& record, bool (*repair)(R&))
{
    const QString path = BackupFilePath(stem, slot);
    if (!QFile::exists(path)) {
        QFile created(path);
        if (!created.open(QIODevice::ReadWrite))
            return RecordLoad::Refused;
    }
    R read = record;
    const RecordLoad load = records::loadRecordFile(path, read);
    if (load == RecordLoad::Refused) {
        // Only a file of the wrong length is emptied: one that could not be read this time
        // (rights, a failing disk) keeps what it holds.
        if (const QFileInfo info(path); info.exists() && info.size() != qint64(R::RecordBytes))
            records::writeFileBytes(path, QByteArrayView());
        return load;
    }
    if (load == RecordLoad::Read) {
        if (repair(read))
            records::saveRecordFile(path, read);
        record = read;
    }
    return load;
}

template <class T>
void keepBetween(T& value, T low, T high, T fallback, bool& changed)
{
    if (value < low || value > high) {
        value = fallback;
        changed = true;
    }
}

void keepEnd(float& value, float fallback, bool& changed)
{
    if (!std::isfinite(value) || std::fabs(value) > kMultiScaleEndLimit) {
        value = fallback;
        changed = true;
    }
}

int16_t statusOf(RecordLoad load)
{
    switch (load) {
    case RecordLoad::Read:
        return 0;
    case RecordLoad::Empty:
        return 1;
    case RecordLoad::Refused:
        break;
    }
    return 2;
}

} // namespace

QString BackupFilePath(const QString& stem, int16_t slot)
{
    return gPath[3] + stem + QString::number(slot) + QStringLiteral(".sys");
}

bool LoadWindBak(int16_t slot, WindBakRecord& record)
{
    WindBakRecord read = record;
    if (loadBackup(kWindBak, slot, read, +[](WindBakRecord&) { return false; }) != RecordLoad::Read)
        return false;
    if (WindBakUnusable(read)) {
        // No placement can be made of it: the slot has no record.
        records::writeFileBytes(BackupFilePath(kWindBak, slot), QByteArrayView());
        return false;
    }
    record = read;
    return true;
}

bool SaveWindBak(int16_t slot, const WindBakRecord& record)
{
    return records::saveRecordFile(BackupFilePath(kWindBak, slot), record);
}

void LoadTrndBak(int16_t slot, TrndBakRecord& record, int16_t& status)
{
    status = statusOf(loadBackup(kTrndBak, slot, record, RepairTrndBak));
}

bool SaveTrndBak(int16_t slot, const TrndBakRecord& record)
{
    return records::saveRecordFile(BackupFilePath(kTrndBak, slot), record);
}

void LoadMultiScaleBak(int16_t slot, MultiScaleBakRecord& record, int16_t& notFound)
{
    notFound = statusOf(loadBackup(kMultiScaleBak, slot, record, RepairMultiScaleBak));
}

bool SaveMultiScaleBak(int16_t slot, MultiScaleBakRecord& record)
{
    const QString path = BackupFilePath(kMultiScaleBak, slot);
    if (!QFile::exists(path))
        DefaultMultiScaleRecord(record);
    return records::saveRecordFile(path, record);
}

void DefaultMultiScaleRecord(MultiScaleBakRecord& record)
{
    record.ScaleMode = 0;
    record.ScaleFlag = 0;
    for (size_t k = 0; k < record.Entries.size(); ++k)
        record.Entries[k] = MultiScaleEntry{-10.0f, 10.0f, 1, 4, 5, records::recordBool(k < 4)};
}

bool WindBakUnusable(const WindBakRecord& r)
{
    // Twips of 32,767 pixels at 96 dpi: beyond any screen, within every window system's range.
    constexpr int32_t kReach = 32767 * 15;
    if (r.WindowState >= 0 && r.WindowState <= 2 && std::abs(int64_t(r.Top)) <= kReach &&
        std::abs(int64_t(r.Left)) <= kReach && r.Height >= 0 && r.Height <= kReach && r.Width >= 0 &&
        r.Width <= kReach)
        return false;
    return true;
}

bool RepairTrndBak(TrndBakRecord& r)
{
    bool changed = false;
    // Fields whose range holds in every window; the ones that depend on the chart (chart types,
    // legend anchor and orientation) or on the data (axis channels) are checked where they are
    // applied.
    keepBetween<int16_t>(r.SidePanelPos, 0, 4, 0, changed);
    keepBetween<int16_t>(r.LegendBorderWidth, 0, 20, 2, changed);
    keepBetween<int16_t>(r.YAxisChannel, 0, 372, 1, changed);
    keepBetween<int16_t>(r.Y2AxisChannel, 0, 372, 2, changed);
    return changed;
}

bool RepairMultiScaleBak(MultiScaleBakRecord& r)
{
    MultiScaleBakRecord d;
    DefaultMultiScaleRecord(d);
    bool changed = false;
    keepBetween<int16_t>(r.ScaleMode, 0, 2, d.ScaleMode, changed);
    for (size_t k = 0; k < r.Entries.size(); ++k) {
        MultiScaleEntry& e = r.Entries[k];
        const MultiScaleEntry& de = d.Entries[k];
        keepEnd(e.Low, de.Low, changed);
        keepEnd(e.High, de.High, changed);
        keepBetween<int16_t>(e.Decimals, 0, 15, de.Decimals, changed);
        keepBetween<int16_t>(e.Style1, 1, 10, de.Style1, changed);
        keepBetween<int16_t>(e.Style2, 1, 10, de.Style2, changed);
    }
    return changed;
}

int16_t MultiScaleDecimals(const QString& lowText, const QString& decimalSeparator)
{
    // Ranges are kept with "." or in the user's mark.
    qsizetype at = decimalSeparator.isEmpty() ? -1 : lowText.indexOf(decimalSeparator);
    if (at < 0)
        at = lowText.indexOf(u'.');
    if (at < 0)
        return 0;
    return static_cast<int16_t>(std::min<qsizetype>(lowText.size() - (at + decimalSeparator.size()), INT16_MAX));
}
