/*
 * Builds four modal dialogs for the recorder download: entry of an IP address, choice of the retry
 * and wait settings, choice of a PC folder and choice of a folder on a recorder. Each constructor
 * lays out the widgets and connects the signals. A call that shows the dialog then blocks until it
 * closes and hands back what the handlers stored in a member. The PC and remote folder pickers
 * return an empty optional on Cancel, while the address entry returns an address either way. The
 * remote browser works on the engine's browser connection, which must be open before that dialog
 * is made, since its constructor already lists the current folder.
 */
#include "ftp/FtpDialogs.h"

#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "ftp/FTPFile.h"
#include "ftp/FtpListing.h"
#include "ftp/FtpSettings.h"
#include "platform/grid/Grid.h"
#include "platform/screen/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using platform::twipsRect;
using platform::twipsToPixels;

void SetFtpBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget would show its parent's background and the colour would have no
    // effect.
    widget->setAutoFillBackground(true);
}

// The stretch comes first and takes the spare width, which pushes the buttons to the right. The
// row has no parent yet: the caller must add it to a layout, which then owns it.
QHBoxLayout* RightButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

// ---------------------------------------------------------------------------------------------
// Address entry

frmIpInput::frmIpInput(QWidget* owner) : ShellDialog(0, owner, false, false)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    SetFtpBackground(this);
    setFixedSize(twipsToPixels(4125), twipsToPixels(1980));
    lblMessage = new QLabel(this);
    lblMessage->setGeometry(twipsRect(240, 120, 3735, 615));
    lblMessage->setWordWrap(true);
    QFont bold = lblMessage->font();
    bold.setBold(true);
    lblMessage->setFont(bold);
    const int lefts[4] = {120, 1080, 2040, 3000};
    for (int i = 0; i < 4; ++i) {
        txtAddress[size_t(i)] = new QLineEdit(this);
        txtAddress[size_t(i)]->setGeometry(twipsRect(lefts[i], 600, 855, 495));
        // Three characters are also the length at which contentRule moves on to the next box.
        txtAddress[size_t(i)]->setMaxLength(3);
        txtAddress[size_t(i)]->setAlignment(Qt::AlignCenter);
        // The dialog sees each key before the box does, so eventFilter can swallow it.
        txtAddress[size_t(i)]->installEventFilter(this);
        // textChanged also fires for texts set by the program, so the values filled in by
        // ShowModeress and the corrections made by contentRule itself pass through the rule too.
        connect(txtAddress[size_t(i)], &QLineEdit::textChanged, this, [this, i] { contentRule(i); });
        if (i < 3) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setGeometry(twipsRect(lefts[i] + 840, 600, 255, 615));
            dot->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
    }
    btnRegister = new QPushButton(this);
    btnRegister->setGeometry(twipsRect(600, 1320, 1095, 615));
    btnCancel = new QPushButton(this);
    btnCancel->setGeometry(twipsRect(2280, 1320, 1095, 615));
    for (int i = 0; i < 3; ++i)
        setTabOrder(txtAddress[size_t(i)], txtAddress[size_t(i + 1)]);
    setTabOrder(txtAddress[3], btnRegister);
    setTabOrder(btnRegister, btnCancel);
    // m_octets is written only here and when ShowModeress takes the address apart. Cancel
    // therefore leaves the octets as they were given, whatever was typed into the boxes.
    connect(btnRegister, &QPushButton::clicked, this, [this] {
        for (size_t i = 0; i < 4; ++i) {
            // An octet is registered without leading zeros ("001" is 1).
            const QString octet = txtAddress[i]->text().trimmed();
            bool number = false;
            const int value = octet.toInt(&number);
            // A text that is not a plain number is kept as it is; an untouched empty box gives an
            // empty octet, which ShowModeress returns as blanks.
            m_octets[i] = number && !octet.startsWith(u'-') && !octet.startsWith(u'+') ? QString::number(value) : octet;
        }
        accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Returning true swallows the key, so the box never gets it. Events that are let through go on to
// the base class.
bool frmIpInput::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // The constructor installs the filter on the four boxes, so the search finds the box's
        // position, 0 to 3.
        const int index = int(std::find(txtAddress.begin(), txtAddress.end(), box) - txtAddress.begin());
        if (text == QLatin1String(".")) {
            // "." ends the octet and moves on, as in every address field; right after the box
            // was entered by its predecessor's third digit it is the dot of that octet.
            if (index != m_enteredByAdvance && index < 3)
                enterBox(index + 1);
            // The pass holds for one key only. Typing "192" in box 0 moves to box 1 and sets this
            // to 1; the "." that follows is swallowed without moving, and a second "." would go on
            // to box 2.
            m_enteredByAdvance = -1;
            return true;
        }
        // This runs before the box changes its text, so a third digit can set the mark anew in
        // contentRule afterwards. In the test below, isDigit also accepts the digits of other
        // scripts; the bound of 128 leaves only 0 to 9.
        m_enteredByAdvance = -1;
        // Digits and Backspace only; moving keys and Tab keep working.
        if (!text.isEmpty() && key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Tab &&
            key->key() != Qt::Key_Backtab && !(text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128))
            return true;
    }
    // Put off until the event loop runs again, because a mouse click gives the focus first and
    // places the cursor afterwards, which would undo the selection. With the box as context, the
    // call is dropped if the box is gone by then.
    if (box && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    return ShellDialog::eventFilter(watched, event);
}

void frmIpInput::enterBox(int box)
{
    // Its whole content selected at once, so the next key replaces it.
    txtAddress[size_t(box)]->setFocus(Qt::TabFocusReason);
    // The selection made on FocusIn comes too late for a key that follows at once: a box already
    // holding "168" is full and would refuse the digit.
    txtAddress[size_t(box)]->selectAll();
}

// Keeps a changed box at a number from 0 to 255 and moves the focus on after three characters. A
// correction by setText calls this again from within, so the outer call returns at once and leaves
// the rest to the inner one. It ends there because "0" and "255" both pass. A cleared box becomes
// "0"; typing 5 after it gives "05", which is registered as 5.
void frmIpInput::contentRule(int box)
{
    QLineEdit* edit = txtAddress[size_t(box)];
    const QString content = edit->text();
    bool number = false;
    const int value = content.toInt(&number);
    if (!number || value < 0) {
        edit->setText(QStringLiteral("0")); // passes through the rule again
        return;
    }
    if (value > 255) {
        // "300" becomes "255", still three characters, so the inner call also moves the focus on.
        edit->setText(QStringLiteral("255"));
        return;
    }
    // Only the box being typed in moves the focus; texts filled in before the dialog is shown must
    // not.
    if (content.size() == 3 && edit->hasFocus()) {
        if (box < 3) {
            enterBox(box + 1);
            // Tells eventFilter that the box was entered without a ".", so that one typed out of
            // habit does not skip it.
            m_enteredByAdvance = box + 1;
        } else {
            btnRegister->setFocus();
        }
    }
}

// Returns four parts joined by ".", after Register as well as after Cancel, so the result alone
// does not tell which was pressed. An empty part comes back as three blanks: "192.168..5" left
// unchanged gives "192.168.   .5". Blanks are trimmed on the way in, so such a result can be
// passed in again.
QString frmIpInput::ShowModeress(int modal, QWidget* owner, const QString& address)
{
    Q_UNUSED(modal);
    // The flags are passed along because setParent without them would turn the dialog into a plain
    // child widget inside the owner.
    if (owner && owner != parentWidget())
        setParent(owner, windowFlags());
    const QStringList parts = address.isEmpty() ? QStringList() : address.split(u'.');
    for (size_t i = 0; i < 4 && i < size_t(parts.size()); ++i)
        m_octets[i] = parts[qsizetype(i)].trimmed();
    setWindowTitle(GetLangText(243));
    lblMessage->setText(GetLangText(568));
    btnRegister->setText(GetLangText(466));
    btnCancel->setText(GetLangText(47).trimmed());
    // An empty part leaves its box empty (it is not a change), so Register gives it back blank.
    for (size_t i = 0; i < 4; ++i) {
        // The text passes through contentRule, so a part of "300" is shown as "255", but m_octets
        // keeps "300" until Register is pressed.
        if (!m_octets[i].isEmpty())
            txtAddress[i]->setText(m_octets[i]);
    }
    finishLoad();
    // Each button as wide as its caption needs in the UI font, about the middle of its place.
    for (QPushButton* button : {btnRegister, btnCancel}) {
        const QRect place = button->geometry();
        const int width = std::max(place.width(), button->sizeHint().width());
        // A button at x 40, 73 wide, whose caption needs 93, moves to 40 + (73 - 93) / 2 = 30 and
        // becomes 93 wide.
        button->setGeometry(place.x() + (place.width() - width) / 2, place.y(), width, place.height());
    }
    txtAddress[0]->setFocus();
    showModal();
    QStringList result;
    for (const QString& octet : m_octets)
        result << (octet.isEmpty() ? QStringLiteral("   ") : octet);
    return result.join(u'.');
}

// ---------------------------------------------------------------------------------------------
// Communication settings

frmEthernet::frmEthernet(FtpSettings& settings, QWidget* owner) : ShellDialog(0, owner, false, false), m_settings(settings)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    SetFtpBackground(this);
    setWindowTitle(GetLangText(465));
    auto* lbl1 = new QLabel(GetLangText(467), this);
    lbl1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* lbl2 = new QLabel(GetLangText(468), this);
    lbl2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cmbRetry = new QComboBox(this);
    cmbRetry->setMinimumWidth(twipsToPixels(1635));
    // The entry's index is the number it shows, so Retry is stored as the index itself.
    for (int i = 0; i <= 20; ++i)
        cmbRetry->addItem(QString::number(i) + GetLangText(469));
    cmbWait = new QComboBox(this);
    cmbWait->setMinimumWidth(twipsToPixels(1635));
    // Here index and number differ: index 0 shows 1 and index n shows 10 times n, up to 100 at
    // index 10. Wait holds the index, so a Wait of 3 means the entry "30". Changing these entries
    // would change the meaning of stored settings.
    cmbWait->addItem(QStringLiteral("1") + GetLangText(195));
    for (int n = 10; n <= 100; n += 10)
        cmbWait->addItem(QString::number(n) + GetLangText(195));
    cmdSet = new QPushButton(GetLangText(466), this);
    cmdClose = new QPushButton(GetLangText(18), this);
    for (QPushButton* b : {cmdSet, cmdClose})
        b->setMinimumSize(twipsToPixels(1155), twipsToPixels(435));
    // Labels as wide as their texts beside the lists, the two buttons centred below.
    auto* form = new QGridLayout(this);
    form->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(120), twipsToPixels(120));
    form->setHorizontalSpacing(twipsToPixels(98));
    form->setVerticalSpacing(twipsToPixels(150));
    form->addWidget(lbl1, 0, 0);
    form->addWidget(cmbRetry, 0, 1);
    form->addWidget(lbl2, 1, 0);
    form->addWidget(cmbWait, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(twipsToPixels(105));
    buttons->addStretch();
    buttons->addWidget(cmdSet);
    buttons->addWidget(cmdClose);
    buttons->addStretch();
    form->addLayout(buttons, 2, 0, 1, 2);
    setTabOrder(cmbRetry, cmbWait);
    setTabOrder(cmbWait, cmdSet);
    setTabOrder(cmdSet, cmdClose);
    // A stored value outside the list is shown as the nearest entry, a Retry of 25 as 20; the
    // setting itself changes only with the set button.
    cmbRetry->setCurrentIndex(std::clamp(settings.Retry, 0, 20));
    cmbWait->setCurrentIndex(std::clamp(settings.Wait, 0, 10));
    // Only the members are set; writing the settings file is left to the caller, who sees
    // Accepted.
    connect(cmdSet, &QPushButton::clicked, this, [this] {
        m_settings.Retry = cmbRetry->currentIndex();
        m_settings.Wait = cmbWait->currentIndex();
        accept();
    });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // In the UI font: the designed size, wider where the labels or the title need more.
    ApplyFormFont(this);
    // Must follow the font change, since the size hint is measured in the current font. Each step
    // takes the larger width and height: a hint of 180 x 120, a designed size of 200 x 114 and a
    // title of 230 give 230 x 120.
    setFixedSize(sizeHint()
                     .expandedTo(QSize(twipsToPixels(3000), twipsToPixels(1710)))
                     .expandedTo(QSize(TitleBarWidth(*this), 0)));
    finishLoad();
}

