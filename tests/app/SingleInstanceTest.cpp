// Two real starts of the program: the second hands its files to the running one and ends.
#include "fixtures/RecorderFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(SingleInstance, SecondStartHandsItsFilesToTheRunningInstance)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/plotwise");
    if (!QFile::exists(program))
        GTEST_SKIP() << "the program is not built beside the tests";

    QTemporaryDir home;
    fixtures::RecorderFolder files;
    fixtures::QvfFile qvf;
    qvf.channels.resize(1);
    qvf.start = 100;
    const QString a = files.write(QStringLiteral("run a.qvf"), qvf.build());
    qvf.start = 200;
    const QString b = files.write(QStringLiteral("b.qvf"), qvf.build());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("plotwise.slots.info=true"));

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::MergedChannels);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    QString log;
    auto seen = [&](const QString& text) {
        return QTest::qWaitFor(
            [&] {
                first.waitForReadyRead(50);
                log += QString::fromLocal8Bit(first.readAll());
                return log.contains(text);
            },
            15000);
    };
    // The first start opens slot 1 with nothing in it.
    ASSERT_TRUE(seen(QStringLiteral("slot 1 opens 0 file(s)"))) << log.toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {a, b});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);

    EXPECT_TRUE(seen(QStringLiteral("slot 2 opens 2 file(s): %1|%2").arg(a, b))) << log.toStdString();
    const QString handOff = home.path() + QStringLiteral("/data/Plotwise/Plotwise/analysis/D_Click.ini");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(handOff); }, 5000));

    first.terminate();
    if (!first.waitForFinished(5000))
        first.kill();
}
