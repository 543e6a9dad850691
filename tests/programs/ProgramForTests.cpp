// The program as shipped (src/app/main.cpp), built for the tests that start it with the seams they
// ask for through its environment; the shipped program has none of them and reads no such
// variable:
// - PLOTWISE_TEST_CLOSE_FILE: its main window closes, as its close button closes it, once the file
//   the variable names appears (the file is removed first).
// - PLOTWISE_TEST_ANSWER_BOXES: its message boxes are answered from its standard input: each box,
//   once laid out, writes the line "box: " and its buttons' texts joined by "|" to the error
//   output, and the next line read presses the button of that text (any other line, or the
//   input's end, closes the box). Such a start counts as one with a screen.
// - PLOTWISE_TEST_LOCK_STALL_MS: every lock it makes waits that many milliseconds after the file
//   is made and held and before its owner is written, as a start on a loaded machine may.
#include "app/MainSUB.h"
#include "app/SingleInstance.h"
#include "foundation/Message.h"
#include "platform/files/ProgramLock.h"

#include <QApplication>
#include <QFile>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <iostream>
#include <string>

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

void answerBoxesFromInputWhenAsked()
{
    if (!qEnvironmentVariableIsSet("PLOTWISE_TEST_ANSWER_BOXES"))
        return;
    SetStartBoxesAnswered(true);
    setMessageBoxHook([](frmMessageBox& box) {
        QStringList texts;
        for (int i = 0; i < box.buttonCount(); ++i)
            texts << box.cmdCommand[size_t(i)]->text();
        std::fprintf(stderr, "box: %s\n", qPrintable(texts.join(u'|')));
        std::fflush(stderr);
        std::string line;
        if (std::getline(std::cin, line)) {
            const qsizetype pressed = texts.indexOf(QString::fromStdString(line).trimmed());
            if (pressed >= 0) {
                box.cmdCommand[size_t(pressed)]->click();
                return;
            }
        }
        box.reject();
    });
}

// Set as the application is made: before the start takes its lock or shows a box.
void seamsWhenAsked()
{
    closeMainWindowWhenAsked();
    answerBoxesFromInputWhenAsked();
    platform::setLockStall(qEnvironmentVariableIntValue("PLOTWISE_TEST_LOCK_STALL_MS"));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(seamsWhenAsked)

int main(int argc, char** argv)
{
    return Main(argc, argv);
}