// ---------------------------------------------------------------------------------------------
// Local folder picker

frmDirectory::frmDirectory(const QString& folder, QWidget* owner) : ShellDialog(0, owner, false, false)
{
    SetFtpBackground(this);
    setWindowTitle(GetLangText(482));
    resize(twipsToPixels(3690), twipsToPixels(3705));
    setMinimumSize(twipsToPixels(2400), twipsToPixels(2000));
    Drive1 = new QComboBox(this);
    FillDriveList(*Drive1);
    Dir1 = new QTreeView(this);
    Dir1->setModel(&m_model);
    // Column 0, the name, stays; the model's other columns are of no use for choosing a folder.
    for (int c = 1; c < m_model.columnCount(); ++c)
        Dir1->hideColumn(c);
    Dir1->header()->hide();
    cmdOK = new QPushButton(GetLangText(46), this);
    cmdCancel = new QPushButton(GetLangText(47), this);
    QHBoxLayout* buttons = RightButtonRow({cmdOK, cmdCancel});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(Drive1);
    layout->addWidget(Dir1, 1);
    layout->addLayout(buttons);
    setTabOrder(Dir1, Drive1);
    // Serves the keyboard (activated) and the mouse (doubleClicked). Where the platform's style
    // activates on a double click, both signals come, so it may run twice for one choice.
    const auto openChosen = [this](const QModelIndex& index) {
        OpenChosenFolder(m_model.filePath(index), [this](const QString& folder) { return openFolder(folder); });
    };
    connect(Dir1, &QTreeView::activated, this, openChosen);
    connect(Dir1, &QTreeView::doubleClicked, this, openChosen);
    // activated comes only from a choice by the user, so the drive that openFolder shows in the
    // list does not lead back here.
    connect(Drive1, &QComboBox::activated, this,
            [this](int index) { ChooseDrive(*Drive1, index, m_folder, [this](const QString& drive) { return openFolder(drive); }); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A start folder that is not given or does not open is replaced by the program's current
    // folder.
    if (folder.isEmpty() || !openFolder(folder))
        openFolder(QDir::currentPath());
    finishLoad();
}

// Makes the folder the current choice and shows it in the tree and the drive list. The check comes
// before any change, so when it answers false the earlier folder stays chosen and shown.
bool frmDirectory::openFolder(const QString& folder)
{
    if (folder.isEmpty() || AskFolder(folder) != FolderState::Opens)
        return false;
    // Kept absolute and without "." or ".." parts, whatever form the caller used: "C:/a/../b"
    // becomes "C:/b".
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    const QModelIndex index = m_model.index(m_folder);
    Dir1->setCurrentIndex(index);
    Dir1->expand(index);
    Dir1->scrollTo(index);
    // The drive list shows the file system the folder lies on.
    ShowDriveOf(*Drive1, m_folder);
    return true;
}

// The answer is the folder opened last. A row merely selected in the tree does not count until it
// is opened.
std::optional<QString> frmDirectory::pick()
{
    if (showModal() == QDialog::Accepted)
        return m_folder;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Remote folder browser

ftpDir::ftpDir(FTPFile& engine, QWidget* owner) : ShellDialog(0, owner, false, false), m_engine(engine)
{
    SetFtpBackground(this);
    setWindowTitle(GetLangText(463));
    resize(twipsToPixels(5295 + 1500), twipsToPixels(3090 + 1200));
    lbl = new QLabel(GetLangText(464), this);
    lbl->setWordWrap(true);
    vaSpread1 = new platform::Grid(this);
    cmdOK = new QPushButton(GetLangText(46), this);
    cmdCancel = new QPushButton(GetLangText(47), this);
    QHBoxLayout* buttons = RightButtonRow({cmdOK, cmdCancel});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(twipsToPixels(120), twipsToPixels(120), twipsToPixels(60), twipsToPixels(60));
    layout->addWidget(lbl);
    layout->addWidget(vaSpread1, 1);
    layout->addLayout(buttons);
    connect(vaSpread1, &platform::Grid::doubleClicked, this, [this](int, int row) { rowDoubleClicked(row); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Joins the connection's current folder and the name in the active row, then drops the
        // leading "/": in "/DATA/A" with "B" active, the value is "DATA/A/B". This relies on the
        // grid showing the connection's current folder, which is why each folder change below is
        // followed by refill.
        const QString name = vaSpread1->text(2, vaSpread1->activeRow());
        const QString path = m_engine.CurDir() + u'/' + name;
        m_value = path.mid(1);
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    refill();
    finishLoad();
}

void ftpDir::refill()
{
    // A listing that failed comes back empty, so the grid then holds no remote entries and no
    // message appears here.
    bool atRoot = false;
    const std::vector<FtpDirEntry> entries = m_engine.remoteListing(&atRoot);
    MakeFileList(*vaSpread1, entries, atRoot);
}

void ftpDir::rowDoubleClicked(int row)
{
    // The list's entries count from row 1; a double click above them does nothing.
    if (row < 1)
        return;
    switch (remotePictureOfRow(*vaSpread1, row)) {
    // A folder of another name, "data" in small letters included, is not entered, but it can still
    // be chosen with OK while its row is active.
    case RemotePicture::Folder:
        // Recorders keep their data below folders named "DATA"; no other folder is entered.
        if (vaSpread1->text(2, row).trimmed() == QLatin1String("DATA")) {
            m_engine.setCurDir(QStringLiteral("DATA"));
            // Lists whatever folder the connection is in now, so after a change the recorder
            // refused, the old folder is shown again.
            refill();
        }
        break;
    case RemotePicture::Up:
        // Relative to the current folder; unlike going down, going up does not depend on the
        // folder's name.
        m_engine.setCurDir(QStringLiteral("../"));
        refill();
        break;
    default: break;
    }
}

// m_value is set by the OK button just before it accepts; an empty optional means the dialog was
// cancelled.
std::optional<QString> ftpDir::choose()
{
    if (showModal() == QDialog::Accepted)
        return m_value;
    return std::nullopt;
}
