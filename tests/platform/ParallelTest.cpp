#include "platform/parallel/ParallelFor.h"
#include "platform/parallel/ParallelRead.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <stdexcept>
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
