/*
 * Builds and runs the modal dialog in which a user gathers data files for one trend-window slot.
 * The drive box and folder tree feed setDirPath, which relists the folder for the chosen file
 * type; highlighted rows then pass CheckCandidateFile into m_set, the selection that the two lower
 * lists mirror. A non-empty selection holds one type, and choosing another type empties it.
 * Registering sorts the files by start, rereads their headers and asks about very large sets.
 * SelectFilesForSlot wraps all this and hands back the chosen set, or nothing.
 */
#include "workspace/dlgSelect.h"
#include "datafiles/TrendSlot.h"

#include "workspace/OpenFileSet.h"
#include "workspace/SettingsFiles.h"
#include "workspace/UnreadableFiles.h"
#include "datafiles/DataFileHeader.h"
#include "datafiles/FileKind.h"
#include "datafiles/Sec2000.h"
#include "foundation/DriveList.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "foundation/clsLibrary.h"
#include "platform/screen/Twips.h"
#include "platform/vbrt/Vbrt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>

using datafiles::FileExtension;
using platform::pixelsToTwips;
using platform::twipsRect;

namespace {

// Layout of the dialog, in twips.
constexpr int kClientWidth = 10335;
constexpr int kClientHeight = 7260;
constexpr int kFrame2Left = 8520;
constexpr int kSplitWidth = 75;
constexpr int kSplitMin = 795;
constexpr int kSplitMinToTypes = 1500;
constexpr int kSplitDefault = 3600; // the folder tree about as wide as the file list
constexpr int kListTop = 60;
constexpr int kListHeight = 2835;
constexpr int kFrame1Top = 4020;
constexpr int kFrameGap = 60;

// Where the user left the splitter, for the next dialog of this run.
int& keptSplit()
{
    // One value shared by every dialog of the process; the constructor reads it and moveSplitter
    // writes it, so it lasts until the program ends or forgetSplitter resets it.
    static int split = kSplitDefault;
    return split;
}

// Column indexes of the three lists.
enum FolderColumn { kFName, kFSize, kFDate, kFSizeKey, kFDateKey, kFolderColumns };
enum SelectedColumn { kSName, kSSize, kSStart, kSPath, kSStartSec, kSInterval, kSMsec, kSelectedColumns };
enum MessageColumn { kMName, kMSize, kMDate, kMPath, kMessageColumns };

// Numeric sort keys of columns whose text does not sort (sizes, dates).
constexpr int kSortKeyRole = Qt::UserRole + 1;

// A row that compares by the number under kSortKeyRole when both rows carry one in the sorted
// column, and by text otherwise. Without the number "10 KB" would sort before "9 KB", since text
// compares character by character.
class ListItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        // The column comes from the tree's current sort column, so it is right only while the
        // header's indicator stands on the column being sorted; sortItems puts it there, and
        // keepSorted moves it back afterwards.
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QVariant a = data(c, kSortKeyRole);
        const QVariant b = other.data(c, kSortKeyRole);
        if (a.isValid() && b.isValid())
            return a.toLongLong() < b.toLongLong();
        return text(c) < other.text(c);
    }
};

// These codes serve as button ids, as keys of Option1 and as the values m_shownType takes. The
// codes 0 to 6 also index the captions and set each button's row, so they must stay consecutive.
constexpr int16_t kOptionTypes[] = {0, 1, 2, 3, 4, 5, 6, 34};

// Applying it twice changes nothing: "/data" becomes "/data/", and "/data/" stays. An empty folder
// becomes the root "/".
QString withSlash(QString folder)
{
    folder = folder.trimmed();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// Without a slash lastIndexOf gives -1, so mid starts at 0 and the whole text is the name.
QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The listing pattern of a type; "" lists nothing.
QString patternOf(int16_t type)
{
    // In mode 34 only types 1 and 34 have a pattern; any other type yields the empty string, which
    // ListFolderFiles takes as nothing to list.
    if (datafiles::CurrentOperationMode() == 34) {
        if (type == 1)
            return QStringLiteral("*.qvb");
        if (type == 34)
            return QStringLiteral("*.p8f");
        return {};
    }
    switch (type) {
    case 1: return QStringLiteral("*.qvb");
    case 2: return QStringLiteral("*.dnf");
    // Type 3 lists every file because its data files and its MSG message files are picked from the
    // same list; AddOneFile tells them apart by extension.
    case 3: return QStringLiteral("*");
    case 4: return QStringLiteral("*.y7f");
    case 5: return QStringLiteral("*.csv");
    case 6: return QStringLiteral("*.wzm");
    default: return QStringLiteral("*.qvf");
    }
}

} // namespace

// The order of the steps matters. The slot and the splitter position are set first because
// buildControls ends in a layout that reads the position, and the controls must exist before
// RestoreSelection fills them. The file type counts only when files are passed; with an empty list
// the dialog starts without a type.
dlgSelect::dlgSelect(int16_t slot, const QStringList& files, DataFileType fileType, QWidget* parent)
    : ShellDialog(2004, parent)
{
    m_slot = slot;
    m_splitLeft = keptSplit();
    buildControls();
    m_savedDrive = Drive1->currentData().toString();
    RestoreSelection(files, files.isEmpty() ? DataFileType::None : fileType);
    SetCaptions();
    btnUnSelect->setEnabled(false);
    SetStartColumnHeader();
    ListFolderFiles();
    if (datafiles::CurrentOperationMode() == 34) {
        for (int16_t k = 0; k <= 6; ++k)
            Option1[k]->hide();
        Option1[1]->show();
        Option1[34]->show();
        Option1[1]->setGeometry(twipsRect(120, 280, 1455, 300));
        Option1[34]->setGeometry(twipsRect(120, 640, 1455, 300));
        m_typesHeight = 1200;
        layoutControls();
        QString caption;
        bool found = false;
        // The caption is optional: an error while reading it counts as not found, so the dialog
        // still opens, with the button keeping its "P8F" text and the type shown staying as it
        // was.
        try {
            found = gLib().getFileParam(QStringLiteral("dlgSelect"), QStringLiteral("Option1(34)"), caption);
        } catch (const vb::Error&) {
            found = false;
        }
        if (found && !caption.isEmpty()) {
            Option1[34]->setText(caption);
            optionClick(34);
        }
    } else {
        Option1[34]->hide();
    }
    finishLoad();
}

