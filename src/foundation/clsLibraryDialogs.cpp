// Common dialogs: open, save, folder, colour and font.

#include "foundation/clsLibrary.h"

#include "foundation/DriveList.h"
#include "foundation/FileDialog.h"
#include "foundation/FileDialogState.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsLibraryDetail.h"

#include <QRegularExpression>
#include <QColor>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QSettings>
#include <QStandardPaths>

namespace {

LibraryDialogHook& hookSlot()
{
    static LibraryDialogHook hook;
    return hook;
}

QColor toQColor(int32_t colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int32_t fromQColor(const QColor& c)
{
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

// "Text files\0*.txt;*.log\0All files\0*.*\0" (or with "|") as Qt's "Text files (*.txt *.log);;
// All files (*)".
QString qtFilter(const QString& filter)
{
    QStringList parts = filter.split(QRegularExpression(QStringLiteral("[\\x{0}|]")));
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // A description that names its patterns already ("CSV file(*.csv)") shows them once.
        const QString label = parts[i].trimmed();
        out << (label.endsWith(u'(' + patterns + u')', Qt::CaseInsensitive) ? label
                                                                          : label + QStringLiteral(" (") + patterns + u')');
    }
    return out.join(QStringLiteral(";;"));
}

// A common dialog opened from a window kept in front of the others (the shell's dialogs, the
// print window) would open behind it: it belongs to that window and stays in front too.
void keepAboveOwner(QDialog& dialog, QWidget* owner)
{
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// The toolkit keeps what its dialogs remember (the colour dialog's custom colours) in a settings
// file that every Qt program of the user shares (~/.config/QtProject.conf): the program's go to its
// own analysis folder instead, so that no other program's settings change.
void keepToolkitSettingsOwn()
{
    const QString own = gPath[4].isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : gPath[4];
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, own);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, own);
}

// The word under which the folder of a choice of this kind is kept.
QString choiceKind(LibraryDialog::Kind kind)
{
    switch (kind) {
    case LibraryDialog::Kind::FileOpen: return QStringLiteral("Open");
    case LibraryDialog::Kind::FileSave: return QStringLiteral("Save");
    case LibraryDialog::Kind::Folder: return QStringLiteral("Folder");
    default: return QString();
    }
}

// The program's file dialog for an open, save or folder choice: the chosen path ("" when the
// dialog was closed) and the type chosen. The folder of the choice is kept for the next dialog of
// its kind that is given none.
void runFileDialog(LibraryDialog& d, FileDialog::Mode mode)
{
    FileDialog dialog(mode, d.owner, d.title, d.filter, d.selectedFilter, d.folder, d.fileName, d.flags & 2);
    keepAboveOwner(dialog, d.owner);
    d.path = dialog.exec() == QDialog::Accepted ? dialog.chosenPath() : QString();
    if (mode != FileDialog::Mode::Folder)
        d.selectedFilter = dialog.selectedFilter();
    if (!d.path.isEmpty())
        SaveChoiceFolder(choiceKind(d.kind), mode == FileDialog::Mode::Folder ? d.path : QFileInfo(d.path).absolutePath());
}

} // namespace

void clsLibrary::setDialogHook(LibraryDialogHook hook)
{
    hookSlot() = std::move(hook);
}

void clsLibrary::runDialog(LibraryDialog& d) const
{
    if (const LibraryDialogHook& hook = hookSlot()) {
        hook(d);
        return;
    }
    switch (d.kind) {
    case LibraryDialog::Kind::FileOpen: runFileDialog(d, FileDialog::Mode::Open); break;
    case LibraryDialog::Kind::FileSave: runFileDialog(d, FileDialog::Mode::Save); break;
    case LibraryDialog::Kind::Folder: runFileDialog(d, FileDialog::Mode::Folder); break;
    case LibraryDialog::Kind::Colour: {
        keepToolkitSettingsOwn();
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, toQColor(d.customColours[size_t(i)]));
        QColorDialog dialog(toQColor(d.colour), d.owner);
        if (!d.title.isEmpty())
            dialog.setWindowTitle(d.title);
        keepAboveOwner(dialog, d.owner);
        const QColor chosen = dialog.exec() == QDialog::Accepted ? dialog.selectedColor() : QColor();
        for (int i = 0; i < 16; ++i)
            d.customColours[size_t(i)] = fromQColor(QColorDialog::customColor(i));
        d.accepted = chosen.isValid();
        if (d.accepted)
            d.colour = fromQColor(chosen);
        return;
    }
    case LibraryDialog::Kind::Font: {
        keepToolkitSettingsOwn();
        QFont initial(d.font.name);
        if (d.font.size > 0)
            initial.setPointSizeF(d.font.size);
        initial.setBold(d.font.bold);
        initial.setItalic(d.font.italic);
        initial.setStrikeOut(d.font.strikeout);
        initial.setUnderline(d.font.underline);
        QFontDialog dialog(initial, d.owner);
        if (!d.title.isEmpty())
            dialog.setWindowTitle(d.title);
        keepAboveOwner(dialog, d.owner);
        const bool ok = dialog.exec() == QDialog::Accepted;
        d.accepted = ok;
        if (ok) {
            const QFont chosen = dialog.selectedFont();
            d.font.name = chosen.family();
            d.font.size = chosen.pointSizeF();
            d.font.bold = chosen.weight() != QFont::Normal;
            d.font.italic = chosen.italic();
            d.font.strikeout = chosen.strikeOut();
            d.font.underline = chosen.underline();
        }
        return;
    }
    }
    d.accepted = !d.path.isEmpty();
}

