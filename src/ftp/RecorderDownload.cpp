/*
 * Runs downloads for the rows of the recorder table and keeps each row's status, cause and time of
 * success up to date. downloadAll and downloadOne open a run by setting m_active and clearing an
 * old stop, hand the rows to downloadRow, and close with finishRun, which makes the object idle
 * before runFinished goes out. Pauses between attempts run a nested event loop, so Stop and timer
 * ticks can arrive in the middle of a run. stop() just leaves a request behind: m_stopped is
 * checked between attempts, during pauses and between rows.
 */
#include "ftp/RecorderDownload.h"

#include "foundation/clsCommon.h"
#include "ftp/DownloadLog.h"
#include "ftp/FTPFile.h"
#include "platform/vbrt/Vbrt.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// The language text of the cause a failed recorder shows (0: none).
int32_t causeText(DownloadFailure failure)
{
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // cause added later. The causes grouped at the end leave the switch and give 0, no text of
    // their own.
    switch (failure) {
    case DownloadFailure::Stopped: return RecorderDownload::kCauseStopped;
    case DownloadFailure::TimeRanOut: return RecorderDownload::kCauseTimeRanOut;
    case DownloadFailure::TooSlow: return RecorderDownload::kCauseTooSlow;
    case DownloadFailure::NotReached: return RecorderDownload::kCauseNotReached;
    case DownloadFailure::LoginRefused: return RecorderDownload::kCauseLoginRefused;
    case DownloadFailure::ConnectionLost: return RecorderDownload::kCauseConnectionLost;
    case DownloadFailure::ServerRefused: return RecorderDownload::kCauseRecorderAnswered;
    case DownloadFailure::DriveFull: return RecorderDownload::kCauseDriveFull;
    case DownloadFailure::FolderNotWritable: return RecorderDownload::kCauseFolderNotWritable;
    case DownloadFailure::DriveNotAnswering: return RecorderDownload::kCauseDriveNotAnswering;
    case DownloadFailure::None:
    case DownloadFailure::Failed:
    case DownloadFailure::NoFiles:
    case DownloadFailure::ListingTooLarge: break;
    }
    return 0;
}

// The cause as the log names it.
const char* causeName(DownloadFailure failure)
{
    switch (failure) {
    case DownloadFailure::None: return "none";
    case DownloadFailure::Failed: return "failed";
    case DownloadFailure::Stopped: return "stopped by the user";
    case DownloadFailure::TimeRanOut: return "its time ran out";
    case DownloadFailure::TooSlow: return "the recorder answers too slowly";
    case DownloadFailure::NotReached: return "the recorder cannot be reached";
    case DownloadFailure::LoginRefused: return "the recorder refused the login";
    case DownloadFailure::ConnectionLost: return "the connection was lost";
    case DownloadFailure::ServerRefused: return "the recorder refused a request";
    case DownloadFailure::NoFiles: return "the remote folder lists no file";
    case DownloadFailure::ListingTooLarge: return "the listing is too large";
    case DownloadFailure::DriveFull: return "the PC drive is full";
    case DownloadFailure::FolderNotWritable: return "the PC folder cannot be written";
    case DownloadFailure::DriveNotAnswering: return "the PC drive does not answer";
    }
    return "failed";
}

// A reply quoted in the status: one line, cut to what a status cell shows.
QString shownReply(const QString& reply)
{
    // simplified turns line breaks and runs of blanks into single blanks. A reply of 61 characters
    // or more is then cut to 59 plus the ellipsis, 60 in all.
    QString line = reply.simplified();
    constexpr qsizetype kLongest = 60;
    return line.size() > kLongest ? line.left(kLongest - 1) + QChar(0x2026) : line;
}

} // namespace

RecorderDownload::RecorderDownload(FTPFile& engine, QObject* parent) : QObject(parent), m_engine(engine) {}

bool RecorderDownload::running() const
{
    // Both halves are needed: stop() sets the engine's busy value to 0 at once, while m_active
    // holds until the run has unwound, so no second run can start in between.
    return m_active || m_engine.busy() != 0;
}

QString RecorderDownload::successTimeText(const QDateTime& when)
{
    return vb::StoredDateText(vb::Date::fromDateAndTime(when.date(), QTime(when.time().hour(), when.time().minute())));
}

QString RecorderDownload::shownTimeText(const QString& kept)
{
    const std::optional<vb::Date> when = vb::StoredDate(kept);
    if (!when)
        return kept;
    return vb::Format(*when, gCommon->GetLongDateFormat(-1) + QLatin1Char(' ') + gCommon->GetTimeFormat(2));
}

void RecorderDownload::stop()
{
    m_stopped = true;
    m_engine.requestStop();
    m_engine.setBusy(0);
}

void RecorderDownload::pause(int ms)
{
    // A nested loop instead of a sleep: windows and buttons keep working, so stop() can be called
    // from here. Another start meanwhile is refused by running().
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Stop ends the pause early: checked every 50 ms.
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (m_stopped)
            loop.quit();
    });
    timer.start(ms);
    poll.start(50);
    loop.exec();
}

