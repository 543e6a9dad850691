#include "app/TerminationSignal.h"

#include "platform/files/DriveWrite.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>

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

// Ends the program as the signal ends one that does not handle it.
void endAsTheSignalDoes()
{
    std::signal(SIGTERM, SIG_DFL);
    std::raise(SIGTERM);
}

} // namespace

struct CloseOnTermination::State {
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction before {};
    bool installed = false;
};

CloseOnTermination::CloseOnTermination(QWidget& mainWindow, std::function<void()> end) : d(std::make_unique<State>())
{
    if (gEnds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gEnds) != 0)
        return;
    d->notifier = std::make_unique<QSocketNotifier>(gEnds[1], QSocketNotifier::Read);
    if (!end)
        end = endAsTheSignalDoes;
    QSocketNotifier* notifier = d->notifier.get();
    const QPointer<QWidget> window(&mainWindow);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, window, end] {
        char bytes[64];
        while (::read(gEnds[1], bytes, sizeof bytes) > 0) {
        }
        if (platform::savesUnderway() == 0)
            return end();
        // The main window's close waits for the saves; the program ends after it.
        if (window)
            window->close();
        platform::whenNoSaveRuns(notifier, end);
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
    if (!d->notifier)
        return;
    d->notifier.reset();
    for (int& end : gEnds) {
        ::close(end);
        end = -1;
    }
}
