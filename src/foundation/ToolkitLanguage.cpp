/*
 * Keeps at most one translator for Qt's own texts, owned by a static pointer and registered with
 * the application. Switching language drops the old translator first, then loads and installs the
 * new one; both steps are refused off the application's thread.
 */
#include "foundation/ToolkitLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

#include <memory>

namespace {

// The installed translator; none while Qt speaks English.
std::unique_ptr<QTranslator>& installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// Only the application's own thread may change its translators.
bool onApplicationThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

QString ToolkitLanguageCode(int16_t languageIndex)
{
    switch (languageIndex) {
    case 0: return QStringLiteral("ja");
    case 3: return QStringLiteral("ko");
    case 4: return QStringLiteral("zh_CN");
    case 6: return QStringLiteral("it");
    case 7: return QStringLiteral("de");
    default: return {};
    }
}

void DropToolkitLanguage()
{
    if (!onApplicationThread() || !installed())
        return;
    // Unregistered before it is destroyed, so the application holds no pointer to a deleted
    // translator.
    QCoreApplication::removeTranslator(installed().get());
    installed().reset();
}

bool UseToolkitLanguage(int16_t languageIndex)
{
    // Dropping first means that a switch to English, or a failed load, leaves Qt's texts in
    // English and not in the previous language.
    DropToolkitLanguage();
    const QString code = ToolkitLanguageCode(languageIndex);
    if (code.isEmpty() || !onApplicationThread())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    // installTranslator takes no ownership, so the static pointer must keep the translator alive
    // while it is in use.
    installed() = std::move(translator);
    return true;
}
