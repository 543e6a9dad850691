#include "foundation/FileDialog.h"

#include "foundation/DataFolder.h"
#include "foundation/DialogFit.h"
#include "foundation/DriveList.h"
#include "foundation/FileDialogState.h"
#include "foundation/FileNameCompleter.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsCommon.h"
#include "foundation/clsLibraryDetail.h"
#include "platform/files/Drives.h"
#include "platform/files/FileListModel.h"
#include "platform/files/FileNames.h"
#include "platform/files/FolderModel.h"
#include "platform/vbrt/Vbrt.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// How often the word under the list is looked at while its folder is read.
constexpr int kFolderStatusInterval = 250;
// The dialog's size, and its columns' widths, before the user sets them.
constexpr QSize kFirstSize(780, 470);
constexpr int kSizeColumnWidth = 80;
constexpr int kModifiedColumnWidth = 150;
// The language texts of the names the dialog refuses, of a new folder and of sizes.
constexpr int kTextNameTooLong = 940;
constexpr int kTextNameCharacter = 941;
constexpr int kTextNoFile = 942;
constexpr int kTextNameTaken = 943;
constexpr int kTextSizeBytes = 944;
constexpr int kTextSizeOneByte = 945;
constexpr int kTextSizeKilobytes = 946;
constexpr int kTextNotRenamed = 947;
constexpr int kTextPathTooLong = 948;
constexpr int kTextNewFolder = 981;

// The extension of a file name ("" without one; a name ending in a dot has none), from the name
// alone.
QString suffixOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash + 1 ? path.mid(dot + 1) : QString();
}

// The folder above `path` ("/" for one in the root), from the path alone.
QString folderAbove(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// A file's size as the user's language writes it: bytes below a kilobyte, else whole kilobytes
// (rounded up) with the language's thousands mark.
std::function<QString(qint64)> fileSizeText()
{
    return [bytes = GetLangText(kTextSizeBytes), oneByte = GetLangText(kTextSizeOneByte),
            kilobytes = GetLangText(kTextSizeKilobytes)](qint64 size) {
        if (size < 1024)
            return (size == 1 ? oneByte : bytes).arg(size);
        return kilobytes.arg(vb::Format(double((size + 1023) / 1024), QStringLiteral("#,##0")));
    };
}

QString fileTimeText(const QDateTime& time)
{
    const QString format = gCommon ? gCommon->GetLongDateFormat(-1) + u' ' + gCommon->GetTimeFormat(5)
                                   : QStringLiteral("yyyy/mm/dd hh:nn:ss");
    return vb::Format(vb::Date::fromQDateTime(time), format);
}

// The list of the open folder, which knows whether its current entry was moved by the user (a
// click, a key) or by itself (a focus coming in by Tab, rows coming in as the folder is read).
class FileListView : public QTreeView {
public:
    using QTreeView::QTreeView;
    bool movedByUser() const { return m_userActs > 0; }

protected:
    void mousePressEvent(QMouseEvent* event) override { byUser([&] { QTreeView::mousePressEvent(event); }); }
    void mouseMoveEvent(QMouseEvent* event) override { byUser([&] { QTreeView::mouseMoveEvent(event); }); }
    void mouseReleaseEvent(QMouseEvent* event) override { byUser([&] { QTreeView::mouseReleaseEvent(event); }); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { byUser([&] { QTreeView::mouseDoubleClickEvent(event); }); }
    void keyPressEvent(QKeyEvent* event) override { byUser([&] { QTreeView::keyPressEvent(event); }); }

private:
    template <typename Act>
    void byUser(const Act& act)
    {
        ++m_userActs;
        act();
        --m_userActs;
    }
    int m_userActs = 0;
};

// The message that refuses a name or path typed whose names hold a character no file name holds
// (a line break, another control character); "" when there is none. `path` is what the message
// names.
QString refusedName(const QString& typed, const QString& path)
{
    const QStringList parts = typed.split(u'/');
    const bool refused = std::any_of(parts.begin(), parts.end(), [](const QString& part) { return platform::refusedNameCharacter(part) >= 0; });
    return refused ? GetLangText(kTextNameCharacter).arg(platform::visibleName(path)) : QString();
}

// The message that refuses `path` as a new file or folder when its name is longer than its folder's
// file system takes (`longest` bytes; 0: unknown, the usual bound) or the whole path than the system
// opens; "" when neither is.
QString tooLong(const QString& path, qint64 longest)
{
    const qsizetype most = longest > 0 ? qsizetype(longest) : platform::kUsualLongestName;
    const qsizetype name = platform::fileNameBytes(path.mid(path.lastIndexOf(u'/') + 1)).size();
    if (name > most)
        return GetLangText(kTextNameTooLong).arg(platform::visibleName(path), QString::number(most), QString::number(name));
    const qsizetype whole = platform::fileNameBytes(path).size();
    if (whole > platform::kLongestPath)
        return GetLangText(kTextPathTooLong)
            .arg(platform::visibleName(path), QString::number(platform::kLongestPath), QString::number(whole));
    return QString();
}

QToolButton* dialogToolButton(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    return button;
}

} // namespace

QStringList FilterPatterns(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    if (open < 0 || close < open)
        return {};
    return filter.mid(open + 1, close - open - 1).split(u' ', Qt::SkipEmptyParts);
}

QString FilterExtension(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;)*?]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString WithFilterExtension(const QString& path, const QString& filter)
{
    const QString extension = FilterExtension(filter);
    if (extension.isEmpty() || !suffixOf(path).isEmpty() || path.endsWith(u'.'))
        return path;
    return path + u'.' + extension;
}

