#include "channelsettings/frmMultiScaleSet.h"

#include "dialogbase/SettingsGridCells.h"
#include "dialogbase/TypedEntryHold.h"
#include "datafiles/ScaleText.h"
#include "datafiles/WindowTables.h"
#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "platform/chart/AxisRange.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/ValueTexts.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <QCheckBox>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using platform::CellType;
using platform::Grid;
using platform::GridRange;

namespace {

// The range cells take every number a double holds; OK refuses what the value axis cannot draw.
constexpr double kLargestEnd = std::numeric_limits<double>::max();
constexpr int kDefaultDivisions = 4;
constexpr int kDefaultSubDivisions = 5;
// The dialog's layout in pixels: the check box and the OK button above the grid.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 96;
constexpr int kGridTop = kMargin + 36;

// A stored scale end shown in a cell of `decimals` decimals, at its size; empty for a text that
// is no number or the mark of an unset scale (1E308).
QString rangeText(const QString& stored, int decimals)
{
    const std::optional<double> v = NumberOfText(stored);
    if (!v || std::fabs(*v) == kNoValue)
        return {};
    return channelsettings::ScaleNumberText(*v, decimals);
}

// A divisions cell as a number 1..10; the default for an empty or unreadable cell.
int16_t divisions(const QString& text, int fallback)
{
    const std::optional<double> v = NumberOfText(text);
    if (!v)
        return int16_t(fallback);
    return int16_t(std::clamp<int>(vb::CInt(std::clamp(*v, 1.0, 10.0)), 1, 10));
}

} // namespace

frmMultiScaleSet::frmMultiScaleSet(ScaleSetting& record, QWidget* parent) : ShellDialog(0, parent), m_record(record)
{
    setObjectName(QStringLiteral("frmMultiScaleSet"));
    vaSpread1 = new Grid(this);
    Check1 = new QCheckBox(this);
    cmdOK = new QPushButton(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmMultiScaleSet::OkClick);
    connect(vaSpread1, &Grid::buttonClicked, this, &frmMultiScaleSet::ShownClicked);
    connect(vaSpread1, &Grid::cellChanged, this, &frmMultiScaleSet::CellChanged);
    // A scale end that is no number the cell takes (or beyond its bounds) is not taken: the
    // cell keeps its value and the user is told.
    channelsettings::TellRefusedNumbers(*vaSpread1);
    // Such an entry ended by OK's press holds OK: the dialog stays open with the message.
    channelsettings::HoldForTypedEntries(*cmdOK);

    setWindowTitle(GetLangText(461));
    Check1->setText(GetLangText(462));
    cmdOK->setText(GetLangText(46));
    vaSpread1->setRedraw(false);
    GridFill();
    vaSpread1->setRedraw(true);
    m_loaded = true;
    // Every header whole in the form's font ("Unterteilungen"), and the dialog as wide as the
    // columns, the check box with the OK button and the title need: no empty area beside the
    // columns.
    ApplyFormFont(this);
    vaSpread1->widenColsToText();
    constexpr int kHeight = 560;
    const int gridWidth = vaSpread1->fittingSize(QSize(ScreenRoom(*this).width(), kHeight - kGridTop)).width();
    const int topRow = kMargin + Check1->sizeHint().width() + kMargin + kButtonWidth + kMargin;
    resize(std::max({gridWidth, topRow, TitleBarWidth(*this)}), kHeight);
    finishLoad();
}

