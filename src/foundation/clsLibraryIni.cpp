// INI values by language (the JX-mode texts), the program's own INI files, window positions and
// the INI-based translation file.

#include "foundation/clsLibrary.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsINI.h"
#include "foundation/clsLibraryDetail.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/TextFile.h"
#include "platform/ini/IniFile.h"
#include "platform/screen/Twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

using library_detail::joinPath;
using library_detail::programFolder;
using library_detail::programName;

namespace {

// One pair serves three uses: the breaks in the messages, the separator by which gblnGetINI cuts
// the file into lines, and the breaks put in for the tabs and "vbCrLf" marks of translated texts.
const QString kCrLf = QStringLiteral("\r\n");
// The JX-mode file holds a few titles and texts in each language: anything this large is not one.
constexpr qint64 kMaxIniBytes = 256 * 1024;
// The program's own INI file and the window positions hold a few kilobytes.
constexpr qint64 kOwnIniMostBytes = 64 * 1024;

// The folder of the program's own settings files: the program folder, or the work folder when
// the program folder cannot be written.
QString ownFilesFolder()
{
    // With an empty gPath[3] there is nowhere else to go, so the program folder is given even when
    // it cannot be written.
    const QString program = programFolder();
    if (QFileInfo(program).isWritable() || gPath[3].isEmpty())
        return program;
    QString work = gPath[3];
    // The closing slashes go, but a lone "/" stays, because the loop stops at one character.
    while (work.size() > 1 && work.endsWith(u'/'))
        work.chop(1);
    return work;
}

// The "ID" property keeps windows of one object name apart: "frmA" with ID 3 uses section "frmA3",
// without an ID "frmA". saveFormSize and loadFormSize must build the name the same way or a saved
// position is not found again.
QString windowSection(const QWidget* window)
{
    const QVariant id = window->property("ID");
    return window->objectName() + (id.isValid() ? id.toString() : QString());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Texts by language from the JX-mode INI file

bool clsLibrary::gblnGetWinDir()
{
    // This is the folder gblnGetINI falls back to, so it has to be set before the path is built
    // there.
    gWindowsFolder = QStringLiteral("/etc");
    return true;
}

// A null section leaves out the section and key lines, which is how an unreadable file is
// reported. A section that is empty but not null still prints both lines, showing which of the two
// was blank.
void clsLibrary::showIniMessage(const QString& headline, const QString& path, const QString& section,
                                const QString& key) const
{
    QString text = headline + kCrLf + QStringLiteral("  INIファイル名 : ") + path;
    if (!section.isNull())
        text += kCrLf + QStringLiteral("  セクション名　: ") + section + kCrLf + QStringLiteral("  キー名　　　　: ") + key;
    ShowMessage(2, text, QString());
}

// The file is read whole and searched line by line (lines end in CR LF): the section opens at
// the first line holding "[section]" before any ";", the key is the first following line that
// holds the key text before any ";" and an "="; a line holding "[" before any ";" ends the
// section. A file that cannot be read is reported and gives false; the program goes on.
bool clsLibrary::gblnGetINI(const QString& section, const QString& key, QString& value)
{
    if (!gblnGetWinDir())
        return false;
    const QString beside = joinPath(gIniFolder, gIniFile);
    // A file in gIniFolder wins over one of the same name in the fallback folder. The path is
    // settled before the checks below because their messages show it.
    const QString path = (!gIniFile.isEmpty() && FileExists(beside)) ? beside : joinPath(gWindowsFolder, gIniFile);
    const QString notSet = QStringLiteral("[gblnGetINI]") + kCrLf + QStringLiteral("INIファイルが正しく設定されていません。");
    // An empty key has to be refused before the search: it would be found at position 0 of the
    // first line looked at.
    if (section.isEmpty() || key.isEmpty()) {
        showIniMessage(notSet, path, section, key);
        return false;
    }
    // Both ways of reading treat an empty value like a missing one, and both leave the caller's
    // value untouched when they give false.
    if (gIniUseApi) {
        const std::optional<QString> read = platform::ini::readValue(path, section, key, kMaxIniBytes);
        if (!read || read->isEmpty()) {
            showIniMessage(notSet, path, section, key);
            return false;
        }
        value = *read;
        return true;
    }

    const std::optional<QByteArray> bytes = platform::readFileUpTo(path, kMaxIniBytes);
    if (!bytes) {
        showIniMessage(QStringLiteral("gblnGetINI"), path, QString(), QString());
        return false;
    }
    const QStringList lines = platform::decodeTextFile(*bytes).split(kCrLf);

    // A match counts only when it starts left of the line's first ";". In ";[Main]" the header is
    // found at 1 and the ";" at 0, so the line does not open the section.
    const auto beforeComment = [](const QString& line, qsizetype at) {
        const qsizetype semi = line.indexOf(u';');
        return semi < 0 || at < semi;
    };
    const QString header = u'[' + section + u']';
    qsizetype row = 0;
    for (; row < lines.size(); ++row) {
        const qsizetype at = lines[row].indexOf(header);
        if (at >= 0 && beforeComment(lines[row], at))
            break;
    }
    QString candidate;
    // The step past the header also covers a section that was not found: row is then already
    // lines.size(), the loop does not run, and the empty candidate is reported below.
    for (++row; row < lines.size(); ++row) {
        const QString& line = lines[row];
        const qsizetype at = line.indexOf(key);
        // The key is looked for before the bracket, so a line such as "Title=[A]" gives its value
        // instead of ending the section.
        if (at >= 0 && beforeComment(line, at) && line.contains(u'=')) {
            // The value starts after the first "=", so later ones belong to it: "K = a=b" gives
            // "a=b".
            candidate = vb::Trim(line.mid(line.indexOf(u'=') + 1));
            break;
        }
        const qsizetype bracket = line.indexOf(u'[');
        if (bracket >= 0 && beforeComment(line, bracket))
            break;
    }
    if (candidate.isEmpty()) {
        showIniMessage(notSet, path, section, key);
        return false;
    }
    value = candidate;
    return true;
}

// A value with fewer texts than the language index gives the English text, else the first one.
bool clsLibrary::getFileParam(const QString& section, const QString& key, QString& value)
{
    QString raw;
    if (!gblnGetINI(section, key, raw))
        return false;
    // The texts of one value are separated by "#". From "A#B#C" the index 2 takes "C" and the
    // index 5 or -1 takes "B"; a value of just "A" gives "A" for any index.
    const QStringList texts = raw.split(u'#');
    QString text;
    if (gLangIndex >= 0 && gLangIndex < texts.size())
        text = texts[gLangIndex];
    else
        text = texts.size() > 1 ? texts[1] : texts.value(0);
    // A tab in the file stands for a line break. The quotes go before the trimming, so spaces just
    // inside them are trimmed as well.
    text.replace(u'\t', kCrLf);
    text.remove(u'"');
    value = vb::Trim(text);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The program's own INI files

QString clsLibrary::getIniFilePath(const QString& fileName, bool useAppData)
{
    // Folder number 26 is 0x1A, which getSPFolder maps to the application data location. An empty
    // file name asks for the folder alone, as the INI methods below do because clsINI takes folder
    // and name separately.
    const QString folder = useAppData ? joinPath(getSPFolder(26), programName()) : ownFilesFolder();
    makeDir(folder);
    return fileName.isEmpty() ? folder : joinPath(folder, fileName);
}

QString clsLibrary::getIniFileName() const
{
    return programName() + QStringLiteral(".ini");
}

void clsLibrary::saveINIParam(const QString& section, const QString& key, const QString& value)
{
    // Each call sets up its own clsINI. Folder, file name and size limit must match those in
    // loadINIParam, so that both work on the same file under the same limit.
    clsINI ini;
    ini.setIniPath(getIniFilePath(QString(), false));
    ini.setIniFileName(getIniFileName());
    ini.setMaxFileBytes(kOwnIniMostBytes);
    ini.putIniData(section, key, value);
}

QString clsLibrary::loadINIParam(const QString& section, const QString& key, const QString& def)
{
    clsINI ini;
    ini.setIniPath(getIniFilePath(QString(), false));
    ini.setIniFileName(getIniFileName());
    ini.setMaxFileBytes(kOwnIniMostBytes);
    return ini.getIniData(section, key, def);
}

void clsLibrary::saveFormSize(QWidget* window)
{
    // A minimized or maximized window is not saved, so the file keeps the last position and size
    // of its normal state.
    if (!window || window->isMinimized() || window->isMaximized())
        return;
    clsINI ini;
    ini.setIniPath(getIniFilePath(QString(), false));
    ini.setIniFileName(programName() + QStringLiteral("Pos.ini"));
    ini.setMaxFileBytes(kOwnIniMostBytes);
    const QString section = windowSection(window);
    // Positions and sizes are stored in twips and turned back into pixels on loading. x() and y()
    // include the window frame while width() and height() do not, which is what move() and
    // resize() expect in turn.
    ini.putIniData(section, QStringLiteral("LEFT"), platform::pixelsToTwips(window->x()));
    ini.putIniData(section, QStringLiteral("TOP"), platform::pixelsToTwips(window->y()));
    ini.putIniData(section, QStringLiteral("WIDTH"), platform::pixelsToTwips(window->width()));
    ini.putIniData(section, QStringLiteral("HEIGHT"), platform::pixelsToTwips(window->height()));
    // The split position is stored as it stands, without conversion to twips, and only for windows
    // that carry the property.
    const QVariant split = window->property("SplitLeft");
    if (split.isValid())
        ini.putIniData(section, QStringLiteral("SPLITLEFT"), split.toInt());
}

void clsLibrary::loadFormSize(QWidget* window)
{
    if (!window)
        return;
    clsINI ini;
    ini.setIniPath(getIniFilePath(QString(), false));
    ini.setIniFileName(programName() + QStringLiteral("Pos.ini"));
    ini.setMaxFileBytes(kOwnIniMostBytes);
    const QString section = windowSection(window);
    // The current value serves twice: as the default for a missing entry and as the fallback
    // handed to toLong.
    const auto read = [&](const char* key, int32_t current) {
        return toLong(ini.getIniData(section, QString::fromLatin1(key), QString::number(current)), current);
    };
    // The default -100 lies below the limit of -10 tested further down, so a window without a
    // saved position ends up centred.
    const int32_t left = read("LEFT", -100);
    const int32_t top = read("TOP", -100);
    const int32_t width = read("WIDTH", platform::pixelsToTwips(window->width()));
    const int32_t height = read("HEIGHT", platform::pixelsToTwips(window->height()));
    // The size is set before the position because the centring below computes with the window's
    // new width and height.
    window->resize(platform::twipsToPixels(width), platform::twipsToPixels(height));
    window->move(platform::twipsToPixels(left), platform::twipsToPixels(top));
    const QVariant split = window->property("SplitLeft");
    if (split.isValid())
        window->setProperty("SplitLeft", read("SPLITLEFT", split.toInt()));
    // The limit is in twips, and one coordinate below it is enough to discard both. The window is
    // then centred across and set at a fifth of the free height: 800 x 600 on a 1920 x 1080 screen
    // goes to (560, 96).
    if (left < -10 || top < -10) {
        const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->geometry();
        window->move((area.width() - window->width()) / 2, (area.height() - window->height()) / 5);
    }
}

// ---------------------------------------------------------------------------------------------
// The translation file: "<program folder>/Lang/<mLangFile>" (the file name found in any case)

bool clsLibrary::openLanguageFile(clsINI& ini)
{
    const QString folder = joinPath(programFolder(), QStringLiteral("Lang"));
    makeDir(folder);
    // Whether the folder is there now decides, not the result of makeDir.
    if (!DirExists(folder))
        return false;
    // The spelling found on disk is used, since file names here are case-sensitive. With no match
    // the configured name is kept, so new entries go to a file of that name.
    const QStringList present = QDir(folder).entryList({mLangFile}, QDir::Files);
    ini.setIniPath(folder);
    ini.setIniFileName(present.isEmpty() ? mLangFile : present.first());
    // The folder counts as accepted only if clsINI reports it back with a closing slash; otherwise
    // the callers leave their texts as they are.
    return ini.IniPath() == folder + u'/';
}

QString clsLibrary::tranStr(const QString& text)
{
    if (text.isEmpty())
        return {};
    clsINI ini;
    if (!openLanguageFile(ini))
        return text;
    // The text is its own key and its own default, so an untranslated text comes back as it was,
    // apart from "vbCrLf" marks, which become real line breaks in either case.
    return ini.getIniData(QStringLiteral("Language"), text, text).replace(QStringLiteral("vbCrLf"), kCrLf);
}

// Every missing entry is added with the current value. Qt fonts have no character set, so the
// "FontCharSet" entries are not used; a control of no control array has the index 0 unless it
// carries an "index" property.
void clsLibrary::tranForm(QWidget* window)
{
    if (!window)
        return;
    clsINI ini;
    if (!openLanguageFile(ini))
        return;
    const auto read = [&ini](const char* section, const QString& key, const QString& current) {
        return ini.getIniData(QString::fromLatin1(section), key, current);
    };
    const auto translateFont = [&read](QWidget* w, const QString& key) {
        QFont font = w->font();
        font.setFamily(read("Font", key, font.family()));
        // A font sized in pixels reports a point size of -1; only its family is translated then.
        if (font.pointSizeF() > 0) {
            // CDbl throws on an entry that is not a number. The error is dropped here so that one
            // bad entry costs only the size, while the family and the remaining controls are still
            // handled.
            try {
                const double size = vb::CDbl(read("FontSize", key, vb::CStr(font.pointSizeF())));
                if (size > 0)
                    font.setPointSizeF(size);
            } catch (const vb::Error&) {
            }
        }
        w->setFont(font);
    };

    const QString name = window->objectName();
    // A title such as "Main - [Doc]" is neither translated nor added to the file as an entry.
    if (!window->windowTitle().contains(QStringLiteral("- [")))
        window->setWindowTitle(read("Caption", name, window->windowTitle()));
    // The window's font comes before those of its controls: a control without a font of its own
    // inherits it, and its entries then default to the translated font.
    translateFont(window, name);

    // The search goes down through all levels, but the keys hold only the window's and the
    // control's names, so moving a control into another container keeps its entries.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const QString controlName = control->objectName();
        if (controlName.isEmpty() || controlName.startsWith(QLatin1String("qt_")) ||
            qobject_cast<QTabBar*>(control->parentWidget()))
            continue; // the inner parts of Qt's own widgets
        // Control "cmdOK" with index 2 in window "frmMain" has the key "frmMain-cmdOK-2". Renaming
        // either object cuts it off from its existing entries.
        const QString key = name + u'-' + controlName + u'-' + QString::number(control->property("index").toInt());
        translateFont(control, key);
        if (qobject_cast<QAbstractItemView*>(control))
            continue; // grids: nothing more
        if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
            // For the tab captions the page number takes the place of the control's index, so
            // reordering the pages changes which entry each one reads.
            for (int i = 0; i < tabs->count(); ++i)
                tabs->setTabText(i, read("Caption", name + u'-' + controlName + u'-' + QString::number(i), tabs->tabText(i)));
        } else if (auto* bar = qobject_cast<QToolBar*>(control)) {
            int button = 0;
            for (QAction* action : bar->actions()) {
                if (action->isSeparator())
                    continue;
                // Buttons count from 1 and separators are left out, giving "frmMain-bar-0-Button1"
                // for the first. Inserting an action shifts the keys of those after it.
                const QString buttonKey = key + QStringLiteral("-Button") + QString::number(++button);
                action->setText(read("Caption", buttonKey, action->text()));
                action->setToolTip(read("ToolTipText", buttonKey, action->toolTip()));
            }
        } else if (qobject_cast<QStatusBar*>(control)) {
            // The family set by translateFont is replaced by the application's; the translated
            // size stays.
            QFont font = control->font();
            font.setFamily(QApplication::font().family());
            control->setFont(font);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(read("Caption", key, label->text()));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(read("Caption", key, button->text()));
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            group->setTitle(read("Caption", key, group->title()));
        }
        // Tab widgets, tool bars and status bars get here too, as do controls that matched no
        // branch; the grids have already left the loop.
        control->setToolTip(read("ToolTipText", key, control->toolTip()));
    }
}
