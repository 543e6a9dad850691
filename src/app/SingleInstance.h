#pragma once
// One running program per data folder. A start either becomes the program (it holds the lock
// "plotwise.lock" in the analysis root, platform::ProgramLock) or hands its files to the program
// running ("D_Click.ini") and ends once that program has taken them. A start that finds the lock:
// - held by a program (the kernel's lock on the file is held): hands its files over and waits
//   until they are taken. When a program of this computer has not taken them within
//   kHandOffTakenWithinMs (it is busy: a dialog of it is open, or it is stopped), the start says
//   so and ends with status 0, its hand-off left for that program. A start without files ends at
//   once, as it always did.
// - of this computer and held by nobody, or naming no owner: its program is gone (the kernel lets
//   go of a lock when its holder ends); the start puts its own lock in its place and runs as the
//   program.
// - naming another computer and held by nobody here (the data folder was copied from there, a
//   home folder is shared with it, or this computer was renamed): hands its files over, in case a
//   program there reads this folder. When they are not taken within kHandOffTakenWithinMs (the
//   time they wait while another start asks about the lock counts), it takes them back and asks,
//   naming the lock and the computer, whether to run as the program here; Yes puts its lock in
//   the old one's place and runs as the program, No ends with status 1. One start asks at a
//   time: the others keep their files handed over until its answer (Yes: the new program takes
//   them; No: the next one asks). Without a screen to ask on, the start says so on its error
//   output and ends with status 1.
// Two starts never both run as the program: a lock appears in its place only whole, and is
// replaced only by the one start that holds the old file. A lock that cannot be made or a hand-off
// that cannot be written is named, and the start ends with status 1 or 2.

#include "platform/files/ProgramLock.h"
#include "workspace/FileSetRules.h"

#include <QString>

#include <functional>

// How long a start waits for the running program to take its files before it says so.
constexpr int kHandOffTakenWithinMs = 5000;

// What the single-instance check made of a start.
struct StartDecision {
    bool runsAsProgram = false; // this start holds the lock and goes on as the program
    int exitCode = 0;           // otherwise the start ends with this status
};

// Takes the program's lock for this start, or hands `files` (this start's command line) to the
// program running, as above.
StartDecision TakeProgramLock(platform::ProgramLock& lock, const FileSet& files);

// The lock's place is for a regular file of ours. Anything else there (a link, to a file of the
// user's as much as to a named pipe, a device or nothing; a named pipe; an empty folder) is no
// lock: reading it to see who holds it would wait for ever, read the user's file or find nobody,
// so it goes (a link itself, never what it points at). A folder with something in it is the
// user's and stays: the start cannot run then. Gives "" when the place is free or holds a regular
// file, else the line naming what is in the way.
QString ClearLockPlace(const QString& path);

// Whether this start can show a message and have it answered (a screen, or boxes a test answers).
bool StartHasScreen();
// Says why a start does not go on as asked: on the error output and, where there is a screen, in a
// message of the given kind (ShowMessage).
void TellStart(const QString& text, int16_t kind = 3);
// Test seam: a start whose message boxes a test answers (through setMessageBoxHook; the program
// built for the tests answers them from its standard input) counts as one with a screen. Only
// tests call this.
void SetStartBoxesAnswered(bool answered);

// The clock a start's waits go by: `now` in milliseconds, and `sleep` for the pause between two
// looks at the lock and the hand-off. Test seam: a test sets its own (a clock that moves only as
// the start pauses tells how long a start waited without a wall clock); an empty one puts back
// the steady clock and real pauses. Only tests call this.
struct StartClock {
    std::function<qint64()> now;
    std::function<void(int ms)> sleep;
};
void SetStartClock(StartClock clock);
