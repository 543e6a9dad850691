// A recorder family's decoder into a data table, without a trend window: the input's parts
// (fuzz::splitParts) as the files of one file set, each read as the binary loader reads it
// (header, channel and scale set-up, column forms, comments, pen strokes, batch texts, then the
// samples at their place in time), into a table of its own. One target per family:
//   read_qvf, read_dnf  the files are QVF, DNF files;
//   read_yq             the first input byte picks Y7F (even) or P8F in operation mode 34 (odd);
//   read_zp             the first part is a ZP data file, the others the set's ZP message files.
// The windows' load targets (load_*) drive the same bytes through a whole window, far slower.
#include "FuzzSupport.h"

#include "datafiles/ChannelSetup.h"
#include "datafiles/FileKind.h"
#include "datafiles/QvSeriesFile.h"
#include "datafiles/RecorderFamilies.h"
#include "datafiles/ScaleInfo.h"
#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "datafiles/ZpSeriesFile.h"
#include "datafiles/clsStorage.h"
#include "foundation/Language.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "datafiles/clsBatchInfo.h"
#include "trendwindow/BinaryLoader.h"
#include "trendwindow/TimeConversions.h"

#include <algorithm>
#include <limits>

using namespace datafiles;

namespace {

// One file of the set into the table; false when the loader would refuse it.
bool decodeFile(const QByteArray& bytes, bool firstFile, clsStorage& table, TextTable& comments, int& commentRows,
                PenData& pen, int32_t fileIndex, int32_t fileCount, std::vector<std::pair<QString, int32_t>>& keys)
{
    const int16_t slot = fuzz::kSlot;
    HeaderFields file(bytes);
    const HeaderKind kind = HeaderKindOf(file.mHeaderCode, gCommon->OperationMode());
    const LayoutHeader layout = ReadLayoutHeader(file, kind);
    if (!layout.valid())
        return false;
    const std::optional<QvHeader>& header = layout.qv;
    const std::optional<FamilyHeader>& family = layout.family;
    const int32_t channelCount = header ? header->channelCount : family->channelCount;
    const int32_t columnCount = header ? header->columnCount() : family->columnCount();
    const int32_t sampleCount = header ? header->sampleCount : family->sampleCount;
    const vb::Date start = header ? header->start : family->start;
    const int16_t startMsec = header ? header->startMsec : family->startMsec;
    if (channelCount == 0)
        return false;
    TrendSlot& s = Slot(slot);
    if (firstFile) {
        table.Action(28);
        s.gStartTime = start;
        s.gStartMsec = startMsec;
        s.gInterval = header ? header->intervalMs : family->intervalMs;
        fuzz::resetChannelTables();
        if (header)
            QvFileProperty(file, *header, QStringLiteral("F1.QVF"));
    }
    const QString key = header ? header->deviceKey : QString();
    int32_t channelOffset = 0;
    auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key; });
    for (auto it = keys.begin(); it != known; ++it)
        channelOffset += it->second;
    if (known == keys.end())
        keys.emplace_back(key, columnCount);

    QvColumnForms forms;
    try {
        const ChannelTarget target{slot, gCommon->OperationMode(), DefaultPenColorMaps()};
        const QvTableBases tables = header ? header->tables : QvTableBases{};
        const int32_t dataType = header ? header->dataType : family->dataType;
        SetupChannelsFromHeader(file, target, channelCount, dataType, kind, channelOffset, tables.tag, tables.unit,
                                tables.color);
        ReadScaleInfo(file, target, file.mHeaderCode, channelCount, dataType, kind, channelOffset);
        if (header)
            QvColumnFormsSet(file, *header, slot, channelOffset, forms);
        else
            FamilyColumnFormsSet(*family, slot, channelOffset);
    } catch (const vb::Error&) {
        return false;
    }
    if (header) {
        commentRows = QvCommentsToTable(file, *header, comments, commentRows);
        int16_t penKind = -1;
        QvPenRecordsToData(file, *header, fileIndex, fileCount, pen, &penKind);
        if (header->carriesPenRecords()) {
            clsBatchInfo batch;
            batch.ReadBatchInfo(header->batchHeader, header->batchTextsAt(), file.mFileBytes);
        }
    }
    int32_t first = TimeToIndexOf(s.gStartTime, s.gStartMsec, s.gInterval, start, startMsec);
    if (first >= 0 && (kind == HeaderKindZP6 || kind == HeaderKindZP12))
        first = PointRangeIndexPick(first, table.MaxRows(), s.gInterval);
    if (first < 0 || int64_t(first) + sampleCount > std::numeric_limits<int32_t>::max() - 1)
        return false;
    if (std::max<int64_t>(table.MaxRows(), int64_t(first) + sampleCount) >= MaximumWindowPoints())
        return false;
    if (table.MaxRows() < first + sampleCount)
        table.setMaxRows(first + sampleCount);
    if (table.MaxCols() < 2 * (columnCount + channelOffset))
        table.setMaxCols(2 * (columnCount + channelOffset));
    if (header) {
        QvSamplesToTable(file, *header, forms, table, first, channelOffset, {});
        return true;
    }
    try {
        FamilySamplesToTable(file, *family, slot, table, first, channelOffset, {});
    } catch (const vb::Error&) {
        return false;
    }
    return true;
}

int readFamily(const QString& family, const uint8_t* data, size_t size)
{
    static const bool limited = (fuzz::limitWindowPoints(2048), true);
    (void)limited;
    int32_t mode = 0;
    if (family == u"YQ") {
        if (size < 1)
            return 0;
        mode = data[0] % 2 ? kJxOperationMode : 0;
        ++data;
        --size;
    }
    gCommon->setOperationMode(mode);
    const std::vector<QByteArray> parts = fuzz::splitParts(fuzz::inputBytes(data, size));
    const size_t files = family == u"ZP" ? 1 : std::min<size_t>(parts.size(), 4);
    clsStorage table;
    TextTable comments;
    comments.setRowCount(500);
    int commentRows = 0;
    PenData pen;
    pen.Files.assign(1, PenFile{{PenStroke{std::vector<PenPoint>(1)}}});
    std::vector<std::pair<QString, int32_t>> keys;
    bool read = true;
    for (size_t i = 0; i < files && read; ++i)
        read = decodeFile(parts[i], i == 0, table, comments, commentRows, pen, int32_t(i + 1), int32_t(files), keys);
    if (read && family == u"ZP") {
        for (size_t i = 1; i < parts.size() && i < 4; ++i)
            commentRows = ZpMessagesToTable(parts[i].left(kZpMessageFileBytes), comments, commentRows);
    }
    // What the table holds can be read back.
    QString text;
    for (int32_t c = 1; c <= std::min<int32_t>(table.MaxCols(), 8); ++c)
        for (int32_t r = 1; r <= std::min<int32_t>(table.MaxRows(), 4); ++r)
            table.GetText(c, r, text);
    fuzz::resetSlot();
    return 0;
}

} // namespace

FUZZ_TARGET(read_qvf) { return readFamily(QStringLiteral("QVF"), data, size); }
FUZZ_TARGET(read_dnf) { return readFamily(QStringLiteral("DNF"), data, size); }
FUZZ_TARGET(read_yq) { return readFamily(QStringLiteral("YQ"), data, size); }
FUZZ_TARGET(read_zp) { return readFamily(QStringLiteral("ZP"), data, size); }
