#pragma once
// A millisecond stopwatch on a 32-bit tick counter; elapsed times survive a wrap of the counter.

#include <cstdint>
#include <functional>

class Stopwatch {
public:
    int32_t ElapsedMillSeconds();
    bool IsRunning() const { return m_running; }
    void Reset();
    void Restart();
    // Starts; after Stop_ without Reset the first start tick is kept, so the pause counts.
    void Start();
    void Stop_();

    // The tick source (ms): a monotonic clock by default; tests put a fake in its place.
    using TickSource = std::function<uint32_t()>;
    static void setTickSource(TickSource source);
    static uint32_t tickCount();

private:
    uint32_t m_startTick = 0;
    uint32_t m_stopTick = 0;
    bool m_running = false;
};
