#pragma once
// The chooser for a drop of several analysis archives: the user picks one; the answer goes to
// the answer label it was given (the hidden label Label1 of the trend window the files were
// dropped for), "" when nothing was picked. OK without a choice shows a message and stays open.

#include "workspace/ShellDialog.h"

#include <QPointer>

#include <array>
#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;

class frmfileList : public ShellDialog {
    Q_OBJECT
public:
    explicit frmfileList(QLabel* answer = nullptr, QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;
    std::array<QPushButton*, 2> Command2{}; // 0 OK, 1 Cancel

    void okClick();
    void cancelClick();

protected:
    void onUnload() override;

private:
    void setAnswer(const QString& path);

    QPointer<QLabel> m_answer;
    bool m_closedByButton = false;
};
