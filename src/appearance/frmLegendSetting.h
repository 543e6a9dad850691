#pragma once
// The legend dialog of a trend window: whether the trend chart's legend is shown, its side,
// orientation, border, background and text colours, title and font. Preview and OK write the
// legend; Cancel always puts back what the legend was at open (previewed or not); closing the
// window by its frame keeps what the last Preview showed, as the titles, colours and bar-graph
// view dialogs do. A cancelled font or colour dialog changes nothing; no messages.

#include "dialogbase/SettingsDialog.h"
#include "platform/chart/Chart.h"

#include <QFont>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class Grid;
}

namespace appearance {

class frmLegendSetting : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2023;
    enum Row { RowPosition = 1, RowOrientation, RowBorder, RowBackground, RowText };
    explicit frmLegendSetting(TrendWindowApi& window, QWidget* parent = nullptr);

    QCheckBox& showBox() const { return *chkShow; }
    platform::Grid& grid() const { return *SpreadLegend; }
    QLineEdit& titleBox() const { return *txtTitle; }
    QPushButton& fontButton() const { return *btnFont; }
    QLabel& sample() const { return *lblResult; }

    static int IndexToAnchor(int index);
    static int AnchorToIndex(int anchor);
    static int IndexToOrientation(int index);
    static int OrientationToIndex(int orientation);
    static int IndexToBorderType(int index);
    static int BorderTypeToIndex(int type);

protected:
    void applySettings() override;
    void restoreSettings() override;
    void afterPreview() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetCaptions();
    void InitLegendGrid();
    void KeepSettings();
    void ShowSettings();
    void ShowClicked();
    void CellChanged(int col, int row);
    void CellClicked(int col, int row);

    bool m_shown = false;
    QString m_title;
    int m_anchor = 0;
    int m_orientation = 0;
    platform::chart::Border m_border;
    platform::chart::Rgb m_background = 0;
    platform::chart::Rgb m_foreground = 0;
    QFont m_font;

    QCheckBox* chkShow = nullptr;
    QGroupBox* fraStyle = nullptr;
    platform::Grid* SpreadLegend = nullptr;
    QGroupBox* fraTitle = nullptr;
    QLineEdit* txtTitle = nullptr;
    QPushButton* btnFont = nullptr;
    QLabel* lblResult = nullptr;
};

} // namespace appearance
