#pragma once
// The trend window of one slot: one set of data files analysed as a trend graph. This is its
// frame; its panels, commands and graph are built on it.

#include <QMainWindow>
#include <QStringList>
#include <cstdint>

class QLabel;

class frmScrollTime : public QMainWindow {
    Q_OBJECT
public:
    explicit frmScrollTime(int16_t windowNo, QWidget* parent = nullptr);
    ~frmScrollTime() override;

    int16_t mWindowNo;
    // The window's file set, copied from the open-file list when it takes a hand-over.
    QStringList mFileNames;
    int16_t mFileType = 0;
    // What the window was last asked to open (the hand-over caption it took).
    QString mLastHandOver;
    // Hidden label through which the archive chooser hands back the archive picked from a drop
    // of several ("" when none was picked).
    QLabel* Label1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeHandOver();
    void updateCaption();

    QLabel* m_placeholder = nullptr;
};
