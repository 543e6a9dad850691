#include "foundation/GuardedApplication.h"

#include "foundation/Language.h"
#include "foundation/Message.h"

#include <QLoggingCategory>

#include <exception>

namespace {

Q_LOGGING_CATEGORY(lcEscaped, "plotwise.errors")

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    QString what;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        // A vb::Error's text carries its number ("Run-time error 13: type mismatch").
        what = QString::fromUtf8(e.what());
    } catch (...) {
        what = QStringLiteral("?");
    }
    report(what);
    return false;
}

void GuardedApplication::report(const QString& what)
{
    ++m_stopped;
    qCWarning(lcEscaped).noquote() << "an error stopped an action:" << what;
    if (m_reporting)
        return;
    m_reporting = true;
    try {
        ShowMessage(3, GetLangText(762) + QStringLiteral("\n(") + what + u')', QString());
    } catch (...) {
        // The message itself failed: the log above holds the error.
    }
    m_reporting = false;
}
