#include "datafiles/ArchiveMembers.h"
#include "datafiles/ScaleText.h"
#include "datafiles/TrendSlot.h"

#include "datafiles/WindowTables.h"
#include "foundation/SharedState.h"
#include "platform/files/AtomicFile.h"

#include <QDir>
#include <QIODevice>
#include <QFile>
#include <cstring>
#include <memory>

namespace {

const QString kTrndParaSet = QStringLiteral("TrndParaSet.sys");
const QString kFileHeader = QStringLiteral("FileHeader.sys");
const QString kPenData = QStringLiteral("PenData.sys");

constexpr int kChannels = 372;

bool validWindow(int16_t w) { return w >= 1 && w <= 10; }

// One field between a record and the window's table, in the direction asked.
enum class Direction { ToRecord, FromRecord };

template <class T>
void sync(Direction d, T& rec, T& table)
{
    if (d == Direction::ToRecord)
        rec = table;
    else
        table = rec;
}

void sync(Direction d, int16_t& rec, bool& table)
{
    if (d == Direction::ToRecord)
        rec = records::recordBool(table);
    else
        table = rec != 0;
}

void sync(Direction d, double& rec, vb::Date& table)
{
    if (d == Direction::ToRecord)
        rec = table.serial;
    else
        table = vb::Date(rec);
}

// Every per-window value of the record, and the channel values other than the scale texts.
void syncTrndParaSet(Direction d, TrndParaSet& r, int16_t w)
{
    TrndParaHead& h = r.Head;
    sync(d, h.DataCount, Slot(w).gDataCount);
    sync(d, h.StatRange, Slot(w).gStatRange);
    sync(d, h.MarkerIndex, Slot(w).gMarkerIndex);
    sync(d, h.CalcOn, Slot(w).gCalcOn);
    sync(d, h.CalcLineCh, Slot(w).gCalcLineCh);
    sync(d, h.ChCount, Slot(w).gChCount);
    sync(d, h.DataChCount, Slot(w).gDataChCount);
    sync(d, h.Interval, Slot(w).gInterval);
    sync(d, h.StartTime, Slot(w).gStartTime);
    sync(d, h.StartMsec, Slot(w).gStartMsec);
    sync(d, h.XLabelStep, Slot(w).gXLabelStep);
    sync(d, h.XLabelStep2, Slot(w).gXLabelStep2);
    // Whether the slot's window is open is the window's own state: written into the record, never
    // taken from one (an archive saved from a closed slot must not free the window it opens in).
    if (d == Direction::ToRecord)
        h.WinUsed = records::recordBool(Slot(w).gWinUsed);
    sync(d, h.SidePanelPos, Slot(w).gSidePanelPos);
    sync(d, h.WinBusy, Slot(w).gWinBusy);
    sync(d, h.TimeGridOn, Slot(w).gTimeGridOn);
    sync(d, h.MarkerViewOpen, Slot(w).gMarkerViewOpen);
    sync(d, h.PageCount, Slot(w).gPageCount);
    sync(d, h.CurPage, Slot(w).gCurPage);
    sync(d, h.JumpRange, Slot(w).gJumpRange);
    sync(d, r.Tail.ScrollMax, Slot(w).gScrollMax);
    sync(d, r.Tail.YAxisCh, Slot(w).gYAxisCh);
    sync(d, r.Tail.MultiScale, Slot(w).gMultiScale);

    datafiles::ChannelSetting& t = Slot(w).gChannelTable;
    TrndParaChannels<373>& c = r.Channels;
    for (size_t k = 1; k <= kChannels; ++k) {
        datafiles::ChannelSettingEntry& e = t[int64_t(k)];
        sync(d, r.Shown[k], e.Shown);
        sync(d, c.SourceCh[k], e.SourceCh);
        sync(d, c.Operation[k], e.Operation);
        sync(d, c.SecondCh[k], e.SecondCh);
        sync(d, c.Constant[k], e.Constant);
        sync(d, c.Decimals[k], e.Decimals);
    }
}

// The number of a scale text; an empty text first becomes the text of 1.0E308.
bool scaleValue(QString& text, double& value)
{
    if (text.isEmpty())
        text = vb::CStr(1.0E308);
    // Scale texts come in the user's mark or with "." (see ScaleTextNumber).
    const std::optional<double> v = datafiles::ScaleTextNumber(text);
    if (v)
        value = *v;
    return v.has_value();
}

// The texts of scale values, each value formatted once: the last two values seen keep their
// texts (a window's low and high scale values alternate). Values are told apart by their bits, so
// 0 and -0 and NaNs of other payloads each keep their own text. Each text reads back as its value
// itself (16 or 17 digits where fifteen would write another number), so a window opened from its
// archive keeps every scale as saved, and saves it again as it was.
class ScaleTexts {
public:
    const QString& operator()(double value)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (Seen& s : m_seen) {
            if (s.used && s.bits == bits)
                return s.text;
        }
        Seen& s = m_seen[m_next];
        m_next = 1 - m_next;
        s = {true, bits, vb::CStrWhole(value)};
        return s.text;
    }

private:
    struct Seen {
        bool used = false;
        uint64_t bits = 0;
        QString text;
    };
    Seen m_seen[2];
    int m_next = 0;
};