// Creates the controls and their connections but leaves positions to layoutControls, which the
// closing ShowMessageFrame call runs for the first time with all three lists in place.
void dlgSelect::buildControls()
{
    // Resizable; never smaller than its first size.
    resize(twipsRect(0, 0, kClientWidth, kClientHeight).size());
    setMinimumSize(size());
    setSizeGripEnabled(true);

    Drive1 = new QComboBox(this);
    FillDriveList(*Drive1);
    connect(Drive1, &QComboBox::activated, this, [this](int index) { driveChange(Drive1->itemData(index).toString()); });
    Dir1 = new QTreeView(this);
    Dir1->setModel(&m_dirModel);
    Dir1->setRootIndex(m_dirModel.index(QStringLiteral("/")));
    for (int c = 1; c < m_dirModel.columnCount(); ++c)
        Dir1->hideColumn(c);
    Dir1->setHeaderHidden(true);
    // Long folder names are shown whole: the tree scrolls sideways rather than cutting them.
    Dir1->header()->setStretchLastSection(false);
    // The column takes the width of its contents. With the last section stretched, which the line
    // before turns off, it would be fitted to the view instead and there would be nothing to
    // scroll.
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The folders load in the background: once the folders on the way to the current one are
    // there, the tree opens down to it.
    // Until the user scrolls the tree, it keeps the current folder in view while folders load and
    // the model sorts them (rows above it come and move).
    m_revealTimer = new QTimer(this);
    // Single shot with interval 0: a burst of inserted rows or layout changes restarts the same
    // timer, so one reveal runs when control is back in the event loop, after the model has
    // finished its change.
    m_revealTimer->setSingleShot(true);
    m_revealTimer->setInterval(0);
    connect(m_revealTimer, &QTimer::timeout, this, [this] { revealCurrentFolder(); });
    const auto follow = [this] {
        if (m_followCurrent)
            m_revealTimer->start();
    };
    // Reacts to the current folder itself and to folders above it. For the current folder
    // "/data/line1", a loaded "/data" matches through "/data/", while "/dat" does not; the root
    // already ends in a slash and gets no second one.
    connect(&m_dirModel, &platform::FolderModel::directoryLoaded, this, [this](const QString& loaded) {
        if (m_dirPath == loaded || m_dirPath.startsWith(loaded.endsWith(u'/') ? loaded : loaded + u'/'))
            m_revealTimer->start();
    });
    connect(&m_dirModel, &QAbstractItemModel::layoutChanged, this, follow);
    connect(&m_dirModel, &QAbstractItemModel::rowsInserted, this, follow);
    // actionTriggered reports the user's work on the scroll bar and not setValue calls, so the
    // scrolling done by revealCurrentFolder does not switch the following off.
    connect(Dir1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_followCurrent = false; });
    Dir1->viewport()->installEventFilter(this);
    // Connected after setModel, because setModel gives the view a new selection model and a
    // connection to the earlier one would be lost. The comparison with m_dirPath stops a loop:
    // setDirPath stores the path first and then makes the folder current through
    // revealCurrentFolder, which lands here again and must do nothing.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        const QString path = m_dirModel.filePath(index);
        if (!path.isEmpty() && path != m_dirPath)
            OpenChosenFolder(path, [this](const QString& folder) { return setDirPath(folder); });
    });

    picSplit = new QWidget(this);
    picSplit->setCursor(Qt::SizeHorCursor);
    picSplit->installEventFilter(this);

    Frame1 = new QGroupBox(this);
    Frame2 = new QGroupBox(this);
    Frame3 = new QGroupBox(this);
    // The index of a list means the same everywhere in the dialog: 0 is the folder's files, 1 the
    // selected files in Frame1, 2 the message files in Frame3.
    const std::array<QWidget*, 3> owners{this, Frame1, Frame3};
    const std::array<int, 3> columns{kFolderColumns, kSelectedColumns, kMessageColumns};
    for (int i = 0; i < 3; ++i) {
        QTreeWidget* list = new QTreeWidget(owners[static_cast<size_t>(i)]);
        list->setColumnCount(columns[static_cast<size_t>(i)]);
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setAllColumnsShowFocus(true);
        // Qt's own sorting stays off, so rows keep the order they were added in until a header is
        // clicked; from then on keepSorted does the sorting.
        list->setSortingEnabled(false);
        // Sections must be clickable for sectionClicked to be emitted. The handler passes section
        // + 1, as headerClicked counts columns from 1.
        list->header()->setSectionsClickable(true);
        list->header()->setSortIndicatorShown(false);
        list->installEventFilter(this);
        connect(list->header(), &QHeaderView::sectionClicked, this,
                [this, i](int section) { headerClicked(i, section + 1); });
        ListView1[static_cast<size_t>(i)] = list;
    }
    // The hidden columns carry values for sorting or for the record of a row; hiding them leaves
    // their indexes valid, so the column enums still apply.
    ListView1[0]->hideColumn(kFSizeKey);
    ListView1[0]->hideColumn(kFDateKey);
    ListView1[1]->hideColumn(kSStartSec);
    ListView1[1]->hideColumn(kSInterval);
    ListView1[1]->hideColumn(kSMsec);
    ListView1[0]->setColumnWidth(kFName, platform::twipsToPixels(2400));
    ListView1[0]->setColumnWidth(kFSize, platform::twipsToPixels(1100));
    for (int i = 1; i <= 2; ++i) {
        ListView1[static_cast<size_t>(i)]->setColumnWidth(0, platform::twipsToPixels(2200));
        ListView1[static_cast<size_t>(i)]->setColumnWidth(1, platform::twipsToPixels(1000));
        ListView1[static_cast<size_t>(i)]->setColumnWidth(2, platform::twipsToPixels(2600));
    }
    Drive1->installEventFilter(this);
    Dir1->installEventFilter(this);

    auto* group = new QButtonGroup(this);
    for (int16_t k : kOptionTypes) {
        auto* option = new QRadioButton(Frame2);
        // Codes 0 to 6 stand 320 twips apart, code 6 at 240 + 320 * 6 = 2160. The same formula
        // would put code 34 at 11120, far below the frame, hence its fixed place.
        option->setGeometry(twipsRect(120, k == 34 ? 2520 : 240 + 320 * k, 1455, 300));
        group->addButton(option, k);
        Option1[k] = option;
        connect(option, &QRadioButton::clicked, this, [this, k] { optionClick(k); });
    }
    Option1[34]->setText(QStringLiteral("P8F"));

    btnSelect = new QPushButton(this);
    btnUnSelect = new QPushButton(this);
    btnRegister = new QPushButton(this);
    btnCancel = new QPushButton(this);
    btnHelp = new QPushButton(QStringLiteral("?"), this);
    btnRegister->setDefault(true);
    btnSelect->installEventFilter(this); // its hint follows its enabled state
    connect(btnSelect, &QPushButton::clicked, this, &dlgSelect::btnSelectClick);
    connect(btnUnSelect, &QPushButton::clicked, this, &dlgSelect::btnUnSelectClick);
    connect(btnRegister, &QPushButton::clicked, this, &dlgSelect::btnRegisterClick);
    connect(btnCancel, &QPushButton::clicked, this, &dlgSelect::btnCancelClick);
    connect(btnHelp, &QPushButton::clicked, this, [this] {
        if (gCommon)
            gCommon->ShowHelp(this);
    });

    ShowMessageFrame(0);
}

