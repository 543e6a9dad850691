/*
 * Edits the channel settings of one trend window in a grid with one row per channel: source,
 * second operand, scale range and header texts. The grid and the mode buttons work on m_work, a
 * copy of the session's slot, while m_kept holds the slot as it was at open. Preview and OK both
 * go through ApplyGrid, which validates the rows, writes them to the live slot and has the session
 * rebuild or recompute the chart. OK then confirms m_keep and closes; closing without OK after a
 * Preview puts slot, chart and Y axis back through RestoreAtOpen. Cell types must be set before
 * scale texts, because the decimals shown are read from the cell's type.
 */
#include "channelsettings/frmRECSUB.h"

#include "datafiles/ScaleText.h"

#include "dialogbase/SettingsGridCells.h"
#include "dialogbase/TypedEntryHold.h"
#include "channelsettings/frmMultiScaleSet.h"

#include "datafiles/WindowTables.h"
#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "trendwindow/ChannelTableFill.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>

using platform::CellKind;
using platform::CellType;
using platform::Grid;
using platform::GridRange;
using platform::RGB;
using platform::chart::Axis;
using platform::chart::AxisId;
using platform::chart::Chart;

namespace {

// What an emptied scale end becomes.
constexpr double kScaleBound = 300000.0;
// The scale cells take every number a double holds; what the value axis cannot draw is refused
// at OK, named.
constexpr double kLargestScaleEnd = std::numeric_limits<double>::max();
using channelsettings::kChangedText;
constexpr platform::OleColor kLockedBack = RGB(225, 225, 225);
constexpr platform::OleColor kWhite = RGB(255, 255, 255);
constexpr int kFormulaActive = 0x80FFFF; // RGB(128, 255, 255) as a Qt colour

QString separator()
{
    return UserDecimalSeparator();
}

// On text that is no number the result is false and value stays untouched, so callers set value
// first or put their own fallback in afterwards.
bool numeric(const QString& text, double& value)
{
    const std::optional<double> number = NumberOfText(text);
    if (number)
        value = *number;
    return number.has_value();
}

void setLabelBack(QLabel* label, bool active)
{
    // The colour is written as six hexadecimal digits padded with zeros, so 0x80FFFF gives
    // #80ffff; without the padding a colour with a small red part would come out too short for a
    // style sheet.
    label->setStyleSheet(active ? QStringLiteral("background-color: #%1").arg(kFormulaActive, 6, 16, QLatin1Char('0'))
                                : QStringLiteral("background-color: white"));
}

} // namespace

// Runs the dialog modally and returns the outcome ApplyGrid left. The text is empty when the
// dialog was closed without OK, even if a Preview had set one, because onUnload clears it.
QString frmRECSUB::Run(TrendWindowApi& window, QWidget* parent)
{
    frmRECSUB dialog(window, parent);
    dialog.showModal();
    return dialog.outcome();
}

