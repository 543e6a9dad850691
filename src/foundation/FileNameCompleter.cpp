#include "foundation/FileNameCompleter.h"

#include "foundation/clsLibraryDetail.h"
#include "platform/files/FileListModel.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QDir>
#include <QFileIconProvider>
#include <QLineEdit>

#include <utility>

namespace {

// The folder part of what is typed, up to its last slash ("" for a name alone).
QString folderPart(const QString& text)
{
    return text.left(text.lastIndexOf(u'/') + 1);
}

} // namespace

QString PathTyped(const QString& typed, const QString& folder)
{
    QString path = typed;
    if (path == u"~" || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    if (!path.startsWith(u'/'))
        path = library_detail::joinPath(folder, path);
    return QDir::cleanPath(path);
}

// The names of a list as they were when taken, with their kinds (folders first, as the list
// shows them). Taken anew when the list has changed since.
class FileNameCompleter::Names : public QAbstractListModel {
public:
    // Takes the names of `list` unless they are those it holds.
    void take(platform::FileListModel& list)
    {
        if (&list == m_list && !m_changed)
            return;
        if (&list != m_list) {
            for (const QMetaObject::Connection& watch : m_watches)
                disconnect(watch);
            m_watches.clear();
            const auto changed = [this] { m_changed = true; };
            m_watches = {connect(&list, &QAbstractItemModel::modelReset, this, changed),
                         connect(&list, &QAbstractItemModel::rowsInserted, this, changed),
                         connect(&list, &QAbstractItemModel::rowsRemoved, this, changed),
                         connect(&list, &QAbstractItemModel::layoutChanged, this, changed)};
            m_list = &list;
        }
        beginResetModel();
        m_names.clear();
        m_paths.clear();
        m_folders.clear();
        const int rows = list.rowCount();
        m_names.reserve(rows);
        m_paths.reserve(rows);
        m_folders.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = list.index(row, platform::FileListModel::NameColumn);
            m_names << index.data().toString();
            m_paths << list.filePath(index);
            m_folders.push_back(list.isFolder(index));
        }
        m_changed = false;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_names.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_names.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_names[index.row()];
        if (role == platform::FileListModel::FilePathRole)
            return m_paths[index.row()];
        if (role == Qt::DecorationRole) {
            static const QFileIconProvider icons;
            return icons.icon(m_folders[size_t(index.row())] ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
        }
        return {};
    }

private:
    platform::FileListModel* m_list = nullptr;
    std::vector<QMetaObject::Connection> m_watches;
    bool m_changed = false;
    QStringList m_names; // as shown
    QStringList m_paths; // as the drive holds them
    std::vector<bool> m_folders;
};

FileNameCompleter::FileNameCompleter(QLineEdit& field, platform::FileListModel& shown)
    : m_field(field), m_shown(shown), m_other(std::make_unique<platform::FileListModel>()), m_names(std::make_unique<Names>())
{
    setModel(m_names.get());
    setCaseSensitivity(Qt::CaseInsensitive);
    setModelSorting(QCompleter::UnsortedModel);
    setMaxVisibleItems(12);
    m_field.setCompleter(this);
    connect(&m_field, &QLineEdit::textEdited, this, &FileNameCompleter::typed);
    connect(m_other.get(), &platform::FileListModel::folderLoaded, this, &FileNameCompleter::otherFolderRead);
}

FileNameCompleter::~FileNameCompleter()
{
    // The field may go on a little longer than its completer.
    if (m_field.completer() == this)
        m_field.setCompleter(nullptr);
}

void FileNameCompleter::setNameFilters(const QStringList& patterns)
{
    m_other->setNameFilters(patterns);
}

void FileNameCompleter::setFilesShown(bool shown)
{
    m_other->setFilesShown(shown);
}

// The names come from the list of the folder the typed text leads to: the shown one's, or one
// read for it. The field then offers those that begin with the text's last part.
void FileNameCompleter::typed(const QString& text)
{
    const QString part = folderPart(text);
    const QString folder = part.isEmpty() ? m_shown.folder() : PathTyped(part, m_shown.folder());
    platform::FileListModel* list = &m_shown;
    if (folder != m_shown.folder()) {
        list = m_other.get();
        if (m_other->folder() != folder) {
            m_other->setFolder(folder);
            m_offerWhenRead = true;
        }
    }
    m_names->take(*list);
}

void FileNameCompleter::otherFolderRead()
{
    // The names of a folder typed, read since the user typed it.
    if (!std::exchange(m_offerWhenRead, false) || !m_field.hasFocus() || m_field.text().isEmpty())
        return;
    m_names->take(*m_other);
    complete();
}

QStringList FileNameCompleter::splitPath(const QString& path) const
{
    return {path.mid(path.lastIndexOf(u'/') + 1)};
}

QString FileNameCompleter::pathFromIndex(const QModelIndex& index) const
{
    return folderPart(completionPrefix()) + index.data(Qt::DisplayRole).toString();
}