// ---- Captions and layout -----------------------------------------------------------------------

void dlgSelect::SetCaptions()
{
    setWindowTitle(GetLangText(217));
    const QString name = GetLangText(218);
    const QString size = GetLangText(219).trimmed();
    // The hidden columns get empty labels so that the number of labels matches the column enums.
    ListView1[0]->setHeaderLabels({name, GetLangText(219), GetLangText(220), QString(), QString()});
    ListView1[1]->setHeaderLabels({name, size, GetLangText(186), GetLangText(221), QString(), QString(), QString()});
    ListView1[2]->setHeaderLabels({name, size, GetLangText(220), GetLangText(221)});
    Frame1->setTitle(GetLangText(222));
    Frame2->setTitle(GetLangText(272));
    Frame3->setTitle(GetLangText(6));
    btnSelect->setText(GetLangText(223));
    btnUnSelect->setText(GetLangText(224));
    btnRegister->setText(GetLangText(227));
    btnCancel->setText(GetLangText(47));
    // The position in this array is the type code, so its order must follow the codes 0 to 6. Code
    // 34 is not covered here and keeps the text given in buildControls until the constructor finds
    // another.
    const char* captions[] = {"QV (QVF)", "QVB", "DN4400", "ZP", "YQ7700", "CSV", "WZM"};
    for (int16_t k = 0; k <= 6; ++k)
        Option1[k]->setText(QString::fromLatin1(captions[k]));
    Option1[3]->setVisible(true);
    // High enough for the buttons of codes 0 to 6, the last of which ends at 2160 + 300 = 2460.
    // The constructor lowers it to 1200 in mode 34, where two buttons remain.
    m_typesHeight = 2520;
    layoutControls();
    updateAddHint();
}

// Takes the type code and shows the message files for type 3 only. The flag must be set before
// layoutControls, which divides the lower half of the dialog by it.
void dlgSelect::ShowMessageFrame(int16_t type)
{
    m_messagesShown = type == 3;
    Frame3->setVisible(m_messagesShown);
    layoutControls();
}

// A disabled button gets one of two hints: 584 when a CSV selection already has its file, 583
// otherwise. The hint depends on the number of files as well as on the enabled state, so
// runListChange calls this too and does not rely on the button's event alone.
void dlgSelect::updateAddHint()
{
    int text = 585; // adds the highlighted files
    if (!btnSelect->isEnabled())
        text = m_shownType == 5 && !m_set.files.isEmpty() ? 584 : 583;
    btnSelect->setToolTip(GetLangText(text));
}

// For the types listed the column is headed by text 186; for CSV, archives and no type it takes
// text 220, the one above the dates of the folder list. It reads m_set.type, so it has to run
// again whenever that type may have changed.
void dlgSelect::SetStartColumnHeader()
{
    const DataFileType t = m_set.type;
    const bool starts = t == DataFileType::QVF || t == DataFileType::DNF || t == DataFileType::ZP ||
                        t == DataFileType::Y7F || t == DataFileType::WZM || t == DataFileType::P8F;
    ListView1[1]->headerItem()->setText(kSStart, GetLangText(starts ? 186 : 220));
}