FileDialog::FileDialog(Mode mode, QWidget* owner, const QString& title, const QString& filters,
                       const QString& selectedFilter, const QString& folder, const QString& fileName, bool askReplace)
    : QDialog(owner), m_mode(mode), m_askReplace(askReplace), m_folders(std::make_unique<platform::FolderModel>()),
      m_files(std::make_unique<platform::FileListModel>())
{
    buildControls(filters, selectedFilter);
    setTexts(title);
    ApplyFormFont(this);
    takeLook(LoadFileDialogLook());
    startIn(folder);
    if (m_mode == Mode::Save) {
        m_proposedName = fileName;
        proposeName();
    }
    nameEdit->setFocus();
}

FileDialog::~FileDialog() = default;

void FileDialog::takeLook(const FileDialogLook& look)
{
    resize((look.size.isValid() ? look.size : kFirstSize).expandedTo(minimumSizeHint()).boundedTo(ScreenRoom(*this)));
    if (look.columns.size() == 2) {
        fileList->setColumnWidth(platform::FileListModel::SizeColumn, std::max(look.columns[0], 20));
        fileList->setColumnWidth(platform::FileListModel::ModifiedColumn, std::max(look.columns[1], 20));
    }
    if (look.sortColumn >= 0 && look.sortColumn < platform::FileListModel::ColumnCount)
        fileList->sortByColumn(look.sortColumn, look.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (look.split.size() == 2 && look.split[0] > 0 && look.split[1] > 0)
        m_splitter->setSizes(look.split);
}

FileDialogLook FileDialog::look() const
{
    FileDialogLook look;
    look.size = size();
    look.columns = {fileList->columnWidth(platform::FileListModel::SizeColumn),
                    fileList->columnWidth(platform::FileListModel::ModifiedColumn)};
    look.sortColumn = fileList->header()->sortIndicatorSection();
    look.descending = fileList->header()->sortIndicatorOrder() == Qt::DescendingOrder;
    look.split = m_splitter->sizes();
    return look;
}

void FileDialog::proposeName()
{
    nameEdit->setText(m_proposedName);
    const QString extension = suffixOf(m_proposedName);
    nameEdit->setSelection(0, int(m_proposedName.size() - (extension.isEmpty() ? 0 : extension.size() + 1)));
}

void FileDialog::buildControls(const QString& filters, const QString& selectedFilter)
{
    setSizeGripEnabled(true);
    auto* lookInLabel = new QLabel(this);
    lookInLabel->setObjectName(QStringLiteral("lookInLabel"));
    lookIn = new QLineEdit(this);
    lookIn->setReadOnly(true);
    backButton = dialogToolButton(this, QStyle::SP_ArrowBack);
    backButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    upButton = dialogToolButton(this, QStyle::SP_FileDialogToParent);
    upButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    newFolderButton = dialogToolButton(this, QStyle::SP_FileDialogNewFolder);
    auto* top = new QHBoxLayout;
    top->addWidget(lookInLabel);
    top->addWidget(lookIn, 1);
    top->addWidget(backButton);
    top->addWidget(upButton);
    top->addWidget(newFolderButton);
    connect(backButton, &QToolButton::clicked, this, &FileDialog::goBack);
    connect(upButton, &QToolButton::clicked, this, &FileDialog::goUp);
    connect(newFolderButton, &QToolButton::clicked, this, &FileDialog::makeNewFolder);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter = splitter;
    auto* left = new QWidget(splitter);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    driveList = new QComboBox(left);
    FillDriveList(*driveList);
    connect(driveList, &QComboBox::activated, this, [this](int index) {
        ChooseDrive(*driveList, index, m_folder, [this](const QString& root) { return openFolder(root); });
    });
    folderTree = new QTreeView(left);
    folderTree->setModel(m_folders.get());
    folderTree->setRootIndex(QModelIndex());
    folderTree->setHeaderHidden(true);
    // Every name shows from its start: the tree never scrolls sideways, a name longer than the
    // room ends in "..." and shows whole in its tip (the tree is widened at the split).
    folderTree->header()->setStretchLastSection(true);
    folderTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    folderTree->setTextElideMode(Qt::ElideRight);
    folderTree->installEventFilter(this);
    folderTree->viewport()->installEventFilter(this);
    connect(folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        const QString path = m_folders->filePath(index);
        if (m_revealing || path.isEmpty() || path == m_folder)
            return;
        // A folder that does not open leaves the tree showing the open one again.
        if (!chooseFolder(path))
            QTimer::singleShot(0, this, [this] { revealFolder(); });
    });
    // The tree opens down to the open folder as the folders on the way are read.
    connect(m_folders.get(), &platform::FolderModel::directoryLoaded, this, [this](const QString& loaded) {
        if (m_folder == loaded || m_folder.startsWith(loaded.endsWith(u'/') ? loaded : loaded + u'/'))
            revealFolder();
    });
    leftColumn->addWidget(driveList);
    leftColumn->addWidget(folderTree, 1);

    auto* right = new QWidget(splitter);
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    fileList = new FileListView(right);
    fileList->setModel(m_files.get());
    fileList->setRootIsDecorated(false);
    fileList->setItemsExpandable(false);
    fileList->setUniformRowHeights(true);
    fileList->setAllColumnsShowFocus(true);
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList->setSortingEnabled(true);
    fileList->sortByColumn(platform::FileListModel::NameColumn, Qt::AscendingOrder);
    // The names take the room the sizes and dates leave.
    fileList->header()->setStretchLastSection(false);
    fileList->header()->setSectionResizeMode(platform::FileListModel::NameColumn, QHeaderView::Stretch);
    fileList->setColumnWidth(platform::FileListModel::SizeColumn, kSizeColumnWidth);
    fileList->setColumnWidth(platform::FileListModel::ModifiedColumn, kModifiedColumnWidth);
    fileList->installEventFilter(this);
    connect(fileList, &QTreeView::doubleClicked, this, &FileDialog::entryActivated);
    // The name field follows the list only where the user moves in it.
    connect(fileList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (static_cast<FileListView*>(fileList)->movedByUser())
            entryChosen(index);
    });
    m_files->setSizeText(fileSizeText());
    m_files->setTimeText(fileTimeText);
    m_files->setFilesShown(m_mode != Mode::Folder);
    status = new QLabel(right);
    // A notice naming a long path takes lines of its own rather than going out of sight.
    status->setWordWrap(true);
    rightColumn->addWidget(fileList, 1);
    rightColumn->addWidget(status);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 550});
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(kFolderStatusInterval);
    connect(m_statusTimer, &QTimer::timeout, this, &FileDialog::updateStatus);
    connect(m_files.get(), &platform::FileListModel::folderLoaded, this, [this](const QString& loaded) {
        // The tree learns the folder's folders from the list, without another reading.
        m_folders->setFoldersOf(loaded, m_files->folderNames());
        updateStatus();
    });
    connect(m_files.get(), &platform::FileListModel::folderLoaded, this, &FileDialog::folderListed);
    for (const auto moved : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_files.get(), moved, this, &FileDialog::placeRenameEditor, Qt::QueuedConnection);
    connect(m_files.get(), &QAbstractItemModel::layoutChanged, this, &FileDialog::placeRenameEditor, Qt::QueuedConnection);
    connect(m_files.get(), &QAbstractItemModel::modelReset, this, &FileDialog::placeRenameEditor, Qt::QueuedConnection);
    connect(fileList->verticalScrollBar(), &QScrollBar::valueChanged, this, &FileDialog::placeRenameEditor);
    connect(m_files.get(), &platform::FileListModel::folderGone, this, &FileDialog::folderWentAway);

    auto* nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("fileNameEdit"));
    m_completer = std::make_unique<FileNameCompleter>(*nameEdit, *m_files);
    m_completer->setFilesShown(m_mode != Mode::Folder);
    // An offer taken names its entry as a choice in the list does, by its own bytes.
    connect(m_completer.get(), qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        m_picked.shown = m_completer->pathFromIndex(index);
        m_picked.path = index.data(platform::FileListModel::FilePathRole).toString();
    });
    auto* typeLabel = new QLabel(this);
    typeLabel->setObjectName(QStringLiteral("fileTypeLabel"));
    typeList = new QComboBox(this);
    typeList->addItems(filters.split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    if (const int shown = typeList->findText(selectedFilter); shown >= 0)
        typeList->setCurrentIndex(shown);
    m_lastFilter = typeList->currentText();
    m_files->setNameFilters(FilterPatterns(m_lastFilter));
    m_completer->setNameFilters(FilterPatterns(m_lastFilter));
    connect(typeList, &QComboBox::activated, this, &FileDialog::typeChosen);
    acceptButton = new QPushButton(this);
    acceptButton->setDefault(true);
    cancelButton = new QPushButton(this);
    connect(acceptButton, &QPushButton::clicked, this, &FileDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &FileDialog::reject);
    if (m_mode != Mode::Folder) {
        connect(nameEdit, &QLineEdit::textChanged, this,
                [this](const QString& text) { acceptButton->setEnabled(!text.trimmed().isEmpty()); });
        acceptButton->setEnabled(false);
    }
    auto* bottom = new QGridLayout;
    bottom->addWidget(nameLabel, 0, 0);
    bottom->addWidget(nameEdit, 0, 1);
    bottom->addWidget(acceptButton, 0, 2);
    bottom->addWidget(typeLabel, 1, 0);
    bottom->addWidget(typeList, 1, 1);
    bottom->addWidget(cancelButton, 1, 2);
    bottom->setColumnStretch(1, 1);
    // A folder choice has no types.
    typeLabel->setVisible(m_mode != Mode::Folder);
    typeList->setVisible(m_mode != Mode::Folder);

    auto* whole = new QVBoxLayout(this);
    whole->addLayout(top);
    whole->addWidget(splitter, 1);
    whole->addLayout(bottom);
}

