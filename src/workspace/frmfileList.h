#pragma once
// The chooser for a drop of several analysis archives: the user picks one; choice() is its path,
// "" when nothing was picked. OK without a choice shows a message and stays open.

#include "workspace/ShellDialog.h"

#include <QString>

#include <array>
#include <cstdint>

class QListWidget;
class QPushButton;

class frmfileList : public ShellDialog {
    Q_OBJECT
public:
    explicit frmfileList(QWidget* parent = nullptr);

    // The path picked, "" while none is (and after a cancel or the close box).
    const QString& choice() const { return m_choice; }

    QListWidget* List1 = nullptr;
    std::array<QPushButton*, 2> Command2{}; // 0 OK, 1 Cancel

    void okClick();
    void cancelClick();

protected:
    void onUnload() override;

private:
    QString m_choice;
    bool m_closedByButton = false;
};