void frmMultiScaleSet::GridFill()
{
    Grid& g = *vaSpread1;
    g.setMaxCols(5);
    g.setMaxRows(kRows);
    g.setText(0, 0, GetLangText(498));
    g.setText(ColLow, 0, GetLangText(278));
    g.setText(ColHigh, 0, GetLangText(277));
    g.setText(ColDivisions, 0, GetLangText(457));
    g.setText(ColSubDivisions, 0, GetLangText(458));
    g.setText(ColShown, 0, GetLangText(459));
    const double widths[] = {11, 12, 12, 8, 8, 13};
    for (int c = 0; c <= 5; ++c)
        g.setColWidth(c, widths[c]);
    g.setCellType(GridRange::column(ColDivisions), CellType::integer(1, 10));
    g.setCellType(GridRange::column(ColSubDivisions), CellType::integer(1, 10));
    g.setHAlign(GridRange::block(ColDivisions, 1, ColShown, kRows), platform::HAlign::Center);
    g.setCellType(GridRange::column(ColShown), CellType::checkBox());
    const bool keep = m_record.KeepScales == -1;
    Check1->setChecked(keep);
    for (int r = 1; r <= kRows; ++r) {
        g.setText(0, r, QStringLiteral("No.%1").arg(r));
        g.setRowHeight(r, 15);
        const int decimals = std::clamp<int>(m_record.MultiDecimals[size_t(r)], 0, 4);
        g.setCellType(GridRange::block(ColLow, r, ColHigh, r), CellType::anySizeNumber(-kLargestEnd, kLargestEnd, decimals));
        const ScaleEntry& e = m_record.Entries[size_t(r - 1)];
        if (keep) {
            g.setText(ColLow, r, e.Low);
            g.setText(ColHigh, r, e.High);
            g.setText(ColDivisions, r, QString::number(e.Divisions));
            g.setText(ColSubDivisions, r, QString::number(e.SubDivisions));
            g.setCheckValue(ColShown, r, e.Shown == -1 ? 1 : 0);
            continue;
        }
        const QString& low = m_record.MultiLow[size_t(r)];
        if (low == QLatin1String("1E+308") || low.isEmpty()) {
            g.setText(ColLow, r, channelsettings::FixedNumberText(0, decimals));
            g.setText(ColHigh, r, channelsettings::FixedNumberText(100, decimals));
        } else {
            proposeRange(r, low, m_record.MultiHigh[size_t(r)], decimals);
        }
        g.setText(ColDivisions, r, QString::number(kDefaultDivisions));
        g.setText(ColSubDivisions, r, QString::number(kDefaultSubDivisions));
    }
    if (!keep) {
        for (int r = 1; r <= kMaxShown; ++r)
            g.setCheckValue(ColShown, r, 1);
    }
}

void frmMultiScaleSet::proposeRange(int row, const QString& low, const QString& high, int decimals)
{
    Grid& g = *vaSpread1;
    const std::optional<double> lowValue = NumberOfText(low);
    const std::optional<double> highValue = NumberOfText(high);
    if (!lowValue || !highValue || std::fabs(*lowValue) == kNoValue || std::fabs(*highValue) == kNoValue) {
        g.setText(ColLow, row, rangeText(low, decimals));
        g.setText(ColHigh, row, rangeText(high, decimals));
        return;
    }
    // The channel's scale where the axis divides it as it is, else what the axis shows of it: the
    // range proposed is one OK takes.
    const auto [from, to] = datafiles::ScaleEndsProposed(*lowValue, *highValue);
    g.setText(ColLow, row, channelsettings::ScaleNumberText(from, decimals));
    g.setText(ColHigh, row, channelsettings::ScaleNumberText(to, decimals));
}

void frmMultiScaleSet::ShownClicked(int col, int row)
{
    Grid& g = *vaSpread1;
    if (!m_loaded || col != ColShown || row < 1 || row > kRows || g.checkValue(ColShown, row) != 1)
        return;
    // At most four columns: the clicked row stays, and of the others the first three stay.
    int others = 0;
    for (int r = 1; r <= kRows; ++r) {
        if (r == row || g.checkValue(ColShown, r) != 1)
            continue;
        if (++others >= kMaxShown)
            g.setCheckValue(ColShown, r, 0);
    }
}

