#pragma once
// The group name dialog: the ten window slots by name; the user renames them in place and picks
// a free slot for a new trend window. Slots whose window is open are grey and cannot be picked.

#include "workspace/ShellDialog.h"

#include <cstdint>

class QPushButton;
namespace platform {
class Grid;
}

class frmGroupNameDialog : public ShellDialog {
    Q_OBJECT
public:
    explicit frmGroupNameDialog(QWidget* parent = nullptr);

    platform::Grid* SpreadGroupName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The row (slot) picked by Cancel and first active.
    static constexpr int16_t kInitialRow = 1;
    // Names longer than this cannot be typed.
    static constexpr int kMaxNameLength = 60;

    void okClick();
    void cancelClick();
    // The free slot OK picked; 0 while none is picked (after Cancel: kInitialRow).
    int16_t chosenSlot() const { return m_chosen; }
    // The grid's notifications of the user's edits.
    void cellChanged(int col, int row);
    void editChanged(int col, int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetDialogTexts();
    void InitGroupGrid();
    void FillGroupNames();
    void StoreGroupNames();
    bool isOpenSlotRow(int row) const;

    int16_t m_chosen = 0;
};
