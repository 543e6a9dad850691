#pragma once
// The trend window of one slot: one set of data files analysed as a trend graph. This is its
// frame; its panels, commands and graph are built on it.

#include <QMainWindow>
#include <QStringList>
#include <cstdint>
#include <memory>

class QLabel;
class clsStorage;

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

    // The window's data table (`spreadReadData`): made empty on first use, released when the
    // window closes.
    clsStorage& spreadReadData();
    void ReleaseDataTable();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeHandOver();
    void updateCaption();

    QLabel* m_placeholder = nullptr;
    std::unique_ptr<clsStorage> m_data;
};
