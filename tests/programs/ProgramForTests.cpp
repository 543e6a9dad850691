// The program as shipped (src/app/main.cpp), built for the tests that start it with one seam more:
// its main window closes, as its close button closes it, once the file that the variable
// PLOTWISE_TEST_CLOSE_FILE of its environment names appears (the file is removed first). The
// shipped program has no such seam and reads no such variable.
#include "app/MainSUB.h"

#include <QApplication>
#include <QFile>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

namespace {

// Looks for the file every tenth of a second from the first turn of the event loop on; a start
// that hands its files over and ends has no main window and closes none.
void closeMainWindowWhenAsked()
{
    const QString asked = qEnvironmentVariable("PLOTWISE_TEST_CLOSE_FILE");
    if (asked.isEmpty())
        return;
    QMetaObject::invokeMethod(
        qApp,
        [asked] {
            auto* look = new QTimer(qApp);
            QObject::connect(look, &QTimer::timeout, qApp, [asked] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (window->inherits("frmMain") && window->isVisible() && QFile::remove(asked)) {
                        window->close();
                        return;
                    }
                }
            });
            look->start(100);
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(closeMainWindowWhenAsked)

int main(int argc, char** argv)
{
    return Main(argc, argv);
}
