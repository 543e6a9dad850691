// Test entry point: every test program runs inside one QApplication on the offscreen platform.
#include "foundation/Message.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // A message box that a test did not expect fails the test instead of waiting for a click.
    setMessageBoxHook([](frmMessageBox& box) {
        ADD_FAILURE() << "unexpected message box: " << box.windowTitle().toStdString() << ": "
                      << box.lblMessage->text().toStdString();
        box.reject();
    });
    return RUN_ALL_TESTS();
}