// Recomputes every position from the twips of the first size plus the growth since then, never
// from the current positions, so repeated calls do not add up rounding errors.
void dlgSelect::layoutControls()
{
    if (!ListView1[2])
        return; // still being built
    const QSize first = twipsRect(0, 0, kClientWidth, kClientHeight).size();
    // Growth is never negative: a dialog that is still smaller than its first size is laid out as
    // if it had that size.
    const int dx = std::max(0, width() - first.width());
    const int dy = std::max(0, height() - first.height());
    // Halving in whole pixels would lose an odd one, so the bottom takes the remainder: 101 extra
    // pixels become 50 above and 51 below.
    const int dyTop = dy / 2;         // to the folders and the folder's files
    const int dyBottom = dy - dyTop;  // to the selected files (and the message files)
    // Left of the file types everything widens in proportion: the splitter keeps its share.
    const double fx = double(platform::twipsToPixels(kFrame2Left) + dx) / platform::twipsToPixels(kFrame2Left);
    // Positions left of the file types scale by fx. If that part grows by half, fx is 1.5 and the
    // splitter at 3600 twips stands where 5400 would have been; kFrame2Left itself lands on its
    // old place plus dx, in line with Frame2.
    const auto left = [&](int twips) { return int(std::lround(platform::twipsToPixels(twips) * fx)); };
    const auto at = [](QWidget* w, int x, int y, int width, int height) { w->setGeometry(x, y, width, height); };
    const auto px = [](int twips) { return platform::twipsToPixels(twips); };

    const int split = left(m_splitLeft);
    const int rightColumn = left(kFrame2Left);
    at(Drive1, px(60), px(60), split - px(60), px(345));
    at(Dir1, px(60), px(480), split - px(60), px(2385) + dyTop);
    at(picSplit, split, px(kListTop), px(kSplitWidth), px(kListHeight) + dyTop);
    const int listLeft = split + px(kSplitWidth);
    at(ListView1[0], listLeft, px(kListTop), rightColumn - listLeft - px(kFrameGap), px(kListHeight) + dyTop);

    // The buttons move with the stretched width but keep their own size.
    const auto button = [&](QPushButton* b, int x, int y, int w, int h) { at(b, left(x), px(y) + dyTop, px(w), px(h)); };
    button(btnSelect, 3600, 3060, 1200, 675);
    button(btnUnSelect, 4980, 3060, 1200, 675);
    button(btnHelp, 6600, 3060, 550, 550);
    at(btnRegister, px(kFrame2Left) + dx, px(120), px(1620), px(550));
    at(btnCancel, px(kFrame2Left) + dx, px(780), px(1620), px(550));
    at(Frame2, px(kFrame2Left) + dx, px(1440), px(1695), px(m_typesHeight));

    // The selected files take the extra height; with the message files shown they share it.
    const int selectedGrowth = m_messagesShown ? dyBottom / 2 : dyBottom;
    // At the first size Frame1 ends at 4020 + 3110 = 7130 twips when alone. With the message files
    // it ends at 5930, Frame3 follows at 5990 and ends at 7205, still within the client height of
    // 7260. The frame and the list in it grow by the same amount, so the margin between them
    // holds.
    const int frame1Height = px(m_messagesShown ? 1910 : 3110) + selectedGrowth;
    at(Frame1, px(60), px(kFrame1Top) + dyTop, px(10035) + dx, frame1Height);
    at(ListView1[1], px(120), px(240), px(9795) + dx, px(m_messagesShown ? 1560 : 2710) + selectedGrowth);
    const int frame3Top = px(kFrame1Top) + dyTop + frame1Height + px(kFrameGap);
    // Frame3 takes what Frame1 left of the growth, not a second half, so an odd pixel is kept: 51
    // is shared as 25 and 26.
    at(Frame3, px(60), frame3Top, px(10035) + dx, px(1215) + dyBottom - selectedGrowth);
    at(ListView1[2], px(120), px(240), px(9795) + dx, px(855) + dyBottom - selectedGrowth);
}

void dlgSelect::resizeEvent(QResizeEvent* event)
{
    ShellDialog::resizeEvent(event);
    layoutControls();
}

// Accepts 795 to 8520 - 1500 = 7020 twips, both ends included, measured at the first size. A
// position outside changes nothing and gives false, so the splitter stays at its last accepted
// place. An accepted one is also kept for the next dialog.
bool dlgSelect::moveSplitter(int left)
{
    if (left < kSplitMin || left > kFrame2Left - kSplitMinToTypes)
        return false;
    m_splitLeft = left;
    keptSplit() = left;
    layoutControls();
    return true;
}

// Resets only the value kept for later dialogs; one that is already open holds its own copy in
// m_splitLeft.
void dlgSelect::forgetSplitter()
{
    keptSplit() = kSplitDefault;
}

// ---- Events ------------------------------------------------------------------------------------

bool dlgSelect::eventFilter(QObject* watched, QEvent* event)
{
    // Press, move and release on the splitter are consumed by returning true. The branches below
    // only take note of an event and let it go on to the base class, so the control still handles
    // it.
    if (watched == picSplit) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: m_dragging = true; return true;
        case QEvent::MouseMove:
            if (m_dragging) {
                // Only now is the event known to be a mouse event.
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // The splitter is kept in twips of the first size: a wider dialog moves it less.
                const double fx = double(width() - platform::twipsToPixels(kClientWidth - kFrame2Left)) /
                                  platform::twipsToPixels(kFrame2Left);
                // The mouse position is relative to the splitter's left edge, which itself moves,
                // so each event adds just the remaining distance. With fx at 1.5, 30 pixels on
                // screen count as 20 of the first size before they become twips. The lower bound
                // of 1.0 matches layoutControls, which never shrinks below the first size.
                moveSplitter(m_splitLeft + pixelsToTwips(static_cast<int>(mouse->position().x() / std::max(fx, 1.0))));
            }
            return true;
        case QEvent::MouseButtonRelease: m_dragging = false; return true;
        default: break;
        }
    } else if (watched == Dir1->viewport() && event->type() == QEvent::Wheel) {
        // Turning the wheel over the tree means the user is looking elsewhere; from here on
        // folders that arrive or get sorted no longer pull the view back. setDirPath turns the
        // following on again.
        m_followCurrent = false;
    } else if (watched == Dir1 && event->type() == QEvent::Resize) {
        // The tree grows with the dialog's opening animation: the current folder is kept in view.
        m_revealTimer->start();
    } else if (watched == btnSelect && event->type() == QEvent::EnabledChange) {
        updateAddHint();
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == Drive1 || watched == Dir1) {
            foldersFocused();
        } else {
            for (int i = 0; i < 3; ++i) {
                if (watched == ListView1[static_cast<size_t>(i)])
                    listFocused(i);
            }
        }
    } else if (event->type() == QEvent::WindowActivate && watched == this) {
        m_lastActive = focusWidget();
    }
    return ShellDialog::eventFilter(watched, event);
}

// With the focus on the drive or the folder tree no file list is in use, so there is nothing to
// add or remove. m_lastActive and m_activeList keep the list used before.
void dlgSelect::foldersFocused()
{
    btnSelect->setEnabled(false);
    btnUnSelect->setEnabled(false);
}

// Sets the add and remove buttons to fit the list that has the focus and notes that list:
// m_lastActive for giving the focus back, m_activeList for choosing which list RemoveSelectedRows
// works on.
void dlgSelect::listFocused(int list)
{
    QTreeWidget* view = ListView1[static_cast<size_t>(list)];
    m_lastActive = view;
    // An empty list leaves both buttons as they are and resets m_activeList to 0, so a later
    // removal addresses the data files rather than the message files.
    if (view->topLevelItemCount() == 0) {
        m_activeList = 0;
        return;
    }
    if (m_shownType != 5) {
        btnSelect->setEnabled(list == 0);
        btnUnSelect->setEnabled(list != 0);
        m_activeList = static_cast<int16_t>(list);
        return;
    }
    // CSV: one file per selection.
    if (list != 0) {
        btnSelect->setEnabled(false);
        btnUnSelect->setEnabled(true);
    } else if (ListView1[1]->topLevelItemCount() > 0) {
        btnSelect->setEnabled(false);
    } else {
        btnSelect->setEnabled(true);
        btnUnSelect->setEnabled(false);
    }
}

