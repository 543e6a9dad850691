/*
 * Builds the settings dialog and the status window of the recorder download and moves data between
 * their grids and the engine's settings. In both windows the grid row, 1 to 30, is also the index
 * passed to settings.entry(). The settings dialog fills its grid once while it is constructed and
 * writes it back on OK. The status window redraws single rows through showRow, called on the
 * download's rowChanged signal and by fillGrid, which also runs when the settings dialog is
 * destroyed. Column numbers are repeated in setup, load, save and click handling, so a column can
 * only be moved by changing all of them together.
 */
#include "ftp/FtpWindows.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/ProgramIcons.h"
#include "foundation/clsCommon.h"
#include "foundation/clsLibrary.h"
#include "ftp/FTPFile.h"
#include "ftp/FtpDialogs.h"
#include "ftp/RecorderDownload.h"
#include "platform/grid/Grid.h"
#include "platform/screen/Twips.h"
#include "platform/shell/Shell.h"
#include "platform/vbrt/Vbrt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

using platform::CellType;
using platform::Grid;
using platform::GridRange;
using platform::twipsToPixels;

namespace {

constexpr platform::OleColor kWhite = 0xFFFFFF;
constexpr platform::OleColor kGreen = 0x00FF00;
// The status window: the status column's width, the count of files passed over after a status
// and the tip that names them.
constexpr double kStatusWidth = 13;
constexpr int32_t kTextSkippedCount = 987;
constexpr int32_t kTextSkippedNames = 988;

// Gives the named program icon as a 16 by 16 image for a picture cell. showRow calls it twice for
// each configured row it draws.
QImage iconImage(const char* name)
{
    return ProgramIcon(QString::fromLatin1(name)).pixmap(16, 16).toImage();
}

void centreOnScreen(QWidget* window)
{
    // The window's present size enters the sum, so this must run after resize(). The area's own
    // left and top are added because the usable area may not start at 0: with an area of 1920 by
    // 1040 starting at (0, 40), an 800 by 600 window goes to (560, 260). Without a primary screen
    // the window stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.left() + (area.width() - window->width()) / 2, area.top() + (area.height() - window->height()) / 2);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Settings dialog

ftpSetForm* ftpSetForm::ShowModeless(QWidget* owner, FTPFile& engine)
{
    // The dialog deletes itself when closed, so a caller that keeps the pointer has to keep it in
    // a QPointer, as ftpDataForm does.
    auto* dialog = new ftpSetForm(owner, engine);
    dialog->show();
    if (owner) {
        // Disabling a widget also disables its children, child windows included, so the dialog has
        // to be enabled after this step and not before. closeEvent turns the owner on again.
        owner->setEnabled(false);
        // A window stays usable while its owner is off.
        dialog->setEnabled(true);
    }
    return dialog;
}

ftpSetForm::ftpSetForm(QWidget* owner, FTPFile& engine) : QDialog(owner, Qt::Window), m_engine(engine), m_owner(owner)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetFtpBackground(this);
    setWindowTitle(GetLangText(470));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(GetLangText(465), this));
    cmd = new QPushButton(GetLangText(249), this);
    top->addWidget(cmd);
    top->addSpacing(twipsToPixels(240));
    Check = new QCheckBox(GetLangText(471), this);
    top->addWidget(Check);
    for (int i = 0; i < 2; ++i) {
        txt[size_t(i)] = new QLineEdit(QStringLiteral("00"), this);
        txt[size_t(i)]->setMaxLength(2);
        txt[size_t(i)]->setFixedWidth(twipsToPixels(450));
        txt[size_t(i)]->installEventFilter(this);
        // Connected before the settings are loaded on purpose of order: textChanged also fires for
        // setText, so loading runs timeRule and leaves the loaded hour and minute in m_timeValue,
        // from which SaveSettingsGrid takes them.
        connect(txt[size_t(i)], &QLineEdit::textChanged, this, [this, i] { timeRule(i); });
        top->addWidget(txt[size_t(i)]);
        top->addWidget(new QLabel(GetLangText(i == 0 ? 472 : 196), this));
    }
    top->addStretch();
    vaSpread1 = new Grid(this);
    cmdOK = new QPushButton(GetLangText(46), this);
    cmdCancel = new QPushButton(GetLangText(47), this);
    QHBoxLayout* bottom = RightButtonRow({cmdOK, cmdCancel});
    auto* layout = new QVBoxLayout(this);
    const int m = twipsToPixels(120);
    layout->setContentsMargins(m, m, m, m);
    layout->addLayout(top);
    layout->addWidget(vaSpread1, 1);
    layout->addLayout(bottom);
    // Shown over the grid while a recorder is being reached.
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::Box);
    SetFtpBackground(Frame1, QColor(192, 255, 192));
    auto* busy = new QLabel(GetLangText(477), Frame1);
    busy->setAlignment(Qt::AlignCenter);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addWidget(busy);
    // The frame belongs to no layout, so it needs a size of its own here, and gridClicked has to
    // place it before showing it.
    Frame1->resize(twipsToPixels(3000), twipsToPixels(900));
    Frame1->hide();

    resize(twipsToPixels(11000), twipsToPixels(7000));
    ApplyFormFont(this);
    centreOnScreen(this);
    SetupSettingsGrid();
    LoadSettingsGrid();

    // This dialog is given the engine's settings and not the contents of the grid, so edits made
    // here that OK has not stored yet are not in what it receives.
    connect(cmd, &QPushButton::clicked, this, [this] {
        frmEthernet dialog(m_engine.settings(), this);
        dialog.showModal();
    });
    // Saving comes before closing because the status window reads the settings again once this
    // dialog is destroyed.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        SaveSettingsGrid();
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(vaSpread1, &Grid::clicked, this, &ftpSetForm::gridClicked);
    connect(vaSpread1, &Grid::doubleClicked, this, &ftpSetForm::gridDoubleClicked);
}