frmRECSUB::frmRECSUB(TrendWindowApi& window, QWidget* parent)
    : ShellDialog(kHelpTopic, parent), m_window(window), m_w(window.session().slotNumber()), m_keep([this] { RestoreAtOpen(); })
{
    // Two copies are needed: m_kept stays as it is for the restore and for the comparison with the
    // state at open, while m_work takes the edits.
    m_kept = m_window.session().slot();
    m_work = m_kept;
    // One row per channel of the window, at least the 128 of the older layouts, at most 372.
    m_rows = std::clamp<int>(std::max<int>({kMinRows, m_work.gChCount, m_work.gDataChCount}), kMinRows,
                             datafiles::kChannelEntries);

    vaSpread1 = new Grid(this);
    Command1 = new QPushButton(this);
    Command2 = new QPushButton(this);
    Command4 = new QPushButton(this);
    cmdPreview = new QPushButton(this);
    Frame2 = new QGroupBox(this);
    for (auto& b : Command3)
        b = new QPushButton(Frame2);
    for (auto& l : mFormula) {
        l = new QLabel(this);
        QFont f = l->font();
        f.setPointSize(12);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
    }
    Frame6 = new QFrame(this);
    Frame6->setObjectName(QStringLiteral("Frame6"));
    Frame6->setFrameShape(QFrame::Box);
    Frame6->setAutoFillBackground(true);
    Label1 = new QLabel(Frame6);
    ProgressBar1 = new QProgressBar(Frame6);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    Frame6->hide();

    connect(Command1, &QPushButton::clicked, this, &frmRECSUB::OkClick);
    connect(Command2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(cmdPreview, &QPushButton::clicked, this, &frmRECSUB::PreviewClick);
    connect(Command4, &QPushButton::clicked, this, [this] {
        if (gCommon)
            gCommon->ShowHelp(this);
    });
    // The captured index is also the scale mode that Command3_Click stores, so the order of the
    // three buttons must match the modes 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        connect(Command3[size_t(i)], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
    connect(vaSpread1, &Grid::comboCloseUp, this, &frmRECSUB::ComboCloseUp);
    connect(vaSpread1, &Grid::cellChanged, this, &frmRECSUB::CellChanged);
    // A scale end that is no number the cell takes (or beyond its bounds) is not taken: the
    // cell keeps its value and the user is told.
    channelsettings::TellRefusedNumbers(*vaSpread1);
    // Such an entry ended by the press of OK or Preview holds it: the dialog stays open with the
    // message and nothing is applied.
    channelsettings::HoldForTypedEntries(*Command1);
    channelsettings::HoldForTypedEntries(*cmdPreview);
    connect(vaSpread1, &Grid::clicked, this, &frmRECSUB::CellClicked);
    connect(vaSpread1, &Grid::doubleClicked, this, &frmRECSUB::HeaderDoubleClicked);

    SetCaptions();
    ShowRowFormula(0);
    m_perChannel = m_work.gMultiScale != 0;

    // The order of the next steps matters: the headers set the grid's size, the cell types fix the
    // decimals of each scale cell, and only then can the record's values be written in the right
    // form. Redraw is off so that the half-filled grid is not painted.
    vaSpread1->setRedraw(false);
    SetGridHeaders();
    SetCellTypes();
    FillGridFromRecord();
    ShowChannelInfo();
    vaSpread1->setRedraw(true);

    Chart& trend = m_window.trendChart();
    // Mode 2 is not offered while a channel is in exponent form or when the chart is circular.
    if (!NoExponentChannel() || trendview::IsCircular(trend))
        Command3[2]->setEnabled(false);
    // A stored mode 2 is only painted. Running Command3_Click(2) here would already propose ranges
    // and write the fallback ends 0 and 100 into the working copy, before the user has changed
    // anything.
    if (m_work.gScaleSetting.ScaleMode == 2)
        PaintModeButtons(2);
    else
        Command3_Click(m_perChannel ? 1 : 0);

    // The Y axis is noted before any Preview can change it. RestoreAtOpen puts these values back,
    // and ApplyGrid uses the two automatic flags to tell whether the range was fixed at open.
    const Axis y = trend.axis(AxisId::Y);
    m_yMinAutomatic = y.isMinAutomatic();
    m_yMaxAutomatic = y.isMaxAutomatic();
    m_yMin = y.min();
    m_yMax = y.max();
    m_yLogarithmic = y.isLogarithmic();

    // As wide as the grid's columns need (within the screen), at least as wide as the controls
    // above it.
    const QSize room = ScreenRoom(*this);
    // The 72 taken off the height is the strip above the grid, the same margin 8 plus 64 that
    // resizeEvent leaves for the controls.
    const QSize grid = vaSpread1->fittingSize(QSize(room.width(), 640 - 72));
    // The upper bound is raised to at least 1180 because std::clamp needs its low bound not above
    // its high one. A grid of 1500 on a screen with room for 1920 gives 1500; with room for only
    // 1000 both bounds are 1180 and the dialog is 1180 wide.
    resize(std::clamp(grid.width(), 1180, std::max(room.width(), 1180)), 640);
    finishLoad();
    // Set last, so that the Command3_Click call above, made during construction, could not open
    // the range dialog.
    m_loaded = true;
}

void frmRECSUB::SetCaptions()
{
    setWindowTitle(GetLangText(236));
    Command1->setText(GetLangText(46));
    Command2->setText(GetLangText(47));
    cmdPreview->setText(GetLangText(45));
    Command4->setText(GetLangText(240));
    Frame2->setTitle(GetLangText(32));
    Command3[0]->setText(GetLangText(282));
    Command3[1]->setText(GetLangText(460));
    Command3[2]->setText(GetLangText(283));
    Label1->setText(GetLangText(96));
    QFont f = Label1->font();
    f.setPointSize(14);
    Label1->setFont(f);
}

void frmRECSUB::SetGridHeaders()
{
    Grid& g = *vaSpread1;
    g.setMaxCols(11);
    g.setMaxRows(m_rows);
    const QString br = QStringLiteral("\r\n");
    g.setText(0, 0, QStringLiteral("CH"));
    g.setText(ColShown, 0, GetLangText(127));
    g.setText(ColSource, 0, QStringLiteral("A") + br + GetLangText(139));
    g.setText(ColOperation, 0, QStringLiteral("-/+"));
    g.setText(ColSecond, 0, QStringLiteral("B") + br + GetLangText(140));
    g.setText(ColConstant, 0, QStringLiteral("B") + br + GetLangText(205));
    g.setText(ColLow, 0, GetLangText(107) + br + GetLangText(72));
    g.setText(ColHigh, 0, GetLangText(107) + br + GetLangText(71));
    g.setText(ColDecimals, 0, GetLangText(107) + br + GetLangText(284));
    g.setText(ColTag, 0, GetLangText(234));
    g.setText(ColUnit, 0, GetLangText(235));
    g.setText(ColFormat, 0, GetLangText(273));
    for (int r = 1; r <= m_rows; ++r)
        g.setText(0, r, QStringLiteral("No%1").arg(r));
    // One width for each column 0 to 11, so ColFormat must not go beyond 11 without a new entry
    // here. The -1 leaves its column at the grid's own width until the texts widen it.
    const double widths[] = {10, 6, 10, -1, 10, 10, 15, 15, 10, 30, 15, 15};
    for (int c = 0; c <= ColFormat; ++c) {
        if (widths[c] > 0)
            g.setColWidth(c, widths[c]);
    }
    // Every header shows whole, in any language.
    g.widenColsToText();
    g.fitRowHeightToText(0);
    // Only the row headers of channels in use get the colour; the limit m_rows keeps the loop
    // inside the grid when gChCount is larger.
    for (int r = 1; r <= std::min<int>(m_work.gChCount, m_rows); ++r)
        g.setForeColor({0, r}, kChangedText);
}

void frmRECSUB::SetCellTypes()
{
    Grid& g = *vaSpread1;
    // The placeholder takes index 0, so a combo index equals the channel number: index 5 is No5,
    // and 0 means no channel. Filling, reading back and ComboCloseUp all use the index as the
    // channel number without converting it.
    QStringList channels{QStringLiteral("---")};
    for (int k = 1; k <= m_work.gDataChCount; ++k)
        channels << QStringLiteral("No%1").arg(k);
    const QString sep = separator();
    // The position in this list is the FormatKind stored in the file header, 0 to 4.
    // ShowChannelInfo and StoreChannelInfo rely on that order.
    const QStringList formats{QStringLiteral("---"), QStringLiteral("##E###"), QStringLiteral("##") + sep + QStringLiteral("#E###"),
                              QStringLiteral("##") + sep + QStringLiteral("##E###"),
                              QStringLiteral("##") + sep + QStringLiteral("###E###")};
    g.setCellType(GridRange::column(ColShown), CellType::checkBox());
    g.setCellType(GridRange::column(ColSource), CellType::comboList(channels));
    g.setCellType(GridRange::column(ColOperation), CellType::comboList(QStringList{QStringLiteral("-"), QStringLiteral("+")}));
    g.setCellType(GridRange::column(ColSecond), CellType::comboList(channels));
    g.setCellType(GridRange::column(ColConstant), CellType::text());
    g.setCellType(GridRange::column(ColTag), CellType::text(16));
    g.setCellType(GridRange::column(ColUnit), CellType::text(8));
    g.setCellType(GridRange::column(ColFormat), CellType::comboList(formats));
    for (int r = 1; r <= m_rows; ++r) {
        const datafiles::ChannelSettingEntry& e = m_work.gChannelTable[r];
        SetScaleCellTypes(r, e.FormatKind, e.Decimals);
        g.setComboIndex(ColOperation, r, 0);
        g.setComboIndex(ColFormat, r, 0);
    }
}

// Rows of kind 1 hold texts with an exponent, so their ends are text cells and their decimals stop
// at 2, one for each mantissa pattern in DecimalsChanged. Other rows get number cells of any size
// and decimals up to 3. The decimals of the number cells are forced into 0..4, so a record that
// says 7 shows 4.
void frmRECSUB::SetScaleCellTypes(int row, int32_t valueKind, int decimals)
{
    Grid& g = *vaSpread1;
    if (valueKind == 1) {
        g.setCellType(GridRange::block(ColLow, row, ColHigh, row), CellType::text());
        g.setCellType({ColDecimals, row}, CellType::integer(0, 2, true, 1, false));
    } else {
        g.setCellType(GridRange::block(ColLow, row, ColHigh, row),
                      CellType::anySizeNumber(-kLargestScaleEnd, kLargestScaleEnd, std::clamp(decimals, 0, 4)));
        g.setCellType({ColDecimals, row}, CellType::integer(0, 3, true, 1, false));
    }
}

QString frmRECSUB::ScaleText(double value, int decimals)
{
    return channelsettings::ScaleNumberText(value, decimals);
}

// A number equal to kNoValue in size, with either sign, counts as no scale end. In that case value
// has already been written, so callers must go by the result.
bool frmRECSUB::ScaleValue(const QString& text, double& value)
{
    return numeric(text, value) && std::fabs(value) != kNoValue;
}

// The decimals come from the cell's type, not from the decimals column, so they are right only
// after SetScaleCellTypes has run for the row.
int frmRECSUB::CellDecimals(int col, int row) const
{
    return vaSpread1->cellType(col, row).decimals;
}

void frmRECSUB::FillGridFromRecord()
{
    Grid& g = *vaSpread1;
    const int items = m_work.gDataChCount;
    for (int r = 1; r <= m_rows; ++r) {
        const datafiles::ChannelSettingEntry& e = m_work.gChannelTable[r];
        g.setCheckValue(ColShown, r, e.Shown == 1 ? 1 : 0);
        // A source or second channel the loaded data does not have is shown as none. With 16 data
        // channels a stored source of 20 becomes 0, which is the placeholder item.
        const int source = e.SourceCh >= 0 && e.SourceCh <= items ? e.SourceCh : 0;
        const int second = e.SecondCh >= 0 && e.SecondCh <= items ? e.SecondCh : 0;
        g.setComboIndex(ColSource, r, source);
        g.setComboIndex(ColOperation, r, e.Operation != 0 ? 1 : 0);
        g.setComboIndex(ColSecond, r, second);
        // A second channel and a constant exclude each other: with a second channel chosen, the
        // constant cell is emptied and locked.
        if (second < 1) {
            g.setText(ColConstant, r, vb::CStr(e.Constant));
            g.setLocked({ColConstant, r}, false);
        } else {
            g.setText(ColConstant, r, QString());
            g.setLocked({ColConstant, r}, true);
        }
        // This has to come after the constant cell's own lock was set above, since a row without a
        // source must end with operation, second channel and constant all locked.
        if (source == 0)
            g.setLocked(GridRange::block(ColOperation, r, ColConstant, r), true);
        ScaleSetting& scales = m_work.gScaleSetting;
        // Exponent texts go in as stored, other ends are formatted with the cell's decimals, and
        // an end that is unset or no number leaves the cell empty. The text is then read back from
        // the grid, so the multi-scale record of the working copy holds what the user sees.
        const auto fillScale = [&](int col, const QString& text, QString& multi) {
            double v = 0;
            if (e.FormatKind == 1)
                g.setText(col, r, text);
            else if (!text.isEmpty() && ScaleValue(text, v))
                g.setText(col, r, ScaleText(v, CellDecimals(col, r)));
            else
                g.setText(col, r, QString());
            multi = g.text(col, r);
        };
        fillScale(ColLow, e.ScaleLow, scales.MultiLow[size_t(r)]);
        fillScale(ColHigh, e.ScaleHigh, scales.MultiHigh[size_t(r)]);
        // Decimals are shown only beside a high end. A stored 5 shows as 2 in an exponent row and
        // as 3 in any other; without a high end the cell stays empty and the stored number is kept
        // unclamped.
        if (!g.text(ColHigh, r).isEmpty()) {
            const int maxDecimals = e.FormatKind == 1 ? 2 : 3;
            g.setText(ColDecimals, r, QString::number(std::clamp<int>(e.Decimals, 0, maxDecimals)));
            scales.MultiDecimals[size_t(r)] = int16_t(vb::CInt(g.text(ColDecimals, r)));
        } else {
            scales.MultiDecimals[size_t(r)] = e.Decimals;
        }
    }
}

void frmRECSUB::ShowChannelInfo()
{
    Grid& g = *vaSpread1;
    for (int r = 1; r <= m_rows; ++r) {
        const datafiles::FileHeaderEntry& h = m_work.gFileHeader[r];
        g.setText(ColTag, r, vb::Trim(h.Tag));
        g.setText(ColUnit, r, vb::Trim(h.Unit));
        g.setComboIndex(ColFormat, r, std::clamp<int>(h.FormatKind, 0, 4));
    }
}

// Writes only the rows the grid has; header entries beyond m_rows keep their content. A format
// cell without a selection is stored as 0.
void frmRECSUB::StoreChannelInfo(TrendSlot& slot) const
{
    const Grid& g = *vaSpread1;
    for (int r = 1; r <= m_rows; ++r) {
        datafiles::FileHeaderEntry& h = slot.gFileHeader[r];
        h.setTag(g.text(ColTag, r));
        h.setUnit(g.text(ColUnit, r));
        h.FormatKind = int16_t(std::max(g.comboIndex(ColFormat, r), 0));
    }
}

bool frmRECSUB::NoExponentChannel() const
{
    // The whole table is searched, not just the rows shown, so an exponent channel outside the
    // grid also rules mode 2 out.
    for (int c = 1; c <= datafiles::kChannelEntries; ++c) {
        if (m_work.gChannelTable[c].FormatKind == 1)
            return false;
    }
    return true;
}

void frmRECSUB::PaintModeButtons(int pressed)
{
    for (int i = 0; i < 3; ++i)
        Command3[size_t(i)]->setStyleSheet(i == pressed ? QStringLiteral("background-color: rgb(255, 128, 128)") : QString());
}

// Switches between one common scale (0), a scale per channel (1) and the multi-scale display (2).
// Modes 1 and 2 both count as per channel and open the scale cells for editing; mode 0 locks and
// greys them but leaves their texts, so going back to another mode shows them again.
void frmRECSUB::Command3_Click(int index)
{
    if (index == 2 && !NoExponentChannel())
        return;
    PaintModeButtons(index);
    Grid& g = *vaSpread1;
    g.setRedraw(false);
    const GridRange scaleCells = GridRange::block(ColLow, 1, ColDecimals, m_rows);
    if (index == 0) {
        m_work.gScaleSetting.ScaleMode = 0;
        m_perChannel = false;
        g.setLocked(scaleCells, true);
        g.setBackColor(scaleCells, kLockedBack);
    } else {
        m_perChannel = true;
        g.setBackColor(scaleCells, kWhite);
        // A row without a source keeps its scale cells locked even in the per-channel modes, in
        // step with what ComboCloseUp does when a source is removed.
        for (int r = 1; r <= m_rows; ++r)
            g.setLocked(GridRange::block(ColLow, r, ColDecimals, r), g.comboIndex(ColSource, r) <= 0);
        m_work.gScaleSetting.ScaleMode = int16_t(index);
    }
    if (index != 0) {
        for (int r = 1; r <= m_rows; ++r)
            ProposeDrawnScale(r);
    }
    const GridRange formats = GridRange::column(ColFormat);
    // While mode 2 is on, the number formats cannot be changed; leaving it unlocks the column
    // again.
    g.setLocked(formats, index == 2);
    g.setBackColor(formats, index == 2 ? kLockedBack : kWhite);
    g.setRedraw(true);
    if (index != 2)
        return;
    // The ranges, divisions and scale columns of the multi-scale display, on the working copy;
    // then rows with a scale get the default range where none is set.
    ScaleSetting& s = m_work.gScaleSetting;
    bool accepted = false;
    if (m_loaded) {
        frmMultiScaleSet ranges(s, this);
        accepted = ranges.showModal() == QDialog::Accepted;
        gDialogBusy = true; // this dialog is still open
    }
    for (int r = 1; r <= std::min(m_rows, 128); ++r) {
        if (m_work.gChannelTable[r].ScaleLow.isEmpty())
            continue;
        // An end still empty gets its default, so a row with nothing set becomes 0 to 100. Only
        // number cells are rewritten; the text cells of exponent rows stay as they are.
        const auto copyBack = [&](QString& multi, const QString& fallback, int col) {
            if (multi.isEmpty())
                multi = fallback;
            double v = 0;
            if (g.cellType(col, r).kind == CellKind::Number && ScaleValue(multi, v))
                g.setText(col, r, ScaleText(v, CellDecimals(col, r)));
        };
        copyBack(s.MultiLow[size_t(r)], QStringLiteral("0"), ColLow);
        copyBack(s.MultiHigh[size_t(r)], QStringLiteral("100"), ColHigh);
        if (!g.text(ColHigh, r).isEmpty())
            g.setText(ColDecimals, r, QString::number(s.MultiDecimals[size_t(r)]));
        // Ranges the range dialog left as they were (closed without OK) are proposed as it
        // proposes them; those the user gave with OK stand as given, for OK here to judge.
        if (!accepted && ProposeDrawnScale(r))
            CopyScaleCells(r);
    }
}

// Replaces a row's ends by the ones datafiles::ScaleEndsProposed gives and returns true only if
// that changed something. Rows without a source, in exponent form or with an unset end are left
// alone. Only the cells are written, so a caller that needs the record in step must call
// CopyScaleCells.
bool frmRECSUB::ProposeDrawnScale(int row)
{
    Grid& g = *vaSpread1;
    if (g.comboIndex(ColSource, row) <= 0 || m_work.gChannelTable[row].FormatKind == 1)
        return false;
    double low = 0, high = 0;
    if (!ScaleValue(g.text(ColLow, row), low) || !ScaleValue(g.text(ColHigh, row), high))
        return false;
    const auto [from, to] = datafiles::ScaleEndsProposed(low, high);
    if (from == low && to == high)
        return false;
    g.setText(ColLow, row, ScaleText(from, CellDecimals(ColLow, row)));
    g.setText(ColHigh, row, ScaleText(to, CellDecimals(ColHigh, row)));
    return true;
}

void frmRECSUB::ComboCloseUp(int col, int row, int index)
{
    if (index < 0 || row < 1 || row > m_rows)
        return;
    Grid& g = *vaSpread1;
    if (col == ColSource && index > 0) {
        datafiles::ChannelSettingEntry& e = m_work.gChannelTable[row];
        const datafiles::ChannelSettingEntry& from = m_work.gChannelTable[index];
        // The number form and the stored ends come from the chosen channel's entry;
        // DecimalsChanged later reads them from this row's entry to rebuild exponent texts.
        e.FormatKind = from.FormatKind;
        e.ScaleLow = from.ScaleLow;
        e.ScaleHigh = from.ScaleHigh;
        g.setComboIndex(ColSecond, row, 0);
        g.setText(ColConstant, row, QStringLiteral("0"));
        g.setLocked(GridRange::block(ColOperation, row, ColConstant, row), false);
        if (m_perChannel) {
            g.setLocked(GridRange::block(ColLow, row, ColDecimals, row), false);
            // Fills only an empty cell, so a scale already given survives a change of source. The
            // value comes from the chosen channel's own grid row, or else from the fallback. If
            // that row is empty too, the new row gets 0, 1000 and 1 decimal.
            const auto fill = [&](int c, double fallback) {
                if (!g.text(c, row).isEmpty())
                    return false;
                double v = 0;
                if (!numeric(g.text(c, index), v))
                    v = fallback;
                g.setText(c, row, c == ColDecimals ? QString::number(int(v)) : ScaleText(v, CellDecimals(c, row)));
                g.setForeColor({c, row}, kChangedText);
                return true;
            };
            fill(ColLow, 0);
            fill(ColHigh, 1000);
            // The decimals come last because DecimalsChanged sets the row's cell types and writes
            // both ends again, which therefore must already be there.
            if (fill(ColDecimals, 1))
                DecimalsChanged(row);
        }
    } else if (col == ColSource) {
        g.setComboIndex(ColOperation, row, 0);
        g.setComboIndex(ColSecond, row, 0);
        g.setText(ColConstant, row, QStringLiteral("0"));
        g.setLocked(GridRange::block(ColOperation, row, ColConstant, row), true);
        g.clearText(GridRange::block(ColLow, row, ColDecimals, row));
        g.setLocked(GridRange::block(ColLow, row, ColDecimals, row), true);
    } else if (col == ColSecond && index > 0) {
        g.setText(ColConstant, row, QString());
        g.setLocked({ColConstant, row}, true);
    } else if (col == ColSecond) {
        g.setLocked({ColConstant, row}, false);
        g.setText(ColConstant, row, QStringLiteral("0"));
    }
    ShowRowFormula(col == ColSource && index == 0 ? 0 : 1);
}

void frmRECSUB::CellChanged(int col, int row)
{
    if (row < 1 || row > m_rows || col < 1)
        return;
    Grid& g = *vaSpread1;
    const CellType& type = g.cellType(col, row);
    // An emptied scale end of a fixed-point row takes the upper bound its cells always had.
    if ((col == ColLow || col == ColHigh) && type.kind == CellKind::Number && g.text(col, row).isEmpty())
        g.setText(col, row, ScaleText(kScaleBound, type.decimals));
    // Where MarkCellEdited returns true for a list cell, the row is treated as if the first item
    // had been picked. For the two channel columns this resets and locks or unlocks the cells that
    // depend on them; for other lists only the formula strip is refreshed.
    if (channelsettings::MarkCellEdited(g, col, row) && type.kind == CellKind::ComboList)
        ComboCloseUp(col, row, 0);
    bool refused = false;
    switch (col) {
    case ColConstant:
        refused = !channelsettings::TakeTypedNumber(g, col, row);
        break;
    case ColLow:
    case ColHigh:
        if (type.kind == CellKind::Text) { // an exponent text: its mantissa shown with the user's mark
            channelsettings::TakeTypedNumber(g, col, row);
        } else if (const std::optional<double> v = vb::TypedNumber(g.text(col, row))) {
            // Taken at its size, shown as the scale cells show their ends.
            g.setText(col, row, ScaleText(*v, type.decimals));
        }
        CopyScaleCells(row);
        break;
    case ColDecimals:
        DecimalsChanged(row);
        break;
    default:
        break;
    }
    // A refused constant is replaced by 0 and both apply buttons are switched off after that, so
    // they stay off until a later cell change gets past this point and enables them again.
    if (refused) {
        ShowMessage(2, GetLangText(557), QString());
        g.setText(ColConstant, row, QStringLiteral("0"));
        Command1->setEnabled(false);
        cmdPreview->setEnabled(false);
        return;
    }
    Command1->setEnabled(true);
    cmdPreview->setEnabled(true);
    ShowRowFormula(col == ColSource && g.comboIndex(ColSource, row) <= 0 ? 0 : 1);
}

// Brings the working copy in step with the row's two scale cells. The Multi texts are indexed by
// row and keep the user's decimal separator. Entries starts at 0, holds only rows up to 128 and
// takes a point: with a comma as separator, "12,5" in row 1 is stored as "12.5" in Entries[0].
void frmRECSUB::CopyScaleCells(int row)
{
    const Grid& g = *vaSpread1;
    ScaleSetting& s = m_work.gScaleSetting;
    s.MultiLow[size_t(row)] = g.text(ColLow, row);
    s.MultiHigh[size_t(row)] = g.text(ColHigh, row);
    if (row <= 128) {
        const QString sep = separator();
        ScaleEntry& entry = s.Entries[size_t(row - 1)];
        entry.Low = QString(s.MultiLow[size_t(row)]).replace(sep, QStringLiteral("."));
        entry.High = QString(s.MultiHigh[size_t(row)]).replace(sep, QStringLiteral("."));
    }
}

void frmRECSUB::DecimalsChanged(int row)
{
    Grid& g = *vaSpread1;
    double value = 0;
    if (!numeric(g.text(ColDecimals, row), value))
        return;
    const int d = int(value);
    const datafiles::ChannelSettingEntry& e = m_work.gChannelTable[row];
    if (e.FormatKind != 1) {
        // The cell type changes before the ends are written, so that the cells already have the
        // new decimals when they take the texts.
        SetScaleCellTypes(row, e.FormatKind, d);
        for (int col : {ColLow, ColHigh}) {
            double v = 0;
            if (numeric(g.text(col, row), v))
                g.setText(col, row, ScaleText(v, d));
        }
        m_work.gScaleSetting.MultiDecimals[size_t(row)] = int16_t(d);
        if (m_work.gScaleSetting.ScaleMode == 2)
            CopyScaleCells(row);
        return;
    }
    SetScaleCellTypes(row, 1, d);
    // The value picks one of three mantissa patterns, so anything outside 0..2 must not reach the
    // array.
    if (d < 0 || d > 2)
        return;
    static const char* const kMantissa[] = {"#######0", "#####0.0", "####0.00"};
    // Works from the text stored in the channel's entry, not from the cell, so lowering and
    // raising the decimals loses no digits. With a point as separator, "1.234E+03" at 2 decimals
    // is split at the E, its mantissa becomes 1.23, and the result is "1.23E+03". A text without
    // an E, or whose mantissa is no number, leaves the cell alone.
    const auto reformat = [&](int col, const QString& stored) {
        const QString upper = stored.toUpper();
        const qsizetype e = upper.indexOf(QLatin1Char('E'));
        double m = 0;
        if (e < 0 || !numeric(upper.left(e), m))
            return;
        g.setText(col, row, vb::Format(m, QString::fromLatin1(kMantissa[d])) + upper.mid(e));
    };
    reformat(ColLow, e.ScaleLow);
    reformat(ColHigh, e.ScaleHigh);
}

void frmRECSUB::CellClicked(int col, int row)
{
    if (col == 0 || row == 0)
        return;
    ShowRowFormula(vaSpread1->comboIndex(ColSource, row) > 0 ? 1 : 0);
}

void frmRECSUB::HeaderDoubleClicked(int col, int row)
{
    if (row == 0 && col >= ColLow)
        vaSpread1->fitColWidthToText(col);
}

// Mode 0 shows the general form C = A - B; any other mode shows the active row with its own
// channel names. The equals sign is written only in mode 0, so the constructor's first call must
// use it. Without an active row the strip keeps its last content.
void frmRECSUB::ShowRowFormula(int mode)
{
    if (mode == 0) {
        mFormula[0]->setText(QStringLiteral("C"));
        mFormula[1]->setText(QStringLiteral("="));
        mFormula[2]->setText(QStringLiteral("A"));
        mFormula[3]->setText(QStringLiteral("-"));
        mFormula[4]->setText(QStringLiteral("B"));
        for (QLabel* l : mFormula)
            setLabelBack(l, false);
        return;
    }
    const Grid& g = *vaSpread1;
    const int a = g.activeRow();
    if (a < 1)
        return;
    mFormula[0]->setText(g.text(0, a));
    mFormula[2]->setText(g.text(ColSource, a));
    mFormula[3]->setText(g.comboIndex(ColOperation, a) != 0 ? QStringLiteral("+") : QStringLiteral("-"));
    // The last label shows the second channel if one is chosen, otherwise the constant.
    mFormula[4]->setText(g.comboIndex(ColSecond, a) > 0 ? g.text(ColSecond, a) : g.text(ColConstant, a));
    setLabelBack(mFormula[2], g.activeCol() == ColSource);
    setLabelBack(mFormula[4], g.activeCol() != ColSource);
}

QString frmRECSUB::formulaText() const
{
    QStringList parts;
    for (const QLabel* l : mFormula)
        parts << l->text();
    return parts.join(QLatin1Char(' '));
}

// The notice is painted before the long work starts by running pending events, with user input
// held back because the buttons and the grid are disabled only afterwards. The bar stays hidden
// until the first percentage arrives.
void frmRECSUB::SetBusyState(bool busy)
{
    Frame6->move((width() - Frame6->width()) / 2, Frame6->y());
    Frame6->setVisible(busy);
    Frame6->raise();
    ProgressBar1->hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Command1->setEnabled(!busy);
    Command2->setEnabled(!busy);
    cmdPreview->setEnabled(!busy);
    vaSpread1->setEnabled(!busy);
}

void frmRECSUB::ShowRebuildProgress(int percent)
{
    Frame6->show();
    Frame6->raise();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->show();
    ProgressBar1->setValue(std::clamp(percent, 0, 100));
    // Lets the bar repaint during the rebuild without letting clicks or keys start something while
    // ApplyGrid is still running.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Gives the highest row that is shown and has a source, not how many there are: with rows 2 and 7
// shown the result is 7. Row 1 is not tested, so the result is at least 1.
int16_t frmRECSUB::SeriesCount() const
{
    const Grid& g = *vaSpread1;
    for (int r = m_rows; r >= 2; --r) {
        if (g.comboIndex(ColSource, r) >= 1 && g.checkValue(ColShown, r) == 1)
            return int16_t(r);
    }
    return 1;
}

std::vector<ChannelGridRow> frmRECSUB::GridRows() const
{
    const Grid& g = *vaSpread1;
    std::vector<ChannelGridRow> rows;
    rows.reserve(size_t(m_rows));
    for (int r = 1; r <= m_rows; ++r) {
        ChannelGridRow row;
        row.shown = QString::number(g.checkValue(ColShown, r));
        row.sourceCh = int16_t(std::max(g.comboIndex(ColSource, r), 0));
        row.operation = int16_t(std::max(g.comboIndex(ColOperation, r), 0));
        row.secondCh = int16_t(std::max(g.comboIndex(ColSecond, r), 0));
        row.constant = g.text(ColConstant, r);
        // Scale ends and decimals only from rows that hold them; the others keep the record's.
        if (!g.text(ColLow, r).isEmpty() && !g.text(ColHigh, r).isEmpty() && vb::IsNumeric(g.text(ColDecimals, r))) {
            row.low = g.text(ColLow, r);
            row.high = g.text(ColHigh, r);
            row.decimals = g.text(ColDecimals, r);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<channelsettings::ScaleRow> frmRECSUB::ScaleRows() const
{
    const Grid& g = *vaSpread1;
    std::vector<channelsettings::ScaleRow> rows;
    for (int r = 1; r <= m_rows; ++r) {
        const datafiles::ChannelSettingEntry& e = m_work.gChannelTable[r];
        std::optional<QString> constant;
        // The constant is handed to the validation only where the row uses it; with a second
        // channel chosen it stays unset.
        if (g.comboIndex(ColSecond, r) <= 0)
            constant = g.text(ColConstant, r);
        rows.push_back({int16_t(std::max(g.comboIndex(ColSource, r), 0)), g.text(ColLow, r), g.text(ColHigh, r),
                        g.text(ColDecimals, r), e.FormatKind, e.Decimals, constant});
    }
    return rows;
}

// Takes the grid over into the live slot and redraws only as much as the changes need. Validation
// comes first, so after a refused range the window is still as it was, and the result false keeps
// OkClick from closing the dialog.
bool frmRECSUB::ApplyGrid()
{
    m_work.gMultiScale = m_perChannel ? -1 : 0;
    if (const auto error = channelsettings::ValidateScales(ScaleRows(), m_perChannel)) {
        ShowMessage(2, channelsettings::ScaleErrorText(*error), QString());
        return false;
    }
    m_busy = true;
    SetBusyState(true);

    TrendSlot& slot = m_window.session().slot();
    // slot refers to the live record, so the old state must be copied before it is overwritten;
    // the comparisons below depend on it.
    const TrendSlot before = slot;
    // A rebuild on one Y axis is logarithmic when channel 1 was in exponent form before this OK
    // stores the channels' new number formats.
    const bool logarithmicY = before.gFileHeader[1].FormatKind == 1;
    slot = m_work;
    // The scales are kept for later loads only while the multi-scale display is on.
    if (slot.gScaleSetting.ScaleMode != 2)
        slot.gScaleSetting.KeepScales = 0;
    // These two store what stands in the grid. They have to follow the assignment from m_work,
    // which replaces the whole slot.
    ChannelTableSet(m_w, true, GridRows());
    StoreChannelInfo(slot);

    bool assignment = (before.gMultiScale != 0) != (slot.gMultiScale != 0) ||
                      before.gScaleSetting.ScaleMode != slot.gScaleSetting.ScaleMode;
    // Two comparisons run side by side: assignment is measured against the state before this call
    // and decides on the rebuild, sinceOpen against the state at open and decides the outcome.
    // After a Preview of a new source, OK without further edits finds no new assignment but still
    // reports CHSET.
    bool sinceOpen = (m_kept.gMultiScale != 0) != (slot.gMultiScale != 0);
    bool scales = false;
    bool info = false;
    const auto sameAssignment = [](const datafiles::ChannelSettingEntry& a, const datafiles::ChannelSettingEntry& b) {
        return a.Operation == b.Operation && a.SecondCh == b.SecondCh && a.Constant == b.Constant &&
               a.SourceCh == b.SourceCh && a.Shown == b.Shown;
    };
    for (int c = 1; c <= datafiles::kChannelEntries; ++c) {
        const datafiles::ChannelSettingEntry& a = before.gChannelTable[c];
        const datafiles::ChannelSettingEntry& b = slot.gChannelTable[c];
        assignment = assignment || !sameAssignment(a, b);
        sinceOpen = sinceOpen || !sameAssignment(m_kept.gChannelTable[c], b);
        scales = scales || a.ScaleLow != b.ScaleLow || a.ScaleHigh != b.ScaleHigh || a.Decimals != b.Decimals;
        const datafiles::FileHeaderEntry& x = before.gFileHeader[c];
        const datafiles::FileHeaderEntry& y = slot.gFileHeader[c];
        info = info || x.Tag != y.Tag || x.Unit != y.Unit || x.FormatKind != y.FormatKind;
    }
    // New ranges, divisions or scale columns of the multi-scale display redraw it.
    const auto sameEntry = [](const ScaleEntry& a, const ScaleEntry& b) {
        return a.Low == b.Low && a.High == b.High && a.Divisions == b.Divisions && a.SubDivisions == b.SubDivisions &&
               a.Shown == b.Shown;
    };
    bool ranges = before.gScaleSetting.KeepScales != slot.gScaleSetting.KeepScales;
    // The loop ends at the first entry that differs, and is not entered at all if the KeepScales
    // flag has already changed.
    for (size_t i = 0; i < slot.gScaleSetting.Entries.size() && !ranges; ++i)
        ranges = !sameEntry(before.gScaleSetting.Entries[i], slot.gScaleSetting.Entries[i]);
    scales = scales || (ranges && slot.gScaleSetting.ScaleMode == 2);
    if (assignment)
        slot.gChCount = SeriesCount();
    // Both the rebuild and the values recomputed on new scales report in the dialog's own bar.
    const auto progress = [this](int percent) { ShowRebuildProgress(percent); };
    // New assignments, header texts or formats need the full rebuild, as do new scales in a
    // per-channel mode. Scales changed under one common axis take the lighter branch below, and
    // with no change at all the chart is left alone.
    if (assignment || info || (scales && slot.gMultiScale != 0)) {
        m_window.session().applyChannelSettings({true, logarithmicY, progress});
        // A Y range fixed at open stays fixed, at the range of the new chart (the percent range
        // of the per-channel scales was not the user's).
        if (!m_yMinAutomatic && !m_yMaxAutomatic && slot.gMultiScale == 0 && m_kept.gMultiScale == 0) {
            Axis y = m_window.trendChart().axis(AxisId::Y);
            const double lo = y.min();
            const double hi = y.max();
            y.setMin(lo);
            y.setMax(hi);
        }
    } else if (scales) {
        m_window.session().applyChannelSettings({false, false, progress});
    }
    m_outcome = sinceOpen ? QStringLiteral("CHSET") : QStringLiteral("TAG");
    // The working copy takes over what was really stored, so edits after a Preview start from the
    // applied state.
    m_work = slot;
    // From here on the window differs from its state at open, which m_keep must know in case the
    // dialog is closed without OK.
    m_keep.markPreviewed();
    m_busy = false;
    SetBusyState(false);
    return true;
}

void frmRECSUB::PreviewClick()
{
    if (channelsettings::TypedEntriesTaken(*cmdPreview))
        ApplyGrid();
}

void frmRECSUB::OkClick()
{
    // The order of the two tests matters: an entry refused at the press of OK must stop everything
    // before ApplyGrid touches the live slot.
    if (!channelsettings::TypedEntriesTaken(*Command1) || !ApplyGrid())
        return;
    m_okPressed = true;
    // Must come before done(), since closing leads to onUnload, which calls closeWithoutOk in
    // either case.
    m_keep.confirm();
    done(QDialog::Accepted);
}

void frmRECSUB::onUnload()
{
    // A Preview may already have set an outcome; without OK the caller has to see an empty one, as
    // the settings do not stay.
    if (!m_okPressed)
        m_outcome.clear();
    m_keep.closeWithoutOk();
}

void frmRECSUB::RestoreAtOpen()
{
    // Closed without OK after a Preview: the window as it was at open.
    m_window.session().slot() = m_kept;
    m_window.session().applyChannelSettings({true, m_yLogarithmic, {}});
    Axis y = m_window.trendChart().axis(AxisId::Y);
    // Only ends that were fixed at open are written back. The automatic flags follow at the end,
    // so they hold as they were whatever setting a value does to them.
    if (!m_yMinAutomatic)
        y.setMin(m_yMin);
    if (!m_yMaxAutomatic)
        y.setMax(m_yMax);
    y.setMinAutomatic(m_yMinAutomatic);
    y.setMaxAutomatic(m_yMaxAutomatic);
    // The slot is assigned a second time so that nothing the rebuild wrote into it remains.
    m_window.session().slot() = m_kept;
}

void frmRECSUB::closeEvent(QCloseEvent* event)
{
    // The progress reports run pending events, so a close request can arrive in the middle of
    // ApplyGrid; it is dropped, because the dialog must outlive the rebuild.
    if (m_busy) {
        event->ignore();
        return;
    }
    ShellDialog::closeEvent(event);
}

void frmRECSUB::resizeEvent(QResizeEvent* event)
{
    ShellDialog::resizeEvent(event);
    const int margin = 8;
    int x = margin;
    for (QLabel* l : mFormula) {
        l->setGeometry(x, margin + 14, l == mFormula[0] || l == mFormula[2] || l == mFormula[4] ? 70 : 30, 30);
        x += l->width() + 4;
    }
    Frame2->setGeometry(x + 12, margin, 400, 56);
    for (int i = 0; i < 3; ++i)
        Command3[size_t(i)]->setGeometry(8 + i * 128, 22, 122, 26);
    const int buttonWidth = 96;
    // The four buttons sit at the right edge but never over the mode frame. At width 1180 the
    // right edge gives 1180 - 8 - 408 = 764, while the frame ends at 709 and asks for at least
    // 721, so they start at 764; in a narrower window they stop at 721.
    int bx = std::max(Frame2->geometry().right() + 12, width() - margin - 4 * (buttonWidth + 6));
    for (QPushButton* b : {cmdPreview, Command1, Command2, Command4}) {
        b->setGeometry(bx, margin + 16, buttonWidth, 28);
        bx += buttonWidth + 6;
    }
    const int top = margin + 64;
    vaSpread1->setGeometry(0, top, std::max(width(), 0), std::max(height() - top, 0));
    Frame6->resize(320, 80);
    // Centres the notice in both directions; SetBusyState later corrects only its horizontal place
    // and relies on the height set here.
    Frame6->move((width() - Frame6->width()) / 2, (height() - Frame6->height()) / 2);
    Label1->setGeometry(10, 8, 300, 30);
    ProgressBar1->setGeometry(10, 44, 300, 22);
}
