#include "app/SingleInstance.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "platform/files/AtomicFile.h"
#include "workspace/OpenFileSet.h"
#include "workspace/UnreadableFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

Q_LOGGING_CATEGORY(lcHandOff, "plotwise.handoff", QtWarningMsg)

// A test answers this start's message boxes (SetStartBoxesAnswered).
bool boxesAnswered = false;

using platform::LockHolder;
using platform::ProgramLock;
using Outcome = platform::ProgramLock::Outcome;

// What a lock found in the place means for this start.
enum class Verdict {
    Free,    // nothing there
    Live,    // a running program's (or a start's that is making or replacing it)
    Gone,    // of no running program: this computer's, held by nobody, or naming no owner
    Foreign, // another computer's, held by nobody here
};

Verdict judge(const LockHolder& seen)
{
    using Hold = LockHolder::Hold;
    if (seen.hold == Hold::Absent)
        return Verdict::Free;
    if (seen.hold == Hold::Held)
        return Verdict::Live;
    if (!seen.owner)
        return Verdict::Gone;
    if (!platform::namesThisComputer(*seen.owner))
        return Verdict::Foreign;
    // Where the file system keeps no kernel locks, the owner's process itself is asked after.
    if (seen.hold == Hold::Free || !platform::ownerRuns(*seen.owner))
        return Verdict::Gone;
    return Verdict::Live;
}

bool namesThisComputer(const LockHolder& seen)
{
    return !seen.owner || platform::namesThisComputer(*seen.owner);
}

StartClock& startClock()
{
    static StartClock clock;
    return clock;
}

qint64 clockNow()
{
    const StartClock& clock = startClock();
    return clock.now ? clock.now() : QDeadlineTimer::current().deadline();
}

void pause(int ms)
{
    const StartClock& clock = startClock();
    if (clock.sleep)
        clock.sleep(ms);
    else
        QThread::msleep(ulong(ms));
}

enum class Waited { Taken, Changed, TimedOut };

bool handOffWaits(const QString& handOff)
{
    return ::access(QFile::encodeName(handOff).constData(), F_OK) == 0;
}

// Waits until the hand-off is taken, the place changes from what was seen (another file, or the
// same file now held or let go), or `ms` have passed (no limit when negative).
Waited waitForTaken(const ProgramLock& lock, const QString& handOff, const LockHolder& seen, int ms)
{
    const qint64 deadline = clockNow() + ms;
    for (;;) {
        if (!handOffWaits(handOff)) {
            qCInfo(lcHandOff).noquote() << "taken:" << handOff;
            return Waited::Taken;
        }
        const LockHolder now = lock.look();
        if (!now.sameFileAs(seen) || now.hold != seen.hold || now.owner.has_value() != seen.owner.has_value())
            return Waited::Changed;
        if (ms >= 0 && clockNow() >= deadline)
            return Waited::TimedOut;
        pause(50);
    }
}

// Writes the hand-off; a hand-off that cannot be written is named.
bool handOver(const FileSet& files, QString& handOff)
{
    if (WriteDClick(files, &handOff)) {
        qCInfo(lcHandOff).noquote() << "handed over:" << handOff;
        return true;
    }
    const platform::WriteFailure failure = platform::lastWriteFailure();
    TellStart(GetLangText(761) + u'\n' + failure.path + QStringLiteral(": ") + failure.reason);
    return false;
}

// Takes a waiting hand-off back; false when the program took it first. Exactly one of the two
// removes the file.
bool takeBack(const QString& handOff)
{
    return ::unlink(QFile::encodeName(handOff).constData()) == 0 || errno != ENOENT;
}

// The heading and the files of this start.
QString withFiles(const QString& heading, const FileSet& files)
{
    NamedFileList list;
    list.addText(heading);
    for (const FileSetEntry& file : files.files)
        list.addFile(file.path);
    return list.text();
}

// The lock of another computer and, when this start's files waited for a program there, that
// they were not taken.
QString foreignLockText(const ProgramLock& lock, const LockHolder& seen, bool filesWaited)
{
    QString text = GetLangText(780)
                       .replace(QStringLiteral("%1"), seen.owner->computer)
                       .replace(QStringLiteral("%2"), QString::number(seen.owner->pid)) +
                   u'\n' + lock.path();
    if (filesWaited)
        text += u'\n' + GetLangText(781).replace(QStringLiteral("%1"), QString::number(kHandOffTakenWithinMs / 1000));
    return text;
}

StartDecision ends(int exitCode)
{
    return {false, exitCode};
}

StartDecision cannotMakeLock(const ProgramLock& lock)
{
    TellStart(GetLangText(785) + u'\n' + lock.path() + QStringLiteral(": ") + qt_error_string(lock.lastError()));
    return ends(1);
}

} // namespace

QString ClearLockPlace(const QString& path)
{
    const QFileInfo entry(path);
    if (entry.isDir() && !entry.isSymLink())
        QDir().rmdir(path);
    else if (platform::clearNonFileAt(path))
        return {};
    const QFileInfo left(path);
    if ((!left.exists() && !left.isSymLink()) || (left.isFile() && !left.isSymLink()))
        return {};
    const int32_t reason = UnreadableReason(path);
    return IsUnreadableReason(reason) ? path + QStringLiteral(": ") + GetLangText(reason) : path;
}

