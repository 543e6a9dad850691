#pragma once
// Bytes handed from one thread to another through a buffer of bounded size: a transfer's bytes
// from the network to the thread that writes them on a drive, or a file's bytes from the thread
// that reads them to the transfer. Either side may wait on the other (the writer while the buffer
// is full, the reader while it is empty) and either may end the hand-over: the writer when it has
// no more bytes (end, complete or failed), the reader when it wants no more (close). Shared by
// both sides (std::shared_ptr), so a side that goes on alone (a thread that waits on a drive)
// never touches what is gone. Nothing here fails.

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

class BytePipe {
public:
    using Clock = std::chrono::steady_clock;
    explicit BytePipe(qint64 capacity = qint64(1) << 20);

    // The writer's side. Appends the bytes, waiting while the buffer is full; false once the reader
    // has closed the pipe (nothing more is wanted).
    bool put(const char* data, qint64 size);
    // No more bytes: complete, or the writer failed with `error` (an errno value).
    void end(bool complete, int error = 0);

    // The reader's side. Up to `max` bytes into `data`, waiting for them: the count, 0 at a
    // complete end, -1 at a failed end or when `waiting` (asked about every 20 ms while the
    // reader waits) answers false.
    qint64 take(char* data, qint64 max, const std::function<bool()>& waiting = {});
    // The reader wants no more: put answers false from now on.
    void close();

    // When the writer last handed over bytes (or ended, or the pipe was made).
    Clock::time_point lastPut() const;
    bool closed() const;
    // The writer's error once it ended failed (0 before).
    int error() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_chunks;
    qsizetype m_offset = 0; // of the first chunk, taken already
    qint64 m_held = 0;
    const qint64 m_capacity;
    bool m_ended = false;
    bool m_complete = false;
    int m_error = 0;
    bool m_closed = false;
    Clock::time_point m_lastPut = Clock::now();
};

} // namespace platform
