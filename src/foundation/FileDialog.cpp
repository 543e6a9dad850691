#include "foundation/FileDialog.h"

#include "foundation/DialogFit.h"
#include "foundation/DriveList.h"
#include "foundation/FileNameCompleter.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsCommon.h"
#include "foundation/clsLibraryDetail.h"
#include "platform/files/Drives.h"
#include "platform/files/FileListModel.h"
#include "platform/files/FolderModel.h"
#include "platform/vbrt/Vbrt.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// How often the word under the list is looked at while its folder is read.
constexpr int kFolderStatusInterval = 250;

// The size the user left the dialog at, for the next one of this run.
QSize& keptDialogSize()
{
    static QSize size;
    return size;
}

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

QString fileSizeText(qint64 bytes)
{
    return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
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
    const QSize room = ScreenRoom(*this);
    resize((keptDialogSize().isValid() ? keptDialogSize() : QSize(780, 470)).boundedTo(room));
    startIn(folder);
    if (m_mode == Mode::Save) {
        nameEdit->setText(fileName);
        const QString extension = suffixOf(fileName);
        nameEdit->setSelection(0, int(fileName.size() - (extension.isEmpty() ? 0 : extension.size() + 1)));
    }
    nameEdit->setFocus();
}

FileDialog::~FileDialog() = default;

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
    // Long folder names are shown whole: the tree scrolls sideways rather than cutting them.
    folderTree->header()->setStretchLastSection(false);
    folderTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    folderTree->installEventFilter(this);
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
    fileList->setColumnWidth(platform::FileListModel::SizeColumn, 80);
    fileList->setColumnWidth(platform::FileListModel::ModifiedColumn, 150);
    fileList->installEventFilter(this);
    connect(fileList, &QTreeView::doubleClicked, this, &FileDialog::entryActivated);
    // The name field follows the list only where the user moves in it.
    connect(fileList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (static_cast<FileListView*>(fileList)->movedByUser())
            entryChosen(index);
    });
    m_files->setSizeText(fileSizeText);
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
    connect(m_files.get(), &platform::FileListModel::folderGone, this, &FileDialog::folderWentAway);

    auto* nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("fileNameEdit"));
    m_completer = std::make_unique<FileNameCompleter>(*nameEdit, *m_files);
    m_completer->setFilesShown(m_mode != Mode::Folder);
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
    // (known at once when asked again) to the program folder.
    for (QString candidate = QDir::cleanPath(start);; candidate = folderAbove(candidate)) {
        if (openFolder(candidate))
            return;
        if (candidate == u"/" || AskFolder(candidate) == FolderState::NotAnswering)
            break;
    }
    if (!openFolder(program))
        openFolder(QStringLiteral("/"));
}

bool FileDialog::openFolder(const QString& folder, bool remember)
{
    const QString clean = QDir::cleanPath(folder);
    if (!clean.startsWith(u'/') || AskFolder(clean, true) != FolderState::Opens)
        return false;
    if (remember && !m_folder.isEmpty() && clean != m_folder)
        m_back << m_folder;
    m_folder = clean;
    m_notice.clear();
    lookIn->setText(clean);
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
    bool ok = false;
    const QString name = QInputDialog::getText(this, GetLangText(981), GetLangText(984), QLineEdit::Normal,
                                               GetLangText(981), &ok)
                             .trimmed();
    if (!ok || name.isEmpty())
        return;
    const QString path = library_detail::joinPath(m_folder, name);
    if (name.contains(u'/') || name == u"." || name == u"..") {
        ShowMessage(2, GetLangText(965).arg(path), QString());
        return;
    }
    const platform::FolderMade made = platform::makeFolder(path, kFolderOpenBound);
    if (!made.answered) {
        SayDriveDoesNotAnswer(path);
        return;
    }
    if (made.error != 0) {
        ShowMessage(2, GetLangText(965).arg(path) + u'\n' + QString::fromLocal8Bit(std::strerror(made.error)), QString());
        return;
    }
    // The tree learns of it without a look; the new folder opens.
    m_folders->index(path);
    chooseFolder(path);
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
    // Sideways the folder's name is shown from its start, with the branch before it.
    QScrollBar* sideways = folderTree->horizontalScrollBar();
    sideways->setValue(std::max(0, sideways->value() + folderTree->visualRect(index).left() - 2 * folderTree->indentation()));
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
    m_notice = GetLangText(999).arg(gone);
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
    m_lastFilter = filter;
}

void FileDialog::entryChosen(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // A file names the file to open or save; in a folder choice, a folder names the folder.
    if (m_files->isFolder(index) == (m_mode == Mode::Folder))
        nameEdit->setText(index.siblingAtColumn(platform::FileListModel::NameColumn).data().toString());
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
    nameEdit->setText(index.siblingAtColumn(platform::FileListModel::NameColumn).data().toString());
    accept();
}

QString FileDialog::pathOf(const QString& typed) const
{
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
        if (chooseFolder(path))
            nameEdit->clear();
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
    } else if (m_askReplace && ShowMessage(1, GetLangText(702).arg(path), QString()) != vbYes) {
        return false;
    }
    m_chosen = path;
    return true;
}

bool FileDialog::eventFilter(QObject* watched, QEvent* event)
{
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
    keptDialogSize() = size();
    QDialog::done(result);
}