bool StartHasScreen()
{
    if (boxesAnswered)
        return true;
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

void TellStart(const QString& text, int16_t kind)
{
    std::fprintf(stderr, "plotwise: %s\n", qPrintable(text));
    std::fflush(stderr);
    if (StartHasScreen())
        ShowMessage(kind, text, QString());
}

void SetStartBoxesAnswered(bool answered)
{
    boxesAnswered = answered;
}

void SetStartClock(StartClock clock)
{
    startClock() = std::move(clock);
}

StartDecision TakeProgramLock(ProgramLock& lock, const FileSet& files)
{
    const bool withFilesGiven = !files.files.isEmpty();
    QString handOff;       // this start's hand-off while it waits to be taken
    LockHolder waitedFor;  // the other computer's lock this start's files already waited for
    // The other computer's lock this start's files wait for now, and when they have waited long
    // enough: the time they wait while another start asks about it counts.
    LockHolder waitingOn;
    qint64 waitEnds = 0;
    const auto timeLeftFor = [&](const LockHolder& seen) {
        if (!seen.sameFileAs(waitingOn)) {
            waitingOn = seen;
            waitEnds = clockNow() + kHandOffTakenWithinMs;
        }
        return int(std::clamp<qint64>(waitEnds - clockNow(), 0, kHandOffTakenWithinMs));
    };
    for (;;) {
        if (const QString inTheWay = ClearLockPlace(lock.path()); !inTheWay.isEmpty()) {
            // Whatever this start would hand over, nobody would read: it ends with the cause.
            if (!handOff.isEmpty() && !takeBack(handOff))
                return ends(0);
            TellStart(GetLangText(756) + u'\n' + inTheWay);
            return ends(1);
        }
        const LockHolder seen = lock.look();
        switch (judge(seen)) {
        case Verdict::Free:
        case Verdict::Gone: {
            // The program the files went to is gone: this start opens them itself.
            if (!handOff.isEmpty() && !takeBack(handOff))
                return ends(0);
            handOff.clear();
            const Outcome outcome = seen.hold == LockHolder::Hold::Absent ? lock.claim() : lock.takeOver(seen);
            if (outcome == Outcome::Taken)
                return {true, 0};
            if (outcome == Outcome::Failed)
                return cannotMakeLock(lock);
            if (outcome == Outcome::Busy)
                pause(50);
            continue;
        }
        case Verdict::Live: {
            if (!withFilesGiven)
                return ends(0);
            if (handOff.isEmpty() && !handOver(files, handOff))
                return ends(2);
            // A program of this computer that does not take them is busy; a lock of another
            // computer held here is a start asking the user about it, whose answer is waited for.
            const bool here = namesThisComputer(seen);
            if (!here)
                timeLeftFor(seen);
            const Waited waited = waitForTaken(lock, handOff, seen, here ? kHandOffTakenWithinMs : -1);
            if (waited == Waited::Taken)
                return ends(0);
            if (waited == Waited::Changed)
                continue;
            TellStart(withFiles(GetLangText(784).replace(QStringLiteral("%1"), QString::number(seen.owner ? seen.owner->pid : 0)),
                                files),
                      4);
            return ends(0);
        }
        case Verdict::Foreign: {
            // A program there that reads this folder takes the files.
            if (withFilesGiven && !seen.sameFileAs(waitedFor)) {
                if (handOff.isEmpty() && !handOver(files, handOff))
                    return ends(2);
                const Waited waited = waitForTaken(lock, handOff, seen, timeLeftFor(seen));
                if (waited == Waited::Taken)
                    return ends(0);
                if (waited == Waited::Changed)
                    continue;
                waitedFor = seen;
            }
            // Nobody took them: this start asks, holding the lock so that no other start replaces
            // it or asks meanwhile.
            platform::LockFileHold held;
            const Outcome outcome = lock.hold(seen, held);
            if (outcome == Outcome::Failed)
                return cannotMakeLock(lock);
            if (outcome != Outcome::Taken) {
                pause(50);
                continue;
            }
            if (!handOff.isEmpty() && !takeBack(handOff))
                return ends(0);
            handOff.clear();
            const QString lockText = foreignLockText(lock, seen, withFilesGiven);
            if (!StartHasScreen()) {
                TellStart(withFilesGiven ? lockText + u'\n' + withFiles(GetLangText(783), files) : lockText);
                return ends(1);
            }
            if (ShowMessage(1, lockText + u'\n' + GetLangText(782), QString()) != vbYes) {
                if (withFilesGiven)
                    std::fprintf(stderr, "plotwise: %s\n", qPrintable(withFiles(GetLangText(783), files)));
                return ends(1);
            }
            const Outcome replaced = lock.replace(held);
            if (replaced == Outcome::Taken)
                return {true, 0};
            if (replaced == Outcome::Failed)
                return cannotMakeLock(lock);
            continue;
        }
        }
    }
}
