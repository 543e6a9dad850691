// The comment labels of a window at their most, as the user meets them: a shown trend window
// (offscreen, 1200 x 700) of one QVF file of 65,535 comments (10 channels x 36,000 samples) and
// one of four such files (262,140 comments, the most a window keeps), every comment in view.
// For each: the processor time of a drawing of the whole view, of a click on the chart, of marker
// A placed by a click, of the comment list opened, and, zoomed in to a tenth, of the drawing of
// that view. The first drawing after the load, the window made a pixel wider (all laid out and
// drawn again), the zoom in to a tenth, a step of the scroll bar at a tenth and a zoom back from a
// tenth to the whole view are measured as the user meets them: each posted to the event loop,
// with its processor time until the window is idle again and the longest time meanwhile that the
// window answered nothing (the longest gap between the ticks of a timer of a millisecond), and
// with how many labels it drew and how many label texts it laid out.
//
// The same steps for a CSV window of 65,535 comments of 120 Japanese characters (each label
// wider than the plot's half) and one of an everyday count of comments: 2,000 of 20 characters.
//
// Then the comment bound at its longest: 65,535 comments of 4,096 characters in a recorder file
// (QVF, about 271 MB) and the same comments in the program's CSV form, each loaded in a process
// of its own, drawn, listed in the comment list and exported from the sample list (CSV, with its
// comment section for the recorder file): time and the process's peak resident memory after each.
//
// The print window of a CSV window of 10 channels x 360,000 rows and 65,535 comments of 120
// Japanese characters, all in view ("print"): its copy and its saved BMP picture of the trend
// chart once the labels are drawn, its copy while the screen still draws them (the window a pixel
// wider, its first turn done) and its printout to PDF, each a click of the print window posted to
// the event loop (processor time until the window is idle, the longest time it answered nothing),
// in a process of its own per round; with the path of another build of this program (an older
// one), its rounds alternate with this one's and both are shown side by side.
//
// Run: cmake --build build/release --target bench_commentlabels &&
//      build/release/bin/bench_commentlabels [paint|japanese|everyday|long|all] [ROUNDS]
//      LANG=ja_JP.UTF-8 build/release/bin/bench_commentlabels print [ROUNDS [OTHER_BUILD]]
// With PLOTWISE_BENCH_FIRST_ONLY set, a CSV window stops after its load and first drawing.
#include "BenchFiles.h"
#include "CommentFiles.h"
#include "app/TrendWindowCommands.h"
#include "LoaderBench.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/print/Printer.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/Shell.h"
#include "printing/PrintSettings.h"
#include "printing/SPRDprint.h"
#include "printing/frmPrintSet.h"
#include "trendwindow/frmScrollTime.h"
#include "workspace/ShellDialog.h"
#include "views/frmCommentMove.h"
#include "views/frmItiran.h"
#include "workspace/WindowSlots.h"

#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace bench::comments;

// Processor time of the whole process so far, in ms.
double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time and wall time of f, in ms.
struct Cost {
    double cpu = 0, wall = 0;
};
template <class F>
Cost cost(F&& f)
{
    QElapsedTimer wall;
    wall.start();
    const double c0 = cpuMs();
    f();
    return {cpuMs() - c0, double(wall.nsecsElapsed()) / 1e6};
}

void print(const char* what, const Cost& c)
{
    std::printf("  %-44s %9.1f ms cpu %9.1f ms wall\n", what, c.cpu, c.wall);
    std::fflush(stdout);
}

// The program's CSV form of the same samples and comments.
QByteArray csvFile(int comments, int length)
{
    return bench::comments::csvFile(kSamples, comments, [&](int i) { return QString::fromLatin1(commentText(i, length)); });
}

QWidget* plotOf(platform::chart::Chart& chart)
{
    return chart.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).value(0);
}

// One drawing of everything the chart shows, as after any change of the view, put on screen.
void wholeDrawing(platform::chart::Chart& chart)
{
    chart.refresh();
    chart.flushDraw();
    chart.repaint();
}

