#include "foundation/FileDialogState.h"

#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "platform/ini/IniFile.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

const QString kLookSection = QStringLiteral("FileDialog");
const QString kFolderSection = QStringLiteral("Folders");
// The file holds a few lines; anything this large is not one.
constexpr qint64 kMostStateBytes = 64 * 1024;
// A width or height beyond this is no dialog's.
constexpr int kLargestSide = 100000;

// The numbers of a value "a,b,..." each within 0 .. kLargestSide; none when any is not.
QList<int> numbersOf(const std::optional<QString>& value)
{
    QList<int> numbers;
    if (!value || value->isEmpty())
        return numbers;
    for (const QString& part : value->split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > kLargestSide)
            return {};
        numbers << n;
    }
    return numbers;
}

QString textOf(const QList<int>& numbers)
{
    QStringList parts;
    for (int n : numbers)
        parts << QString::number(n);
    return parts.join(u',');
}

std::optional<QString> read(const QString& section, const QString& key)
{
    const QString file = FileDialogStateFile();
    if (file.isEmpty())
        return std::nullopt;
    return platform::ini::readValue(file, section, key, kMostStateBytes);
}

void write(const QString& section, const QList<std::pair<QString, QString>>& entries)
{
    const QString file = FileDialogStateFile();
    if (file.isEmpty() || platform::ini::writeValues(file, section, entries, true, kMostStateBytes))
        return;
    // Told once a start: every dialog's close would tell it again.
    static bool told = false;
    if (!told) {
        told = true;
        ReportUnsavedFiles({file});
    }
}

} // namespace

QString FileDialogStateFile()
{
    return gPath[3].isEmpty() ? QString() : gPath[3] + QStringLiteral("FileDialog.ini");
}

FileDialogLook LoadFileDialogLook()
{
    FileDialogLook look;
    if (const QList<int> size = numbersOf(read(kLookSection, QStringLiteral("Size"))); size.size() == 2)
        look.size = QSize(size[0], size[1]);
    look.columns = numbersOf(read(kLookSection, QStringLiteral("Columns")));
    if (const QList<int> sort = numbersOf(read(kLookSection, QStringLiteral("Sort"))); sort.size() == 2 && sort[1] <= 1) {
        look.sortColumn = sort[0];
        look.descending = sort[1] == 1;
    }
    look.split = numbersOf(read(kLookSection, QStringLiteral("Split")));
    return look;
}

void SaveFileDialogLook(const FileDialogLook& look)
{
    if (look == LoadFileDialogLook())
        return;
    QList<std::pair<QString, QString>> entries;
    if (look.size.isValid())
        entries.append({QStringLiteral("Size"), textOf({look.size.width(), look.size.height()})});
    if (!look.columns.isEmpty())
        entries.append({QStringLiteral("Columns"), textOf(look.columns)});
    if (look.sortColumn >= 0)
        entries.append({QStringLiteral("Sort"), textOf({look.sortColumn, look.descending ? 1 : 0})});
    if (!look.split.isEmpty())
        entries.append({QStringLiteral("Split"), textOf(look.split)});
    if (!entries.isEmpty())
        write(kLookSection, entries);
}

QString LoadChoiceFolder(const QString& kind)
{
    return read(kFolderSection, kind).value_or(QString());
}

void SaveChoiceFolder(const QString& kind, const QString& folder)
{
    // A folder whose name holds a line break has no line of its own in the file.
    const bool oneLine = std::none_of(folder.begin(), folder.end(), [](QChar c) { return c.unicode() < 0x20; });
    if (folder.isEmpty() || !oneLine || LoadChoiceFolder(kind) == folder)
        return;
    // Quoted: blanks at its ends are kept.
    write(kFolderSection, {{kind, u'"' + folder + u'"'}});
}
