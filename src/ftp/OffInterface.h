#pragma once
// Runs a blocking piece of network work on a worker thread while the calling (interface) thread
// keeps serving its event loop, and returns the work's result. Windows repaint and buttons such
// as Stop work meanwhile; the caller must keep a second start out itself (the download's busy
// value does). An exception of the work is thrown again on the calling thread.

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <optional>
#include <thread>

namespace ftpwork {

template <typename Work>
auto runOffInterface(Work&& work) -> decltype(work())
{
    using Result = decltype(work());
    std::optional<Result> result;
    std::exception_ptr failure;
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return work();
    }
    QEventLoop loop;
    std::thread worker([&] {
        try {
            result = work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return *result;
}

} // namespace ftpwork