void FileDialog::setTexts(const QString& title)
{
    const int defaultTitle = m_mode == Mode::Save ? 950 : m_mode == Mode::Open ? 951 : 952;
    m_title = title.isEmpty() ? GetLangText(defaultTitle) : title;
    setWindowTitle(m_title);
    findChild<QLabel*>(QStringLiteral("lookInLabel"))->setText(GetLangText(955));
    findChild<QLabel*>(QStringLiteral("fileNameLabel"))->setText(GetLangText(m_mode == Mode::Folder ? 957 : 956));
    findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->setText(GetLangText(958));
    backButton->setToolTip(GetLangText(959));
    upButton->setToolTip(GetLangText(960));
    newFolderButton->setToolTip(GetLangText(981));
    acceptButton->setText(GetLangText(m_mode == Mode::Save ? 953 : m_mode == Mode::Open ? 951 : 954));
    cancelButton->setText(GetLangText(47));
    m_files->setHeaderTexts({GetLangText(961), GetLangText(149), GetLangText(962)});
}

QString FileDialog::selectedFilter() const
{
    return typeList->currentText();
}

void FileDialog::startIn(const QString& folder)
{
    const QString program = library_detail::programFolder();
    QString start = folder.isEmpty() ? program : folder;
    if (!start.startsWith(u'/'))
        start = library_detail::joinPath(program, start);
    // A folder that is gone gives way to the nearest one above it; one whose drive does not answer
    // (known at once when asked again) to the data folder, else the program folder, with a word.
    for (QString candidate = QDir::cleanPath(start);; candidate = folderAbove(candidate)) {
        if (openFolder(candidate))
            return;
        if (candidate == u"/")
            break;
        if (AskFolder(candidate) == FolderState::NotAnswering) {
            SayDriveDoesNotAnswer(candidate);
            break;
        }
    }
    const QString data = LoadDataFolder();
    if ((data.isEmpty() || !openFolder(data)) && !openFolder(program))
        openFolder(QStringLiteral("/"));
}

