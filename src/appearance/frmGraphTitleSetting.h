#pragma once
// The chart titles dialog of a trend window: header and footer of the trend chart or the bar
// graph (text, font, border, colours; an empty text hides the box) and the titles of its X, Y and
// Y2 axes (texts, one font for the three, the rotation of the X title and the one the Y and Y2
// titles share). Preview and OK write the chart; Cancel always puts back what the chart held at
// open, previewed or not; the window frame keeps what a Preview wrote. A cancelled font or
// colour dialog changes nothing; no messages.

#include "dialogbase/SettingsDialog.h"
#include "platform/chart/Chart.h"

#include <QFont>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace platform {
class Grid;
}

namespace appearance {

class frmGraphTitleSetting : public SettingsDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 2024;
    // Entries of the kept titles and indexes of the title boxes.
    enum Entry { EntryX = 0, EntryY = 1, EntryHeader = 2, EntryFooter = 3, EntryY2 = 4 };
    enum StyleRow { RowBorder = 1, RowWidth, RowBack, RowFore };

    // The window's chart `target` (0 trend chart, 1 bar graph).
    frmGraphTitleSetting(TrendWindowApi& window, int target, QWidget* parent = nullptr);

    QLineEdit& titleBox(int entry) const { return *m_boxes[size_t(entry)]; }
    QComboBox& rotationList(int i) const { return *Combo1[size_t(i)]; }
    platform::Grid& styleGrid(bool footer) const { return footer ? *SpreadFooterStyle : *SpreadHeaderStyle; }
    QPushButton& axisFontButton() const { return *cmdAxisFont; }
    QPushButton& headerFontButton() const { return *cmdHeader; }
    QPushButton& footerFontButton() const { return *cmdFooter; }

protected:
    void applySettings() override;
    void restoreSettings() override;
    void afterPreview() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Kept {
        QString text;
        QFont font;
        int rotation = 0;
        platform::chart::Border border;
        platform::chart::Rgb background = 0;
        platform::chart::Rgb foreground = 0;
        bool shown = false;
    };
    void InitStyleGrid(platform::Grid& g);
    void KeepChartTitles();
    void ShowKeptSettings();
    void StyleCellChanged(platform::Grid& g, int col, int row);
    void StyleCellClicked(platform::Grid& g, int col, int row);
    bool ChooseTextBoxFont(QLineEdit& box);
    platform::chart::Chart& chart() const;

    int m_target = 0;
    std::array<Kept, 5> m_kept;

    QGroupBox* fraAxis = nullptr;
    QLabel* lblTimeAxis = nullptr;
    std::array<QLabel*, 2> Label1{};
    std::array<QLabel*, 2> Label2{};
    std::array<QComboBox*, 2> Combo1{};
    QPushButton* cmdAxisFont = nullptr;
    QLabel* lblAxisFont = nullptr;
    QGroupBox* fraHeader = nullptr;
    QGroupBox* fraFooter = nullptr;
    QPushButton* cmdHeader = nullptr;
    QPushButton* cmdFooter = nullptr;
    platform::Grid* SpreadHeaderStyle = nullptr;
    platform::Grid* SpreadFooterStyle = nullptr;
    std::array<QLineEdit*, 5> m_boxes{}; // Text1 (0), (1), txtHeader, txtFooter, Text1 (4)
};

} // namespace appearance
