/*
 * Turns repeated polls into a verdict on the watched drives: a call of silentSince either drops
 * the questions, since a step or answer is recent, or starts and reads one per drive. Questions
 * and the time of the last full round carry over between calls.
 */
#include "platform/files/SilenceWatch.h"

#include "platform/files/Drives.h"

#include <algorithm>
#include <utility>

namespace platform::detail {

struct SilenceWatch::Watched {
    QString drive;
    QString path; // the first path watched on it
    std::unique_ptr<DriveQuestion> question;
};

SilenceWatch::SilenceWatch(QStringList paths, std::chrono::milliseconds bound) : m_paths(std::move(paths)), m_bound(bound) {}

SilenceWatch::~SilenceWatch() = default;

QString SilenceWatch::silentSince(Clock::time_point lastStep)
{
    const Clock::time_point now = Clock::now();
    // With a bound of 5 s and the last step at 0 s, asking starts at 5 s; a round answered at 6 s
    // puts the next off to 11 s.
    if (now - std::max(lastStep, m_lastAnswer) < m_bound) {
        for (Watched& w : m_drives)
            w.question.reset();
        return QString();
    }
    // The drives are found in the mount table only when they are to be asked.
    if (!std::exchange(m_drivesFound, true)) {
        for (const QString& path : m_paths) {
            const QString drive = path.isEmpty() ? QString() : driveHolding(path);
            if (!drive.isEmpty() &&
                std::none_of(m_drives.begin(), m_drives.end(), [&drive](const Watched& w) { return w.drive == drive; }))
                m_drives.push_back({drive, path, nullptr});
        }
    }
    bool allAnswered = true;
    for (Watched& w : m_drives) {
        if (!w.question)
            w.question = std::make_unique<DriveQuestion>(w.drive);
        const DriveQuestion::State state = w.question->state(m_bound);
        if (state == DriveQuestion::State::NotAnswering)
            return w.path;
        allAnswered = allAnswered && state == DriveQuestion::State::Answered;
    }
    // With no drives found this holds at once, so no path is reported.
    if (allAnswered) {
        m_lastAnswer = now;
        for (Watched& w : m_drives)
            w.question.reset();
    }
    return QString();
}

QString SilenceWatch::notBegunSince(Clock::time_point started) const
{
    // An empty path list gives "" even past the limit, which reads as still waiting.
    return Clock::now() - started >= kThreadStartLimit ? m_paths.value(0) : QString();
}

} // namespace platform::detail
