#pragma once
// The mouse on the two charts of a trend window: the time and value rubber bands that add zoom
// levels, the right-click popup menu, the cursor time and cursor line while hovering, the bar
// value under the pointer, bar styles by click, markers A and B placed by click, and the value
// tooltip after the pointer has rested for 200 ms (the tag, value and unit of each channel whose
// trace passes the pointer; the value is the sample's in the data table, at its size, written as
// the lists write it; the box shows whole in the window, see ValueTipBox). It works on the window
// only through its TrendWindowApi and its state in the window's ZoomState and ChartMouseState.
//
// Nothing here raises: a lookup that finds no point or no data coordinate leaves things as
// they were (no band, no marker, no tooltip); a chart call that fails on the window's settings
// is skipped and the handler goes on, and the chart's batch switch is always switched back off.

#include <array>
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>

class ValueTipBox;
class QMouseEvent;
class QTimer;
class TrendWindowApi;
namespace platform::chart {
class Chart;
}

// s with every NUL replaced by a blank, then trimmed.
QString TrimNulls(const QString& s);

class ChartMouse : public QObject {
public:
    // Connects itself to the window's trend chart and bar graph.
    explicit ChartMouse(TrendWindowApi& window);
    ~ChartMouse() override;

    // The tooltip box (a child of the charts' parent, named "txtToolTip", shown whole there) and
    // its delay timer (200 ms, single shot, named "Timer1").
    ValueTipBox& toolTipBox() const { return *m_tip; }
    QTimer& toolTipTimer() const { return *m_timer; }

    static constexpr int kTipDelayMs = 200;
    static constexpr int kStillPixels = 5;

private:
    void press(int chart, QMouseEvent* event);
    void move(int chart, QMouseEvent* event);
    void release(int chart, QMouseEvent* event);
    void doubleClick(int chart);
    void click(int chart, QPoint pixel);
    void leave();
    void modifyStarted();
    void modifyEnded(int chart);

    // Right press: popup menu outside the plot; true when the event ends there.
    bool rightClickDispatch(int chart, QPoint pixel);
    void startTimeBand(QPoint pixel);
    void startValueBand(QPoint pixel);
    // Whether a band may start at `pixel` (inside the plot and a chart area, room in the zoom
    // history); a refused press leaves no band, a full history beeps.
    bool bandMayStart(QPoint pixel, bool inArea);
    // Starts drag `button` (1 time, 2 values) with `band` and the next zoom level.
    void openBand(int16_t button, const std::array<int32_t, 4>& band);
    void dragBand(QPoint pixel, bool timeBand);
    void endTimeBand(QPoint pixel);
    void endValueBand(QPoint pixel);
    // The band given up (refused or abandoned): the level it took is given back.
    void dropBand();
    void showBand();

    // Hover feedback; the date and time texts of the point under the pointer go to `date`, `time`.
    void trendHover(QPoint pixel, QString& date, QString& time);
    void barHover(QPoint pixel);
    void barClick(QMouseEvent* event);
    void armTip(QPoint pixel, const QString& date, const QString& time);
    // The cursor-still test of a move at global position `global`; false: the tooltip goes.
    void stillTest(QPoint global);
    void hideTip();
    void buildTip();
    void placeMarker(QPoint pixel);

    platform::chart::Chart& trend() const;
    platform::chart::Chart& bar() const;
    bool busy() const;
    bool placing() const;
    int channelCount() const;
    int scaleMode() const;

    TrendWindowApi& m_window;
    ValueTipBox* m_tip = nullptr;
    QTimer* m_timer = nullptr;
    QPoint m_barMovePos;
    bool m_tipArmedByHover = false;
};