// Row 0 and column 0 hold the headings, and a row of -1 addresses a whole column. The columns are
// 1 tag, 2 address, 3 password, 4 browse mark, 5 remote folder, 6 open mark and 7 PC folder; load,
// save and the click handlers rely on these numbers.
void ftpSetForm::SetupSettingsGrid()
{
    Grid& g = *vaSpread1;
    g.setMaxCols(7);
    g.setMaxRows(30);
    g.setText(0, 0, QStringLiteral("No"));
    g.setText(1, 0, GetLangText(478));
    g.setText(2, 0, GetLangText(243));
    g.setText(3, 0, GetLangText(479) + QStringLiteral("\r\n") + GetLangText(248));
    g.setText(4, 0, QStringLiteral(" "));
    g.setText(5, 0, GetLangText(480));
    g.setText(6, 0, QStringLiteral(" "));
    g.setText(7, 0, GetLangText(481));
    for (int r = 1; r <= 30; ++r)
        g.setText(0, r, QString::number(r));
    g.setCellType({2, -1}, CellType::text(15));
    // The address cell is locked because its value comes from the dialog that gridDoubleClicked
    // opens. Columns 4 and 6 are locked below since they serve as buttons.
    g.setLocked({2, -1}, true);
    g.setCellType({3, -1}, CellType::text(0, true));
    g.setCellType({4, -1}, CellType::picture(iconImage("browse")));
    g.setCellType({6, -1}, CellType::picture(iconImage("open")));
    g.setLocked({4, -1}, true);
    g.setLocked({6, -1}, true);
    g.setCellType({7, -1}, CellType::text(255));
    const double widths[8] = {4, 14, 13, 10, 3, 16, 3, 29};
    for (int c = 0; c <= 7; ++c)
        g.setColWidth(c, widths[c]);
    for (int r = 1; r <= 30; ++r)
        g.setRowHeight(r, 12);
    g.setRowHeight(0, 20);
}