// Each click reverses the list's order and then sorts. The folder's size and date columns are
// sorted by their hidden key columns, while the indicator is drawn on the visible column clicked,
// for example size clicked as column 2, sorted by kFSizeKey and marked on section 1.
void dlgSelect::headerClicked(int list, int column)
{
    QTreeWidget* view = ListView1[static_cast<size_t>(list)];
    m_descending[static_cast<size_t>(list)] = !m_descending[static_cast<size_t>(list)];
    int sortColumn = column - 1;
    if (list == 0 && column == 2)
        sortColumn = kFSizeKey;
    else if (list == 0 && column == 3)
        sortColumn = kFDateKey;
    m_sortColumn[static_cast<size_t>(list)] = sortColumn;
    keepSorted(list);
    view->header()->setSortIndicatorShown(true);
    view->header()->setSortIndicator(column - 1, m_descending[static_cast<size_t>(list)] ? Qt::DescendingOrder
                                                                                        : Qt::AscendingOrder);
}

// Sorts a list again by the column last chosen, after rows were added or rebuilt. A negative
// column stands for no choice so far and leaves the rows in their order.
void dlgSelect::keepSorted(int list)
{
    const int column = m_sortColumn[static_cast<size_t>(list)];
    if (column < 0)
        return;
    QTreeWidget* view = ListView1[static_cast<size_t>(list)];
    // sortItems moves the header's indicator to the column it sorts, which may be a hidden key
    // column. The indicator is therefore read before and put back after the sort.
    const int indicator = view->header()->sortIndicatorSection();
    const Qt::SortOrder order = view->header()->sortIndicatorOrder();
    view->sortItems(column, m_descending[static_cast<size_t>(list)] ? Qt::DescendingOrder : Qt::AscendingOrder);
    view->header()->setSortIndicator(indicator, order);
}

// Makes a type the one shown, whether the user clicked its button or code calls it. setChecked
// does not emit clicked, so checking the button here does not call this method again.
void dlgSelect::optionClick(int16_t type)
{
    // The count test comes first because indexing Option1 with an unknown code would insert an
    // empty entry.
    if (QRadioButton* option = Option1.count(type) ? Option1[type] : nullptr)
        option->setChecked(true);
    // A selection holds one type: choosing another leaves none of the files of the one before.
    if (m_set.type != DataFileType::None && DataFileTypeOf(type) != m_set.type) {
        m_set.files.clear();
        m_set.messageFiles.clear();
        m_set.type = DataFileType::None;
        ListView1[1]->clear();
        ListView1[2]->clear();
        btnUnSelect->setEnabled(false);
        SetStartColumnHeader();
    }
    // Set before the listing, which takes its file pattern from m_shownType.
    m_shownType = type;
    ListFolderFiles();
    ShowMessageFrame(type);
}

// m_savedDrive changes only once the chosen drive could be opened. If it could not, the box
// returns to that saved drive, and the folder and its list stay as they were.
void dlgSelect::driveChange(const QString& drive)
{
    if (OpenChosenDrive(*Drive1, drive, [this](const QString& root) { return setDirPath(root); })) {
        m_savedDrive = drive;
        return;
    }
    const QSignalBlocker block(Drive1);
    Drive1->setCurrentIndex(Drive1->findData(m_savedDrive));
}

// The single way to change the current folder: it updates the path, the drive box, the tree and
// the file list together. An empty path, or a folder that AskFolder does not report as opening,
// gives false and leaves all of them unchanged.
bool dlgSelect::setDirPath(const QString& path)
{
    if (path.isEmpty() || AskFolder(path) != FolderState::Opens)
        return false;
    // Stored absolute and cleaned, "/data/a/../b/" becoming "/data/b", because the path is
    // compared as text with the model's paths elsewhere. It must be stored before
    // revealCurrentFolder runs, or the tree's change signal would take the folder for a new
    // choice.
    m_dirPath = QDir::cleanPath(QDir(path).absolutePath());
    m_followCurrent = true;
    {
        // The box follows the folder here, not the other way round, so its signals are held back
        // while it is set. A folder that matches no entry leaves the box alone.
        const QSignalBlocker block(Drive1);
        const int index = Drive1->findData(DriveOfFolder(*Drive1, m_dirPath));
        if (index >= 0)
            Drive1->setCurrentIndex(index);
    }
    revealCurrentFolder();
    ListFolderFiles();
    return true;
}

void dlgSelect::revealCurrentFolder()
{
    // An invalid index means the model cannot give the folder at this point. Returning is enough,
    // since the model's signals start the timer that calls this again.
    const QModelIndex index = m_dirModel.index(m_dirPath);
    if (!index.isValid())
        return;
    // The view hears of the change, so that it repaints the rows that lose and gain the
    // highlight (the tree's own handler ignores its current folder).
    Dir1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    Dir1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Sideways the folder's name is shown from its start, with the branch before it.
    QScrollBar* sideways = Dir1->horizontalScrollBar();
    // visualRect is relative to the visible part, so the current scroll value is added. With the
    // value at 0, the row at 200 and an indentation of 20, the tree scrolls to 160 and two levels
    // of branch stay visible before the name. The maximum keeps shallow folders at 0.
    sideways->setValue(std::max(0, sideways->value() + Dir1->visualRect(index).left() - 2 * Dir1->indentation()));
}

// ---- Listing -----------------------------------------------------------------------------------

QString dlgSelect::listingFormat() const
{
    // The fallback pattern follows the VB style that vb::Format takes, where nn is the minutes and
    // mm the month.
    if (!gCommon)
        return QStringLiteral("yyyy/mm/dd hh:nn:ss");
    return gCommon->GetLongDateFormat(-1) + QLatin1Char(' ') + gCommon->GetTimeFormat(5);
}

