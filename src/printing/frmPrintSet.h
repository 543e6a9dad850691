#pragma once
// The print window of a trend window: a small modal tool window whose toolbar prints the trend
// graph on one page, copies its picture to the clipboard, saves it as a BMP or JPEG file, and
// opens help. When the side panel shows the bar graph, copy and save first ask (popup menu)
// which chart to take. In the multi-scale display and with pen strokes the picture is the one
// of the window's graph area taken when the window opened.
//
// A picture of a chart whose labels the screen shows drawn is taken as the screen has them;
// one that must still draw them shows the window's progress window (ChartPictures).
//
// Failures: a copy or save that fails is reported (texts 361, 562); a save writes a temporary
// file renamed over the old one, so a failed save leaves an old file as it was. A closed popup
// menu or save dialog, and a picture cancelled in the progress window, end the command without a
// message, nothing copied or saved.

#include "workspace/ShellDialog.h"

#include <QPixmap>
#include <array>
#include <functional>

class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;
class QAction;
class TrendWindowApi;

class frmPrintSet : public ShellDialog {
    Q_OBJECT
public:
    frmPrintSet(TrendWindowApi& window, QWidget* parent = nullptr);
    ~frmPrintSet() override;

    // Tests and scripted runs: the popup menu's choice (-1 when closed without one) and the file
    // name the save dialog gives ("" when closed).
    using PopupHook = std::function<int(QMenu& menu)>;
    static void setPopupHook(PopupHook hook);
    using SaveNameHook = std::function<QString(const QString& filter)>;
    static void setSaveNameHook(SaveNameHook hook);

    QToolBar* Toolbar1 = nullptr;
    std::array<QAction*, 8> buttons{}; // 1 print, 3 copy, 5 save, 7 help (2, 4, 6 separators)
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QMenu* PrintMenu = nullptr;
    std::array<QAction*, 2> PrintMenu_1{};

    int16_t windowSlot() const { return m_slot; }
    int16_t imageChoice() const { return m_choice; }
    bool capturedMode() const { return m_captured; }
    const QPixmap& capturedPicture() const { return m_picture; }

    void RunPrintCommand(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCaptions();
    bool chooseChart();
    void SaveChartImage(int mode, int choice);
    void hintFor(QAction* action);

    TrendWindowApi& m_window;
    int16_t m_slot = 1;
    int16_t m_choice = -1;
    bool m_captured = false;
    QPixmap m_picture;
};