// A dialog that chooses a path; when no folder is given, the folder the last choice of its kind
// was made in, else the program folder. A folder whose drive does not answer is passed over, with
// a word.
QString clsLibrary::choosePath(LibraryDialog::Kind kind, QWidget* owner, const QString& title, const QString& filter,
                               const QString& folder, const QString& fileName, int32_t flags) const
{
    LibraryDialog d;
    d.kind = kind;
    d.owner = owner;
    d.title = title;
    d.filter = qtFilter(filter);
    const QString kept = folder.isEmpty() ? LoadChoiceFolder(choiceKind(kind)) : QString();
    d.folder = FolderThatAnswers(!folder.isEmpty() ? folder : !kept.isEmpty() ? kept : library_detail::programFolder());
    d.fileName = fileName;
    d.flags = flags;
    d.selectedFilter = d.filter.section(QStringLiteral(";;"), 0, 0);
    runDialog(d);
    if (!d.accepted)
        return QString();
    if (kind == LibraryDialog::Kind::FileSave)
        return withChosenExtension(d);
    return d.path;
}

// The chosen path with the chosen filter's extension when the name has none (the program's dialog
// gives it so; a dialog hook may not); a file of the longer name is asked about (flags 2) as the
// dialog asked about the name as chosen.
QString clsLibrary::withChosenExtension(const LibraryDialog& d) const
{
    const QString path = WithFilterExtension(d.path, d.selectedFilter);
    if (path == d.path)
        return path;
    if ((d.flags & 2) && StandsThere(path) && ShowMessage(1, GetLangText(702).arg(path), QString()) != vbYes)
        return QString();
    return path;
}

QString clsLibrary::showFileOpen(QWidget* owner, const QString& title, const QString& filter, const QString& folder,
                                 int32_t flags)
{
    return choosePath(LibraryDialog::Kind::FileOpen, owner, title, filter, folder, QString(), flags);
}

QString clsLibrary::showFileSave(QWidget* owner, const QString& title, const QString& filter, const QString& folder,
                                 const QString& fileName, int32_t flags)
{
    return choosePath(LibraryDialog::Kind::FileSave, owner, title, filter, folder, fileName, flags);
}

QString clsLibrary::showFolderSelect(QWidget* owner, const QString& title, const QString& folder)
{
    return choosePath(LibraryDialog::Kind::Folder, owner, title, QString(), folder, QString(), 0);
}

int32_t clsLibrary::showColorSelect(QWidget* owner, int32_t colour)
{
    LibraryDialog d;
    d.kind = LibraryDialog::Kind::Colour;
    d.owner = owner;
    d.colour = colour;
    d.customColours = mCustomColors;
    runDialog(d);
    mCustomColors = d.customColours;
    return d.accepted ? d.colour : colour;
}

QString clsLibrary::showFontSelect(QWidget* owner, QString& name, double& size, int32_t& /*colour*/,
                                   int16_t& /*charSet*/, bool& bold, bool& italic, bool& strikeout, bool& underline)
{
    LibraryFont font{name.left(32), size, bold, italic, strikeout, underline};
    if (!chooseFont(owner, font))
        return {};
    name = font.name;
    size = std::clamp(font.size, 8.0, 24.0);
    bold = font.bold;
    italic = font.italic;
    strikeout = font.strikeout;
    underline = font.underline;
    return name;
}

bool clsLibrary::chooseFont(QWidget* owner, LibraryFont& font) const
{
    LibraryDialog d;
    d.kind = LibraryDialog::Kind::Font;
    d.owner = owner;
    d.font = font;
    runDialog(d);
    if (d.accepted)
        font = d.font;
    return d.accepted;
}
