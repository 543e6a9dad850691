#include "platform/files/FileListModel.h"

#include "platform/files/Drives.h"
#include "platform/files/FileNames.h"

#include <QCollator>
#include <QFileIconProvider>
#include <QLocale>
#include <QMetaObject>
#include <QRegularExpression>

#include <algorithm>
#include <mutex>

namespace platform {

namespace {

const QCollator& nameOrder()
{
    static const QCollator order = [] {
        // The C locale's collation compares codes alone: a person's order is a language's.
        QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale());
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        return collator;
    }();
    return order;
}

} // namespace

// Where the readings' threads leave what they read: the model while it lives.
struct FileListModel::Inbox {
    std::mutex mutex;
    FileListModel* model = nullptr;
};

FileListModel::FileListModel(QObject* parent) : QAbstractTableModel(parent), m_inbox(std::make_shared<Inbox>())
{
    m_inbox->model = this;
}

FileListModel::~FileListModel()
{
    // A reading that ends later finds no model; one already sent is dropped with the model.
    const std::lock_guard lock(m_inbox->mutex);
    m_inbox->model = nullptr;
}

void FileListModel::setFolder(const QString& folder)
{
    beginResetModel();
    m_folder = folder;
    m_all.clear();
    m_rows.clear();
    m_reading = true;
    const quint64 asked = ++m_asked;
    endResetModel();
    listEntriesIn(folder, [inbox = m_inbox, folder, asked](const EntryListing& listing) {
        const std::lock_guard lock(inbox->mutex);
        if (FileListModel* model = inbox->model) {
            QMetaObject::invokeMethod(
                model, [model, folder, asked, listing] { model->listed(folder, asked, listing); }, Qt::QueuedConnection);
        }
    });
}

void FileListModel::listed(const QString& folder, quint64 asked, const EntryListing& listing)
{
    if (asked != m_asked)
        return;
    m_all.clear();
    m_all.reserve(listing.entries.size());
    for (const FolderEntry& found : listing.entries)
        m_all.push_back({fileNameText(QByteArray::fromStdString(found.name)), found.folder, found.drive, found.size, found.modified});
    m_reading = false;
    refill();
    emit folderLoaded(folder);
}

void FileListModel::setNameFilters(const QStringList& patterns)
{
    m_expressions.clear();
    m_everyFile = patterns.isEmpty() || patterns.contains(QStringLiteral("*"));
    for (const QString& pattern : patterns) {
        m_expressions.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    }
    refill();
}

void FileListModel::setFilesShown(bool shown)
{
    m_filesShown = shown;
    refill();
}

void FileListModel::setHeaderTexts(const QStringList& texts)
{
    m_headers = texts;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void FileListModel::setSizeText(std::function<QString(qint64)> text)
{
    m_sizeText = std::move(text);
}

void FileListModel::setTimeText(std::function<QString(const QDateTime&)> text)
{
    m_timeText = std::move(text);
}

bool FileListModel::shown(const Entry& entry) const
{
    if (entry.folder || m_everyFile)
        return entry.folder || m_filesShown;
    return m_filesShown && std::any_of(m_expressions.begin(), m_expressions.end(),
                                       [&entry](const QRegularExpression& e) { return e.match(shownName(entry.name)).hasMatch(); });
}

bool FileListModel::before(const Entry& a, const Entry& b) const
{
    if (a.folder != b.folder)
        return a.folder; // folders first, whichever the order
    int compared = 0;
    if (m_sortColumn == SizeColumn)
        compared = a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    else if (m_sortColumn == ModifiedColumn)
        compared = a.modified < b.modified ? -1 : a.modified > b.modified ? 1 : 0;
    if (compared == 0)
        compared = nameOrder().compare(a.name, b.name);
    if (compared == 0)
        compared = a.name < b.name ? -1 : a.name > b.name ? 1 : 0;
    return m_sortOrder == Qt::AscendingOrder ? compared < 0 : compared > 0;
}

void FileListModel::refill()
{
    beginResetModel();
    m_rows.clear();
    for (const Entry& entry : m_all) {
        if (shown(entry))
            m_rows.push_back(entry);
    }
    std::sort(m_rows.begin(), m_rows.end(), [this](const Entry& a, const Entry& b) { return before(a, b); });
    endResetModel();
}

void FileListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<QString> names;
    for (const QModelIndex& index : before)
        names.push_back(m_rows[size_t(index.row())].name);
    std::sort(m_rows.begin(), m_rows.end(), [this](const Entry& a, const Entry& b) { return this->before(a, b); });
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = rowOf(names[size_t(i)]);
        after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

int FileListModel::rowOf(const QString& name) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].name == name)
            return int(row);
    }
    return -1;
}

QString FileListModel::filePath(const QModelIndex& index) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    return m_folder.endsWith(u'/') ? m_folder + m_rows[size_t(index.row())].name : m_folder + u'/' + m_rows[size_t(index.row())].name;
}

bool FileListModel::isFolder(const QModelIndex& index) const
{
    return index.isValid() && size_t(index.row()) < m_rows.size() && m_rows[size_t(index.row())].folder;
}

int FileListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const Entry& entry = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case NameColumn: return shownName(entry.name);
        case SizeColumn:
            if (entry.folder || entry.size < 0)
                return QString();
            return m_sizeText ? m_sizeText(entry.size) : QString::number(entry.size);
        case ModifiedColumn: {
            if (entry.modified == 0 || entry.drive)
                return QString();
            const QDateTime time = QDateTime::fromMSecsSinceEpoch(entry.modified).toLocalTime();
            return m_timeText ? m_timeText(time) : time.toString(Qt::ISODate);
        }
        default: return {};
        }
    case Qt::DecorationRole: {
        if (index.column() != NameColumn)
            return {};
        // Icons by kind alone: an icon of the file itself would be looked up on this thread.
        static const QFileIconProvider icons;
        return icons.icon(entry.drive    ? QAbstractFileIconProvider::Drive
                          : entry.folder ? QAbstractFileIconProvider::Folder
                                         : QAbstractFileIconProvider::File);
    }
    case Qt::TextAlignmentRole:
        return index.column() == SizeColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case FilePathRole: return filePath(index);
    case IsFolderRole: return entry.folder;
    default: return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_headers.value(section);
}

} // namespace platform