// Rounds up to whole kilobytes: 1 to 1024 bytes show as "1 KB", 1025 as "2 KB" and an empty file
// as "0 KB". A negative size counts as 0.
QString dlgSelect::SizeText(int64_t bytes)
{
    return QString::number((std::max<int64_t>(bytes, 0) + 1023) / 1024) + QStringLiteral(" KB");
}

// Small message files show exact bytes. The switch comes after 1024, so 1024 shows as "1024 B" and
// 1025 as "2 KB".
QString dlgSelect::MessageSizeText(int64_t bytes)
{
    if (bytes < 1025)
        return QString::number(std::max<int64_t>(bytes, 0)) + QStringLiteral(" B");
    return SizeText(bytes);
}

// Rebuilds the folder's list from the disk for the type shown; highlights are lost, as the old
// rows are deleted. An order chosen by a header click is applied again once all rows are in.
void dlgSelect::ListFolderFiles()
{
    const QString format = listingFormat();
    QTreeWidget* list = ListView1[0];
    list->clear();
    const QString folder = withSlash(m_dirPath.isEmpty() ? gPath[0] : m_dirPath);
    const QString pattern = patternOf(m_shownType);
    if (!pattern.isEmpty()) {
        const QDir dir(folder);
        const QFileInfoList files = dir.entryInfoList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        QList<QTreeWidgetItem*> rows;
        for (const QFileInfo& file : files) {
            const QString name = file.fileName();
            if (name.trimmed().isEmpty())
                break;
            const int64_t size = file.size();
            const QDateTime modified = file.lastModified();
            const QString date = vb::Format(vb::Date::fromQDateTime(modified), format);
            auto* row = new ListItem;
            row->setText(kFName, name);
            row->setText(kFSize, SizeText(size));
            row->setText(kFDate, date);
            // Padded with spaces to 13 characters so that text order equals numeric order: 950
            // gets ten spaces and 1024 nine, and a space sorts before a digit.
            row->setText(kFSizeKey, QString::number(size).rightJustified(13, QLatin1Char(' ')).right(13));
            row->setText(kFDateKey, date);
            // The date sorts by its milliseconds, since the text follows a configurable format
            // that need not sort by time.
            row->setData(kFDateKey, kSortKeyRole, modified.toMSecsSinceEpoch());
            rows << row;
        }
        list->addTopLevelItems(rows);
        keepSorted(0);
    }
    // The rows hold bare names, so the folder they came from is kept with them; AddOneFile joins
    // the two to a path. It is set even when nothing was listed.
    m_listingFolder = withSlash(folder);
}

// Matches on the name in the first column and also clears the highlight of every row not named.
// Files with the same name from different folders are highlighted together.
void dlgSelect::highlightRows(int list, const QStringList& names)
{
    QTreeWidget* view = ListView1[static_cast<size_t>(list)];
    for (int r = 0; r < view->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = view->topLevelItem(r);
        row->setSelected(names.contains(row->text(0)));
    }
}

QStringList dlgSelect::rowNames(int list) const
{
    QStringList names;
    const QTreeWidget* view = ListView1[static_cast<size_t>(list)];
    for (int r = 0; r < view->topLevelItemCount(); ++r)
        names << view->topLevelItem(r)->text(0);
    return names;
}

// ---- The selection -----------------------------------------------------------------------------

void dlgSelect::RestoreSelection(const QStringList& files, DataFileType fileType)
{
    // Fills the dialog in a fixed order: message files, folder, type, then data files. gPath[0]
    // stands in when the remembered folder does not open or none is set.
    Frame2->show();
    for (int16_t k = 0; k <= 3; ++k)
        Option1[k]->show();
    m_set.files.clear();
    LoadMessageFiles();
    const QString folder = LoadDataFolder();
    if (!folder.isEmpty()) {
        if (!setDirPath(folder))
            setDirPath(gPath[0]);
    }
    if (m_dirPath.isEmpty())
        setDirPath(gPath[0]);
    // The type is set before optionClick so that the two agree; with a differing type optionClick
    // would empty the message files just loaded. optionClick in turn precedes the adding of files,
    // because AddSelectedRow decides by m_shownType how to show a start.
    m_set.type = fileType;
    optionClick(m_set.type == DataFileType::None ? int16_t(0) : TypeCode(m_set.type));
    // The window's files on a drive that does not answer are left out (reading them would wait on
    // it), and the user is told which folder; the type shown stays the window's.
    const QStringList answering = PathsThatAnswer(files);
    for (const QString& path : answering)
        addDataFile(entryOf(m_set.type, path));
    // With none of the files left the selection is empty, and an empty selection has no type, so
    // files of any type may be added next.
    if (answering.isEmpty() && !files.isEmpty())
        m_set.type = DataFileType::None;
    if (m_set.type == DataFileType::ZP) {
        m_set.messageFiles = PathsThatAnswer(m_set.messageFiles);
        for (const QString& path : m_set.messageFiles)
            AddMessageRow(path);
    }
}

// A slot number outside 1 to 10 has no stored names, and the list simply stays empty.
void dlgSelect::LoadMessageFiles()
{
    m_set.messageFiles.clear();
    if (m_slot >= 1 && m_slot <= 10)
        m_set.messageFiles = Slot(m_slot).gMsgFiles.names;
}

// Writes the message files back to the slot. It runs only after a selection was accepted, so
// cancelling leaves the slot's names as they were.
void dlgSelect::SaveMessageFiles()
{
    if (m_slot >= 1 && m_slot <= 10)
        Slot(m_slot).gMsgFiles = messageFiles();
}

// The count is taken from the names each time, so the two cannot disagree.
MsgFileSet dlgSelect::messageFiles() const
{
    MsgFileSet files;
    files.names = m_set.messageFiles;
    files.count = static_cast<int32_t>(files.names.size());
    return files;
}

FileSetEntry dlgSelect::entryOf(DataFileType type, const QString& path)
{
    // An archive has no header of its own to read.
    return type == DataFileType::QVB ? FileSetEntry{path} : ReadFileSetEntry(path, type);
}

// Data files enter the selection here as an entry and a row together. The rows may later be sorted
// differently from m_set.files, which is why removal goes by path and not by position.
void dlgSelect::addDataFile(const FileSetEntry& entry)
{
    m_set.files << entry;
    AddSelectedRow(entry);
}