// Setting the two time boxes runs timeRule. A stored hour of 25 is therefore refused at once, and
// the box falls back to 0, the value m_timeValue starts with.
void ftpSetForm::LoadSettingsGrid()
{
    const FtpSettings& settings = m_engine.settings();
    Check->setChecked(settings.FileReadFlg == 1);
    txt[0]->setText(QString::number(settings.RegularH));
    txt[1]->setText(QString::number(settings.RegularM));
    for (int r = 1; r <= 30; ++r) {
        const FtpRecorder& entry = settings.entry(r);
        vaSpread1->setText(1, r, entry.Tag);
        vaSpread1->setText(2, r, entry.IPAddress);
        vaSpread1->setText(3, r, entry.Password);
        vaSpread1->setText(5, r, entry.QVDir);
        vaSpread1->setText(7, r, entry.PCDir);
    }
}

// Writes all 30 rows in place, blank ones too, so clearing a row clears that recorder's settings.
// Status, Time, Cause and Skipped of an entry are not touched and outlive a change of its address
// or folder. Only the PC folder is trimmed.
void ftpSetForm::SaveSettingsGrid()
{
    FtpSettings& settings = m_engine.settings();
    settings.FileReadFlg = Check->isChecked() ? 1 : 0;
    // The boxes hold only valid values (or nothing): what is stored is within 0..23 and 0..59.
    settings.RegularH = txt[0]->text().isEmpty() ? 0 : std::clamp(m_timeValue[0], 0, 23);
    // The test for an empty box is needed because timeRule leaves m_timeValue alone when the text
    // is cleared: after 45 and then nothing it still holds 45, yet 0 is stored.
    settings.RegularM = txt[1]->text().isEmpty() ? 0 : std::clamp(m_timeValue[1], 0, 59);
    for (int r = 1; r <= 30; ++r) {
        FtpRecorder& entry = settings.entry(r);
        entry.Tag = vaSpread1->text(1, r);
        entry.IPAddress = vaSpread1->text(2, r);
        entry.Password = vaSpread1->text(3, r);
        entry.QVDir = vaSpread1->text(5, r);
        entry.PCDir = vaSpread1->text(7, r).trimmed();
    }
}

// Runs on every change of the hour box (0) or the minute box (1), also while the user is still
// typing. An empty text passes so that a box can be cleared and typed anew. Typing 2 and then 4
// into the hour box first remembers 2, then refuses 24 and puts 2 back.
void ftpSetForm::timeRule(int box)
{
    QLineEdit* edit = txt[size_t(box)];
    const QString text = edit->text();
    if (text.isEmpty())
        return;
    const int limit = box == 0 ? 23 : 59;
    bool valid = vb::IsNumeric(text);
    int value = 0;
    if (valid) {
        // A text that passes IsNumeric but makes CInt throw counts as invalid. The exception must
        // be caught here, since Qt does not support exceptions leaving a slot.
        try {
            value = vb::CInt(text);
        } catch (...) {
            valid = false;
        }
    }
    // Each box goes back to its own last valid value: an hour never takes a minute's.
    int32_t& remembered = m_timeValue[size_t(box)];
    if (!valid || value < 0 || value > limit) {
        // The nested call ends after one round, because the remembered value is either the initial
        // 0 or one that has passed this same test.
        edit->setText(QString::number(remembered)); // passes through the rule again
        return;
    }
    remembered = value;
}

