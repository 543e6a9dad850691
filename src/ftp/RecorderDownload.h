#pragma once
// Runs of the recorder download over the recorder table: every configured recorder in turn (the
// daily run at the set time, the run at start-up, the status window's "download all"), or one
// recorder (the status window's per-row button). Each recorder gets the engine's GetFile, once
// in the unattended runs and Retry + 1 times with the set pause in the status window's runs; its
// status becomes "downloading", then "done" with the time of this success, or "failed" keeping the
// time of its last success. Stop ends the recorder in progress (as failed) and the run. The
// remote files an attempt passed over because their names cannot be local files are kept with
// the recorder (FtpRecorder::Skipped) for the status window to name. A recorder that fails keeps
// its cause (FtpRecorder::Cause, the recorder's error reply in CauseReply) for the status window
// to show after "failed": Stop, its time ran out, the recorder answers too slowly, cannot be
// reached, refused the login or a request, the connection was lost, the PC drive is full or does
// not answer, or the PC folder cannot be written; an empty remote folder (or a listing past its limits) shows
// "failed" alone. Every failed attempt is logged (DownloadLog) with the recorder, its cause, the
// files fetched of those wanted, the step that failed and what was answered (the password never:
// the engine masks it); a recorder that Stop ended is logged as stopped by the user. The files
// fetched stay, so the next download goes on where it stopped.
//
// A run does not start while another runs (the engine's busy value); the call then answers
// false. Nothing here shows a message; windows follow the run through the signals.

#include <QDateTime>
#include <QObject>

#include <cstdint>

class FTPFile;
struct FtpSettings;

class RecorderDownload : public QObject {
    Q_OBJECT
public:
    // Language texts of a recorder's status.
    static constexpr int32_t kStatusRunning = 495;
    static constexpr int32_t kStatusDone = 13;
    static constexpr int32_t kStatusFailed = 496;
    // Language texts of the cause a failed recorder shows after its status.
    static constexpr int32_t kCauseTimeRanOut = 995;
    static constexpr int32_t kCauseDriveFull = 996;
    static constexpr int32_t kCauseFolderNotWritable = 997;
    static constexpr int32_t kCauseDriveNotAnswering = 798;
    static constexpr int32_t kCauseTooSlow = 792;
    static constexpr int32_t kCauseLoginRefused = 793;
    static constexpr int32_t kCauseConnectionLost = 794;
    static constexpr int32_t kCauseNotReached = 795;
    static constexpr int32_t kCauseStopped = 796;
    // "%1" stands for the recorder's reply (FtpRecorder::CauseReply).
    static constexpr int32_t kCauseRecorderAnswered = 797;

    explicit RecorderDownload(FTPFile& engine, QObject* parent = nullptr);

    // Every configured recorder in turn; withRetries: Retry + 1 attempts with pauses (else one
    // attempt each). false when a download runs already.
    bool downloadAll(bool withRetries);
    // Recorder `row` with Retry + 1 attempts and pauses between them.
    bool downloadOne(int row);
    // Stops the run: the recorder in progress fails, no further recorder starts.
    void stop();
    bool running() const;

    // Whether the daily run is due at `now`: the daily download is switched on, the time is
    // within its minute, and the run has not yet started in that minute (`lastRun`).
    static bool dailyRunDue(const QDateTime& now, const FtpSettings& settings, const QDateTime& lastRun);
    // The daily timer's tick: starts the run when it is due and no download runs.
    void dailyTick(const QDateTime& now);

    // The time text of a success as the settings keep it: a stored date text to the minute, the
    // same in every session (vb::StoredDateText).
    static QString successTimeText(const QDateTime& when);
    // A kept time text as the status shows it: the user's date order and separators; a text of
    // an earlier build that cannot be read as a date (or told day from month) shows as it is.
    static QString shownTimeText(const QString& kept);

signals:
    // A recorder's status or time changed (row 1..30).
    void rowChanged(int row);
    // Attempt `attempt` (from 1) of recorder `row` begins.
    void attemptStarted(int row, int attempt);
    void runStarted();
    void runFinished();

private:
    bool downloadRow(int row, int attempts, bool pauseAfterLast);
    void pause(int ms);
    // The end of every run: idle again, the connection closed, a stop request consumed.
    void finishRun();

    FTPFile& m_engine;
    QDateTime m_lastDailyRun;
    bool m_stopped = false;
    // A run is on the stack (also after Stop, until it has unwound).
    bool m_active = false;
};
