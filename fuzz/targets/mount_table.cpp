// The kernel's mount table as the drive lists read it ("/proc/self/mountinfo"): whatever the
// bytes, every mount kept has a root from "/", and there are no more mounts than lines.
#include "FuzzSupport.h"

#include "platform/files/Drives.h"

FUZZ_TARGET(mount_table)
{
    const QByteArray table = fuzz::inputBytes(data, size);
    const std::vector<platform::MountEntry> mounts = platform::parseMountTable(table);
    if (qsizetype(mounts.size()) > table.count('\n') + 1)
        __builtin_trap();
    for (const platform::MountEntry& mount : mounts) {
        if (!mount.root.startsWith(u'/'))
            __builtin_trap();
        (void)platform::isSystemMount(mount);
    }
    return 0;
}
