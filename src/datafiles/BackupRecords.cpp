#include "datafiles/BackupRecords.h"

#include "foundation/SharedState.h"

#include <QFile>

using records::RecordLoad;

namespace {

// Reads the slot's record; a missing file is created empty first.
template <class R>
RecordLoad loadBackup(const QString& stem, int16_t slot, R& record)
{
    const QString path = BackupFilePath(stem, slot);
    if (!QFile::exists(path)) {
        QFile created(path);
        if (!created.open(QIODevice::ReadWrite))
            return RecordLoad::Refused;
    }
    return records::loadRecordFile(path, record);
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
    return loadBackup(kWindBak, slot, record) == RecordLoad::Read;
}

bool SaveWindBak(int16_t slot, const WindBakRecord& record)
{
    return records::saveRecordFile(BackupFilePath(kWindBak, slot), record);
}

void LoadTrndBak(int16_t slot, TrndBakRecord& record, int16_t& status)
{
    status = statusOf(loadBackup(kTrndBak, slot, record));
}

bool SaveTrndBak(int16_t slot, const TrndBakRecord& record)
{
    return records::saveRecordFile(BackupFilePath(kTrndBak, slot), record);
}

void LoadMultiScaleBak(int16_t slot, MultiScaleBakRecord& record, int16_t& notFound)
{
    notFound = statusOf(loadBackup(kMultiScaleBak, slot, record));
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

int16_t MultiScaleDecimals(const QString& lowText, const QString& decimalSeparator)
{
    const qsizetype at = decimalSeparator.isEmpty() ? -1 : lowText.indexOf(decimalSeparator);
    if (at < 0)
        return 0;
    return static_cast<int16_t>(std::min<qsizetype>(lowText.size() - (at + decimalSeparator.size()), INT16_MAX));
}
