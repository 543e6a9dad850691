// The save dialog on a folder of 200,000 files: the program's own dialog (foundation/FileDialog)
// against the toolkit's (QFileDialog, as the build before the program's own used it: a save
// dialog of one type, in its detail view). Each dialog is opened on the folder, shown, filled,
// then sorted by each column as a user clicks its header; the dialog is opened a second time on
// the same folder. For each step: the longest turn of the event loop (the window not answering),
// the time to the first rows and to all of them (or to the new order), and the memory the dialog
// added (resident at the end of the fill, and its peak).
//
// Run: cmake --build build/release --target bench_filedialog && build/release/bin/bench_filedialog [ROUNDS [FILES]]
//   makes the folder in a temporary folder, then runs the toolkit's dialog and the program's in
//   turn, each round a process of its own for each, and removes the folder. With
//   PLOTWISE_BENCH_BEFORE naming this bench built from another commit, that build's dialog runs
//   in each round too ("before").
//   bench_filedialog old|new FOLDER FILES [LABEL]: one dialog's run alone.
// The offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "foundation/FileDialog.h"
#include "platform/files/FileListModel.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest/QTest>

#include <cstdio>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// `files` CSV files of sizes and times that differ, as a recorder's folder gathers them.
bool makeFolder(const QString& folder, int files)
{
    for (int i = 0; i < files; ++i) {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/REC%1_%2.csv").arg((i * 7919) % files, 6, 10, QLatin1Char('0')).arg(i % 97));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const bool sized = ::ftruncate(fd, (i * 3677) % 2000000) == 0;
        const timespec times[2] = {{1700000000 + (i * 104729) % 30000000, 0}, {1700000000 + (i * 104729) % 30000000, 0}};
        const bool timed = ::futimens(fd, times) == 0;
        ::close(fd);
        if (!sized || !timed)
            return false;
    }
    return true;
}

// Turns of the event loop while a step runs: the longest, and how long until `done`.
struct Step {
    qint64 startMs = 0;     // the step's start itself (making and showing a dialog, a click)
    qint64 longestTurn = 0; // the start included
    qint64 firstMs = -1; // until `first` held
    qint64 doneMs = -1;  // until `done` held (-1: not within the limit)
};

Step runStep(const std::function<void()>& start, const std::function<bool()>& first, const std::function<bool()>& done)
{
    Step step;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        step.longestTurn = std::max(step.longestTurn, now - last);
        last = now;
        if (step.firstMs < 0 && first())
            step.firstMs = now;
        if (done()) {
            step.doneMs = now;
            loop.quit();
        }
        if (now > 120000)
            loop.quit();
    });
    tick.start(1);
    start();
    // The start itself is a turn the window does not answer in.
    step.startMs = clock.elapsed();
    step.longestTurn = step.startMs;
    last = clock.elapsed();
    loop.exec();
    return step;
}

// A dialog under test: how it is made, and its list of the folder.
struct Dialog {
    std::unique_ptr<QDialog> window;
    QTreeView* list = nullptr;
    std::function<bool()> filled; // every file is listed
    std::vector<int> columns;     // name, size, date
};

