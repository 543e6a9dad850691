#include "platform/parallel/ParallelFor.h"
#include "platform/parallel/ParallelRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

TEST(Parallel, EveryPieceOnceAndTheFirstErrorOnTheCaller)
{
    for (const int count : {0, 1, 3, 1000}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> done(static_cast<size_t>(count));
        platform::parallelFor(count, [&](int i) { ++done[size_t(i)]; }, 4);
        for (const auto& d : done)
            EXPECT_EQ(d.load(), 1);
    }
    std::atomic<int> ran{0};
    EXPECT_THROW(platform::parallelFor(
                     100,
                     [&](int i) {
                         ++ran;
                         if (i == 10)
                             throw std::runtime_error("piece 10");
                     },
                     4),
                 std::runtime_error);
    EXPECT_GE(ran.load(), 11);
}

TEST(Parallel, StepsShareTheProgramsThreadsAndMayNest)
{
    // Many parallel steps run on the same few threads (the pool's and the caller's), never on
    // threads of their own; a piece may start a step of its own without waiting on a busy pool.
    std::mutex lock;
    std::set<std::thread::id> seen;
    std::atomic<int> inner{0};
    for (int step = 0; step < 50; ++step) {
        platform::parallelFor(16, [&](int) {
            {
                const std::lock_guard<std::mutex> held(lock);
                seen.insert(std::this_thread::get_id());
            }
            platform::parallelFor(8, [&](int) { ++inner; });
        });
    }
    EXPECT_EQ(inner.load(), 50 * 16 * 8);
    EXPECT_LE(int(seen.size()), platform::ThreadPool::program().threads() + 1);

    // A job the caller leaves to the pool while it waits (as a loader serving its progress bar
    // does), stopped midway: the pieces taken finish, the rest are skipped.
    std::atomic<int> ran{0};
    std::atomic<bool> release{false};
    auto piece = [&](int) {
        ++ran;
        while (!release)
            std::this_thread::yield();
    };
    platform::ParallelJob job(1000, 2, [](void* c, int i) { (*static_cast<decltype(piece)*>(c))(i); }, &piece);
    platform::ThreadPool& pool = platform::ThreadPool::program();
    pool.start(job);
    while (ran.load() < 2)
        std::this_thread::yield();
    EXPECT_FALSE(pool.idle(job));
    job.stop();
    release = true;
    pool.finish(job);
    EXPECT_TRUE(pool.idle(job));
    EXPECT_LE(ran.load(), 4);
}

TEST(Parallel, ReadsAWholeFileInRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bin"));
    QByteArray bytes(9 * 1024 * 1024 + 123, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) >> 7);
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray read(bytes.size(), '\0');
    ASSERT_TRUE(platform::readFileParallel(in, read.data(), read.size()));
    EXPECT_TRUE(read == bytes);
    QByteArray longer(bytes.size() + 10, '\0');
    EXPECT_FALSE(platform::readFileParallel(in, longer.data(), longer.size())) << "the file ends before";
}
