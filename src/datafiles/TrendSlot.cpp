#include "datafiles/TrendSlot.h"

#include <memory>
#include <utility>

namespace {

// Made on first use so the ten slots (about 200 KB of strings and records) cost nothing before.
std::array<TrendSlot, datafiles::kWindowSlots>& allSlots()
{
    static const auto all = std::make_unique<std::array<TrendSlot, datafiles::kWindowSlots>>();
    return *all;
}

} // namespace

TrendSlot& Slot(int n)
{
    datafiles::CheckIndex(n, 1, datafiles::kWindowSlots);
    return allSlots()[size_t(n - 1)];
}

void ResetSlot(int n)
{
    Slot(n) = TrendSlot{};
}

bool TakeLoadCancel(int n)
{
    if (n < 1 || n > datafiles::kWindowSlots)
        return false;
    return std::exchange(Slot(n).gLoadCancel, false);
}
