/*
 * Lets pool threads and the starting thread claim numbered pieces from one atomic counter per job.
 * start() queues the job and wakes the workers, serve() picks a job and runs its pieces, and
 * finish() withdraws it and waits for the workers to leave. The queue holds plain pointers, so a
 * started job must stay alive until finish() returns. The queue, m_active and m_queued change only
 * under the state's lock, while the pieces run outside it.
 */
#include "platform/parallel/ThreadPool.h"

#include "platform/parallel/ParallelFor.h"

#include <algorithm>
#include <condition_variable>
#include <thread>
#include <vector>

namespace platform {

void ParallelJob::takePieces() noexcept
{
    // The increment gives each index to one thread only. The counter can run past m_count, so
    // exhausted() compares with >=.
    for (int i = m_next++; i < m_count && !m_failed; i = m_next++) {
        try {
            m_call(m_context, i);
        } catch (...) {
            // Two pieces may throw at the same time; the one that gets the lock first is kept.
            const std::lock_guard<std::mutex> lock(m_errorLock);
            if (!m_error)
                m_error = std::current_exception();
            m_failed = true;
        }
    }
}

struct ThreadPool::State {
    std::mutex lock;
    std::condition_variable work; // a job was offered, or the pool stops
    std::condition_variable done; // a pool thread left a job
    std::vector<ParallelJob*> queue;
    std::vector<std::thread> threads;
    bool stopping = false;

    // A job a pool thread may take now; jobs with no piece left leave the queue. Under the lock.
    ParallelJob* pick()
    {
        // The walk goes on after a job is chosen, to clear exhausted ones out. The oldest job
        // below its helper limit wins.
        ParallelJob* chosen = nullptr;
        for (auto it = queue.begin(); it != queue.end();) {
            ParallelJob* job = *it;
            if (job->exhausted()) {
                job->m_queued = false;
                it = queue.erase(it);
                continue;
            }
            if (!chosen && job->m_active < job->m_helpers)
                chosen = job;
            ++it;
        }
        return chosen;
    }

    void serve()
    {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            ParallelJob* job = nullptr;
            // pick() runs under the lock, which is held until m_active is raised, so finish()
            // cannot see a chosen job as unused.
            work.wait(held, [&] { return stopping || (job = pick()) != nullptr; });
            if (stopping)
                return;
            ++job->m_active;
            held.unlock();
            job->takePieces();
            held.lock();
            --job->m_active;
            // Several starters may be waiting here for different jobs, so all are woken to check
            // their own.
            done.notify_all();
        }
    }
};

ThreadPool::ThreadPool(int threads) : m_state(new State)
{
    m_state->threads.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        m_state->threads.emplace_back([state = m_state] { state->serve(); });
}

ThreadPool::~ThreadPool()
{
    {
        const std::lock_guard<std::mutex> held(m_state->lock);
        m_state->stopping = true;
    }
    m_state->work.notify_all();
    for (std::thread& t : m_state->threads)
        t.join();
    // The workers use the state through a plain pointer, so it goes only after every one is
    // joined.
    delete m_state;
}

ThreadPool& ThreadPool::program()
{
    static ThreadPool pool(hardwareThreads());
    return pool;
}

int ThreadPool::threads() const
{
    return int(m_state->threads.size());
}

void ThreadPool::start(ParallelJob& job)
{
    // A job without helpers never enters the queue; its starter runs all the pieces.
    if (job.m_helpers <= 0 || job.exhausted())
        return;
    {
        const std::lock_guard<std::mutex> held(m_state->lock);
        job.m_queued = true;
        m_state->queue.push_back(&job);
    }
    m_state->work.notify_all();
}

bool ThreadPool::idle(ParallelJob& job)
{
    const std::lock_guard<std::mutex> held(m_state->lock);
    return job.exhausted() && job.m_active == 0;
}

void ThreadPool::finish(ParallelJob& job)
{
    std::unique_lock<std::mutex> held(m_state->lock);
    // pick() may have dropped the job already; m_queued tells, so the search finds it whenever it
    // runs. Once it is off the queue no new worker can join while this waits. Pieces nobody took
    // are not run here, which is why parallelFor calls runHere() first.
    if (job.m_queued) {
        job.m_queued = false;
        m_state->queue.erase(std::find(m_state->queue.begin(), m_state->queue.end(), &job));
    }
    m_state->done.wait(held, [&] { return job.m_active == 0; });
}

} // namespace platform
