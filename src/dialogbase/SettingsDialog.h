#pragma once
// The frame every chart appearance dialog of a trend window is built on: OK, Cancel, Preview and
// Help buttons and the one rule for them. At open the dialog keeps what it can change; Preview
// checks and applies and leaves the dialog open; OK checks, applies and closes; a dialog closed
// any other way after a Preview puts back what it kept (some dialogs' rule instead: Cancel always
// puts it back, the window frame keeps what the last Preview applied). A failed check shows the
// dialog's own message and changes nothing: the dialog stays open in the state it was in; so does
// an OK or Preview whose press ended an entry one of the dialog's grids refused (TypedEntryHold.h).
// The dialog stays bound to the window it was opened for (busy flag, centring, UI font, animation
// and on-top come from ShellDialog).

#include "dialogbase/PreviewKeeper.h"
#include "platform/chart/Chart.h"
#include "workspace/ShellDialog.h"

#include <QPointer>
#include <utility>
#include <vector>

class QPushButton;
class TrendWindowApi;

namespace appearance {

class SettingsDialog : public ShellDialog {
    Q_OBJECT
public:
    // When the kept values go back.
    enum class CancelRule {
        RestoreAfterPreview, // Cancel or the frame after a Preview
        AlwaysRestoreOnCancel // Cancel, previewed or not; the frame never
    };

    QPushButton& okButton() const { return *m_ok; }
    QPushButton& cancelButton() const { return *m_cancel; }
    QPushButton& previewButton() const { return *m_preview; }
    QPushButton& helpButton() const { return *m_help; }
    bool previewed() const { return m_keep.previewed(); }

protected:
    SettingsDialog(TrendWindowApi& window, int helpTopic, CancelRule rule, QWidget* parent = nullptr);

    // The dialog's own steps. validateInput shows its message and answers false to stop OK and
    // Preview; applySettings writes the controls to the chart and tables; restoreSettings writes
    // the kept values back; afterPreview runs after a Preview's apply.
    virtual bool validateInput() { return true; }
    virtual void applySettings() = 0;
    virtual void restoreSettings() = 0;
    virtual void afterPreview() {}

    // Keeps the whole state of a chart the dialog changes, as it is now (Chart::keep: the points
    // only of the series pointsFrom..pointsTo); putBackCharts() puts every kept chart back
    // exactly, so a restore needs to name only what the dialog changes outside the charts.
    void keepChart(platform::chart::Chart& chart, int pointsFrom = std::numeric_limits<int>::max(),
                   int pointsTo = std::numeric_limits<int>::max());
    void putBackCharts();

    // Places OK, Cancel, Preview from `left` and Help at the right end, in one row at `top`.
    void placeButtons(int left, int top, int right);
    // The width of one of OK, Cancel and Preview (their longest caption), and of the whole row
    // with Help.
    int buttonWidth() const;
    int buttonRowWidth() const;
    static constexpr int kButtonHeight = 28;

    void onUnload() override;

    TrendWindowApi& m_window;

private:
    void okClicked();
    void previewClicked();
    void cancelClicked();

    CancelRule m_rule;
    PreviewKeeper m_keep;
    std::vector<std::pair<QPointer<platform::chart::Chart>, platform::chart::Chart::Kept>> m_keptCharts;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_help = nullptr;
};

} // namespace appearance
