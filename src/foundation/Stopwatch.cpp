/*
 * Measures elapsed milliseconds as the difference of two ticks, taken from a replaceable source
 * that all stopwatches share. While running, each reading moves the stop tick to now; once
 * stopped, the last one stands.
 */
#include "foundation/Stopwatch.h"

#include <QElapsedTimer>

namespace {

Stopwatch::TickSource& sourceSlot()
{
    static Stopwatch::TickSource source;
    return source;
}

} // namespace

void Stopwatch::setTickSource(TickSource source)
{
    sourceSlot() = std::move(source);
}

uint32_t Stopwatch::tickCount()
{
    if (const TickSource& s = sourceSlot())
        return s();
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0, which the stopwatch reads as "no start tick".
    return static_cast<uint32_t>(clock.elapsed()) + 1u;
}

int32_t Stopwatch::ElapsedMillSeconds()
{
    if (m_running)
        m_stopTick = tickCount();
    // Unsigned subtraction carries over a counter wrap: start 0xFFFFFFF0 and stop 0x10 give 32.
    return static_cast<int32_t>(m_stopTick - m_startTick);
}

void Stopwatch::Reset()
{
    Stop_();
    m_startTick = 0;
    m_stopTick = 0;
    m_running = false;
}

void Stopwatch::Restart()
{
    // Reset must come first, since Start does nothing while running and otherwise keeps a non-zero
    // start tick.
    Reset();
    Start();
}

void Stopwatch::Start()
{
    if (m_running)
        return;
    m_running = true;
    if (m_startTick == 0)
        m_startTick = tickCount();
}

void Stopwatch::Stop_()
{
    if (!m_running)
        return;
    m_stopTick = tickCount();
    m_running = false;
}