bool RecorderDownload::downloadRow(int row, int attempts, bool pauseAfterLast)
{
    // This reference is used across the nested loop of pause(), so the table entry must stay in
    // place until the row is finished.
    FtpRecorder& recorder = m_engine.settings().entry(row);
    m_engine.setBusy(row);
    recorder.Status = kStatusRunning;
    recorder.Skipped.clear();
    recorder.Cause = 0;
    recorder.CauseReply.clear();
    emit rowChanged(row);
    // One pass over the pattern: the recorder's texts are put in as they are.
    const QString who = QStringLiteral("recorder %1 (%2, %3 into %4)").arg(QString::number(row), recorder.Tag, recorder.IPAddress, recorder.PCDir);
    bool done = false;
    int made = 0;
    bool stopLogged = false;
    for (int attempt = 0; attempt < attempts && !m_stopped; ++attempt) {
        emit attemptStarted(row, attempt + 1);
        ++made;
        const bool fetched = m_engine.GetFile(row) == 1;
        recorder.Skipped = m_engine.lastSkipped();
        const DownloadOutcome& outcome = m_engine.lastOutcome();
        recorder.Cause = fetched ? 0 : causeText(outcome.failure);
        recorder.CauseReply = fetched ? QString() : shownReply(outcome.reply);
        if (fetched) {
            done = true;
            break;
        }
        const QString attemptText = QStringLiteral("attempt %1 of %2").arg(attempt + 1).arg(attempts);
        const QString files = QStringLiteral("%1 of %2 files fetched").arg(outcome.fetched).arg(outcome.wanted);
        stopLogged = outcome.failure == DownloadFailure::Stopped;
        if (stopLogged)
            LogDownload(QStringLiteral("%1, %2: stopped by the user; %3").arg(who, attemptText, files));
        else
            LogDownload(QStringLiteral("%1, %2: the download failed: %3; %4; %5")
                            .arg(who, attemptText, QString::fromLatin1(causeName(outcome.failure)), files, outcome.detail));
        if (m_stopped)
            break;
        // A failed last attempt is followed by a pause only when pauseAfterLast is set, which
        // downloadAll does in its runs with retries. A success leaves the loop before this line.
        if (attempt + 1 < attempts || pauseAfterLast)
            pause(m_engine.settings().waitMs());
    }
    // Stop ends the recorder as stopped, whatever ended its last attempt.
    if (!done && m_stopped) {
        recorder.Cause = kCauseStopped;
        recorder.CauseReply.clear();
        if (!stopLogged)
            LogDownload(made == 0 ? QStringLiteral("%1: stopped by the user before its first attempt").arg(who)
                                  : QStringLiteral("%1: stopped by the user after attempt %2 of %3").arg(who).arg(made).arg(attempts));
    }
    // Only a success writes the time; a failed recorder keeps the one it had.
    if (done)
        recorder.Time = successTimeText(QDateTime::currentDateTime());
    recorder.Status = done ? kStatusDone : kStatusFailed;
    emit rowChanged(row);
    return done;
}

bool RecorderDownload::downloadAll(bool withRetries)
{
    if (running())
        return false;
    m_active = true;
    m_stopped = false;
    m_engine.clearStop();
    m_engine.setBusy(1);
    emit runStarted();
    // Retry counts the repeats after the first attempt: Retry 2 gives up to 3 attempts.
    const int attempts = withRetries ? m_engine.settings().Retry + 1 : 1;
    for (int row = 1; row <= FtpSettings::kRecorders && !m_stopped; ++row) {
        if (!m_engine.settings().entry(row).configured())
            continue;
        downloadRow(row, attempts, withRetries);
    }
    finishRun();
    return true;
}

void RecorderDownload::finishRun()
{
    // All state is back to idle before the signal, so a slot connected directly to runFinished
    // finds running() false unless the engine is busy again.
    m_engine.setBusy(0);
    m_engine.closeDownloadConnection();
    m_engine.clearStop();
    m_stopped = false;
    m_active = false;
    emit runFinished();
}

bool RecorderDownload::downloadOne(int row)
{
    if (running() || row < 1 || row > FtpSettings::kRecorders || !m_engine.settings().entry(row).configured())
        return false;
    m_active = true;
    m_stopped = false;
    m_engine.clearStop();
    emit runStarted();
    downloadRow(row, m_engine.settings().Retry + 1, false);
    finishRun();
    return true;
}

bool RecorderDownload::dailyRunDue(const QDateTime& now, const FtpSettings& settings, const QDateTime& lastRun)
{
    if (settings.FileReadFlg != 1)
        return false;
    if (now.time().hour() != settings.RegularH || now.time().minute() != settings.RegularM)
        return false;
    // Numbers the minutes through all days, so the same clock time on two days differs: on an
    // ordinary day 06:30 is 390 plus the day number times 1440.
    const auto minuteOf = [](const QDateTime& t) { return t.date().startOfDay().secsTo(t) / 60 + t.date().toJulianDay() * 1440; };
    return !lastRun.isValid() || minuteOf(lastRun) != minuteOf(now);
}

void RecorderDownload::dailyTick(const QDateTime& now)
{
    if (running() || !dailyRunDue(now, m_engine.settings(), m_lastDailyRun))
        return;
    // Noted before the run starts, so a run that ends or is stopped within its minute is not
    // started again by the next tick.
    m_lastDailyRun = now;
    downloadAll(false);
}
