#pragma once
// The program's worker threads: one pool, started on first use and kept until the program ends,
// so that a parallel step costs no thread start. A step is a ParallelJob of numbered pieces; the
// pool's threads (up to the job's limit) and, where it wants, the thread that started it take
// pieces until none is left. A job ends only when every piece taken has returned; pieces may
// start jobs of their own (the starting thread then runs what no worker takes, so nothing waits
// on a busy pool). The first exception a piece throws is kept for the starter, and pieces not yet
// taken are then skipped.

#include <atomic>
#include <exception>
#include <mutex>

namespace platform {

class ThreadPool;

class ParallelJob {
public:
    using Call = void (*)(void* context, int piece);
    // `helpers`: how many pool threads may work on it at once (at least 0).
    ParallelJob(int count, int helpers, Call call, void* context) noexcept
        : m_count(count), m_helpers(helpers), m_call(call), m_context(context)
    {
    }
    ParallelJob(const ParallelJob&) = delete;
    ParallelJob& operator=(const ParallelJob&) = delete;

    // Takes pieces on the calling thread until none is left.
    void runHere() noexcept { takePieces(); }
    // Stops handing out pieces: those not yet taken are skipped.
    void stop() noexcept { m_failed = true; }
    // The first exception a piece threw, empty when none did.
    std::exception_ptr error() const { return m_error; }

private:
    friend class ThreadPool;
    void takePieces() noexcept;
    bool exhausted() const noexcept { return m_next.load() >= m_count || m_failed.load(); }

    const int m_count;
    const int m_helpers;
    const Call m_call;
    void* const m_context;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_failed{false};
    std::mutex m_errorLock;
    std::exception_ptr m_error;
    // Guarded by the pool's lock: pool threads working on it now, and whether it is still offered.
    int m_active = 0;
    bool m_queued = false;
};

class ThreadPool {
public:
    // The program's pool.
    static ThreadPool& program();
    // Offers the job to the pool's threads; returns at once.
    void start(ParallelJob& job);
    // True once no piece is left to take and no pool thread works on the job any more.
    bool idle(ParallelJob& job);
    // Withdraws the job and waits until no pool thread works on it; the job may then go.
    void finish(ParallelJob& job);
    // How many threads the pool has.
    int threads() const;

    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

private:
    struct State;
    explicit ThreadPool(int threads);
    ~ThreadPool();
    State* m_state;
};

} // namespace platform
