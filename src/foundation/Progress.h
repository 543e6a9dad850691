#pragma once
// The progress window a trend window shows while it loads or exports, with a Cancel button
// whose press is reported for the window slot it belongs to (cancelPressed). The user does not
// send it away: Escape and its window's close act as Cancel while the Cancel button shows, and do
// nothing otherwise; the window stays until the work it shows has ended and the program closes it
// (close(), hide()). A window held while its progress shows stays held so.

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

class frmProgress : public QDialog {
    Q_OBJECT
public:
    // The progress bar is repainted at most this often however often it is told.
    static constexpr int kRepaintIntervalMs = 50;

    // The progress window of the trend window of `slot`.
    explicit frmProgress(int16_t slot, QWidget* parent = nullptr);

    QLabel* lblMessage = nullptr;
    QProgressBar* pbProgress = nullptr;
    QPushButton* btnCancel = nullptr;

    // The slot the window was made for; Cancel marks that slot.
    int16_t windowSlot() const { return m_slot; }

    // Sets the bar's range and value. The bar shows the newest value: at once when the last
    // repaint is 50 ms or more ago, else when that time is up.
    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    int value() const { return m_pending; }
    // How often the bar was repainted for new values.
    int repaintCount() const { return m_repaints; }

    // Shows the window and draws it before it returns: the work that follows on this thread (a
    // save's first steps run before its next turn of the event loop) never leaves an empty frame
    // on the screen. It runs the event loop (user input is not taken meanwhile) until the window
    // system has put the window up, up to kShowWaitMs; true when it ran it.
    bool showDrawn();
    static constexpr int kShowWaitMs = 500;

    // Escape: Cancel where the Cancel button shows; the window stays.
    void reject() override;

signals:
    // Cancel was pressed; `slot` is the slot the window was made for.
    void cancelPressed(int16_t slot);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The window's close by the user (its close button, the window manager) is taken as Escape;
    // the program's own close() closes it.
    void closeEvent(QCloseEvent* event) override;

private:
    void flush();
    void cancelClicked();

    int16_t m_slot = 1;
    int m_pending = 0;
    int m_repaints = 0;
    QElapsedTimer m_sinceRepaint;
    QTimer m_flushTimer;
};
