// Common dialogs: open, save, folder, colour and font.

#include "foundation/clsLibrary.h"

#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsLibraryDetail.h"
#include "platform/files/Drives.h"

#include <QRegularExpression>
#include <QSettings>
#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>

#include <memory>
#include <vector>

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

// The extension of a filter's first pattern ("CSV file (*.csv *.txt)" gives "csv"); "" for "*".
QString filterExtension(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)*?]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A common dialog opened from a window kept in front of the others (the shell's dialogs, the
// print window) would open behind it: it belongs to that window and stays in front too.
void keepAboveOwner(QDialog& dialog, QWidget* owner)
{
    if (owner && owner->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// The folder models of a file dialog, taken out of it once it has been answered and dropped after
// it has gone (declared before the dialog), with the folders the dialog showed: a model whose
// listing met a drive that does not answer would hold the dialog's end until the drive answers.
class FolderModelsOf {
public:
    FolderModelsOf() = default;
    FolderModelsOf(const FolderModelsOf&) = delete;
    FolderModelsOf& operator=(const FolderModelsOf&) = delete;
    ~FolderModelsOf()
    {
        for (auto& model : m_models)
            platform::dropFolderModel(std::move(model), m_shown);
    }
    // Notes each folder the dialog shows from now on, and the one it shows now.
    void watch(QFileDialog& dialog)
    {
        for (QFileSystemModel* model : dialog.findChildren<QFileSystemModel*>()) {
            m_shown << model->rootPath();
            QObject::connect(model, &QFileSystemModel::rootPathChanged, model, [this](const QString& path) { m_shown << path; });
        }
    }
    void take(QFileDialog& dialog)
    {
        // The dialog's icons go with it; a model kept longer has icons of its own.
        static QFileIconProvider* const icons = new QFileIconProvider;
        for (QFileSystemModel* model : dialog.findChildren<QFileSystemModel*>()) {
            model->setIconProvider(icons);
            model->setParent(nullptr);
            m_models.emplace_back(model);
        }
        m_shown.removeDuplicates();
    }

private:
    std::vector<std::unique_ptr<QAbstractItemModel>> m_models;
    QStringList m_shown;
};

// The toolkit's file dialog that finds its settings from an earlier one (a group the toolkit
// writes as each dialog goes) first shows the folder the last file dialog of this run showed, and
// only then the folder it is given: that folder is looked at on this thread and listed by the new
// dialog's model, which waits on its drive if the drive has stopped answering since. The settings
// are forgotten before each dialog, which shows only the folder the program gives it.
void forgetToolkitDialogState()
{
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog"));
}

// The file or folder the user chose; "" when the dialog was closed.
QString runFileDialog(QFileDialog& dialog, QWidget* owner, FolderModelsOf& models)
{
    keepAboveOwner(dialog, owner);
    models.watch(dialog);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    models.take(dialog);
    return accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().front() : QString();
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
    case LibraryDialog::Kind::FileOpen: {
        FolderModelsOf models;
        forgetToolkitDialogState();
        QFileDialog dialog(d.owner, d.title, d.folder, d.filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        d.path = runFileDialog(dialog, d.owner, models);
        break;
    }
    case LibraryDialog::Kind::FileSave: {
        FolderModelsOf models;
        forgetToolkitDialogState();
        QFileDialog dialog(d.owner, d.title, library_detail::joinPath(d.folder, d.fileName), d.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!(d.flags & 2))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // The chosen filter's extension is added to a name typed without one, before the dialog
        // asks about replacing a file.
        if (!d.selectedFilter.isEmpty())
            dialog.selectNameFilter(d.selectedFilter);
        dialog.setDefaultSuffix(filterExtension(dialog.selectedNameFilter()));
        QObject::connect(&dialog, &QFileDialog::filterSelected,
                         [&dialog](const QString& filter) { dialog.setDefaultSuffix(filterExtension(filter)); });
        d.path = runFileDialog(dialog, d.owner, models);
        d.selectedFilter = dialog.selectedNameFilter();
        break;
    }
    case LibraryDialog::Kind::Folder: {
        FolderModelsOf models;
        forgetToolkitDialogState();
        QFileDialog dialog(d.owner, d.title, d.folder);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        d.path = runFileDialog(dialog, d.owner, models);
        break;
    }
    case LibraryDialog::Kind::Colour: {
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

// A dialog that chooses a path; the program folder when no folder is given. The dialog would
// look at its folder on this thread: one whose drive does not answer is passed over.
QString clsLibrary::choosePath(LibraryDialog::Kind kind, QWidget* owner, const QString& title, const QString& filter,
                               const QString& folder, const QString& fileName, int32_t flags) const
{
    LibraryDialog d;
    d.kind = kind;
    d.owner = owner;
    d.title = title;
    d.filter = qtFilter(filter);
    d.folder = FolderThatAnswers(folder.isEmpty() ? library_detail::programFolder() : folder);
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

// The chosen path with the chosen filter's extension when the name has none; a file of the longer
// name is asked about (flags 2) as the dialog asked about the name as chosen.
QString clsLibrary::withChosenExtension(const LibraryDialog& d) const
{
    const QString extension = filterExtension(d.selectedFilter);
    if (extension.isEmpty() || !QFileInfo(d.path).suffix().isEmpty() || d.path.endsWith(u'.'))
        return d.path;
    const QString path = d.path + u'.' + extension;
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
