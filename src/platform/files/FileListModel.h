#pragma once
// The list of one folder in the file dialogs: its folders, then its files that match the name
// patterns of the chosen file type, with their sizes and times.
//
// The window never waits on it, whatever the folder holds. The folder is read on a thread that
// touches nothing of the model (platform/files/Drives.h listEntriesIn), shared with whoever reads
// the same folder meanwhile, and handed on in parts as it is read; the parts are put in order on a
// worker thread, which hands the model the rows read so far, the first at once, then at most a few
// times a second, and the whole folder at the end. A folder whose drive does not answer leaves the
// list empty (reading() stays true) until the drive answers, and holds no more than that reading;
// dropping the model never waits. A drive mounted in the folder is listed without being asked.
//
// Sorted by the column the view asks (names as a person reads them: case ignored, numbers by
// value; sizes and times, names the same ordered by name), folders always before files; a large
// list is sorted on the worker, which hands the model the new order. Hidden entries are left out.
// A folder that cannot be listed (no right) shows nothing.
//
// The list follows its folder: what other programs make, remove or write there shows within a
// second or so (platform/files/FolderWatch.h), read again in the background; a folder that goes
// away while shown is told (folderGone). The last readings of a few folders are kept for the
// process, so that a folder opened again shows at once what it held, then what it holds now.
// Names are kept as the drive holds them (platform/files/FileNames.h): filePath and rowOf take them
// so, and the list shows a byte that is not UTF-8 as U+FFFD. Nothing here fails.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace platform {

class FolderWatch;

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn, ColumnCount };
    // The role of an entry's path, and of whether it is a folder.
    static constexpr int FilePathRole = Qt::UserRole + 1;
    static constexpr int IsFolderRole = Qt::UserRole + 2;

    explicit FileListModel(QObject* parent = nullptr);
    ~FileListModel() override;

    // Shows the entries of `folder` (an absolute path) as they are read, and follows it from then
    // on. Showing the same folder again reads it again.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // True from setFolder until the folder's entries, read since, are all in the list.
    bool reading() const { return m_reading; }
    // The files shown: those whose names match one of the patterns ("*.csv"; "*" every file; case
    // ignored); with `filesShown` false, no file at all (a folder choice).
    void setNameFilters(const QStringList& patterns);
    void setFilesShown(bool shown);
    // The column titles, and how sizes and times are written.
    void setHeaderTexts(const QStringList& texts);
    void setSizeText(std::function<QString(qint64 bytes)> text);
    void setTimeText(std::function<QString(const QDateTime& time)> text);

    // The row of the entry named `name` (exactly), or -1.
    int rowOf(const QString& name) const;
    QString filePath(const QModelIndex& index) const;
    bool isFolder(const QModelIndex& index) const;
    // The names of the folders in the folder as last read, hidden ones left out.
    QStringList folderNames() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    struct Entry;
    struct Listing;
    struct Arrangement;
    struct Shown;

signals:
    // The entries of `folder` have been read and are all in the list: after setFolder, and after
    // each change in the folder.
    void folderLoaded(const QString& folder);
    // The folder shown is no longer there (removed, or moved away).
    void folderGone(const QString& folder);

private:
    struct Work;
    void arrangementChanged();
    void show(const Shown& shown);
    void showRows(std::shared_ptr<const Listing> listing, std::vector<quint32> rows);
    void startReading(bool anew);
    void folderChanged(bool itself);
    void readAgain();

    QString m_folder;
    bool m_reading = false;
    quint64 m_readingNumber = 0;  // of the reading the list waits for
    bool m_readingOut = false;    // that reading has not ended
    bool m_changed = false;       // the folder changed since that reading began
    bool m_watchEnded = false;    // the folder's watch tells no more
    std::chrono::steady_clock::time_point m_readingBegan;
    qint64 m_readingTook = 0; // ms, the last reading
    std::shared_ptr<const Listing> m_listing;
    std::vector<quint32> m_rows; // the entries of the listing shown, in their order
    std::unique_ptr<Arrangement> m_arrangement;
    quint64 m_arrangementNumber = 0; // of the last arrangement asked
    quint64 m_arranged = 0;          // of the one the rows have
    QStringList m_headers;
    std::function<QString(qint64)> m_sizeText;
    std::function<QString(const QDateTime&)> m_timeText;
    std::shared_ptr<Work> m_work;
    std::unique_ptr<FolderWatch> m_watch;
    QTimer* m_readAgain = nullptr;
};

} // namespace platform