bool FileDialog::openFolder(const QString& folder, bool remember)
{
    const QString clean = QDir::cleanPath(folder);
    if (!clean.startsWith(u'/') || AskFolder(clean, true) != FolderState::Opens)
        return false;
    // A new folder's name being given is taken as it stands; the tree learns of it.
    if (m_renameEditor)
        endRenameEditor(true);
    if (m_renameEditor) {
        // Refused: the folder keeps the name it was made with.
        m_renameEditor->removeEventFilter(this);
        m_renameEditor->deleteLater();
        m_renameEditor = nullptr;
    }
    if (!m_renaming.isEmpty())
        finishRename(m_renaming);
    m_chooseWhenListed.clear();
    if (remember && !m_folder.isEmpty() && clean != m_folder)
        m_back << m_folder;
    m_folder = clean;
    m_notice.clear();
    m_picked = {};
    lookIn->setText(platform::shownName(clean));
    m_driveOfFolder.reset();
    m_files->setFolder(clean);
    status->clear();
    m_statusTimer->start();
    {
        const QSignalBlocker block(driveList);
        ShowDriveOf(*driveList, clean);
    }
    backButton->setEnabled(!m_back.isEmpty());
    upButton->setEnabled(clean != u"/");
    revealFolder();
    return true;
}

