#pragma once
// The common frame of a trend window's chart tool dialogs (add label, mouse action): a top-level
// window without an owner, shown centred on the screen and on top of all windows, with the UI
// font and the opening and closing animation. It deletes itself when closed and says so once
// through closed(). It is wide enough for its whole title, and Esc closes it.
//
// Failure: nothing here can fail.

#include <QWidget>

class QCloseEvent;
class QKeyEvent;

class ChartToolDialog : public QWidget {
    Q_OBJECT

public:
    ~ChartToolDialog() override;

signals:
    void closed();

protected:
    ChartToolDialog();
    // Applies the UI font and the texts (formTextSet), centres the dialog on the screen, keeps
    // it on top of all windows and shows it.
    void showCentred();
    virtual void formTextSet() = 0;
    void closeEvent(QCloseEvent* event) override;
    // Esc closes the dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_closing = false;
};
