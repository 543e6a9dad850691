// Where the save dialogs of a trend window start: the PDF of the print window, the picture of the
// chart and the analysis file each start beside the data file with the data file's name, and
// later in the folder the user chose last for that kind of file.
#include "PrintTestSupport.h"

#include "trendwindow/LoaderTestSupport.h"

#include "foundation/clsLibrary.h"
#include "platform/shell/Shell.h"
#include "printing/frmPrintSet.h"
#include "trendwindow/TrendWindowControls.h"

#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

constexpr int16_t kSlot = 5;

fixtures::QvfFile recording()
{
    fixtures::QvfFile f;
    f.code = "VU3 ";
    f.start = 447330030;
    f.channels = {{.tag = "T1"}};
    for (int i = 0; i < 20; ++i)
        f.samples.push_back({{.code = int16_t(100 + i)}});
    return f;
}

class SaveDialogs : public LoaderWindowTest {
protected:
    SaveDialogs() : LoaderWindowTest(kSlot) {}
    void SetUp() override
    {
        LoaderWindowTest::SetUp();
        platform::setPdfOutputPath(QString()); // every PDF job asks for its file
        platform::shell::setOpenHook([](const QString&) { return true; });
        clsLibrary::setDialogHook([this](LibraryDialog& d) {
            if (d.kind != LibraryDialog::Kind::FileSave)
                return;
            asked.push_back(d);
            d.path = answer;
            d.accepted = !answer.isEmpty();
        });
    }
    void TearDown() override
    {
        clsLibrary::setDialogHook({});
        platform::shell::setOpenHook({});
        frmPrintSet::setPopupHook({});
        LoaderWindowTest::TearDown();
    }

    // Runs a button of the print window (1 print, 5 save the picture).
    void printWindowButton(int button)
    {
        ShellDialog::setModalHook([&](ShellDialog& d) {
            if (auto* setup = dynamic_cast<SPRDprint*>(&d)) {
                QTest::mouseClick(setup->Command1, Qt::LeftButton);
                return;
            }
            auto* print = dynamic_cast<frmPrintSet*>(&d);
            ASSERT_NE(print, nullptr);
            QTest::mouseClick(print->Toolbar1->widgetForAction(print->buttons[size_t(button)]), Qt::LeftButton);
        });
        window.ToolbarButton(1, 14)->trigger();
        ShellDialog::setModalHook({});
    }

    printtest::PrintEnv env;
    std::vector<LibraryDialog> asked;
    QString answer;
};

} // namespace

TEST_F(SaveDialogs, StartBesideTheDataFileThenWhereTheLastFileOfTheKindWent)
{
    ASSERT_EQ(load({recording()}), LoadResult::Loaded);
    const QString dataFolder = QFileInfo(window.fileSet().mFileNames.value(0)).absolutePath();
    ASSERT_EQ(QFileInfo(window.fileSet().mFileNames.value(0)).fileName(), QStringLiteral("F1.QVF"));

    const struct {
        const char* kind;
        QString name;
        std::function<void()> run;
    } cases[] = {
        {"PDF of the trend page", QStringLiteral("F1.pdf"), [&] { printWindowButton(1); }},
        {"picture of the chart", QStringLiteral("F1.bmp"), [&] { printWindowButton(5); }},
        {"analysis file", QStringLiteral("F1.qvb"), [&] { window.widgets().Trndsaveload[0]->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString chosen = env.dir.path() + QStringLiteral("/") + QString::fromLatin1(c.kind).replace(u' ', u'_');
        ASSERT_TRUE(QDir().mkpath(chosen));
        fixtures::MessageRecorder messages;

        asked.clear();
        answer = chosen + u'/' + c.name;
        c.run();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].folder, dataFolder) << "the first time beside the data file";
        EXPECT_EQ(asked[0].fileName, c.name) << "named after the data file";
        EXPECT_TRUE(QFileInfo::exists(answer));

        asked.clear();
        answer.clear(); // the user closes the dialog
        c.run();
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].folder, chosen) << "then where the last one went";
        EXPECT_EQ(asked[0].fileName, c.name);
    }
}
