#pragma once
// Runs independent pieces of work on several threads: parallelFor(count, work) calls work(i) for
// every i in 0..count-1, each exactly once, on up to `threads` threads (the calling thread and
// threads of the program's pool, see ThreadPool), and returns when all are done. The pieces
// must not touch each other's data. The first exception a piece throws is thrown again on the
// calling thread once every thread has stopped; pieces not yet started then are skipped.

#include "platform/parallel/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <thread>
#include <type_traits>

namespace platform {

inline int hardwareThreads()
{
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

template <typename Work>
void parallelFor(int count, Work&& work, int threads = hardwareThreads())
{
    if (count <= 0)
        return;
    threads = std::clamp(threads, 1, count);
    if (threads == 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    using Piece = std::remove_reference_t<Work>;
    ParallelJob job(count, threads - 1, [](void* context, int i) { (*static_cast<Piece*>(context))(i); },
                    const_cast<void*>(static_cast<const void*>(std::addressof(work))));
    ThreadPool& pool = ThreadPool::program();
    pool.start(job);
    job.runHere();
    pool.finish(job);
    if (job.error())
        std::rethrow_exception(job.error());
}

} // namespace platform
