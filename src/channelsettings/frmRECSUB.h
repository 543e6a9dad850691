#pragma once
// The channel settings dialog of a trend window: per chart series its source channel, the
// channel or constant added to or subtracted from it, whether it is shown, its scale ends and
// decimals, and the tag, unit and number format of the channel; and the window's scale mode
// (one Y axis, Y and Y2, multi-scale). The multi-scale button opens the range dialog on the
// dialog's working copy of the scales.
//
// The dialog edits a copy of the window's slot. Preview and OK check the grid (a failing row is
// reported with a message and the dialog stays open), write the copy into the window's slot and
// have the window apply it; Cancel, or closing by the window frame, after a Preview puts the slot
// as it was at open back and has the window apply that, so the chart is as before. Nothing
// reaches the window while the check refuses. The scale cells of a fixed-point channel show and
// take its ends at their size (channelsettings::ScaleNumberText: exponent form where fixed form
// cannot write them); a scale end typed that is no number is refused with a message at once, the
// cell keeps its end, and an OK or Preview whose press ended that entry does nothing more, so the
// user can type it again. Scales the value axis cannot draw and constants beyond its reach are
// refused by the check, which names them.

#include "channelsettings/ChannelScaleCheck.h"
#include "dialogbase/PreviewKeeper.h"
#include "datafiles/TrendSlot.h"
#include "workspace/ShellDialog.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QCloseEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TrendWindowApi;
struct ChannelGridRow;
namespace platform {
class Grid;
}

class frmRECSUB : public ShellDialog {
    Q_OBJECT
public:
    // Grid columns.
    enum Column : int {
        ColShown = 1,
        ColSource = 2,
        ColOperation = 3,
        ColSecond = 4,
        ColConstant = 5,
        ColLow = 6,
        ColHigh = 7,
        ColDecimals = 8,
        ColTag = 9,
        ColUnit = 10,
        ColFormat = 11,
    };
    static constexpr int kMinRows = datafiles::kLeastSettingChannels;
    // The page of the program's help that Help opens.
    static constexpr int kHelpTopic = 2005;

    explicit frmRECSUB(TrendWindowApi& window, QWidget* parent = nullptr);
    // Shows the dialog modal on the window and returns its outcome().
    static QString Run(TrendWindowApi& window, QWidget* parent);

    // After the dialog closed: "" closed without OK, "TAG" OK without a change of the channel
    // assignment, "CHSET" OK with a changed assignment (the chart is already rebuilt).
    QString outcome() const { return m_outcome; }

    // The controls, for the window's layout code and for tests.
    platform::Grid& grid() const { return *vaSpread1; }
    QPushButton& okButton() const { return *Command1; }
    QPushButton& cancelButton() const { return *Command2; }
    QPushButton& previewButton() const { return *cmdPreview; }
    QPushButton& helpButton() const { return *Command4; }
    QPushButton& modeButton(int index) const { return *Command3[size_t(index)]; }
    // The formula line of the active row: "C = A - B" in its reset state.
    QString formulaText() const;
    // Whether the series of the grid are on per-channel scales (the Y/Y2 or multi-scale button).
    bool perChannelScale() const { return m_perChannel; }

protected:
    void onUnload() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetCaptions();
    void SetGridHeaders();
    void SetCellTypes();
    void FillGridFromRecord();
    void ShowChannelInfo();
    void StoreChannelInfo(TrendSlot& slot) const;
    void Command3_Click(int index);
    void PaintModeButtons(int pressed);
    void ComboCloseUp(int col, int row, int index);
    void CellChanged(int col, int row);
    void CellClicked(int col, int row);
    void HeaderDoubleClicked(int col, int row);
    void DecimalsChanged(int row);
    void CopyScaleCells(int row);
    // On a scale of its own for each channel, row `row` (a channel with a source, in fixed form)
    // shows the scale proposed for its ends (datafiles::ScaleEndsProposed); true when its cells
    // changed.
    bool ProposeDrawnScale(int row);
    void ShowRowFormula(int mode);
    void SetBusyState(bool busy);
    // The rebuild's progress in percent on the dialog's own bar (in the busy frame).
    void ShowRebuildProgress(int percent);
    // Preview and OK: the check, then the grid into the window's slot and the window's apply.
    // False when the check refused.
    bool ApplyGrid();
    void OkClick();
    void PreviewClick();
    // The slot and axis Y as they were at open, applied to the window again.
    void RestoreAtOpen();

    bool NoExponentChannel() const;
    int16_t SeriesCount() const;
    std::vector<ChannelGridRow> GridRows() const;
    std::vector<channelsettings::ScaleRow> ScaleRows() const;
    // A scale end as a cell of a fixed-point row shows it (channelsettings::ScaleNumberText).
    static QString ScaleText(double value, int decimals);
    // The value of a scale text that is a number but no mark of an unset scale (1E308); false
    // otherwise.
    static bool ScaleValue(const QString& text, double& value);
    int CellDecimals(int col, int row) const;
    void SetScaleCellTypes(int row, int32_t valueKind, int decimals);

    TrendWindowApi& m_window;
    int16_t m_w = 0;
    TrendSlot m_kept; // the window's slot at open
    TrendSlot m_work; // the edits
    int m_rows = kMinRows;
    bool m_perChannel = false;
    bool m_busy = false;
    bool m_okPressed = false;
    PreviewKeeper m_keep;
    bool m_loaded = false; // set once the grid is filled at open
    QString m_outcome;
    // Axis Y as it was at open: automatic ends or the fixed range, and the logarithmic scale.
    bool m_yMinAutomatic = true;
    bool m_yMaxAutomatic = true;
    double m_yMin = 0;
    double m_yMax = 0;
    bool m_yLogarithmic = false;

    platform::Grid* vaSpread1 = nullptr;
    QPushButton* Command1 = nullptr; // OK
    QPushButton* Command2 = nullptr; // Cancel
    QPushButton* Command4 = nullptr; // Help
    QPushButton* cmdPreview = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QPushButton*, 3> Command3{};
    std::array<QLabel*, 5> mFormula{}; // "C", "=", "A", "-", "B"
    QFrame* Frame6 = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};