bool FileDialog::chooseFolder(const QString& folder, bool remember)
{
    return OpenChosenFolder(folder, [this, remember](const QString& chosen) { return openFolder(chosen, remember); });
}

void FileDialog::goBack()
{
    if (m_back.isEmpty())
        return;
    if (chooseFolder(m_back.last(), false)) {
        m_back.removeLast();
        backButton->setEnabled(!m_back.isEmpty());
    }
}

void FileDialog::goUp()
{
    if (m_folder != u"/")
        chooseFolder(folderAbove(m_folder));
}

void FileDialog::makeNewFolder()
{
    const QString name = GetLangText(kTextNewFolder);
    const platform::DriveChange made = platform::makeNewFolder(m_folder, name, kFolderOpenBound);
    if (!made.answered) {
        SayDriveDoesNotAnswer(m_folder);
        return;
    }
    const QString path = library_detail::joinPath(m_folder, made.error == 0 ? made.name : name);
    if (made.error != 0) {
        ShowMessage(2, GetLangText(965).arg(platform::shownName(path)) + u'\n' + QString::fromLocal8Bit(std::strerror(made.error)),
                    QString());
        return;
    }
    // The list shows it once it is read again, its name open to be changed.
    m_renaming = made.name;
    m_files->setFolder(m_folder);
}

void FileDialog::folderListed()
{
    if (!m_renaming.isEmpty()) {
        renameWhenListed();
    } else if (!m_chooseWhenListed.isEmpty()) {
        if (const int row = m_files->rowOf(m_chooseWhenListed); row >= 0)
            fileList->setCurrentIndex(m_files->index(row, platform::FileListModel::NameColumn));
        m_chooseWhenListed.clear();
    }
}

