/*
 * One thread's bytes are queued as copied chunks under one mutex, and the other thread copies them
 * out across chunk borders. A single condition variable serves both sides, so each change of state
 * ends by waking all waiters. The held byte count makes put wait and an empty queue makes take
 * wait; end and close release whichever side is waiting. Bytes queued before end can still be
 * taken after it, while close throws them away.
 */
#include "platform/files/BytePipe.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// How often a waiting side looks at what it waits for besides the other side.
constexpr std::chrono::milliseconds kPipeLook{20};

} // namespace

BytePipe::BytePipe(qint64 capacity) : m_capacity(std::max<qint64>(1, capacity)) {}

bool BytePipe::put(const char* data, qint64 size)
{
    std::unique_lock lock(m_mutex);
    // A piece larger than the buffer goes in once the buffer is empty.
    m_changed.wait(lock, [this, size] { return m_closed || m_held == 0 || m_held + size <= m_capacity; });
    if (m_closed)
        return false;
    // An empty piece adds no chunk, yet still renews the time of the last put.
    if (size > 0) {
        m_chunks.emplace_back(data, qsizetype(size));
        m_held += size;
    }
    m_lastPut = Clock::now();
    lock.unlock();
    m_changed.notify_all();
    return true;
}

void BytePipe::end(bool complete, int error)
{
    {
        const std::lock_guard lock(m_mutex);
        // The first end decides the outcome; a later one changes nothing.
        if (m_ended)
            return;
        m_ended = true;
        m_complete = complete;
        m_error = complete ? 0 : error;
        m_lastPut = Clock::now();
    }
    m_changed.notify_all();
}

qint64 BytePipe::take(char* data, qint64 max, const std::function<bool()>& waiting)
{
    std::unique_lock lock(m_mutex);
    while (m_held == 0 && !m_ended && !m_closed) {
        if (m_changed.wait_for(lock, kPipeLook, [this] { return m_held > 0 || m_ended || m_closed; }))
            break;
        // The callback runs unlocked because it may call lastPut, which takes the same mutex, as
        // DriveFileReader::read does.
        if (waiting) {
            lock.unlock();
            const bool goOn = waiting();
            lock.lock();
            if (!goOn)
                return -1;
        }
    }
    // Held bytes go out first, even after a failed end. A closed pipe gives -1 even if its end was
    // complete.
    if (m_held == 0)
        return m_complete && !m_closed ? 0 : -1;
    qint64 taken = 0;
    while (taken < max && !m_chunks.empty()) {
        const QByteArray& front = m_chunks.front();
        const qint64 n = std::min<qint64>(max - taken, front.size() - m_offset);
        std::memcpy(data + taken, front.constData() + m_offset, size_t(n));
        taken += n;
        m_offset += qsizetype(n);
        // With chunks of 5 and 3 bytes and a max of 6, the first chunk is dropped, m_offset
        // becomes 1 and 2 bytes stay held.
        if (m_offset == front.size()) {
            m_chunks.pop_front();
            m_offset = 0;
        }
    }
    m_held -= taken;
    lock.unlock();
    m_changed.notify_all();
    return taken;
}

void BytePipe::close()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_chunks.clear();
        m_offset = 0;
        m_held = 0;
    }
    m_changed.notify_all();
}

BytePipe::Clock::time_point BytePipe::lastPut() const
{
    const std::lock_guard lock(m_mutex);
    return m_lastPut;
}

bool BytePipe::closed() const
{
    const std::lock_guard lock(m_mutex);
    return m_closed;
}

int BytePipe::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

} // namespace platform
