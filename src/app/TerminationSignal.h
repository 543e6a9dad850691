#pragma once
// The system asking the program to end (SIGTERM: a logout, a shutdown, `kill`) while a save of the
// user's file runs: while this object lives, the program then closes its main window, which waits
// for the save (app/frmMain.h: every window and the save's progress stay until the save has ended
// or was cancelled, its message shown), and ends once no save runs. Asked while no save runs, the
// program ends at once, as the signal ends it. The signal's handler only writes a byte to a socket
// that the event loop watches; the rest runs there.
//
// Failures: where the socket cannot be made the signal ends the program at once, as without this
// object.

#include <functional>
#include <memory>

class QWidget;

class CloseOnTermination {
public:
    // `end` ends the program once the end is due; by default it ends as the signal ends a program.
    explicit CloseOnTermination(QWidget& mainWindow, std::function<void()> end = {});
    ~CloseOnTermination(); // the signal ends the program at once again
    CloseOnTermination(const CloseOnTermination&) = delete;
    CloseOnTermination& operator=(const CloseOnTermination&) = delete;

private:
    struct State;
    std::unique_ptr<State> d;
};