void FileDialog::renameWhenListed()
{
    if (m_renaming.isEmpty() || m_renameEditor)
        return;
    const int row = m_files->rowOf(m_renaming);
    if (row < 0) {
        finishRename(m_renaming);
        return;
    }
    const QModelIndex index = m_files->index(row, platform::FileListModel::NameColumn);
    fileList->setCurrentIndex(index);
    fileList->scrollTo(index);
    m_renameEditor = new QLineEdit(fileList->viewport());
    m_renameEditor->setObjectName(QStringLiteral("renameEditor"));
    m_renameEditor->setText(m_editedName.isEmpty() ? platform::shownName(m_renaming) : m_editedName);
    m_editedName.clear();
    placeRenameEditor();
    m_renameEditor->selectAll();
    m_renameEditor->installEventFilter(this);
    m_renameEditor->show();
    m_renameEditor->setFocus();
}

void FileDialog::placeRenameEditor()
{
    // Over the new folder's name, beside its icon, wherever its row is now: the list may have been
    // read again meanwhile (another program changed the folder) or scrolled. While the row is not
    // listed (a reading under way) the editor stays where it was, keeping its focus.
    if (!m_renameEditor)
        return;
    const int row = m_files->rowOf(m_renaming);
    if (row < 0)
        return;
    QRect place = fileList->visualRect(m_files->index(row, platform::FileListModel::NameColumn));
    const int icon = fileList->iconSize().isValid() ? fileList->iconSize().width() : fileList->style()->pixelMetric(QStyle::PM_SmallIconSize);
    place.setLeft(place.left() + icon + 4);
    m_renameEditor->setGeometry(place);
}

void FileDialog::endRenameEditor(bool take)
{
    if (!m_renameEditor)
        return;
    QLineEdit* editor = m_renameEditor;
    m_renameEditor = nullptr;
    const QString typed = editor->text().trimmed();
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
    const QString from = m_renaming;
    if (!take || typed.isEmpty() || typed == platform::shownName(from)) {
        finishRename(from);
        return;
    }
    const QString to = library_detail::joinPath(m_folder, typed);
    // Refused: the editor opens again with what the user typed.
    const auto refuse = [this, &typed](const QString& message) {
        ShowMessage(2, message, QString());
        m_editedName = typed;
        renameWhenListed();
    };
    // One name: no "/" in it either.
    if (platform::refusedNameCharacter(typed) >= 0 || typed == u"." || typed == u"..")
        return refuse(GetLangText(kTextNameCharacter).arg(platform::visibleName(to)));
    // Its folder's file system says how long a name may be.
    const platform::FolderAnswer folder = platform::askFolder(m_folder, kFolderOpenBound);
    if (!folder.answered) {
        SayDriveDoesNotAnswer(to);
        finishRename(from);
        return;
    }
    if (const QString refusal = tooLong(to, folder.longestName); !refusal.isEmpty())
        return refuse(refusal);
    const platform::DriveChange renamed = platform::renameEntry(library_detail::joinPath(m_folder, from), to, kFolderOpenBound);
    if (!renamed.answered) {
        SayDriveDoesNotAnswer(to);
        finishRename(from);
        return;
    }
    if (renamed.error == EEXIST || renamed.error == ENOTEMPTY)
        return refuse(GetLangText(kTextNameTaken).arg(platform::visibleName(to)));
    if (renamed.error != 0)
        return refuse(GetLangText(kTextNotRenamed).arg(platform::visibleName(to)) + u'\n' +
                      QString::fromLocal8Bit(std::strerror(renamed.error)));
    finishRename(typed);
}

void FileDialog::finishRename(const QString& name)
{
    m_renaming.clear();
    // The tree learns of the folder without a look; the list shows it chosen.
    m_folders->index(library_detail::joinPath(m_folder, name));
    const int row = m_files->rowOf(name);
    if (row >= 0 && !m_files->reading()) {
        fileList->setCurrentIndex(m_files->index(row, platform::FileListModel::NameColumn));
    } else {
        m_chooseWhenListed = name;
        m_files->setFolder(m_folder);
    }
    fileList->setFocus();
}

void FileDialog::revealFolder()
{
    const QModelIndex index = m_folders->index(m_folder);
    if (!index.isValid())
        return;
    m_revealing = true;
    folderTree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    folderTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_revealing = false;
}

