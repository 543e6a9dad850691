#pragma once
// The folder tree of the folder dialogs (the file selection, the local folder picker): the
// folders of this system under "/", each folder's own folders read when the tree first needs them
// (it is expanded, or a folder in it is shown), on threads that touch nothing of the model
// (platform/files/Drives.h listFoldersIn). So no drive that does not answer holds the dialog, its
// close or the program: a folder on such a drive stays without its folders until the drive
// answers, a drive mounted in a folder is listed without being asked, and dropping the model never
// waits. Many models asking for one folder share one listing; one that does not answer holds one
// thread, however many dialogs opened and closed meanwhile.
//
// Folders are sorted by name as a person reads them (case ignored, numbers by value); hidden
// folders are left out, unless the model was asked for a path through one (index(path)). A folder
// that cannot be listed (missing, no right) shows no folders. Nothing here fails.

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform {

class FolderModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // The role of a folder's path (as QFileSystemModel's).
    static constexpr int FilePathRole = Qt::UserRole + 1;

    explicit FolderModel(QObject* parent = nullptr);
    ~FolderModel() override;

    // The item of a folder given by its absolute path ("/" the root); the folders on the way are
    // added as they are named, without a look at the disk, and read when the tree needs them. An
    // invalid index for a path that is not absolute.
    QModelIndex index(const QString& path);
    // The path of a folder's item ("" for none).
    QString filePath(const QModelIndex& index) const;
    // The folders of `path` are `names` (as a listing of the folder found them, hidden ones left
    // out): the tree adds the new ones and drops the others but hidden ones, without a look at the
    // disk. Nothing for a folder whose folders the tree has not read (it reads them as it needs
    // them).
    void setFoldersOf(const QString& path, const QStringList& names);

    // The folder models alive in this process (a folder dialog's model goes with the dialog).
    static int count();

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The folders of `path` have been read and are in the tree.
    void directoryLoaded(const QString& path);

private:
    struct Node;
    struct Inbox;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(Node* node) const;
    Node* childNamed(Node& parent, const QString& name, bool add);
    void list(Node& node);
    void listed(const QString& path, const std::vector<std::string>& folders);
    Node* nodeAt(const QString& path) const;
    void takeFolders(Node& node, const QStringList& names, bool dropOthers);

    std::unique_ptr<Node> m_top; // the invisible top, whose one folder is "/"
    std::shared_ptr<Inbox> m_inbox;
};

} // namespace platform
