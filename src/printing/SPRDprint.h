#pragma once
// The page set-up dialog: printer, paper, orientation, print range with page numbers, the four
// margins in millimetres, and the left, centre and right texts of the page header and footer
// with a font each. It edits a copy of the print settings and writes it back only on OK, then
// gives the current printer the chosen printer, paper and orientation. The two page numbers of
// the page range are stepped by small scroll bars beside them, from the numbers shown: the
// upper arrow, the Up key and the wheel turned away count up, never below page 1.
//
// Failures: a paper or orientation the printer refuses keeps the dialog open with the focus on
// the paper list and marks the settings cancelled; nothing of the refused choice is kept (the
// settings and the current printer stay as they were). Margins that leave the page no room for
// the chart or the cells (MarginsLeaveRoom) are refused at OK the same way, with a message that
// names the page (paper, orientation, width x height) and the margins tab in front. Cancel and
// closing by the frame mark the settings cancelled and change nothing else.

#include "printing/PrintSettings.h"
#include "workspace/ShellDialog.h"

#include <QFont>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;

class SPRDprint : public ShellDialog {
    Q_OBJECT
public:
    explicit SPRDprint(QWidget* parent = nullptr);

    // Shows the dialog modally; false when the settings are cancelled afterwards.
    static bool ShowPageSetup(QWidget* parent, bool showRange);

    // The font chooser of the font buttons (a font dialog by default); std::nullopt when the
    // user cancels. Tests and scripted runs replace it.
    using FontChooser = std::function<std::optional<QFont>(const QFont& initial)>;
    static void setFontChooser(FontChooser chooser);

    QTabWidget* SSTab1 = nullptr;
    QPushButton* Command1 = nullptr; // OK
    QPushButton* Command2 = nullptr; // Cancel
    QComboBox* cboPrinter = nullptr;
    QComboBox* cboSize = nullptr;
    std::array<QRadioButton*, 2> optDirection{}; // 0 landscape, 1 portrait
    QGroupBox* Frame1 = nullptr;                 // print range
    std::array<QRadioButton*, 3> Option1{};      // all, selection, pages
    std::array<QLabel*, 2> Label3{};             // first and last page
    std::array<QScrollBar*, 2> Scr1{};
    std::array<QLineEdit*, 4> txtMagin{}; // top, left, bottom, right
    std::array<QLineEdit*, 3> txtHeader{};
    std::array<QLineEdit*, 3> txtFooter{};
    std::array<QPushButton*, 2> cmdFont{};
    QLabel* lblHeaderFont = nullptr;
    QLabel* lblFooterFont = nullptr;

    // The message of margins that leave no room: text 846, then the paper, its orientation and
    // the page's width x height in millimetres.
    static QString NoRoomMessage(const PrintSettings& settings);

    // The working copy.
    const PrintSettings& workingCopy() const { return m_work; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CaptionTextSet();
    void FillPrinterList();
    void FillPaperList();
    void showFont(QLabel* label, const QString& name, int size, bool bold, bool italic);
    void rangeChosen(int16_t range);
    void chooseFont(int which);
    void okClicked();

    PrintSettings m_work;
    int m_loadState = 1;
};
