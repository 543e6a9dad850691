#pragma once
// The Y-axis dialog of a trend window: the Y and Y2 axes of its trend chart or its bar graph
// (its target 0 or 1). Fixed or automatic limits, label and sub-grid intervals and label
// angles per axis, logarithmic, reversed and percent scales, the origin of the Y axis and, in the
// multi-scale display, the channel whose scale each axis shows. Y2 always takes the limits and
// scale type of Y. OK and Preview refuse input that is not a number, fixed limits whose minimum is
// not below the maximum, fixed limits the chart cannot divide as they are (platform::chart::
// IsShownAxisRange, by the rule of a logarithmic axis where the box is ticked; the message names
// them), intervals at or below zero and a logarithmic scale with fixed limits at or below zero,
// each with a message; the dialog then stays open and nothing changes. An interval that gives
// more numbers than the axis has room for is taken: the axis draws every n-th of them. A percent
// limit (multi-scale display) typed that is no whole number within its bounds is refused with a
// message at once; the cell keeps its limit.

#include "dialogbase/SettingsDialog.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QPointF>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
namespace platform {
class Grid;
}
namespace platform::chart {
class Chart;
}

namespace appearance {

class frmYAxesStyle : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2020;
    // Rows of the settings grid.
    enum Row {
        RowScaleMode = 1, RowMax, RowMin, RowIntervalMode, RowLabelInterval, RowRotation, RowSubGrid,
        RowLabelInterval2, RowRotation2, RowSubGrid2
    };
    // The window's chart `target` (0 trend chart, 1 bar graph).
    frmYAxesStyle(TrendWindowApi& window, int target, QWidget* parent = nullptr);

    platform::Grid& settingsGrid() const { return *vaSpread1; }
    platform::Grid& channelGrid() const { return *vaSpread2; }
    QCheckBox& logarithmicBox() const { return *Check1[0]; }
    QCheckBox& reversedBox() const { return *Check1[1]; }
    QCheckBox& percentBox() const { return *Check1[2]; }
    QRadioButton& originButton(int i) const { return *Option1[size_t(i)]; }
    QGroupBox& originFrame() const { return *Frame1; }
    // The channel marked in column 1 (Y) or 2 (Y2) of the channel grid; 0 none.
    // Whether OK and Preview check a row of the settings grid (not the rows of a hidden Y2).
    bool RowChecked(int row) const;
    int MarkedChannel(int column) const;
    // The number a row of the settings grid holds, read as typed (vb::TypedNumber).
    std::optional<double> cellNumber(int row) const;

protected:
    bool validateInput() override;
    void applySettings() override;
    void restoreSettings() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitAxisGrid();
    void InitChannelGrid();
    void KeepSettings();
    void ShowSettings();
    void ChannelClicked(int col, int row);
    void CellChanged(int col, int row);
    platform::chart::Chart& chart() const;
    bool circular() const;
    bool multiScale() const;
    int chartType() const;

    int m_target = 0;
    bool m_wide = false;

    bool mReversed = false;
    bool mLogarithmic = false;
    int mLabelFormatKind = 1;
    bool mLabelPrecisionAutomatic = true;
    bool mPercent = false;
    double mRotation = 0;
    double mMax = 0;
    double mMin = 0;
    bool mScaleAuto = true;
    bool mMaxAuto = true;
    int mIntervalMode = 1;
    double mLabelInterval = 0;
    bool mLabelIntervalAuto = true;
    double mSubGridInterval = 0;
    bool mSubGridAuto = true;
    int mOriginPlacement = 0;
    double mLabelInterval2 = 0;
    bool mLabelInterval2Auto = true;
    double mSubGridInterval2 = 0;
    bool mSubGrid2Auto = true;
    double mRotation2 = 0;
    int mPrecision = 0;
    int mPrecision2 = 0;
    bool mPrecision2Automatic = true;
    double mMajorGridSpacing = 0;
    bool mMajorGridAuto = true;
    bool mY2Shown = false;
    int16_t mChannelY = 0;
    int16_t mChannelY2 = 0;

    platform::Grid* vaSpread1 = nullptr;
    platform::Grid* vaSpread2 = nullptr;
    std::array<QCheckBox*, 3> Check1{};
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
};

} // namespace appearance
