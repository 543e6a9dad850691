#include "app/TerminationSignal.h"

#include "foundation/Message.h"
#include "foundation/WindowHold.h"
#include "platform/files/DriveCall.h"
#include "platform/files/DriveWrite.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket the handler writes to (its end 0) and the event loop reads (its end 1).
int gEnds[2] = {-1, -1};

extern "C" void askToEnd(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gEnds[0], &byte, 1);
    errno = saved;
}

// Ends the program as the signal ends one that does not handle it, once the writes given up on a
// drive that stopped answering have ended (a little while at most).
void endAsTheSignalDoes()
{
    platform::awaitDriveWork(platform::kDriveWorkAtEnd);
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
}

} // namespace

struct CloseOnTermination::State {
    std::unique_ptr<QSocketNotifier> notifier;
    QPointer<QWidget> window;
    std::function<void()> end;
    struct sigaction before {};
    bool installed = false;
    bool asked = false;

    // Ends the program once the main window has closed: at once when its close went through,
    // else after what its close waits for (a save, a transfer, a held window), which closes it.
    void endOnceClosed()
    {
        if (!window || !window->isVisible())
            return end();
        QObject* context = notifier.get();
        const auto again = [this] { endOnceClosed(); };
        if (platform::savesUnderway() > 0) {
            platform::whenNoSaveRuns(context, again);
        } else if (WindowCloseRefused()) {
            WhenNoCloseIsRefused(context, again);
        } else {
            // Nothing holds it any more: the window's own close after the steps may still be to
            // come, else it is closed here.
            QTimer::singleShot(0, context, [this] {
                if (window && window->isVisible())
                    window->close();
                endOnceClosed();
            });
        }
    }
};

CloseOnTermination::CloseOnTermination(QWidget& mainWindow, std::function<void()> end) : d(std::make_unique<State>())
{
    if (gEnds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gEnds) != 0)
        return;
    d->notifier = std::make_unique<QSocketNotifier>(gEnds[1], QSocketNotifier::Read);
    d->window = &mainWindow;
    d->end = end ? std::move(end) : endAsTheSignalDoes;
    State* state = d.get();
    QObject::connect(d->notifier.get(), &QSocketNotifier::activated, d->notifier.get(), [state] {
        char bytes[64];
        while (::read(gEnds[1], bytes, sizeof bytes) > 0) {
        }
        if (std::exchange(state->asked, true))
            return;
        // No box holds the end; the main window's close waits for what runs, as the user's does.
        AnswerMessageBoxesAtOnce(true);
        if (state->window)
            state->window->close();
        state->endOnceClosed();
    });
    struct sigaction asked {};
    asked.sa_handler = askToEnd;
    sigemptyset(&asked.sa_mask);
    asked.sa_flags = SA_RESTART;
    d->installed = ::sigaction(SIGTERM, &asked, &d->before) == 0;
}

CloseOnTermination::~CloseOnTermination()
{
    if (d->installed)
        ::sigaction(SIGTERM, &d->before, nullptr);
    if (d->asked)
        AnswerMessageBoxesAtOnce(false);
    if (!d->notifier)
        return;
    d->notifier.reset();
    for (int& end : gEnds) {
        ::close(end);
        end = -1;
    }
}
