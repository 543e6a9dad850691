#pragma once
// Runs independent pieces of work on several threads: parallelFor(count, work) calls work(i) for
// every i in 0..count-1, each exactly once, on up to `threads` threads (the calling thread among
// them), and returns when all are done. The pieces must not touch each other's data. The first
// exception a piece throws is thrown again on the calling thread once every thread has stopped;
// pieces not yet started then are skipped.

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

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
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr error;
    std::mutex errorLock;
    const auto run = [&] {
        for (int i = next++; i < count && !failed; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(errorLock);
                if (!error)
                    error = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(threads - 1));
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back(run);
    run();
    for (std::thread& helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
}

} // namespace platform
