#include "platform/memory/MemoryRoom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <sys/resource.h>
#include <unistd.h>

namespace platform {

namespace {

// The first line of a small system file, "" when it cannot be read.
std::string firstLine(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (!f)
        return {};
    char line[512];
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    if (!read)
        return {};
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// A whole number of bytes from a system file; nothing for "max" or what is no number.
bool bytesIn(const std::string& path, uint64_t& bytes)
{
    const std::string text = firstLine(path);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    bytes = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

// The bytes of a "key value" line of a control group's memory.stat; 0 where it has none.
uint64_t statBytes(const std::string& path, const char* key)
{
    std::FILE* f = std::fopen(path.c_str(), "re");
    if (!f)
        return 0;
    const std::string wanted = std::string(key) + ' ';
    uint64_t bytes = 0;
    char line[256];
    for (int lines = 0; lines < 256 && std::fgets(line, sizeof line, f); ++lines) {
        if (std::string(line).compare(0, wanted.size(), wanted) == 0) {
            bytes = std::strtoull(line + wanted.size(), nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return bytes;
}

void limitTo(MemoryRoom& room, uint64_t most, uint64_t used)
{
    room.most = std::min(room.most, most);
    room.free = std::min(room.free, most > used ? most - used : 0);
}

// The memory the system has and can give: memory and swap in all, available memory and free swap.
void systemMemory(MemoryRoom& room)
{
    std::FILE* f = std::fopen("/proc/meminfo", "re");
    if (!f)
        return;
    uint64_t total = 0, swapTotal = 0, available = 0, swapFree = 0;
    bool haveTotal = false, haveAvailable = false;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long kb = 0;
        if (std::sscanf(line, "MemTotal: %llu kB", &kb) == 1) {
            total = kb * 1024;
            haveTotal = true;
        } else if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
            available = kb * 1024;
            haveAvailable = true;
        } else if (std::sscanf(line, "SwapTotal: %llu kB", &kb) == 1) {
            swapTotal = kb * 1024;
        } else if (std::sscanf(line, "SwapFree: %llu kB", &kb) == 1) {
            swapFree = kb * 1024;
        }
    }
    std::fclose(f);
    if (haveTotal)
        room.most = std::min(room.most, total + swapTotal);
    if (haveAvailable)
        room.free = std::min(room.free, available + swapFree);
}

// The limits of the process: its address space and its data, against what it has of each.
void processLimits(MemoryRoom& room)
{
    unsigned long long pages = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "re");
    const bool known = f && std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &pages, &resident, &shared, &text,
                                         &library, &data) == 6;
    if (f)
        std::fclose(f);
    const auto pageBytes = uint64_t(sysconf(_SC_PAGESIZE));
    const std::pair<int, unsigned long long> limits[] = {{RLIMIT_AS, pages}, {RLIMIT_DATA, data}};
    for (const auto& [resource, used] : limits) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            limitTo(room, uint64_t(limit.rlim_cur), known ? uint64_t(used) * pageBytes : 0);
    }
}

// The limits of the process's control group and of each group above it (version 2, or the
// memory controller of version 1), against what each group uses.
void groupLimits(MemoryRoom& room)
{
    std::FILE* f = std::fopen("/proc/self/cgroup", "re");
    if (!f)
        return;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        std::string entry(line);
        while (!entry.empty() && entry.back() == '\n')
            entry.pop_back();
        // "0::/path" (version 2) or "4:memory:/path" (version 1).
        const size_t first = entry.find(':');
        const size_t second = first == std::string::npos ? first : entry.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = entry.substr(first + 1, second - first - 1);
        std::string path = entry.substr(second + 1);
        const bool v2 = entry.compare(0, first, "0") == 0 && controllers.empty();
        bool v1 = false;
        for (size_t at = 0; !v2 && at <= controllers.size();) {
            const size_t end = std::min(controllers.find(',', at), controllers.size());
            v1 = v1 || controllers.compare(at, end - at, "memory") == 0;
            at = end + 1;
        }
        if (!v2 && !v1)
            continue;
        const std::string root = v2 ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
        const char* maximum = v2 ? "/memory.max" : "/memory.limit_in_bytes";
        const char* current = v2 ? "/memory.current" : "/memory.usage_in_bytes";
        for (;;) {
            uint64_t most = 0, used = 0;
            if (bytesIn(root + path + maximum, most)) {
                // What a group uses counts the files it read lately, whose memory the system takes
                // back before it refuses any: those not in use now are free for it.
                if (bytesIn(root + path + current, used)) {
                    const uint64_t cached = statBytes(root + path + "/memory.stat", v2 ? "inactive_file" : "total_inactive_file");
                    used -= std::min(used, cached);
                }
                limitTo(room, most, used);
            }
            const size_t slash = path.find_last_of('/');
            if (path.empty() || path == "/" || slash == std::string::npos)
                break;
            path.resize(slash == 0 ? 1 : slash);
        }
    }
    std::fclose(f);
}

} // namespace

MemoryRoom memoryRoom()
{
    MemoryRoom room;
    systemMemory(room);
    processLimits(room);
    groupLimits(room);
    return room;
}

} // namespace platform
