#include "trendwindow/TrendCommandTable.h"

#include <map>
#include <utility>

namespace {

// Filled once at start, before any window opens; read on the GUI thread.
std::map<std::pair<TrendCommandGroup, int16_t>, TrendCommand>& commandTable()
{
    static std::map<std::pair<TrendCommandGroup, int16_t>, TrendCommand> table;
    return table;
}

} // namespace

void SetTrendCommand(TrendCommandGroup group, int16_t command, TrendCommand open)
{
    if (open)
        commandTable()[{group, command}] = std::move(open);
    else
        commandTable().erase({group, command});
}

bool RunTrendCommand(TrendCommandGroup group, int16_t command, frmScrollTime& window)
{
    const auto it = commandTable().find({group, command});
    if (it == commandTable().end())
        return false;
    // A copy: what runs may register again.
    const TrendCommand open = it->second;
    open(window, command);
    return true;
}
