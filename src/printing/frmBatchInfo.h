#pragma once
// The batch information window of a trend window: a small modeless window that lists the batch
// name, the lot number and up to ten batch texts in a grid, can stay on top of the other
// windows, and prints its grid with the program's print settings after the page set-up.
//
// Failures: a printer that refuses the paper or the orientation gives one message (text 566);
// other print failures one message with their number and description. A cancelled page set-up
// prints nothing.

#include <QWidget>

class QAction;
class QLabel;
class QMenuBar;
class QToolBar;
class clsBatchInfo;
namespace platform {
class Grid;
}

class frmBatchInfo : public QWidget {
    Q_OBJECT
public:
    explicit frmBatchInfo(QWidget* parent = nullptr);

    // Fills the grid from the record (the rows of an earlier record are cleared) and shows the
    // window; `dataFile` is the trend window's first data file, beside which the PDF file dialog
    // of a print starts with its name.
    void ShowModeless(const clsBatchInfo& info, const QString& dataFile);

    QMenuBar* menuBar = nullptr;
    QAction* mnuTopMost = nullptr;
    QToolBar* stbMain = nullptr;
    QAction* printButton = nullptr;
    QLabel* Label1 = nullptr;
    platform::Grid* spdBatchInfo = nullptr;

    // Prints the grid after the page set-up (the print button's command).
    void PrintBatchGrid();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setTopMost(bool on);

    QString m_dataFile;
};