// A member of the extraction folder that must be exactly one record long.
template <class R>
bool loadMember(const QString& name, R& record)
{
    return records::loadRecordFile(gPath[2] + name, record) == records::RecordLoad::Read;
}

} // namespace

platform::zip::MemberFill MemberBytes(const QByteArray& bytes)
{
    return [bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); };
}

bool StagingMember(const QString& name, const platform::zip::MemberFill& fill)
{
    return platform::writeFileAtomic(gPath[1] + name, fill);
}

bool SaveTrndParaSet(int16_t w)
{
    return SaveTrndParaSet(w, [](const QString& name, const platform::zip::MemberFill& fill) {
        return ClearFolder(gPath[1]) && StagingMember(name, fill);
    });
}

bool SaveTrndParaSet(int16_t w, const platform::zip::MemberSink& out)
{
    if (!validWindow(w))
        return false;
    auto record = std::make_unique<TrndParaSet>();
    syncTrndParaSet(Direction::ToRecord, *record, w);
    datafiles::ChannelSetting& t = Slot(w).gChannelTable;
    for (size_t k = 1; k <= kChannels; ++k) {
        datafiles::ChannelSettingEntry& e = t[int64_t(k)];
        if (!scaleValue(e.ScaleLow, record->Channels.ScaleLow[k]) ||
            !scaleValue(e.ScaleHigh, record->Channels.ScaleHigh[k]))
            return false;
    }
    return out(kTrndParaSet, MemberBytes(records::encodeRecord(*record)));
}

bool LoadTrndParaSet(int16_t w, std::vector<int16_t>* scalesLeftOut)
{
    auto record = std::make_unique<TrndParaSet>();
    if (!validWindow(w) || !loadMember(kTrndParaSet, *record))
        return false;
    const TrndParaHead& h = record->Head;
    if (h.DataCount < 0 || h.ChCount < 0 || h.ChCount > kChannels || h.DataChCount < 0 ||
        h.DataChCount > kChannels || h.PageCount < 0)
        return false;
    syncTrndParaSet(Direction::FromRecord, *record, w);
    Slot(w).gMarkerViewOpen = false;
    Slot(w).gItiranOpen = false;
    // Most channels share their scale values: a value equal to the one before shares its text.
    datafiles::ChannelSetting& t = Slot(w).gChannelTable;
    ScaleTexts texts;
    for (size_t k = 1; k <= kChannels; ++k) {
        const double low = record->Channels.ScaleLow[k];
        const double high = record->Channels.ScaleHigh[k];
        // Read as doubles: their texts of fifteen digits may make neighbouring doubles one number.
        if (k <= size_t(h.ChCount) && !datafiles::ScaleEndsNumbered(low, high)) {
            t[int64_t(k)].ScaleLow = datafiles::UnsetScaleLow();
            t[int64_t(k)].ScaleHigh = datafiles::UnsetScaleHigh();
            if (scalesLeftOut)
                scalesLeftOut->push_back(int16_t(k));
            continue;
        }
        t[int64_t(k)].ScaleLow = texts(low);
        t[int64_t(k)].ScaleHigh = texts(high);
    }
    return true;
}

bool SaveFileHeader(int16_t w, const platform::zip::MemberSink& out)
{
    if (!validWindow(w))
        return false;
    auto record = std::make_unique<FileHeaderSys>();
    const datafiles::FileHeader& source = Slot(w).gFileHeader;
    for (size_t c = 0; c < kChannels; ++c) {
        const datafiles::FileHeaderEntry& e = source[int64_t(c + 1)];
        record->Color[c] = e.Color;
        record->FormatKind[c] = e.FormatKind;
        record->Tag[c].setText(e.Tag);
        record->Unit[c].setText(e.Unit);
    }
    return out(kFileHeader, MemberBytes(records::encodeRecord(*record)));
}

bool LoadFileHeader(int16_t w)
{
    auto record = std::make_unique<FileHeaderSys>();
    if (!validWindow(w) || !loadMember(kFileHeader, *record))
        return false;
    datafiles::FileHeader& target = Slot(w).gFileHeader;
    for (size_t c = 0; c < kChannels; ++c) {
        datafiles::FileHeaderEntry& e = target[int64_t(c + 1)];
        e.Color = record->Color[c];
        e.FormatKind = record->FormatKind[c];
        e.setTag(record->Tag[c].withoutZeros().text());
        e.setUnit(record->Unit[c].withoutZeros().text());
    }
    return true;
}

bool SavePenData(int16_t w, const platform::zip::MemberSink& out)
{
    QByteArray bytes;
    return validWindow(w) && EncodePenData(Slot(w).gPenData, bytes) && out(kPenData, MemberBytes(bytes));
}

bool LoadPenData(int16_t w, int64_t maxBytes)
{
    if (!validWindow(w))
        return false;
    Slot(w).gPenData = PenData{};
    QFile file(gPath[2] + kPenData);
    if (!file.exists())
        return true;
    return file.open(QIODevice::ReadOnly) && file.size() <= maxBytes && LoadPenData(w, file, kMostPenFiles);
}

bool LoadPenData(int16_t w, QIODevice& member, int64_t mostFiles)
{
    if (!validWindow(w))
        return false;
    PenData& pen = Slot(w).gPenData;
    pen = PenData{};
    return member.size() == member.pos() || DecodePenData(member, pen, mostFiles);
}

bool ClearFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return true;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!dir.remove(name))
            return false;
    }
    return true;
}