// A step as the user meets it: posted to the event loop, which then runs until the window has
// been idle for half a second. Its processor time until the end of the last stretch of work, and
// the longest time the window answered nothing meanwhile: the longest gap between the ticks of a
// timer of a millisecond, which the window serves between its work as it serves the user's input;
// and the longest turn of work: the most processor time the window's thread took between two
// ticks (what the gap would be on a machine of its own).
struct Answer {
    double cpu = 0, longest = 0, turn = 0;
};

// Processor time of the calling thread so far, in ms.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
template <class F>
Answer answered(F&& step)
{
    constexpr double kBusyGapMs = 20; // a gap longer than this was the window at work
    constexpr double kIdleMs = 500;
    QElapsedTimer clock;
    clock.start();
    const double cpu0 = cpuMs();
    Answer a;
    double last = 0, busyEnd = 0, busyCpu = cpu0, lastThreadCpu = threadCpuMs();
    bool stepped = false;
    QEventLoop loop;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        const double gap = now - last;
        last = now;
        a.longest = std::max(a.longest, gap);
        const double threadCpu = threadCpuMs();
        a.turn = std::max(a.turn, threadCpu - lastThreadCpu);
        lastThreadCpu = threadCpu;
        if (gap > kBusyGapMs || !stepped) {
            busyEnd = now;
            busyCpu = cpuMs();
        } else if (now - busyEnd >= kIdleMs) {
            loop.quit();
        }
    });
    QTimer::singleShot(0, &loop, [&] {
        step();
        stepped = true;
    });
    tick.start();
    loop.exec();
    a.cpu = busyCpu - cpu0;
    return a;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The medians of the rounds of a step, and the longest time unanswered of them all.
void print(const char* what, const std::vector<Answer>& rounds)
{
    std::vector<double> cpu, longest, turn;
    for (const Answer& a : rounds) {
        cpu.push_back(a.cpu);
        longest.push_back(a.longest);
        turn.push_back(a.turn);
    }
    const auto most = [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); };
    std::printf("  %-44s %9.1f ms cpu %9.1f ms unanswered (median; longest %.1f ms), longest turn %.1f ms cpu\n", what,
                median(cpu), median(longest), most(longest), most(turn));
    std::fflush(stdout);
}

// Labels drawn and label texts laid out by the steps since `drawn` and `laidOut`, a step.
void printCounts(platform::chart::Chart& chart, std::int64_t drawn, std::int64_t laidOut, int steps, const char* step)
{
    std::printf("  (%lld labels drawn, %lld texts laid out %s)\n",
                static_cast<long long>((chart.labelDrawCount() - drawn) / std::max(steps, 1)),
                static_cast<long long>((textsLaidOut(chart) - laidOut) / std::max(steps, 1)), step);
}

