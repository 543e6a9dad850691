// Test entry point: every test program runs inside one QApplication on the offscreen platform.
#include "fixtures/PrivateMounts.h"
#include "fixtures/SlotFixtures.h"
#include "foundation/GuardedApplication.h"
#ifndef PLOTWISE_READERS_ONLY
#include "app/TrendWindowCommands.h"
#endif
#include "foundation/Message.h"
#include "foundation/SaveFolders.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

// Every test starts and ends with the ten window slots of a fresh program, whatever order the
// tests run in.
class SlotReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { reset(); }
    void OnTestEnd(const ::testing::TestInfo&) override { reset(); }
    static void reset()
    {
        fixtures::ResetAllSlots();
        ForgetSaveFolders();
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: the drives the tests mount are this program's alone.
    fixtures::makeMountTablePrivate();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The toolkit's settings (the file dialogs' state among them) go to a folder of this run, never
    // the user's.
    const QTemporaryDir settings;
    if (settings.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    ::testing::InitGoogleTest(&argc, argv);
    // The program's own application object: an error escaping an event handler is shown (and
    // fails the test as an unexpected message) instead of ending the test program.
    GuardedApplication app(argc, argv);
    // The application object took the process locale from the environment, as in the program.
    // A run that asks for a locale (CTest runs every program under German too) stops here when
    // that locale is not installed: the C library would stay at "C" and the run check nothing.
    if (const QByteArray wanted = qgetenv("PLOTWISE_TEST_LOCALE"); !wanted.isEmpty()) {
        const char* inForce = std::setlocale(LC_NUMERIC, nullptr);
        if (!inForce || wanted != inForce) {
            std::fprintf(stderr, "The process locale %s is not in force (%s); scripts/install-deps generates it.\n",
                         wanted.constData(), inForce ? inForce : "none");
            return 2;
        }
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new SlotReset);
#ifndef PLOTWISE_READERS_ONLY
    // The trend windows' commands open their dialogs and views as in the program.
    RegisterTrendCommands();
#endif
    // A message box that a test did not expect fails the test instead of waiting for a click.
    setMessageBoxHook([](frmMessageBox& box) {
        ADD_FAILURE() << "unexpected message box: " << box.windowTitle().toStdString() << ": "
                      << box.message().toStdString();
        box.reject();
    });
    return RUN_ALL_TESTS();
}