Dialog oldDialog(const QString& folder, int files)
{
    Dialog d;
    auto dialog = std::make_unique<QFileDialog>(nullptr, QStringLiteral("Save"), folder + QStringLiteral("/proposal.csv"),
                                                QStringLiteral("CSV file (*.csv)"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    dialog->setViewMode(QFileDialog::Detail);
    d.list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QTreeView* list = d.list;
    d.filled = [list, files] { return list->model()->rowCount(list->rootIndex()) >= files; };
    d.columns = {0, 1, 3};
    d.window = std::move(dialog);
    return d;
}

Dialog newDialog(const QString& folder, int files)
{
    Dialog d;
    auto dialog = std::make_unique<FileDialog>(FileDialog::Mode::Save, nullptr, QStringLiteral("Save"),
                                               QStringLiteral("CSV file (*.csv)"), QStringLiteral("CSV file (*.csv)"), folder,
                                               QStringLiteral("proposal.csv"), true);
    d.list = dialog->fileList;
    auto* model = static_cast<platform::FileListModel*>(d.list->model());
    d.filled = [model, files] { return !model->reading() && model->rowCount() >= files; };
    d.columns = {platform::FileListModel::NameColumn, platform::FileListModel::SizeColumn,
                 platform::FileListModel::ModifiedColumn};
    d.window = std::move(dialog);
    return d;
}

int runOne(bool old, const QString& folder, int files, const QByteArray& label)
{
    const char* side = label.constData();
    for (int opening = 1; opening <= 2; ++opening) {
        const long before = statusKb("VmRSS:");
        resetPeak();
        Dialog d;
        const Step open = runStep(
            [&] {
                d = old ? oldDialog(folder, files) : newDialog(folder, files);
                d.window->resize(780, 470);
                d.window->show();
            },
            [&] { return d.list && d.list->model()->rowCount(d.list->rootIndex()) > 0; }, [&] { return d.filled(); });
        std::printf("%s opening %d: longest turn %lld ms (the dialog made and shown: %lld ms), first rows %lld ms, all %d rows %lld ms, "
                    "resident +%.1f MB, peak +%.1f MB\n",
                    side, opening, static_cast<long long>(open.longestTurn), static_cast<long long>(open.startMs),
                    static_cast<long long>(open.firstMs), files,
                    static_cast<long long>(open.doneMs), double(statusKb("VmRSS:") - before) / 1024.0,
                    double(statusKb("VmHWM:") - before) / 1024.0);
        if (opening == 2)
            break;
        // The columns as a user clicks their headers: name (the other way), size, date, name.
        const struct {
            const char* name;
            int column;
        } sorts[] = {{"name, the other way", d.columns[0]}, {"size", d.columns[1]}, {"date", d.columns[2]}, {"name", d.columns[0]}};
        for (const auto& sort : sorts) {
            QHeaderView* header = d.list->header();
            bool reordered = false;
            const QMetaObject::Connection watch =
                QObject::connect(d.list->model(), &QAbstractItemModel::layoutChanged, [&] { reordered = true; });
            const Step sorted = runStep(
                [&] {
                    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                      QPoint(header->sectionViewportPosition(sort.column) + 5, header->height() / 2));
                },
                [&] { return reordered; }, [&] { return reordered; });
            QObject::disconnect(watch);
            std::printf("%s sort by %s: longest turn %lld ms, in order %lld ms\n", side, sort.name,
                        static_cast<long long>(sorted.longestTurn), static_cast<long long>(sorted.doneMs));
        }
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && (args[1] == u"old" || args[1] == u"new"))
        return runOne(args[1] == u"old", args[2], args[3].toInt(),
                      args.value(4, args[1] == u"old" ? QStringLiteral("toolkit") : QStringLiteral("program")).toUtf8());

    const int rounds = args.value(1, QStringLiteral("3")).toInt();
    const int files = args.value(2, QStringLiteral("200000")).toInt();
    QTemporaryDir dir;
    QElapsedTimer made;
    made.start();
    if (!dir.isValid() || !makeFolder(dir.path(), files)) {
        std::fprintf(stderr, "the folder of %d files could not be made\n", files);
        return 1;
    }
    std::printf("folder of %d files made in %lld ms\n", files, static_cast<long long>(made.elapsed()));
    std::fflush(stdout);
    const QString before = qEnvironmentVariable("PLOTWISE_BENCH_BEFORE");
    struct Side {
        QString program;
        QStringList arguments;
    };
    std::vector<Side> sides = {{QCoreApplication::applicationFilePath(), {QStringLiteral("old")}},
                               {QCoreApplication::applicationFilePath(), {QStringLiteral("new")}}};
    if (!before.isEmpty())
        sides.push_back({before, {QStringLiteral("new"), dir.path(), QString::number(files), QStringLiteral("before")}});
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d:\n", round);
        std::fflush(stdout);
        for (Side& side : sides) {
            if (side.arguments.size() == 1)
                side.arguments << dir.path() << QString::number(files);
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(side.program, side.arguments);
            run.waitForFinished(-1);
        }
    }
    return 0;
}
