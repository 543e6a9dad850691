#pragma once
// The chooser for a drop of several analysis archives: the user picks one; the answer goes to
// the hidden label Label1 of the slot's trend window ("" when nothing was picked).

#include "app/ShellDialog.h"

#include <array>
#include <cstdint>

class QListWidget;
class QPushButton;

class frmfileList : public ShellDialog {
    Q_OBJECT
public:
    explicit frmfileList(QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;
    std::array<QPushButton*, 2> Command2{}; // 0 OK, 1 Cancel

    void okClick();
    void cancelClick();

protected:
    void onUnload() override;

private:
    void setAnswer(const QString& path);

    int16_t m_slot = 1;
    bool m_closedByButton = false;
};
