#pragma once
// The names a file dialog offers as the user types in its name field: the entries of the folder
// the dialog shows whose names begin with the letters typed (case ignored), or, for a typed path
// ("alpha/x", "/tmp/a", "~/d"), those of the folder the path leads to, folders first. The names
// come from readings of the folders (platform/files/FileListModel.h): the list the dialog shows,
// or a reading of the typed folder begun when the path is typed and offered once read; they are
// taken from the list as the user types, so that a list that fills or sorts costs the completer
// nothing. Nothing looks at a drive on this thread: a folder on a drive that does not answer
// offers nothing, the field answering meanwhile. An offer taken (a click, or Enter on it) goes
// into the field with the folder part as typed; it does not accept the dialog. An offer's index
// gives its path as the drive holds it (platform::FileListModel::FilePathRole), which its name as
// shown may not give back. Nothing here fails.

#include <QCompleter>
#include <QString>
#include <QStringList>

#include <memory>

class QLineEdit;

namespace platform {
class FileListModel;
}

// The absolute path the user means by `typed` in a file dialog that shows `folder`: relative to
// that folder; "~" is the home folder.
QString PathTyped(const QString& typed, const QString& folder);

class FileNameCompleter : public QCompleter {
public:
    // Offers names in `field` from `shown`, the list of the folder the dialog shows (both outlive
    // the completer, which goes before them).
    FileNameCompleter(QLineEdit& field, platform::FileListModel& shown);
    ~FileNameCompleter() override;

    // The files offered, as the list shows them (platform/files/FileListModel.h).
    void setNameFilters(const QStringList& patterns);
    void setFilesShown(bool shown);

    QStringList splitPath(const QString& path) const override;
    QString pathFromIndex(const QModelIndex& index) const override;

    class Names;

private:
    void typed(const QString& text);
    void otherFolderRead();

    QLineEdit& m_field;
    platform::FileListModel& m_shown;
    std::unique_ptr<platform::FileListModel> m_other; // the list of a folder typed
    std::unique_ptr<Names> m_names;                    // the names offered, taken from one of them
    bool m_offerWhenRead = false;                     // the typed folder's names are offered once read
};