bool ftpSetForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::MouseButtonPress) {
        // An emptied box gets a 0 so that there is something to select; through timeRule this also
        // sets its remembered value to 0.
        if (box->text().isEmpty())
            box->setText(QStringLiteral("0"));
        // Queued, because the line edit handles the mouse press only after this filter returns and
        // would then place the cursor and drop a selection made now.
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// Column 4 connects to the row's recorder and browses its folders, column 6 picks a PC folder.
// Both put the result into the grid only, so Cancel still drops it. Clicks on the headings are
// ignored.
void ftpSetForm::gridClicked(int col, int row)
{
    if (row < 1 || col < 1)
        return;
    if (col == 4) {
        // Address and password are read from the grid, so a row can be tried before OK has stored
        // it.
        const QString address = vaSpread1->text(2, row);
        const QString password = vaSpread1->text(3, row);
        // Centred at each click, as the user may have resized the window since the last one.
        Frame1->move((width() - Frame1->width()) / 2, (height() - Frame1->height()) / 2);
        Frame1->raise();
        Frame1->show();
        // While the recorder is being reached the window's commands are off and it cannot close:
        // the connection runs beside the event loop on the engine's browser client (a download
        // running meanwhile has its own).
        const std::array<QWidget*, 4> commands{vaSpread1, cmd, cmdOK, cmdCancel};
        // Must be set before the call below: events are handled while it waits, and a close let
        // through then could delete this dialog while the function is still using it. closeEvent
        // refuses as long as the flag is set.
        m_connecting = true;
        for (QWidget* w : commands)
            w->setEnabled(false);
        const bool connected = m_engine.FTPConectTEST(address, password);
        for (QWidget* w : commands)
            w->setEnabled(true);
        m_connecting = false;
        Frame1->hide();
        if (connected) {
            ftpDir browser(m_engine, this);
            // No choice leaves the cell's present folder as it is.
            if (const std::optional<QString> chosen = browser.choose())
                vaSpread1->setText(5, row, *chosen);
        } else {
            ShowMessage(2, GetLangText(569), QString());
        }
        // Reached after a choice, a cancelled choice and a failed connection alike, so the browse
        // connection does not outlast the click. It comes after the folder browser has gone out of
        // scope.
        m_engine.closeBrowseConnection();
    } else if (col == 6) {
        frmDirectory picker(vaSpread1->text(7, row), this);
        if (const std::optional<QString> folder = picker.pick())
            vaSpread1->setText(7, row, *folder);
    }
}

void ftpSetForm::gridDoubleClicked(int col, int row)
{
    if (row < 1 || col != 2)
        return;
    frmIpInput dialog(this);
    // The dialog receives the present address, and whatever it returns goes into the cell without
    // a further test.
    vaSpread1->setText(2, row, dialog.ShowModeress(1, this, vaSpread1->text(2, row)));
}

void ftpSetForm::closeEvent(QCloseEvent* event)
{
    if (m_connecting) {
        event->ignore();
        return;
    }
    // OK and Cancel both end in close() and so pass here. The QPointer reads as null if the owner
    // is already gone.
    if (m_owner)
        m_owner->setEnabled(true);
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Status window

ftpDataForm::ftpDataForm(FTPFile& engine, RecorderDownload& download, QWidget* owner)
    : QWidget(owner, Qt::Window), m_engine(engine), m_download(download)
{
    // The window deletes itself on closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetLangText(473));
    cmdGet = new QPushButton(ProgramIcon(QStringLiteral("ftp_download")), GetLangText(475), this);
    cmdSet = new QPushButton(GetLangText(470), this);
    QString checkText = GetLangText(474);
    // In operation mode 34 the parameter "474" under "Message" can replace the caption of the
    // check box. If it is absent or empty, the language text stays.
    if (gCommon && gCommon->OperationMode() == 34) {
        QString option;
        if (gLib().getFileParam(QStringLiteral("Message"), QStringLiteral("474"), option) && !option.isEmpty())
            checkText = option;
    }
    Check = new QCheckBox(checkText, this);
    cmdStop = new QPushButton(GetLangText(476), this);
    cmdOK = new QPushButton(GetLangText(46), this);
    cmdCancel = new QPushButton(GetLangText(47), this);
    vaSpread1 = new Grid(this);
    auto* top = new QHBoxLayout;
    top->addWidget(cmdGet);
    top->addWidget(cmdSet);
    top->addSpacing(twipsToPixels(120));
    top->addWidget(Check);
    top->addStretch();
    QHBoxLayout* bottom = RightButtonRow({cmdOK, cmdCancel, cmdStop});
    auto* layout = new QVBoxLayout(this);
    const int m = twipsToPixels(120);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(m);
    layout->addLayout(top);
    layout->addWidget(vaSpread1, 1);
    layout->addLayout(bottom);

    // The columns are 1 tag, 2 open mark, 3 PC folder, 4 download mark, 5 status and 6 time of the
    // last success. showRow and cellClicked depend on these numbers.
    Grid& g = *vaSpread1;
    g.setMaxCols(6);
    g.setMaxRows(30);
    g.setText(0, 0, QStringLiteral("No."));
    g.setText(1, 0, GetLangText(478));
    g.setText(2, 0, QStringLiteral(" "));
    g.setText(3, 0, GetLangText(482));
    g.setText(4, 0, QStringLiteral(" "));
    g.setText(5, 0, GetLangText(483));
    g.setText(6, 0, GetLangText(484));
    for (int r = 1; r <= 30; ++r) {
        g.setText(0, r, QString::number(r));
        g.setRowHeight(r, 16);
    }
    const double widths[7] = {4, 15, 3.5, 30, 3.5, kStatusWidth, 19};
    for (int c = 0; c <= 6; ++c)
        g.setColWidth(c, widths[c]);
    g.setLocked(GridRange::all(), true);

    resize(twipsToPixels(11000), twipsToPixels(7000));
    ApplyFormFont(this);
    centreOnScreen(this);
    fillGrid();

    connect(cmdGet, &QPushButton::clicked, this, [this] { m_download.downloadAll(true); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { m_download.stop(); });
    // The button cannot open a second dialog, because ShowModeless disables this window. The
    // refill hangs on destroyed, which comes after OK has saved and also after a Cancel.
    connect(cmdSet, &QPushButton::clicked, this, [this] {
        settingsDialog = ftpSetForm::ShowModeless(this, m_engine);
        connect(settingsDialog, &QObject::destroyed, this, &ftpDataForm::fillGrid);
    });
    // The check box reaches the settings only here; Cancel leaves AutoReadFlg as it was.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        FtpSettings& settings = m_engine.settings();
        settings.AutoReadFlg = Check->isChecked() ? 1 : 0;
        for (int r = 1; r <= 30; ++r)
            settings.entry(r).Tag = vaSpread1->text(1, r);
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(vaSpread1, &Grid::clicked, this, &ftpDataForm::cellClicked);
    vaSpread1->setTextTipHandler([this](int col, int row) { return skippedTip(col, row); });
    connect(&m_download, &RecorderDownload::rowChanged, this, &ftpDataForm::showRow);
    connect(&m_download, &RecorderDownload::runStarted, this, &ftpDataForm::runStateChanged);
    connect(&m_download, &RecorderDownload::runFinished, this, &ftpDataForm::runStateChanged);
    runStateChanged();
}

ftpDataForm::~ftpDataForm()
{
    // The settings dialog goes first, so that its end does not refill a grid being destroyed.
    if (settingsDialog) {
        // Without this the delete below would emit destroyed and call fillGrid on the spot.
        // Deleting directly matters too, since close() would leave the deletion to the event loop.
        disconnect(settingsDialog, nullptr, this, nullptr);
        delete settingsDialog;
    }
}

void ftpDataForm::fillGrid()
{
    Check->setChecked(m_engine.settings().AutoReadFlg == 1);
    for (int r = 1; r <= 30; ++r)
        showRow(r);
    runStateChanged();
}

// Redraws one row from the settings alone and keeps no state, so it can be called at any time and
// any number of times.
void ftpDataForm::showRow(int row)
{
    Grid& g = *vaSpread1;
    const FtpRecorder& entry = m_engine.settings().entry(row);
    g.setText(1, row, entry.Tag);
    g.setText(3, row, entry.PCDir);
    // Both conditions are needed: a running status left in the entry while no run is going must
    // not turn the row green or hide its time. During a run the time, the cause and the count of
    // skipped files are held back.
    const bool running = entry.Status == RecorderDownload::kStatusRunning && m_download.running();
    g.setText(6, row, running ? QString() : RecorderDownload::shownTimeText(entry.Time));
    // Both branches set the same three cells, because a row that was configured at the last call
    // may not be now and its old marks have to go.
    if (entry.configured()) {
        g.setCellType({2, row}, CellType::picture(iconImage("open")));
        g.setCellType({4, row}, CellType::picture(iconImage("ftp_download")));
        // Status and Cause are themselves text numbers for GetLangText, with 0 for none. A failed
        // row with skipped files reads as status, cause and count, joined by spaces.
        QString status = entry.Status != 0 ? GetLangText(entry.Status) : QString();
        // A failure names its cause.
        if (entry.Status == RecorderDownload::kStatusFailed && entry.Cause != 0 && !running)
            status += u' ' + GetLangText(entry.Cause).replace(QStringLiteral("%1"), entry.CauseReply);
        // Files passed over are counted here and named in the cell's tip.
        if (!entry.Skipped.isEmpty() && !running)
            status += u' ' + GetLangText(kTextSkippedCount).replace(QStringLiteral("%1"), QString::number(entry.Skipped.size()));
        g.setText(5, row, status);
    } else {
        // A recorder without a PC folder has nothing to open or download.
        g.setCellType({2, row}, CellType::text());
        g.setCellType({4, row}, CellType::text());
        g.setText(5, row, QString());
    }
    // Colour and width are set at each call so that both go back again. If the longest status
    // needs a width of 20 the column gets 20; once the longest needs only 9, it returns to 13.
    g.setBackColor({5, row}, running ? kGreen : kWhite);
    // A status longer than its column widens it.
    g.setColWidth(5, std::max(kStatusWidth, g.maxTextColWidth(5)));
}

platform::TextTip ftpDataForm::skippedTip(int col, int row) const
{
    // The tip can be asked for any cell, headings included, so the row is checked before it is
    // used as an index.
    if (col != 5 || row < 1 || row > FtpSettings::kRecorders)
        return {};
    const FtpRecorder& entry = m_engine.settings().entry(row);
    if (entry.Skipped.isEmpty())
        return {};
    // A name too long for a line is shown by its start and end.
    QString text = GetLangText(kTextSkippedNames);
    // A name of 72 characters is shown whole; one of 73 becomes 40 + 1 + 24 = 65 characters. The
    // end is kept because the file extension stands there.
    for (const QString& name : entry.Skipped)
        text += u'\n' + (name.size() > 72 ? name.left(40) + QChar(0x2026) + name.right(24) : name);
    return {text, true};
}

// Asks the download for its state instead of keeping a flag, so one slot serves both the start and
// the end of a run.
void ftpDataForm::runStateChanged()
{
    const bool running = m_download.running();
    cmdGet->setEnabled(!running);
    cmdSet->setEnabled(!running);
    cmdStop->setEnabled(running);
}

// Cells without a mark report clicks too, so the conditions are tested again here. Opening needs
// only a PC folder; downloading needs a configured recorder and no run in progress.
void ftpDataForm::cellClicked(int col, int row)
{
    if (row < 1 || col < 1)
        return;
    const FtpRecorder& entry = m_engine.settings().entry(row);
    if (col == 2 && !entry.PCDir.isEmpty())
        platform::shell::openPath(entry.PCDir);
    else if (col == 4 && entry.configured() && !m_download.running())
        m_download.downloadOne(row);
}

void ftpDataForm::closeEvent(QCloseEvent* event)
{
    // A plain close, so edits in the settings dialog that OK has not stored are dropped as with
    // Cancel.
    if (settingsDialog)
        settingsDialog->close();
    QWidget::closeEvent(event);
}
