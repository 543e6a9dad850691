#pragma once
// The memory this process can have, for a reader that takes a file into memory whole and wants to
// refuse a file it cannot hold with the cause, before the system refuses it a page at a time (or
// ends the program for it): the most it could ever have (the computer's memory and swap, or a
// limit set on the process or on its control group, whichever is least) and what is free for it
// now (memory the system can give without taking it from others, within those limits, less what
// the process holds already). Read from the system (/proc, /sys, getrlimit); a source that cannot
// be read limits nothing. Never fails; safe on any thread.

#include <cstdint>
#include <limits>

namespace platform {

struct MemoryRoom {
    uint64_t most = std::numeric_limits<uint64_t>::max();
    uint64_t free = std::numeric_limits<uint64_t>::max();
};

MemoryRoom memoryRoom();

} // namespace platform