void frmMultiScaleSet::CellChanged(int col, int row)
{
    Grid& g = *vaSpread1;
    if (row >= 1 && (col == ColLow || col == ColHigh)) {
        // A range end typed is taken at its size and shown as the channel settings show it.
        if (const std::optional<double> v = vb::TypedNumber(g.text(col, row)))
            g.setText(col, row, channelsettings::ScaleNumberText(*v, g.cellType(col, row).decimals));
        return;
    }
    if (row < 1 || (col != ColDivisions && col != ColSubDivisions))
        return;
    const int fallback = col == ColDivisions ? kDefaultDivisions : kDefaultSubDivisions;
    const QString text = QString::number(divisions(g.text(col, row), fallback));
    if (g.text(col, row) != text)
        g.setText(col, row, text);
}

void frmMultiScaleSet::OkClick()
{
    if (!channelsettings::TypedEntriesTaken(*cmdOK))
        return;
    const Grid& g = *vaSpread1;
    bool any = false;
    for (int r = 1; r <= kRows && !any; ++r)
        any = g.checkValue(ColShown, r) == 1;
    if (!any) {
        ShowMessage(4, GetLangText(582), QString());
        return;
    }
    if (!RangesDrawn())
        return;
    SaveScales();
    done(QDialog::Accepted);
}

bool frmMultiScaleSet::RangesDrawn() const
{
    const Grid& g = *vaSpread1;
    for (int r = 1; r <= kRows; ++r) {
        const QString lowText = g.text(ColLow, r);
        const QString highText = g.text(ColHigh, r);
        // Cells hold the texts of stored ranges or of numbers in the user's form (without
        // grouping): read as stored.
        const std::optional<double> low = NumberOfText(lowText);
        const std::optional<double> high = NumberOfText(highText);
        if (!low || !high || std::fabs(*low) == kNoValue || std::fabs(*high) == kNoValue)
            continue;
        // Ends in the wrong order are the channel settings' to refuse, for the rows of channels.
        const bool beyondReach = std::max(std::fabs(*low), std::fabs(*high)) > platform::chart::kAxisMostValue;
        if (!beyondReach && (*low >= *high || platform::chart::IsShownAxisRange(*low, *high)))
            continue;
        ShowMessage(2,
                    QStringLiteral("No.%1\r\n").arg(r) + GetLangText(770) + QStringLiteral("\r\n") + GetLangText(278) +
                        QStringLiteral(": ") + lowText.trimmed() + QStringLiteral("\r\n") + GetLangText(277) +
                        QStringLiteral(": ") + highText.trimmed(),
                    QString());
        return false;
    }
    return true;
}

void frmMultiScaleSet::SaveScales()
{
    const Grid& g = *vaSpread1;
    m_record.ScaleMode = 2;
    m_record.KeepScales = Check1->isChecked() ? -1 : 0;
    const QString separator = UserDecimalSeparator();
    for (int r = 1; r <= kRows; ++r) {
        ScaleEntry& e = m_record.Entries[size_t(r - 1)];
        const QString low = g.text(ColLow, r);
        const QString high = g.text(ColHigh, r);
        m_record.MultiLow[size_t(r)] = low;
        m_record.MultiHigh[size_t(r)] = high;
        // The entries keep their numbers with a point, as the scale columns read them.
        e.Low = QString(low).replace(separator, QStringLiteral("."));
        e.High = QString(high).replace(separator, QStringLiteral("."));
        e.Divisions = divisions(g.text(ColDivisions, r), kDefaultDivisions);
        e.SubDivisions = divisions(g.text(ColSubDivisions, r), kDefaultSubDivisions);
        e.Shown = g.checkValue(ColShown, r) == 1 ? -1 : 0;
    }
}

void frmMultiScaleSet::resizeEvent(QResizeEvent* event)
{
    ShellDialog::resizeEvent(event);
    Check1->setGeometry(kMargin, kMargin, std::max(width() - kButtonWidth - 3 * kMargin, 100), 28);
    cmdOK->setGeometry(std::max(width() - kMargin - kButtonWidth, 0), kMargin, kButtonWidth, 28);
    vaSpread1->setGeometry(0, kGridTop, std::max(width(), 0), std::max(height() - kGridTop, 0));
}
