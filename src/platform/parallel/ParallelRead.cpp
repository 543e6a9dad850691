/*
 * Splits the bytes into runs of equal length and reads them through parallelFor, one piece per
 * run. The runs share only the ok flag: a failure in one clears it, and the others stop before
 * their next read.
 */
#include "platform/parallel/ParallelRead.h"

#include "platform/parallel/ParallelFor.h"

#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace platform {

bool readFileParallel(QFile& file, char* buffer, qint64 size)
{
    const int fd = file.handle();
    if (fd < 0 || size < 0)
        return false;
    // Runs of at least 4 MiB: smaller files are read by one thread.
    constexpr qint64 kRun = qint64(4) << 20;
    const int runs = int(std::min<qint64>((size + kRun - 1) / kRun, hardwareThreads()));
    // Rounded up so that the runs cover the whole size: 10 MiB on three or more threads give 3
    // runs, the last 2 bytes shorter. A size of 0 gives no runs and counts as success.
    const qint64 step = runs > 0 ? (size + runs - 1) / runs : 0;
    std::atomic<bool> ok{true};
    parallelFor(runs, [&](int i) {
        qint64 at = qint64(i) * step;
        const qint64 end = std::min(size, at + step);
        while (at < end && ok) {
            const ssize_t got = ::pread(fd, buffer + at, size_t(end - at), off_t(at));
            if (got < 0 && errno == EINTR)
                continue;
            // pread returns 0 at the end of the file, which here means fewer bytes than asked for;
            // a short read just goes round again.
            if (got <= 0) {
                ok = false;
                return;
            }
            at += got;
        }
    });
    return ok;
}

} // namespace platform
