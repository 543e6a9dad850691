#pragma once
// How a caller waits for work on drives that may stop answering (the writes of
// platform/files/DriveWrite.h, the calls and reads of platform/files/DriveCall.h): the clock, how
// often the caller takes a turn, and the watch that tells when a drive has gone silent. Once the
// work has taken no step for the bound, the drives of the watched paths are asked whether they
// answer (platform/files/Drives.h: each drive once, by its root in the mount table, each question
// on a thread of its own, so a drive that does not answer holds one question however many of its
// files are watched); an answer counts as a step, and a drive that gives no answer within the
// bound more is silent. Work whose thread has not begun yet (a busy machine starts it late) is
// waited on up to kThreadStartLimit. Nothing here waits or fails.

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace platform {
class DriveQuestion;
}

namespace platform::detail {

using Clock = std::chrono::steady_clock;

// How long a waiting caller waits before its first turn, and between turns.
inline constexpr std::chrono::milliseconds kTurn{20};

class SilenceWatch {
public:
    SilenceWatch(QStringList paths, std::chrono::milliseconds bound);
    ~SilenceWatch();
    SilenceWatch(const SilenceWatch&) = delete;
    SilenceWatch& operator=(const SilenceWatch&) = delete;

    void setBound(std::chrono::milliseconds bound) { m_bound = bound; }
    // The path whose drive has given no answer, the work's last step having been at `lastStep`;
    // "" while the drives answer or are still being asked.
    QString silentSince(Clock::time_point lastStep);
    // The same for work whose thread was started at `started` and has not begun: the first path
    // once it has not begun within kThreadStartLimit.
    QString notBegunSince(Clock::time_point started) const;

private:
    struct Watched;
    const QStringList m_paths;
    std::chrono::milliseconds m_bound;
    std::vector<Watched> m_drives;
    bool m_drivesFound = false;
    Clock::time_point m_lastAnswer{};
};

} // namespace platform::detail
