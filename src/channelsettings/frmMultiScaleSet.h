#pragma once
// The multi-scale range dialog: for channels 1..128 of a window the low and high end of the
// channel's scale, the major and minor divisions of its scale column and which channels (at most
// four) get a scale column, and whether these scales stay in force for data loaded later.
//
// It works on the scale record it is given (the channel settings dialog hands over its working
// copy) and writes it only on OK; closing it any other way leaves the record as it was. OK with
// no channel chosen for a column shows a message and keeps the dialog open. A divisions cell
// always holds 1..10 (an emptied one takes its default), so a scale column never divides by zero.
// A range end is shown and taken at its size (exponent form where fixed form cannot write it, as
// the channel settings show scale ends); a text typed that is no number is refused with a
// message, the cell keeps its end, and an OK whose press ended that entry leaves the dialog open.
// OK refuses, with a message naming the row and its ends, a range the value axis cannot draw as
// it is (ends too near for numbers of their size, or beyond ±1E+249); the ranges the dialog
// proposes from the channels' scales are always ones it draws (datafiles::ScaleEndsProposed).

#include "workspace/ShellDialog.h"

class QCheckBox;
class QPushButton;
struct ScaleSetting;
namespace platform {
class Grid;
}

class frmMultiScaleSet : public ShellDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 128;
    static constexpr int kMaxShown = 4;
    enum Column : int { ColLow = 1, ColHigh = 2, ColDivisions = 3, ColSubDivisions = 4, ColShown = 5 };

    explicit frmMultiScaleSet(ScaleSetting& record, QWidget* parent = nullptr);

    // The controls, for tests.
    platform::Grid& grid() const { return *vaSpread1; }
    QCheckBox& keepBox() const { return *Check1; }
    QPushButton& okButton() const { return *cmdOK; }

private:
    void GridFill();
    // Row `row` proposes the range of the stored ends `low` and `high` (datafiles::
    // ScaleEndsProposed); an end that is no number or unset leaves its cell empty.
    void proposeRange(int row, const QString& low, const QString& high, int decimals);
    // False, after a message naming the first such row and its ends, when a row holds ends the
    // value axis cannot draw as they are (platform::chart::IsShownAxisRange).
    bool RangesDrawn() const;
    void SaveScales();
    void ShownClicked(int col, int row);
    void CellChanged(int col, int row);
    void OkClick();
    void resizeEvent(QResizeEvent* event) override;

    ScaleSetting& m_record;
    bool m_loaded = false;

    platform::Grid* vaSpread1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* cmdOK = nullptr;
};