void FileDialog::folderWentAway(QString gone)
{
    if (gone != m_folder)
        return;
    // The nearest folder above it that is there, where the dialog would start; Back does not lead
    // to it again. The user is told where the list went.
    startIn(folderAbove(gone));
    m_back.removeAll(gone);
    backButton->setEnabled(!m_back.isEmpty());
    m_notice = GetLangText(999).arg(platform::visibleName(gone));
    updateStatus();
}

void FileDialog::updateStatus()
{
    if (!m_files->reading()) {
        m_statusTimer->stop();
        m_driveOfFolder.reset();
        status->setText(m_notice);
        return;
    }
    // A folder still being read: its drive is asked, without waiting, whether it answers.
    if (!m_driveOfFolder)
        m_driveOfFolder = std::make_unique<platform::DriveQuestion>(m_folder);
    const bool silent = m_driveOfFolder->state(kFolderOpenBound) == platform::DriveQuestion::State::NotAnswering;
    status->setText(GetLangText(silent ? 994 : 966));
}

void FileDialog::typeChosen(int index)
{
    const QString filter = typeList->itemText(index);
    m_files->setNameFilters(FilterPatterns(filter));
    m_completer->setNameFilters(FilterPatterns(filter));
    // A name of the type shown before takes the new type's extension.
    const QString name = nameEdit->text();
    const QString suffix = suffixOf(name);
    const QString extension = FilterExtension(filter);
    if (m_mode == Mode::Save && !suffix.isEmpty() && !extension.isEmpty() &&
        FilterPatterns(m_lastFilter).contains(QStringLiteral("*.") + suffix, Qt::CaseInsensitive))
        nameEdit->setText(name.left(name.size() - suffix.size()) + extension);
    // The name proposed when the user moves to another folder too.
    const QString proposedSuffix = suffixOf(m_proposedName);
    if (!proposedSuffix.isEmpty() && !extension.isEmpty() &&
        FilterPatterns(m_lastFilter).contains(QStringLiteral("*.") + proposedSuffix, Qt::CaseInsensitive))
        m_proposedName = m_proposedName.left(m_proposedName.size() - proposedSuffix.size()) + extension;
    m_lastFilter = filter;
}

void FileDialog::entryChosen(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // A file names the file to open or save; in a folder choice, a folder names the folder.
    if (m_files->isFolder(index) == (m_mode == Mode::Folder))
        nameEdit->setText(pick(index));
}

QString FileDialog::pick(const QModelIndex& index)
{
    m_picked.shown = index.siblingAtColumn(platform::FileListModel::NameColumn).data().toString();
    m_picked.path = m_files->filePath(index);
    if (m_mode == Mode::Save && !m_files->isFolder(index))
        m_proposedName = m_picked.shown;
    return m_picked.shown;
}

void FileDialog::entryActivated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    if (m_files->isFolder(index)) {
        if (chooseFolder(m_files->filePath(index)) && m_mode != Mode::Save)
            nameEdit->clear();
        return;
    }
    nameEdit->setText(pick(index));
    accept();
}

QString FileDialog::pathOf(const QString& typed) const
{
    // The entry chosen in the list, by its name as the drive holds it (which its name as shown may
    // not give back).
    if (!m_picked.path.isEmpty() && typed == m_picked.shown)
        return m_picked.path;
    return PathTyped(typed, m_folder);
}

void FileDialog::accept()
{
    if (m_mode == Mode::Folder ? acceptFolder(nameEdit->text()) : acceptFile(nameEdit->text()))
        QDialog::accept();
}

bool FileDialog::acceptFolder(const QString& typed)
{
    const QString path = typed.trimmed().isEmpty() ? m_folder : pathOf(typed);
    const platform::FolderAnswer answer = platform::askFolder(path, kFolderOpenBound);
    if (!answer.answered) {
        SayDriveDoesNotAnswer(path);
        return false;
    }
    if (!answer.isFolder) {
        ShowMessage(2, GetLangText(964).arg(path), QString());
        return false;
    }
    m_chosen = path;
    return true;
}

