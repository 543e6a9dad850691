#pragma once
// Runs a blocking piece of network work on a worker thread while the calling (interface) thread
// keeps serving its event loop, and returns the work's result. Windows repaint and buttons such
// as Stop work meanwhile; the caller must keep a second start out itself (the download's busy
// value does). An exception of the work is thrown again on the calling thread.
//
// A WorkerCount given to the run counts its worker from start to end, so that the owner of what
// the work uses can wait (bounded) for it before letting anything go: a window closing inside
// the event loop that the run keeps going waits there until the worker has finished.

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace ftpwork {

class WorkerCount {
public:
    void enter()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_count;
    }
    void leave()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            --m_count;
        }
        m_idle.notify_all();
    }
    bool busy() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_count > 0;
    }
    // Waits until no worker runs, at most `ms`; true when none runs.
    bool waitIdle(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_idle.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_count == 0; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_count = 0;
};

template <typename Work>
auto runOffInterface(Work&& work, WorkerCount* count = nullptr) -> decltype(work())
{
    using Result = decltype(work());
    std::optional<Result> result;
    std::exception_ptr failure;
    if (count)
        count->enter();
    struct Leave {
        WorkerCount* count;
        ~Leave()
        {
            if (count)
                count->leave();
        }
    };
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        const Leave leave{count};
        return work();
    }
    QEventLoop loop;
    std::thread worker([&] {
        {
            const Leave leave{count};
            try {
                result = work();
            } catch (...) {
                failure = std::current_exception();
            }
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