void dlgSelect::refuse(int32_t textId, const QString& path) const
{
    ShowMessage(2, RefusalMessage(textId, path), GetLangText(217));
}

// Decides whether a file may join the selection and, if so, already sets the selection's type. The
// caller must therefore add the file after a true result. An exception counts as a refusal.
bool dlgSelect::CheckCandidateFile(const Candidate& candidate)
{
    try {
        // The result has three meanings: kNone accepts, a positive number refuses with the text of
        // that id, and any other value refuses without a message.
        const int32_t refused = CanAdd(m_set, candidate, AddMode::Select);
        if (refused > 0)
            refuse(refused, candidate.file.path);
        if (refused != refusal::kNone)
            return false;
        if (candidate.type == DataFileType::CSV && m_set.files.isEmpty())
            btnSelect->setEnabled(false); // one CSV file per selection
        // The first message file makes the selection a ZP series, whatever it held before.
        m_set.type = candidate.messageFile ? DataFileType::ZP : candidate.type;
        return true;
    } catch (...) {
        return false;
    }
}

// Appends a row built from the entry, plus the file's size on disk. It only changes the list on
// screen, so it also serves to rebuild the rows from m_set.
void dlgSelect::AddSelectedRow(const FileSetEntry& entry)
{
    const QString& path = entry.path;
    const int64_t start = entry.start;
    const int32_t interval = entry.interval;
    const int16_t msec = entry.startMsec;
    const QString format = listingFormat();
    const QFileInfo info(path);
    // Archives and CSV files show their modification date instead of a start. The name is tested
    // as well as the type shown, so a .csv file never has its entry's start displayed.
    const bool fromHeader = m_shownType != 1 && m_shownType != 5 && !path.toUpper().endsWith(QLatin1String(".CSV"));
    QString startText;
    int64_t startKey = 0;
    if (fromHeader) {
        startText = vb::Format(datafiles::Sec2000ToDate(start), format);
        // Seconds and milliseconds join into one key: a start of 10 with 250 ms becomes 10250, so
        // files that begin within the same second still sort properly.
        startKey = start * 1000 + msec;
    } else {
        const QDateTime modified = info.lastModified();
        startText = vb::Format(vb::Date::fromQDateTime(modified), format);
        startKey = modified.toMSecsSinceEpoch();
    }
    // A start read from a header of sub-second recording shows its tenths; a file's own date
    // (archives, CSV files) shows as in the folder's list.
    if (fromHeader && interval < 1000) {
        const QString separator = gConst ? gConst->DecimalSeparator() : QStringLiteral(".");
        // The fraction is cut from the converted number: 250 ms is 0.25, and the part from the
        // separator on, ".25", is appended. A fraction without the separator, or no milliseconds
        // at all, gives ".0", so these rows keep a decimal part throughout.
        if (msec > 0) {
            const QString fraction = vb::CStr(msec / 1000.0);
            const int at = fraction.indexOf(separator);
            startText += at >= 0 ? fraction.mid(at) : separator + QStringLiteral("0");
        } else {
            startText += separator + QStringLiteral("0");
        }
    }
    auto* row = new ListItem;
    row->setText(kSName, fileNameOf(path));
    row->setText(kSSize, SizeText(info.size()));
    // The key is the exact size in bytes, which also orders files that show the same rounded
    // number of kilobytes.
    row->setData(kSSize, kSortKeyRole, static_cast<qlonglong>(info.size()));
    row->setText(kSStart, startText);
    row->setData(kSStart, kSortKeyRole, static_cast<qlonglong>(startKey));
    row->setText(kSPath, path);
    row->setText(kSStartSec, QString::number(start));
    row->setText(kSInterval, QString::number(interval));
    row->setText(kSMsec, QString::number(msec));
    ListView1[1]->addTopLevelItem(row);
}

// Adds the row only; callers keep m_set.messageFiles in step themselves. The size and date carry
// numeric keys for sorting, as in the list of selected files.
void dlgSelect::AddMessageRow(const QString& path)
{
    const QFileInfo info(path);
    auto* row = new ListItem;
    row->setText(kMName, fileNameOf(path));
    row->setText(kMSize, MessageSizeText(info.size()));
    row->setData(kMSize, kSortKeyRole, static_cast<qlonglong>(info.size()));
    row->setText(kMDate, vb::Format(vb::Date::fromQDateTime(info.lastModified()), listingFormat()));
    row->setData(kMDate, kSortKeyRole, static_cast<qlonglong>(info.lastModified().toMSecsSinceEpoch()));
    row->setText(kMPath, path);
    ListView1[2]->addTopLevelItem(row);
}

// Takes one highlighted row of the folder's list through the check and into the selection; other
// rows are passed over. A refused file does not stop the caller from trying the next one.
void dlgSelect::AddOneFile(const QTreeWidgetItem* row)
{
    if (!row->isSelected())
        return;
    const QString path = m_listingFolder + row->text(kFName);
    const DataFileType shown = DataFileTypeOf(m_shownType);
    // A message file counts as such only while type 3 is shown. It enters with its path alone, its
    // header is not read, and it goes to the separate list of message files.
    const bool message = shown == DataFileType::ZP && FileExtension(path) == QLatin1String("MSG");
    const Candidate candidate{message ? FileSetEntry{path} : entryOf(shown, path), shown, message};
    if (!CheckCandidateFile(candidate))
        return;
    if (message) {
        m_set.messageFiles << path;
        AddMessageRow(path);
        return;
    }
    addDataFile(candidate.file);
}

void dlgSelect::AddCheckedFiles()
{
    // The rows still belong to the list, so nothing called in the loop may relist the folder:
    // clearing the list would delete the rows these pointers refer to.
    QList<QTreeWidgetItem*> rows;
    for (int r = 0; r < ListView1[0]->topLevelItemCount(); ++r)
        rows << ListView1[0]->topLevelItem(r);
    for (const QTreeWidgetItem* row : rows)
        AddOneFile(row);
}

