#pragma once
// The system asking the program to end (SIGTERM: a logout, a shutdown, `kill`), handled as the
// user's close of the main window is: while this object lives, the signal closes the main window,
// which waits for a save or a transfer that runs (app/frmMain.h: every window and its progress
// stay until it has ended or was cancelled, its message shown; a recorder download or a file
// manager's transfer is stopped and waited for), and the program ends once the window has closed.
// No message box holds the end: from the signal on every box closes as if answered with its frame
// (foundation/Message.h). The signal's handler only writes a byte to a socket that the event loop
// watches; the rest runs there.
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
    ~CloseOnTermination(); // the signal ends the program at once again, message boxes wait again
    CloseOnTermination(const CloseOnTermination&) = delete;
    CloseOnTermination& operator=(const CloseOnTermination&) = delete;

private:
    struct State;
    std::unique_ptr<State> d;
};
