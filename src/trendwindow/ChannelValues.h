#pragma once
// The engineering values of a trend window's display channel, straight from the data table:
// the channel's source channel plus or minus a second channel or a constant, as its channel
// setting says. The trend chart's channel series, the search, the value tip, the lists, their
// exports, the marker values and the statistics the lists show read their values here, so all
// see the same numbers in every display. Widget-free.
//
// A sample with no value (a status word, an empty cell, a row outside the table, 1E308) gives
// 1E308; a missing second channel leaves the first channel's value alone. A channel that is not
// shown or has no source gives 1E308 everywhere.

#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct ChannelValues {
    const datafiles::ChannelSettingEntry* setting = nullptr;
    const platform::LargeVector<double>* first = nullptr;
    const platform::LargeVector<double>* second = nullptr;
    uint64_t firstId = 0;
    uint64_t secondId = 0;

    static constexpr double kNone = 1.0E308;

    // The value of data-table row p (sample number p, from 1).
    double at(int32_t p) const
    {
        double a = kNone;
        double b = kNone;
        number(first, p, a);
        if (setting->SecondCh != 0)
            number(second, p, b);
        return of(*setting, a, b);
    }

    // The value from a sample's numbers of the source and the second channel (NaN or 1E308 for
    // none; the second is not read without a second channel).
    static double of(const datafiles::ChannelSettingEntry& setting, double a, double b)
    {
        if (std::isnan(a) || a == kNone)
            return kNone;
        if (setting.SecondCh == 0)
            b = setting.Constant;
        else if (std::isnan(b) || b == kNone)
            return a;
        return setting.Operation != 0 ? a + b : a - b;
    }

    // A number of a column, or false for a row outside it, a cell without a number or 1E308.
    static bool number(const platform::LargeVector<double>* column, int32_t p, double& v)
    {
        if (!column || p < 0 || size_t(p) >= column->size())
            return false;
        v = (*column)[size_t(p)];
        return !std::isnan(v) && v != kNone;
    }
};

// The value of data-table row p (sample number p, from 1) of a channel with this setting, read
// from the row's cells (wide numbers included) without making the columns' numbers: for readers
// of a few rows at a time (a list's rows, a marker's sample, an export a row after the other, a
// pointer resting on the chart).
inline double ChannelValueAt(const clsStorage& table, const datafiles::ChannelSettingEntry& setting, int32_t p)
{
    if (setting.SourceCh == 0 || setting.Shown == 0)
        return ChannelValues::kNone;
    double a = ChannelValues::kNone;
    double b = ChannelValues::kNone;
    table.ColumnNumbersInto(2 * int32_t(setting.SourceCh), p, p, &a);
    if (setting.SecondCh != 0)
        table.ColumnNumbersInto(2 * int32_t(setting.SecondCh), p, p, &b);
    return ChannelValues::of(setting, a, b);
}

// Hands f the value of each sample 1..count of a channel with this setting, in order (1E308 for
// one without a value, throughout for a channel that is not shown or has no source), reading the
// cells a run of rows at a time: the columns' numbers are neither made nor held whole. Several
// threads may read at once while no cell changes.
template <class F>
void ForEachChannelValue(const clsStorage& table, const datafiles::ChannelSettingEntry& setting, int32_t count, F&& f)
{
    const bool source = setting.SourceCh != 0 && setting.Shown != 0;
    const bool second = source && setting.SecondCh != 0;
    constexpr int32_t kRun = 4096;
    std::vector<double> a(source ? size_t(kRun) : 0), b(second ? size_t(kRun) : 0);
    for (int32_t p = 1; p <= count; p += kRun) {
        const int32_t last = std::min(count, p + kRun - 1);
        if (source)
            table.ColumnNumbersInto(2 * int32_t(setting.SourceCh), p, last, a.data());
        if (second)
            table.ColumnNumbersInto(2 * int32_t(setting.SecondCh), p, last, b.data());
        for (int32_t k = 0; k <= last - p; ++k)
            f(source ? ChannelValues::of(setting, a[size_t(k)], second ? b[size_t(k)] : ChannelValues::kNone)
                     : ChannelValues::kNone);
    }
}

// The values of a channel with this setting in this table (the table's column numbers are made
// on first use; the result refers to them and to the setting until either changes).
inline ChannelValues ChannelValuesOf(const clsStorage* table, const datafiles::ChannelSettingEntry& setting)
{
    ChannelValues values;
    values.setting = &setting;
    if (setting.SourceCh == 0 || setting.Shown == 0 || !table)
        return values;
    values.first = &table->ColumnNumbers(2 * int32_t(setting.SourceCh));
    values.firstId = table->ColumnNumbersId(2 * int32_t(setting.SourceCh));
    if (setting.SecondCh != 0) {
        values.second = &table->ColumnNumbers(2 * int32_t(setting.SecondCh));
        values.secondId = table->ColumnNumbersId(2 * int32_t(setting.SecondCh));
    }
    return values;
}