// Runs an adding or removing step and then brings the dialog back into agreement with m_set, even
// if the step failed half way. Both buttons go through here.
void dlgSelect::runListChange(void (dlgSelect::*change)())
{
    try {
        (this->*change)();
    } catch (...) {
        // a failure ends the change; what was done before it stays
    }
    // New or rebuilt rows stand in the order they were appended, so a chosen sort order has to be
    // applied again.
    keepSorted(1);
    keepSorted(2);
    // The click moved the focus to the button. Returning it to the list raises FocusIn, and
    // listFocused then sets the buttons for the new contents.
    if (m_lastActive)
        m_lastActive->setFocus();
    SetStartColumnHeader();
    // Needed although the button's own event also updates the hint: for a CSV file the button is
    // disabled before the file is in m_set, so the hint chosen then still assumed an empty
    // selection.
    updateAddHint();
}

void dlgSelect::btnSelectClick()
{
    runListChange(&dlgSelect::AddCheckedFiles);
}

QStringList dlgSelect::highlightedPaths(const QTreeWidget* list, int pathColumn)
{
    QStringList paths;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        if (list->topLevelItem(r)->isSelected())
            paths << list->topLevelItem(r)->text(pathColumn);
    }
    return paths;
}

// Removes the highlighted entries from m_set and rebuilds the rows from what remains. It works on
// the message files when m_activeList is 2 and on the data files otherwise.
void dlgSelect::RemoveSelectedRows()
{
    const bool messages = m_activeList == 2;
    QTreeWidget* list = ListView1[messages ? 2 : 1];
    if (list->topLevelItemCount() == 0)
        return;
    // The paths are collected before the list is cleared, as clearing deletes the rows that know
    // which files were highlighted.
    const QStringList removed = highlightedPaths(list, messages ? int(kMPath) : int(kSPath));
    list->clear();
    if (messages) {
        m_set.messageFiles.removeIf([&removed](const QString& path) { return removed.contains(path); });
        for (const QString& path : m_set.messageFiles)
            AddMessageRow(path);
        return;
    }
    m_set.files.removeIf([&removed](const FileSetEntry& e) { return removed.contains(e.path); });
    // Once the last data file is gone the type is released, and a file of another type can start a
    // new selection. Removing message files leaves the type alone.
    if (m_set.files.isEmpty())
        m_set.type = DataFileType::None;
    for (const FileSetEntry& entry : m_set.files)
        AddSelectedRow(entry);
}

void dlgSelect::btnUnSelectClick()
{
    runListChange(&dlgSelect::RemoveSelectedRows);
}

// Puts the selection into its final order, refreshes each entry from its file and returns whether
// the set may be opened; false keeps the dialog open. Starts with milliseconds of 100/500, 100/250
// and 90/0 end up as 90/0, 100/250, 100/500.
bool dlgSelect::RegisterSelection()
{
    const int32_t count = static_cast<int32_t>(m_set.files.size());
    if (count == 0)
        return false;
    // By start, then by the sub-second part; files with equal starts keep their order.
    std::stable_sort(m_set.files.begin(), m_set.files.end(), [](const FileSetEntry& a, const FileSetEntry& b) {
        if (a.start != b.start)
            return a.start < b.start;
        return a.startMsec < b.startMsec;
    });
    ListView1[1]->clear();
    for (const FileSetEntry& entry : m_set.files)
        AddSelectedRow(entry);

    QStringList paths;
    for (int32_t i = 1; i <= count; ++i) {
        // A reference into the entry that is replaced below. The new value copies the path before
        // the assignment, so the reference still reads the same text afterwards.
        const QString& path = m_set.files[i - 1].path;
        paths << path;
        const FileSetEntry header = ReadFileSetEntry(path, m_set.type);
        m_set.files[i - 1] = {path, header.start, header.startMsec, header.interval};
        if (i == 1 && m_slot >= 1 && m_slot <= 10)
            Slot(m_slot).gWindowTitle = fileNameOf(path); // as every other way of opening titles it
    }
    return LargeSelectionAccepted(FileSetSizeFromHeaders(paths));
}

void dlgSelect::btnRegisterClick()
{
    if (ListView1[1]->topLevelItemCount() == 0) {
        ShowMessage(2, QString(), QString());
        return;
    }
    // The message files reach the slot only after the data files were accepted; otherwise the
    // dialog stays open with the selection intact.
    if (RegisterSelection()) {
        SaveMessageFiles();
        accept();
    }
}

void dlgSelect::btnCancelClick()
{
    reject();
}

void dlgSelect::onUnload()
{
    // Hands over the folder in view; RestoreSelection begins with the folder LoadDataFolder
    // returns.
    SaveDataFolder(m_dirPath);
    m_lastActive = nullptr;
}

// A count up to and including the limit passes without a question; above it the user decides, and
// only yes accepts. If gConst is absent the limit is 3600000, so 3600001 points would ask.
bool LargeSelectionAccepted(int64_t points)
{
    const int64_t limit = gConst ? gConst->MaximumAlarmCount() : 3600000;
    if (points <= limit)
        return true;
    return ShowMessage(6, GetLangText(230) + QStringLiteral(" : ") + QString::number(points), QString()) == vbYes;
}

// Damaged files refuse the whole selection, whatever its size. They are gathered into one message,
// so the user sees all of them at once.
bool LargeSelectionAccepted(const FileSetSize& size)
{
    if (!size.damaged.isEmpty()) {
        UnreadableFiles damaged;
        for (const QString& path : size.damaged)
            damaged.append({path, unreadable::kDamaged});
        ShowMessage(2, UnreadableMessage(damaged), QString());
        return false;
    }
    return LargeSelectionAccepted(size.points);
}

// ---- The open command of a slot ----------------------------------------------------------------

std::optional<FileSet> SelectFilesForSlot(int16_t slot, const QStringList& files, DataFileType fileType)
{
    // A slot outside 1 to 10 gives nothing, and no dialog appears.
    if (slot < 1 || slot > 10)
        return std::nullopt;
    dlgSelect dialog(slot, files, fileType);
    // A cancelled dialog and an accepted one without files both give nothing, so a caller that
    // receives a set can rely on at least one file in it.
    if (dialog.showModal() != QDialog::Accepted || dialog.fileSet().files.isEmpty())
        return std::nullopt;
    // The returned set is held by the optional itself, independent of the dialog, which is
    // destroyed on leaving this function.
    return dialog.fileSet();
}
