/*
 * Gives a window's channel tables their starting values, which the loaders then overwrite or widen
 * file by file.
 */
#include "datafiles/WindowTables.h"

#include "datafiles/RecorderText.h"
#include "datafiles/TrendSlot.h"

#include "platform/vbrt/Vbrt.h"

namespace datafiles {

void CheckIndex(int64_t index, int64_t first, int64_t last)
{
    if (index < first || index > last)
        vb::raise(9);
}

QString FixedWidth(const QString& text, int width)
{
    return text.size() >= width ? text.left(width) : text.leftJustified(width, u' ');
}

void FileHeaderEntry::setTag(const QString& text)
{
    // Cutting at U+0000 comes before padding, so "CH1" is stored as those three characters and 13
    // blanks.
    Tag = FixedWidth(FieldText(text), 16);
}

void FileHeaderEntry::setUnit(const QString& text)
{
    Unit = FixedWidth(FieldText(text), 8);
}

QString UnsetScaleLow()
{
    return vb::CStr(1e308);
}

QString UnsetScaleHigh()
{
    return vb::CStr(-1e308);
}

void ChannelTableReset(int slot)
{
    TrendSlot& s = Slot(slot);
    FileHeader& header = s.gFileHeader;
    CodeSpan& span = s.gCodeSpan;
    ChannelSetting& table = s.gChannelTable;
    // Entry 0 of the channel settings is not reset.
    for (int c = 1; c <= kChannelEntries; ++c) {
        header[c].setTag(QStringLiteral("CH") + QString::number(c));
        header[c].setUnit(QString());
        header[c].FormatKind = 0;
        span[c] = CodeSpanEntry{};
        // The ends start crossed, so a first file scaled 0 to 100 lowers this one to 0 and raises
        // the other to 100.
        table[c].ScaleLow = UnsetScaleLow();
        table[c].ScaleHigh = UnsetScaleHigh();
        table[c].Decimals = 0;
    }
}

} // namespace datafiles
