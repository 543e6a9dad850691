#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Plotwise"));

    gConst = std::make_unique<clsConst>();
    gCommon = std::make_unique<clsCommon>();
    InitProgramFolder();
    TrMdiForm::instance();

    // Until the main toolbar window exists: a plain window that greets the user in the
    // chosen language.
    QLabel window;
    window.setWindowTitle(GetLangText(268));
    window.setText(GetLangText(268));
    window.setAlignment(Qt::AlignCenter);
    window.resize(360, 120);
    ApplyFormFont(&window);
    window.show();
    return app.exec();
}