// A shown window of `files` files of 65,535 comments each (36,000 samples in all).
void paintRound(bench::LoaderBench& b, int files, int rounds)
{
    std::printf("%d file%s of %d comments (%d comments, %d samples):\n", files, files > 1 ? "s" : "", kComments,
                files * kComments, kSamples);
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    window.fileSet().mFileNames.clear();
    for (int f = 0; f < files; ++f) {
        const int samples = kSamples / files;
        window.fileSet().mFileNames << b.folder.write(QStringLiteral("C%1_%2.QVF").arg(files).arg(f + 1),
                                                      qvfFile(uint32_t(f * samples), samples, kComments, 20));
    }
    window.fileSet().mFileCount = files;
    LoadResult result = LoadResult::Refused;
    print("load", cost([&] { result = window.LoadFileData(window.fileSet()); }));
    if (result != LoadResult::Loaded) {
        std::printf("  NOT loaded\n");
        gTrendWin[0] = nullptr;
        return;
    }
    platform::chart::Chart& trend = window.trendChart();
    print("first drawing after the load", std::vector<Answer>{answered([] {})});
    std::printf("  %d chart labels, resident %.0f MB\n", trend.labels().count(), bench::statusKb("VmRSS") / 1024.0);

    std::vector<double> cpu, wall;
    for (int r = 0; r < rounds; ++r) {
        const Cost c = cost([&] { wholeDrawing(trend); });
        cpu.push_back(c.cpu);
        wall.push_back(c.wall);
    }
    print("whole view drawn (median)", {median(cpu), median(wall)});
    std::vector<Answer> steps;
    std::int64_t drawn = trend.labelDrawCount(), laidOut = textsLaidOut(trend);
    for (int r = 0; r < rounds; ++r)
        steps.push_back(answered([&] { window.resize(r % 2 ? 1200 : 1201, 700); }));
    print("window a pixel wider or narrower", steps);
    printCounts(trend, drawn, laidOut, rounds, "a resize");
    answered([&] { window.resize(1200, 700); });

    QWidget* plot = plotOf(trend);
    const QRect area = trend.chartArea().plotRect();
    const QPoint middle = area.center();
    cpu.clear();
    wall.clear();
    for (int r = 0; r < rounds; ++r) {
        const Cost c = cost([&] {
            QTest::mouseClick(plot, Qt::LeftButton, {}, middle + QPoint(r, 0));
            QApplication::processEvents();
        });
        cpu.push_back(c.cpu);
        wall.push_back(c.wall);
    }
    print("click on the chart (median)", {median(cpu), median(wall)});

    QAction* markerA = window.widgets().Toolbar2->actions().value(5);
    markerA->trigger();
    cpu.clear();
    wall.clear();
    for (int r = 0; r < rounds; ++r) {
        const Cost c = cost([&] {
            QTest::mouseClick(plot, Qt::LeftButton, {}, QPoint(area.left() + area.width() * (r + 1) / (rounds + 2), middle.y()));
            QApplication::processEvents();
        });
        cpu.push_back(c.cpu);
        wall.push_back(c.wall);
    }
    markerA->trigger();
    std::printf("  (marker A at sample %d)\n", Slot(1).gMarkerIndex[0]);
    print("marker A placed by a click (median)", {median(cpu), median(wall)});

    frmCommentMove* list = nullptr;
    print("comment list opened and drawn", cost([&] {
              list = &ShowCommentList(window);
              QApplication::processEvents();
          }));
    std::printf("  (%d rows)\n", list->grid().maxRows());
    list->close();
    QApplication::processEvents();

    // A tenth of the data in view.
    Slot(1).gJumpRange = {kSamples / 2, kSamples / 2 + kSamples / 10};
    print("zoomed to a tenth", std::vector<Answer>{answered([&] { window.pushZoomHistory(); })});
    cpu.clear();
    wall.clear();
    for (int r = 0; r < rounds; ++r) {
        const Cost c = cost([&] { wholeDrawing(trend); });
        cpu.push_back(c.cpu);
        wall.push_back(c.wall);
    }
    print("a tenth in view drawn (median)", {median(cpu), median(wall)});
    QScrollBar* bar = window.widgets().hsbTrendGraph;
    drawn = trend.labelDrawCount();
    laidOut = textsLaidOut(trend);
    steps.clear();
    for (int r = 0; r < rounds; ++r) {
        steps.push_back(answered([&] {
            bar->triggerAction(r % 2 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        }));
    }
    print("a scroll step", steps);
    printCounts(trend, drawn, laidOut, rounds, "a step");

    // Back to the whole view by the toolbar's zoom back, from a tenth each time (the zoom in to
    // it is not counted).
    QAction* zoomBack = window.widgets().Toolbar2->actions().value(0);
    steps.clear();
    std::int64_t drawnByBacks = 0, laidOutByBacks = 0;
    for (int r = 0; r < rounds; ++r) {
        if (r > 0) {
            Slot(1).gJumpRange = {kSamples / 2, kSamples / 2 + kSamples / 10};
            window.pushZoomHistory();
            QApplication::processEvents();
        }
        drawn = trend.labelDrawCount();
        laidOut = textsLaidOut(trend);
        steps.push_back(answered([&] { zoomBack->trigger(); }));
        drawnByBacks += trend.labelDrawCount() - drawn;
        laidOutByBacks += textsLaidOut(trend) - laidOut;
    }
    print("zoom back from a tenth to the whole view", steps);
    std::printf("  (%lld labels drawn, %lld texts laid out a zoom back)\n",
                static_cast<long long>(drawnByBacks / std::max(rounds, 1)),
                static_cast<long long>(laidOutByBacks / std::max(rounds, 1)));
    window.close();
    QApplication::processEvents();
    gTrendWin[0] = nullptr;
}

// A shown window of one CSV file of `samples` samples and `comments` comments of the texts
// `textOf` gives, every comment in view: the first drawing after the load, the window a pixel
// wider or narrower, the zoom to a tenth, a scroll step at a tenth and the zoom back from a tenth
// to the whole view, each posted to the event loop as the user meets it.
// Processor time of a step until the labels are all drawn (the count of labels drawn stays the
// same over three passes of the event loop): for steps too small for `answered` to tell from
// the window's idle ticking.
template <class F>
double settledCpu(platform::chart::Chart& chart, F&& step)
{
    const double c0 = cpuMs();
    step();
    std::int64_t count = -1;
    for (int still = 0, passes = 0; still < 3 && passes < 1000000; ++passes) {
        QApplication::processEvents();
        const std::int64_t now = chart.labelDrawCount();
        still = now == count ? still + 1 : 0;
        count = now;
    }
    return cpuMs() - c0;
}

template <class TextOf>
void paintCsvRound(bench::LoaderBench& b, const char* title, int samples, int comments, TextOf&& textOf, int rounds)
{
    std::printf("%s (%d comments, %d samples):\n", title, comments, samples);
    std::fflush(stdout);
    const QString path = b.folder.write(QStringLiteral("comments%1.csv").arg(comments),
                                        bench::comments::csvFile(samples, comments, textOf));
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    LoadResult result = LoadResult::Refused;
    print("load", cost([&] { result = bench::loadInto(window, path, true); }));
    if (result != LoadResult::Loaded) {
        std::printf("  NOT loaded\n");
        gTrendWin[0] = nullptr;
        return;
    }
    platform::chart::Chart& trend = window.trendChart();
    std::int64_t drawn = trend.labelDrawCount(), laidOut = textsLaidOut(trend);
    print("first drawing after the load", std::vector<Answer>{answered([] {})});
    printCounts(trend, drawn, laidOut, 1, "the first drawing");
    if (qEnvironmentVariableIsSet("PLOTWISE_BENCH_FIRST_ONLY")) {
        window.close();
        QApplication::processEvents();
        gTrendWin[0] = nullptr;
        return;
    }
    std::printf("  %d chart labels (the last: %s), resident %.0f MB\n", trend.labels().count(),
                qPrintable(trend.labels().item(trend.labels().count()).text().left(40)), bench::statusKb("VmRSS") / 1024.0);
    // The window as the user sees it once its labels are drawn (PNG), to look at.
    if (const QString picture = qEnvironmentVariable("PLOTWISE_BENCH_PICTURE"); !picture.isEmpty()) {
        window.grab().save(picture);
        answered([&] { window.resize(1000, 600); });
        window.grab().save(QString(picture).replace(QStringLiteral(".png"), QStringLiteral("-resized.png")));
        gTrendWin[0] = nullptr;
        return;
    }

    std::vector<Answer> steps;
    drawn = trend.labelDrawCount();
    laidOut = textsLaidOut(trend);
    for (int r = 0; r < rounds; ++r)
        steps.push_back(answered([&] { window.resize(r % 2 ? 1200 : 1201, 700); }));
    print("window a pixel wider or narrower", steps);
    printCounts(trend, drawn, laidOut, rounds, "a resize");
    answered([&] { window.resize(1200, 700); });

    Slot(1).gJumpRange = {samples / 2, samples / 2 + samples / 10};
    print("zoomed to a tenth", std::vector<Answer>{answered([&] { window.pushZoomHistory(); })});
    QScrollBar* bar = window.widgets().hsbTrendGraph;
    drawn = trend.labelDrawCount();
    laidOut = textsLaidOut(trend);
    steps.clear();
    for (int r = 0; r < rounds; ++r) {
        steps.push_back(answered([&] {
            bar->triggerAction(r % 2 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        }));
    }
    print("a scroll step", steps);
    printCounts(trend, drawn, laidOut, rounds, "a step");

    QAction* zoomBack = window.widgets().Toolbar2->actions().value(0);
    steps.clear();
    drawn = trend.labelDrawCount();
    laidOut = textsLaidOut(trend);
    for (int r = 0; r < rounds; ++r) {
        if (r > 0) {
            Slot(1).gJumpRange = {samples / 2, samples / 2 + samples / 10};
            answered([&] { window.pushZoomHistory(); });
        }
        steps.push_back(answered([&] { zoomBack->trigger(); }));
    }
    print("zoom back from a tenth to the whole view", steps);
    // The same steps again, each until its labels are drawn.
    std::vector<double> resized, stepped, zoomedBack;
    for (int r = 0; r < rounds; ++r) {
        resized.push_back(settledCpu(trend, [&] { window.resize(r % 2 ? 1200 : 1201, 700); }));
        Slot(1).gJumpRange = {samples / 2, samples / 2 + samples / 10};
        settledCpu(trend, [&] { window.pushZoomHistory(); });
        stepped.push_back(settledCpu(trend, [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }));
        zoomedBack.push_back(settledCpu(trend, [&] { zoomBack->trigger(); }));
    }
    std::printf("  until drawn (median cpu): resize %.1f ms, scroll step %.1f ms, zoom back %.1f ms\n", median(resized),
                median(stepped), median(zoomedBack));
    std::printf("  (%lld labels drawn, %lld texts laid out by the zooms in and back, a round)\n",
                static_cast<long long>((trend.labelDrawCount() - drawn) / std::max(rounds, 1)),
                static_cast<long long>((textsLaidOut(trend) - laidOut) / std::max(rounds, 1)));
    window.close();
    QApplication::processEvents();
    gTrendWin[0] = nullptr;
}

// In a process of its own: loads the file into a shown window and exports the sample list as
// CSV with its comment section, printing time and the peak resident memory after each.
int measureLong(int argc, char** argv, const QString& path, bool csv)
{
    bench::LoaderBench b(argc, argv, "en_US");
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    const double startMb = bench::statusKb("VmRSS") / 1024.0;
    LoadResult result = LoadResult::Refused;
    const Cost load = cost([&] { result = bench::loadInto(window, path, csv); });
    std::printf("  %s load: %s, %.0f ms wall, %.0f ms cpu; peak %.0f MB (%.0f MB before)\n", csv ? "CSV" : "QVF",
                result == LoadResult::Loaded ? "loaded" : "NOT loaded", load.wall, load.cpu,
                bench::statusKb("VmHWM") / 1024.0, startMb);
    const Answer drawn = answered([] {});
    std::printf("  %s first drawing: %.0f ms cpu, %.0f ms unanswered at most; peak %.0f MB\n", csv ? "CSV" : "QVF",
                drawn.cpu, drawn.longest, bench::statusKb("VmHWM") / 1024.0);
    std::printf("  %d chart labels, resident now %.0f MB\n", window.trendChart().labels().count(),
                bench::statusKb("VmRSS") / 1024.0);
    std::fflush(stdout);
    if (result != LoadResult::Loaded)
        return 1;

    frmCommentMove* comments = nullptr;
    const Cost listed = cost([&] {
        comments = &ShowCommentList(window);
        QApplication::processEvents();
    });
    std::printf("  %s comment list of %d rows opened: %.0f ms wall, %.0f ms cpu; peak %.0f MB\n", csv ? "CSV" : "QVF",
                comments->grid().maxRows(), listed.wall, listed.cpu, bench::statusKb("VmHWM") / 1024.0);
    std::fflush(stdout);
    comments->close();
    QApplication::processEvents();

    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("list.csv"));
    clsLibrary::setDialogHook([&](LibraryDialog& d) {
        d.path = target;
        d.accepted = true;
    });
    platform::shell::setOpenHook([](const QString&) { return true; });
    frmItiran* list = frmItiran::ShowFor(window);
    QApplication::processEvents();
    const Cost exported = cost([&] {
        list->Toolbar1->actions().at(7)->trigger();
        QApplication::processEvents();
    });
    std::printf("  %s list export: %.0f ms wall, %.0f ms cpu, %.1f MB written; peak of the process %.0f MB\n",
                csv ? "CSV" : "QVF", exported.wall, exported.cpu, QFileInfo(target).size() / 1e6,
                bench::statusKb("VmHWM") / 1024.0);
    std::fflush(stdout);
    delete list;
    clsLibrary::setDialogHook({});
    platform::shell::setOpenHook({});
    gTrendWin[0] = nullptr;
    return 0;
}

// The session's locale: PLOTWISE_BENCH_LOCALE, else that of LANG (ja_JP.UTF-8 gives ja_JP), else
// en_US.
QByteArray sessionLocale()
{
    if (!qEnvironmentVariableIsEmpty("PLOTWISE_BENCH_LOCALE"))
        return qgetenv("PLOTWISE_BENCH_LOCALE");
    const QByteArray lang = qgetenv("LANG").split('.').value(0);
    return lang.size() >= 5 && lang[2] == '_' ? lang : QByteArray("en_US");
}

// In a process of its own: the print window's copy, save, copy while the labels are drawn and
// printout of the Japanese window, each printed as "RESULT name cpu unanswered".
int printOnce(int argc, char** argv)
{
    bench::LoaderBench b(argc, argv, sessionLocale().constData());
    RegisterTrendCommands();
    QTemporaryDir out;
    platform::setFakePrinters(QList<platform::FakePrinter>{});
    platform::setPdfOutputPath(out.filePath(QStringLiteral("page.pdf")));
    etc::InitPrintDefaults();
    QImage copied;
    platform::shell::setClipboardHook([&](const QImage& picture) {
        copied = picture;
        return true;
    });
    platform::shell::setOpenHook([](const QString&) { return true; });
    frmPrintSet::setSaveNameHook([&](const QString&) { return out.filePath(QStringLiteral("graph.bmp")); });

    constexpr int kRows = 360000;
    const QString path = b.folder.write(QStringLiteral("print.csv"),
                                        bench::comments::csvFile(kRows, kComments, [](int i) { return bench::japaneseText(i, 120); }));
    frmScrollTime window(1);
    gTrendWin[0] = &window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    if (bench::loadInto(window, path, true) != LoadResult::Loaded) {
        std::printf("NOT loaded\n");
        gTrendWin[0] = nullptr;
        return 1;
    }
    platform::chart::Chart& trend = window.trendChart();
    answered([] {});
    settledCpu(trend, [] {});

    // A click of the print window's button, the print window opened by the window's print command.
    const auto click = [&](int button) {
        ShellDialog::setModalHook([button](ShellDialog& d) {
            if (auto* setup = dynamic_cast<SPRDprint*>(&d)) {
                setup->Command1->click();
                return;
            }
            if (auto* print = dynamic_cast<frmPrintSet*>(&d))
                print->buttons[size_t(button)]->trigger();
        });
        const Answer a = answered([&] { window.ToolbarButton(1, 14)->trigger(); });
        ShellDialog::setModalHook({});
        return a;
    };
    const auto result = [](const char* name, const Answer& a) {
        std::printf("RESULT %s %.1f %.1f\n", name, a.cpu, a.longest);
        std::fflush(stdout);
    };
    result("copy", click(3));
    const bool copiedWhole = !copied.isNull();
    result("save", click(5));
    // The window a pixel wider, the first turn of its drawing done.
    const std::int64_t before = trend.labelDrawCount();
    window.resize(1201, 700);
    for (int round = 0; round < 1000 && trend.labelDrawCount() == before; ++round)
        QApplication::processEvents();
    copied = QImage();
    result("copy-while-drawn", click(3));
    result("print", click(1));
    std::printf("COUNT labels %d, copy %s, page %s\n", trend.labels().count(), copiedWhole && !copied.isNull() ? "taken" : "MISSING",
                QFileInfo(out.filePath(QStringLiteral("page.pdf"))).size() > 0 ? "printed" : "MISSING");
    window.close();
    QApplication::processEvents();
    gTrendWin[0] = nullptr;
    return 0;
}

// Rounds of printOnce in processes of their own, this build's and, alternating, another's.
int printRounds(int rounds, const QString& other)
{
    const QStringList builds = other.isEmpty() ? QStringList{QCoreApplication::applicationFilePath()}
                                               : QStringList{QCoreApplication::applicationFilePath(), other};
    const QStringList names = other.isEmpty() ? QStringList{QStringLiteral("this")}
                                              : QStringList{QStringLiteral("new"), QStringLiteral("old")};
    // build -> step -> rounds of (cpu, unanswered)
    QMap<QString, QMap<QString, std::vector<std::pair<double, double>>>> seen;
    QStringList steps;
    for (int r = 0; r < rounds; ++r) {
        for (qsizetype k = 0; k < builds.size(); ++k) {
            // Each round the other build goes first.
            const qsizetype b = (k + r) % builds.size();
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            run.start(builds[b], {QStringLiteral("print-once")});
            run.waitForFinished(-1);
            for (const QByteArray& line : run.readAllStandardOutput().split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                if (f.value(0) == "RESULT" && f.size() >= 4) {
                    const QString step = QString::fromLatin1(f[1]);
                    if (!steps.contains(step))
                        steps << step;
                    seen[names[b]][step].push_back({f[2].toDouble(), f[3].toDouble()});
                    std::printf("round %d %-4s %-18s %10.1f ms cpu %9.1f ms unanswered\n", r + 1, qPrintable(names[b]),
                                f[1].constData(), f[2].toDouble(), f[3].toDouble());
                } else if (f.value(0) == "COUNT") {
                    std::printf("round %d %-4s %s\n", r + 1, qPrintable(names[b]), line.constData());
                }
            }
            std::fflush(stdout);
        }
    }
    std::printf("medians of %d rounds (processor time until idle; longest time unanswered):\n", rounds);
    for (const QString& step : steps) {
        std::printf("  %-18s", qPrintable(step));
        for (const QString& name : names) {
            std::vector<double> cpu, longest;
            for (const auto& [c, l] : seen[name][step]) {
                cpu.push_back(c);
                longest.push_back(l);
            }
            std::printf("  %s %10.1f ms cpu %9.1f ms", qPrintable(name), median(cpu), median(longest));
        }
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "all";
    if (mode == "measure-qvf" || mode == "measure-csv")
        return argc > 2 ? measureLong(argc, argv, QString::fromLocal8Bit(argv[2]), mode == "measure-csv") : 2;
    if (mode == "print-once")
        return printOnce(argc, argv);
    if (mode == "print") {
        QCoreApplication app(argc, argv);
        return printRounds(argc > 2 ? std::max(1, std::atoi(argv[2])) : 3, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
    }

    // The session's locale: en_US unless PLOTWISE_BENCH_LOCALE names another (de_DE).
    const QByteArray locale = qEnvironmentVariableIsEmpty("PLOTWISE_BENCH_LOCALE") ? QByteArray("en_US")
                                                                                  : qgetenv("PLOTWISE_BENCH_LOCALE");
    bench::LoaderBench b(argc, argv, locale.constData());
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (mode == "paint" || mode == "all") {
        paintRound(b, 1, rounds);
        paintRound(b, 4, rounds);
    }
    // Long Japanese comments, as a Japanese plant's shift log writes them, and an everyday count
    // of short ones.
    if (mode == "japanese" || mode == "all")
        paintCsvRound(b, "65,535 comments of 120 Japanese characters", kSamples, kComments,
                      [](int i) { return bench::japaneseText(i, 120); }, rounds);
    if (mode == "everyday" || mode == "all")
        paintCsvRound(b, "2,000 comments of 20 characters", kSamples, 2000,
                      [](int i) { return QString::fromLatin1(commentText(i, 20)); }, rounds);
    if (mode == "long" || mode == "all") {
        const QString qvf = b.folder.write(QStringLiteral("LONG.QVF"), qvfFile(0, kSamples, kComments, 4096));
        const QString csv = b.folder.write(QStringLiteral("long.csv"), csvFile(kComments, 4096));
        std::printf("65,535 comments of 4,096 characters: QVF %.1f MB, CSV %.1f MB\n", QFileInfo(qvf).size() / 1e6,
                    QFileInfo(csv).size() / 1e6);
        std::fflush(stdout);
        // Each in a fresh process, so that its peak is its own.
        const QString self = QCoreApplication::applicationFilePath();
        QProcess::execute(self, {QStringLiteral("measure-qvf"), qvf});
        QProcess::execute(self, {QStringLiteral("measure-csv"), csv});
    }
    return 0;
}
