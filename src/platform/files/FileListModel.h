#pragma once
// The list of one folder in the file dialogs: its folders, then its files that match the name
// patterns of the chosen file type, with their sizes and times. The folder is read on a thread
// that touches nothing of the model (platform/files/Drives.h listEntriesIn), shared with whoever
// reads the same folder meanwhile: a folder whose drive does not answer leaves the list empty
// (reading() stays true) until the drive answers, the model and its dialog answering meanwhile,
// and dropping the model never waits. A drive mounted in the folder is listed without being asked.
//
// Sorted by the column the view asks (names as a person reads them: case ignored, numbers by
// value), folders always before files. Hidden entries are left out. A folder that cannot be
// listed (missing, no right) shows nothing. Names are kept as the drive holds them
// (platform/files/FileNames.h): filePath and rowOf take them so, and the list shows a byte that is
// not UTF-8 as U+FFFD. Nothing here fails.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct EntryListing;

class FileListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn, ColumnCount };
    // The role of an entry's path, and of whether it is a folder.
    static constexpr int FilePathRole = Qt::UserRole + 1;
    static constexpr int IsFolderRole = Qt::UserRole + 2;

    explicit FileListModel(QObject* parent = nullptr);
    ~FileListModel() override;

    // Shows the entries of `folder` (an absolute path) once they are read; the list is empty
    // until then. Showing the same folder again reads it again.
    void setFolder(const QString& folder);
    QString folder() const { return m_folder; }
    // True from setFolder until the folder's entries are in the list.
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

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    // The entries of `folder` have been read and are in the list.
    void folderLoaded(const QString& folder);

private:
    struct Entry {
        QString name;
        bool folder = false;
        bool drive = false;
        qint64 size = -1;
        qint64 modified = 0;
    };
    struct Inbox;
    void listed(const QString& folder, quint64 asked, const EntryListing& listing);
    void refill();
    bool shown(const Entry& entry) const;
    bool before(const Entry& a, const Entry& b) const;

    QString m_folder;
    quint64 m_asked = 0; // the number of the reading the list waits for
    bool m_reading = false;
    std::vector<Entry> m_all;  // every entry of the folder
    std::vector<Entry> m_rows; // those shown, in order
    std::vector<QRegularExpression> m_expressions;
    bool m_everyFile = true;
    bool m_filesShown = true;
    QStringList m_headers;
    std::function<QString(qint64)> m_sizeText;
    std::function<QString(const QDateTime&)> m_timeText;
    int m_sortColumn = NameColumn;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::shared_ptr<Inbox> m_inbox;
};

} // namespace platform
