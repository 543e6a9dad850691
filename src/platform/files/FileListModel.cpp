#include "platform/files/FileListModel.h"

#include "platform/collation/NameKeys.h"
#include "platform/files/Drives.h"
#include "platform/files/FileNames.h"
#include "platform/files/FolderWatch.h"

#include <QFileIconProvider>
#include <QLocale>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <deque>
#include <list>
#include <mutex>
#include <string_view>

#include <cerrno>

namespace platform {

struct FileListModel::Entry {
    QString name;
    qint64 size = -1;
    qint64 modified = 0;
    bool folder = false;
    bool drive = false;
};

// A reading of a folder: its entries in the order of their names.
struct FileListModel::Listing {
    std::vector<Entry> entries;
};

// What the list shows of a listing, and in which order.
struct FileListModel::Arrangement {
    int column = NameColumn;
    Qt::SortOrder order = Qt::AscendingOrder;
    QStringList patterns; // none, or "*" among them: every file
    bool filesShown = true;
};

// Rows for the model: the listing's entries to show, in their order.
struct FileListModel::Shown {
    quint64 reading = 0;
    quint64 arrangement = 0;
    std::shared_ptr<const Listing> listing;
    std::vector<quint32> rows;
    bool complete = false; // the whole folder
    int error = 0;         // it could not be listed
};

namespace {

using Clock = std::chrono::steady_clock;
using Entry = FileListModel::Entry;
using Listing = FileListModel::Listing;
using Arrangement = FileListModel::Arrangement;

// A list of up to this many entries is arranged where it is asked, at once; a longer one on the
// worker.
constexpr size_t kArrangedAtOnce = 2000;
// While a folder is read, the rows read so far are handed to the model this often at most.
constexpr auto kShownEvery = std::chrono::milliseconds(250);
// A folder that changes is read again this long after the change at the soonest, plus as long as
// its last reading took (a folder being written to all the time costs half a thread at most).
constexpr int kReadAgainAfter = 250;
// The readings kept for folders opened again: the last few, up to this many entries in all (the
// last one whatever its size).
constexpr size_t kKeptFolders = 8;
constexpr size_t kKeptEntries = 250000;

// Which names a list's patterns take: "*.ext" by its ending, any other by its expression.
class NameMatch {
public:
    explicit NameMatch(const QStringList& patterns)
    {
        m_every = patterns.isEmpty() || patterns.contains(QStringLiteral("*"));
        static const QRegularExpression plainEnding(QStringLiteral("^\\*\\.[^*?\\[\\]]+$"));
        for (const QString& pattern : patterns) {
            if (plainEnding.match(pattern).hasMatch())
                m_endings << pattern.mid(1);
            else
                m_expressions.emplace_back(QRegularExpression::wildcardToRegularExpression(pattern),
                                           QRegularExpression::CaseInsensitiveOption);
        }
    }
    bool operator()(const QString& name) const
    {
        if (m_every)
            return true;
        for (const QString& ending : m_endings) {
            if (name.endsWith(ending, Qt::CaseInsensitive))
                return true;
        }
        if (m_expressions.empty())
            return false;
        // A name as shown: an expression takes no byte that is not text.
        const QString shown = shownName(name);
        return std::any_of(m_expressions.begin(), m_expressions.end(),
                           [&shown](const QRegularExpression& e) { return e.match(shown).hasMatch(); });
    }

private:
    bool m_every = true;
    QStringList m_endings;
    std::vector<QRegularExpression> m_expressions;
};

// The rows a listing shows under an arrangement: its folders, then its files that match, each
// group in the arrangement's order (names the same by size or time in the order of their names).
std::vector<quint32> arrange(const Listing& listing, const Arrangement& arrangement)
{
    const NameMatch matches(arrangement.patterns);
    std::vector<quint32> folders;
    std::vector<quint32> files;
    for (size_t i = 0; i < listing.entries.size(); ++i) {
        const Entry& entry = listing.entries[i];
        if (entry.folder)
            folders.push_back(quint32(i));
        else if (arrangement.filesShown && matches(entry.name))
            files.push_back(quint32(i));
    }
    const bool ascending = arrangement.order == Qt::AscendingOrder;
    const auto order = [&](std::vector<quint32>& rows) {
        if (arrangement.column == FileListModel::SizeColumn || arrangement.column == FileListModel::ModifiedColumn) {
            std::vector<std::pair<qint64, quint32>> keyed;
            keyed.reserve(rows.size());
            for (quint32 row : rows) {
                const Entry& entry = listing.entries[row];
                keyed.emplace_back(arrangement.column == FileListModel::SizeColumn ? entry.size : entry.modified, row);
            }
            std::sort(keyed.begin(), keyed.end());
            for (size_t i = 0; i < keyed.size(); ++i)
                rows[i] = keyed[i].second;
        }
        if (!ascending)
            std::reverse(rows.begin(), rows.end());
    };
    order(folders);
    order(files);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

// The rows are no arrangement of the listing (yet).
constexpr quint64 kNotArranged = ~quint64(0);

bool arrangedAtOnce(const std::shared_ptr<const Listing>& listing)
{
    return !listing || listing->entries.size() <= kArrangedAtOnce;
}

// The last readings of folders, the newest first, by folder and language (whose rules order the
// names).
class KeptListings {
public:
    static KeptListings& instance()
    {
        static KeptListings kept;
        return kept;
    }
    std::shared_ptr<const Listing> find(const QString& folder, const QString& language)
    {
        const std::lock_guard lock(m_mutex);
        for (const Kept& kept : m_kept) {
            if (kept.folder == folder && kept.language == language)
                return kept.listing;
        }
        return nullptr;
    }
    void keep(const QString& folder, const QString& language, std::shared_ptr<const Listing> listing)
    {
        std::list<Kept> dropped;
        const std::lock_guard lock(m_mutex);
        for (auto at = m_kept.begin(); at != m_kept.end(); ++at) {
            if (at->folder == folder && at->language == language) {
                dropped.splice(dropped.end(), m_kept, at);
                break;
            }
        }
        m_kept.push_front({folder, language, std::move(listing)});
        size_t entries = 0;
        size_t count = 0;
        for (auto at = m_kept.begin(); at != m_kept.end();) {
            entries += at->listing->entries.size();
            if (++count > 1 && (count > kKeptFolders || entries > kKeptEntries))
                dropped.splice(dropped.end(), m_kept, at++);
            else
                ++at;
        }
    }

private:
    struct Kept {
        QString folder;
        QString language;
        std::shared_ptr<const Listing> listing;
    };
    std::mutex m_mutex;
    std::list<Kept> m_kept;
};

bool folderIsGone(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

} // namespace

// The model's worker: its tasks run one at a time, in turn, on the toolkit's pool of threads
// (none while there is nothing to do). It gathers a reading's parts in the order of their names,
// by collation keys, and hands the model rows; it touches nothing of the model but through queued
// calls, and none once the model has gone.
struct FileListModel::Work : std::enable_shared_from_this<Work> {
    explicit Work(FileListModel* owner) : model(owner), language(QLocale().name()), locale(QLocale()) {}

    using Task = std::function<void(Work&)>;

    void post(Task task)
    {
        const std::lock_guard lock(mutex);
        if (!model)
            return;
        tasks.push_back(std::move(task));
        if (!running) {
            running = true;
            QThreadPool::globalInstance()->start([work = shared_from_this()] { work->run(); });
        }
    }
    // Calls `call` with the model on its thread, if the model is there then.
    void toModel(std::function<void(FileListModel&)> call)
    {
        const std::lock_guard lock(mutex);
        if (FileListModel* owner = model)
            QMetaObject::invokeMethod(owner, [owner, call = std::move(call)] { call(*owner); }, Qt::QueuedConnection);
    }
    void dropModel()
    {
        const std::lock_guard lock(mutex);
        model = nullptr;
        tasks.clear();
    }
    void setArrangement(const Arrangement& asked, quint64 number)
    {
        const std::lock_guard lock(mutex);
        arrangement = asked;
        arrangementNumber = number;
    }

    // The tasks.
    void begin(quint64 number, bool partsShown, std::shared_ptr<const Listing> base)
    {
        reading = number;
        showParts = partsShown;
        listing = std::move(base);
        complete = false;
        error = 0;
        gathered.clear();
        keys.clear();
        shownOnce = false;
        if (listing && !arrangedAtOnce(listing))
            show();
    }
    void take(quint64 number, const EntryPart& part)
    {
        if (number != reading || !part)
            return;
        if (!nameKeys)
            nameKeys = std::make_unique<NameKeys>(locale);
        // The part in order, then merged into what was gathered.
        const size_t before = gathered.size();
        for (const FolderEntry& found : part->entries) {
            const std::string_view name = part->nameOf(found);
            Gathered item;
            item.entry = {fileNameText(QByteArray::fromRawData(name.data(), qsizetype(name.size()))), found.size, found.modified,
                          found.folder, found.drive};
            item.keyAt = uint32_t(keys.size());
            nameKeys->append(item.entry.name, keys);
            item.keyLength = uint32_t(keys.size() - item.keyAt);
            gathered.push_back(std::move(item));
        }
        const auto earlier = [this](const Gathered& a, const Gathered& b) {
            const int compared = keyOf(a).compare(keyOf(b));
            return compared != 0 ? compared < 0 : a.entry.name < b.entry.name;
        };
        std::sort(gathered.begin() + qsizetype(before), gathered.end(), earlier);
        std::inplace_merge(gathered.begin(), gathered.begin() + qsizetype(before), gathered.end(), earlier);
        if (showParts && (!shownOnce || Clock::now() - lastShown >= kShownEvery)) {
            listing = madeListing();
            show();
        }
    }
    void end(quint64 number, int failed)
    {
        if (number != reading)
            return;
        listing = failed != 0 ? std::make_shared<const Listing>() : madeListing();
        complete = true;
        error = failed;
        gathered = {};
        keys = {};
        show();
        if (failed == 0)
            KeptListings::instance().keep(folder, language, listing);
    }
    void arrangeAgain()
    {
        if (listing)
            show();
    }

    FileListModel* model; // while it lives (under the lock)
    const QString language;
    const QLocale locale;
    QString folder; // of the reading (set with begin)

private:
    struct Gathered {
        Entry entry;
        uint32_t keyAt = 0;
        uint32_t keyLength = 0;
    };
    std::string_view keyOf(const Gathered& item) const { return std::string_view(keys).substr(item.keyAt, item.keyLength); }

    void run()
    {
        for (;;) {
            Task task;
            {
                const std::lock_guard lock(mutex);
                if (tasks.empty() || !model) {
                    running = false;
                    tasks.clear();
                    return;
                }
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task(*this);
        }
    }
    std::shared_ptr<const Listing> madeListing() const
    {
        auto made = std::make_shared<Listing>();
        made->entries.reserve(gathered.size());
        for (const Gathered& item : gathered)
            made->entries.push_back(item.entry);
        return made;
    }
    // Hands the model the listing's rows under the last arrangement asked.
    void show()
    {
        Shown shown;
        Arrangement asked;
        {
            const std::lock_guard lock(mutex);
            asked = arrangement;
            shown.arrangement = arrangementNumber;
        }
        shown.reading = reading;
        shown.listing = listing;
        shown.rows = arrange(*listing, asked);
        shown.complete = complete;
        shown.error = error;
        shownOnce = true;
        lastShown = Clock::now();
        toModel([shown = std::move(shown)](FileListModel& owner) { owner.show(shown); });
    }

    std::mutex mutex;
    std::deque<Task> tasks;
    bool running = false;
    Arrangement arrangement;
    quint64 arrangementNumber = 0;

    // The tasks' own.
    quint64 reading = 0;
    bool showParts = false;
    std::shared_ptr<const Listing> listing; // the last made
    bool complete = false;
    int error = 0;
    std::vector<Gathered> gathered; // in the order of their keys
    std::string keys;
    std::unique_ptr<NameKeys> nameKeys;
    bool shownOnce = false;
    Clock::time_point lastShown;
};

FileListModel::FileListModel(QObject* parent)
    : QAbstractTableModel(parent), m_arrangement(std::make_unique<Arrangement>()), m_work(std::make_shared<Work>(this)),
      m_readAgain(new QTimer(this))
{
    m_readAgain->setSingleShot(true);
    connect(m_readAgain, &QTimer::timeout, this, &FileListModel::readAgain);
}

FileListModel::~FileListModel()
{
    m_watch.reset();
    // A reading or a task that ends later finds no model; one already sent is dropped with it.
    m_work->dropModel();
}

void FileListModel::setFolder(const QString& folder)
{
    // The folder shown, shown again (after a folder made or renamed in it): its watch stays, and
    // it is read anew, not joined to a reading that may have begun before the change.
    const bool again = folder == m_folder && m_watch && !m_watchEnded;
    beginResetModel();
    m_folder = folder;
    m_listing = KeptListings::instance().find(folder, m_work->language);
    m_rows.clear();
    // A large listing kept from before shows once the worker has arranged it.
    m_arranged = kNotArranged;
    if (m_listing && arrangedAtOnce(m_listing)) {
        m_rows = arrange(*m_listing, *m_arrangement);
        m_arranged = m_arrangementNumber;
    }
    m_reading = true;
    m_changed = false;
    m_readAgain->stop();
    ++m_readingNumber;
    endResetModel();
    m_work->post([number = m_readingNumber, folder, base = m_listing](Work& work) {
        work.folder = folder;
        work.begin(number, !base, base);
    });
    if (!again) {
        m_watchEnded = false;
        m_watch.reset();
    }
    startReading(again);
}

// Watches the folder, then reads it once the watch is in place: what changes from then on is
// told, whatever the reading has seen of it.
void FileListModel::startReading(bool anew)
{
    m_readingOut = true;
    m_readingBegan = std::chrono::steady_clock::now();
    const std::weak_ptr<Work> work = m_work;
    const QString folder = m_folder;
    const quint64 number = m_readingNumber;
    const auto read = [work, folder, number, anew] {
        listEntriesIn(
            folder,
            [work, number](const EntryPart& part) {
                if (const auto alive = work.lock())
                    alive->post([number, part](Work& w) { w.take(number, part); });
            },
            [work, number](int error) {
                if (const auto alive = work.lock())
                    alive->post([number, error](Work& w) { w.end(number, error); });
            },
            anew);
    };
    if (m_watch) {
        read();
        return;
    }
    m_watch = std::make_unique<FolderWatch>(folder, read, [work](bool itself) {
        if (const auto alive = work.lock())
            alive->toModel([itself](FileListModel& model) { model.folderChanged(itself); });
    });
}

void FileListModel::folderChanged(bool itself)
{
    m_changed = true;
    m_watchEnded = m_watchEnded || itself;
    if (!m_readingOut && !m_readAgain->isActive())
        m_readAgain->start(kReadAgainAfter + int(std::min<qint64>(m_readingTook, 10000)));
}

// The folder is read again in the background, the list showing what it held until then.
void FileListModel::readAgain()
{
    if (m_readingOut || !m_changed)
        return;
    m_changed = false;
    ++m_readingNumber;
    m_work->post([number = m_readingNumber, base = m_listing](Work& work) { work.begin(number, false, base); });
    if (m_watchEnded) {
        m_watchEnded = false;
        m_watch.reset();
    }
    // A reading after a change does not join one that may have begun before it.
    startReading(true);
}

void FileListModel::show(const Shown& shown)
{
    if (shown.reading != m_readingNumber)
        return;
    // Rows arranged before the arrangement last asked: the worker hands the listing again.
    if (shown.arrangement != m_arrangementNumber)
        return;
    // The whole folder is in the list as it shows.
    const bool completes = shown.complete && m_readingOut;
    if (completes) {
        m_readingOut = false;
        m_reading = false;
    }
    if (shown.listing != m_listing || shown.arrangement != m_arranged) {
        m_arranged = shown.arrangement;
        showRows(shown.listing, shown.rows);
    }
    if (!completes)
        return;
    m_readingTook = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_readingBegan).count();
    // The signals carry the folder's path as it is now: a receiver may show another folder.
    const QString folder = m_folder;
    if (folderIsGone(shown.error)) {
        emit folderGone(folder);
        return;
    }
    emit folderLoaded(folder);
    if (m_changed)
        folderChanged(false);
}

void FileListModel::showRows(std::shared_ptr<const Listing> listing, std::vector<quint32> rows)
{
    const size_t had = m_rows.size();
    std::shared_ptr<const Listing> old = std::move(m_listing);
    if (had == 0 || rows.empty()) {
        if (had > 0)
            beginRemoveRows({}, 0, int(had) - 1);
        m_listing = std::move(listing);
        m_rows.clear();
        if (had > 0)
            endRemoveRows();
        if (!rows.empty()) {
            beginInsertRows({}, 0, int(rows.size()) - 1);
            m_rows = std::move(rows);
            endInsertRows();
        }
    } else {
        // The current entry and the selection stay on the entries they were on: in a listing
        // sorted anew by entry, in a new one by name.
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        std::vector<quint32> entries;
        for (const QModelIndex& index : before)
            entries.push_back(m_rows[size_t(index.row())]);
        const bool sameListing = old == listing;
        m_listing = std::move(listing);
        m_rows = std::move(rows);
        QModelIndexList after;
        for (qsizetype i = 0; i < before.size(); ++i) {
            const quint32 entry = entries[size_t(i)];
            const QString& name = old->entries[entry].name;
            const auto at = std::find_if(m_rows.begin(), m_rows.end(), [&](quint32 row) {
                return sameListing ? row == entry : m_listing->entries[row].name == name;
            });
            after << (at == m_rows.end() ? QModelIndex() : index(int(at - m_rows.begin()), before[i].column()));
        }
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }
    // What is no longer shown goes on the worker.
    if (old)
        m_work->post([old = std::move(old)](Work&) {});
}

void FileListModel::arrangementChanged()
{
    ++m_arrangementNumber;
    m_work->setArrangement(*m_arrangement, m_arrangementNumber);
    if (arrangedAtOnce(m_listing)) {
        m_arranged = m_arrangementNumber;
        if (m_listing)
            showRows(m_listing, arrange(*m_listing, *m_arrangement));
    }
    m_work->post([](Work& work) { work.arrangeAgain(); });
}

void FileListModel::setNameFilters(const QStringList& patterns)
{
    m_arrangement->patterns = patterns;
    arrangementChanged();
}

void FileListModel::setFilesShown(bool shown)
{
    m_arrangement->filesShown = shown;
    arrangementChanged();
}

void FileListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_arrangement->column = column;
    m_arrangement->order = order;
    arrangementChanged();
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

int FileListModel::rowOf(const QString& name) const
{
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_listing->entries[m_rows[row]].name == name)
            return int(row);
    }
    return -1;
}

QString FileListModel::filePath(const QModelIndex& index) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const QString& name = m_listing->entries[m_rows[size_t(index.row())]].name;
    return m_folder.endsWith(u'/') ? m_folder + name : m_folder + u'/' + name;
}

bool FileListModel::isFolder(const QModelIndex& index) const
{
    return index.isValid() && size_t(index.row()) < m_rows.size() && m_listing->entries[m_rows[size_t(index.row())]].folder;
}

QStringList FileListModel::folderNames() const
{
    QStringList names;
    if (m_listing) {
        for (const Entry& entry : m_listing->entries) {
            if (entry.folder)
                names << entry.name;
        }
    }
    return names;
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
    const Entry& entry = m_listing->entries[m_rows[size_t(index.row())]];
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
