#pragma once
// The continuous playback window of a trend window (its command 12, modal): the data replayed on a
// chart in the trend chart's look as if it were being recorded, at a speed, window size, jump part
// and samples per tick the user sets with four sliders; Start and Stop; at the end of the data it
// starts again or stops (Mode > Repeat). Its range button hands the range the chart shows (the
// page in the circular display) back to the trend window, which then shows it. Closing it any
// other way leaves the trend window where it was.
//
// The feeding itself is the PlaybackEngine (trendwindow/PlaybackEngine.h). A range of less than
// two samples is refused with a message and the window stays open.

#include "workspace/ShellDialog.h"

#include <QTimer>

#include <array>
#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class TrendWindowApi;
class PlaybackEngine;
namespace platform::chart {
class Chart;
}

class frmRenzokuForm : public ShellDialog {
    Q_OBJECT
public:
    explicit frmRenzokuForm(TrendWindowApi& window);
    ~frmRenzokuForm() override;

    PlaybackEngine& engine() const { return *m_engine; }
    bool seriesReset() const { return SeriesReset; }

    // The controls, for tests.
    QRadioButton& startButton() const { return *Option1[0]; }
    QRadioButton& stopButton() const { return *Option1[1]; }
    QPushButton& rangeButton() const { return *Command1; }
    QSlider& speedSlider() const { return *Slider1; }
    QSlider& jumpSlider() const { return *Slider2; }
    QSlider& pointsSlider() const { return *Slider3; }
    QSlider& sizeSlider() const { return *Slider4; }
    QLabel& sizeLabel() const { return *lblArraySize; }
    QLabel& pointsLabel() const { return *lblNumPoints; }
    QAction& repeatAction() const { return *mode_1; }
    QAction& closeAction() const { return *Close1; }
    const QTimer& timer() const { return Timer1; }
    platform::chart::Chart& chart() const { return *Chart2D1[0]; }
    platform::chart::Chart& barGraph() const { return *Chart2D1[1]; }
    QScrollBar& barScrollBar() const { return *BarGrpHscroll; }
    QScrollBar& barScrollBarVertical() const { return *BarGrpVscroll; }

protected:
    void onUnload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetPlaybackCaptions();
    // Labels and buttons as wide as their texts in the session's language; the controls to
    // their right move aside.
    void FitControlsToTexts();
    void ShowPlaybackControls(bool show);
    void Layout();
    void SpeedChanged();
    void JumpPartChanged();
    void PointsPerTickChanged();
    void WindowSizeChanged();
    void StartStop(int index);
    void MenuStartStop(int index);
    void HandBackRange();
    void TimerTick();
    void CopyBarScrollBars();
    void BarScrolled(int value);

    TrendWindowApi& m_window;
    int16_t WindowSlot = 0;
    bool Loading = true;
    bool SeriesReset = true;
    bool CirclePageReset = true;
    std::unique_ptr<PlaybackEngine> m_engine;

    QWidget* m_client = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    QPushButton* Command1 = nullptr;
    QSlider* Slider1 = nullptr;
    std::array<QLabel*, 2> Label1{};
    QSlider* Slider2 = nullptr;
    QLabel* lblScroll = nullptr;
    QSlider* Slider3 = nullptr;
    QLabel* lblIntervalPoints = nullptr;
    QLabel* lblNumPoints = nullptr;
    QSlider* Slider4 = nullptr;
    QLabel* lblPoints = nullptr;
    QLabel* lblArraySize = nullptr;
    std::array<platform::chart::Chart*, 2> Chart2D1{};
    QScrollBar* BarGrpHscroll = nullptr;
    QScrollBar* BarGrpVscroll = nullptr;
    // Whether the trend window shows its horizontal (0) and vertical (1) bar scroll bar.
    std::array<bool, 2> m_barScrollShown{};
    QAction* Start1 = nullptr;
    QAction* end1 = nullptr;
    QAction* mode_1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* help = nullptr;
    QMenu* Menu = nullptr;
    QMenu* mode = nullptr;
    QTimer Timer1;
};

// Command 12 of a trend window: clears the window's requested range, shows the playback window
// and, after it closed with a range, shows that range (a new zoom level) or page.
void PlaybackJumpShow(TrendWindowApi& window);