bool FileDialog::acceptFile(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return false;
    // Patterns typed in the name field show the files they match.
    if (typed.contains(u'*') || typed.contains(u'?')) {
        m_files->setNameFilters(typed.split(u' ', Qt::SkipEmptyParts));
        return false;
    }
    QString path = pathOf(typed);
    // A name no file can have is refused before any drive is asked (a name chosen in the list is
    // the drive's own).
    if (const QString refusal = path == m_picked.path ? QString() : refusedName(typed, path); !refusal.isEmpty()) {
        ShowMessage(2, refusal, QString());
        return false;
    }
    platform::FolderAnswer answer = platform::askFolder(path, kFolderOpenBound);
    if (answer.answered && !answer.exists && m_mode == Mode::Save && WithFilterExtension(path, selectedFilter()) != path) {
        path = WithFilterExtension(path, selectedFilter());
        answer = platform::askFolder(path, kFolderOpenBound);
    }
    if (!answer.answered) {
        SayDriveDoesNotAnswer(path);
        return false;
    }
    if (answer.isFolder) {
        // A save keeps proposing its name in the folder opened.
        if (chooseFolder(path)) {
            if (m_mode == Mode::Save)
                proposeName();
            else
                nameEdit->clear();
        }
        return false;
    }
    // A device, a pipe or a socket is never written or read as a file, nor offered to be replaced.
    if (answer.exists && !answer.isFile) {
        ShowMessage(2, GetLangText(kTextNoFile).arg(platform::visibleName(path)), QString());
        return false;
    }
    if (m_mode == Mode::Open) {
        if (!answer.exists) {
            ShowMessage(2, GetLangText(963).arg(path), QString());
            return false;
        }
    } else if (!answer.exists) {
        // A new file goes into a folder that is there.
        const QString folder = folderAbove(path);
        const platform::FolderAnswer above = platform::askFolder(folder, kFolderOpenBound);
        if (!above.answered) {
            SayDriveDoesNotAnswer(path);
            return false;
        }
        if (!above.isFolder) {
            ShowMessage(2, GetLangText(964).arg(folder), QString());
            return false;
        }
        if (const QString refusal = tooLong(path, above.longestName); !refusal.isEmpty()) {
            ShowMessage(2, refusal, QString());
            return false;
        }
    } else if (m_askReplace && ShowMessage(1, GetLangText(702).arg(path), QString()) != vbYes) {
        return false;
    }
    m_chosen = path;
    return true;
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The new folder's name: Return takes it, Escape keeps the name it was made with, and so does
    // leaving it (what it holds then is taken).
    if (m_renameEditor && watched == m_renameEditor) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                endRenameEditor(key != Qt::Key_Escape);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            QTimer::singleShot(0, this, [this, editor = QPointer<QLineEdit>(m_renameEditor)] {
                if (editor && editor == m_renameEditor)
                    endRenameEditor(true);
            });
        }
        return QDialog::eventFilter(watched, event);
    }
    // A folder's name cut at the tree's edge shows whole in its tip.
    if (event->type() == QEvent::ToolTip && watched == folderTree->viewport()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = folderTree->indexAt(help->pos());
        const QString name = index.data().toString();
        const int room = folderTree->visualRect(index).width() - folderTree->iconSize().width() - 8;
        if (index.isValid() && folderTree->fontMetrics().horizontalAdvance(name) > room)
            QToolTip::showText(help->globalPos(), name, folderTree->viewport(), folderTree->visualRect(index));
        else
            QToolTip::hideText();
        return true;
    }
    if (event->type() == QEvent::KeyPress && (watched == fileList || watched == folderTree)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Return acts on the list's entry; in the tree the folder is open already. Neither
        // reaches the dialog's accept button.
        if (enter) {
            if (watched == fileList)
                entryActivated(fileList->currentIndex());
            return true;
        }
        if (key->key() == Qt::Key_Backspace && watched == fileList) {
            goUp();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FileDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The tree has its size now: the open folder in the middle of it.
    QTimer::singleShot(0, this, [this] { revealFolder(); });
}

void FileDialog::done(int result)
{
    m_statusTimer->stop();
    SaveFileDialogLook(look());
    QDialog::done(result);
}
