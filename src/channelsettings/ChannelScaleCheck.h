#pragma once
// The check of the channel settings grid before its settings are applied: in per-channel scale
// mode every row with a source channel needs whole-number decimals and a usable scale (numbers of
// any size, or exponent texts such as "5.5E+03" for a channel in exponent form) whose high end
// lies above its low end and which the value axis draws as it is (platform::chart::
// IsShownAxisRange); in every mode a row with a source channel that adds or subtracts a constant
// needs a constant the value axis reaches (within ±platform::chart::kAxisMostValue). The check
// never throws; a failure is answered as the first row that fails, the number of the language
// text that explains it and the cells it names.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace datafiles {
struct ChannelSettingEntry;
}

namespace channelsettings {

// The cells of one grid row the check reads, with what the channel table holds for that row.
struct ScaleRow {
    int16_t sourceCh = 0; // 0: no source channel, the row is not checked
    QString low;          // the texts as the grid shows them (the user's decimal separator)
    QString high;
    QString decimals;
    int32_t valueKind = 0;      // 1: the scale ends are exponent texts
    int16_t storedDecimals = 0; // the decimals the channel table holds for the row
    // The constant cell's text where the row adds or subtracts the constant (no channel B);
    // nothing where it takes a channel.
    std::optional<QString> constant{};
};

struct ScaleError {
    int row = 0;        // 1-based
    int16_t textNo = 0; // language text: 557 not a valid value, 567 high not above low, 770 a
                        // scale the value axis cannot draw, 820 a constant beyond its reach
    QStringList named{}; // the cells the message names ("Minimum: 1E-300"), one a line
};

// The mantissa m lies within the range allowed for d decimals: -9..9, -9.9..9.9, -9.99..9.99
// (ends included). Decimals outside 0..2 allow no mantissa.
bool MantissaInRange(double m, int d);
// t is an exponent text for d decimals: a number with a capital "E", its mantissa in range, a
// sign and an exponent of 0..15.
bool IsExponentText(const QString& t, int d);
// The first failing row of rows (row 1 first): its scale (in per-channel scale mode only), then
// its constant; nothing when every row passes.
std::optional<ScaleError> ValidateScales(const std::vector<ScaleRow>& rows, bool perChannel);
// The message of an error: "No" and the row, a line break, the language text, then the cells it
// names, a line each.
QString ScaleErrorText(const ScaleError& error);

} // namespace channelsettings
