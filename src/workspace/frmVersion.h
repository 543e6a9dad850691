#pragma once
// The About box: title, version and, in JX mode, the texts of "JXmode.ini". A click anywhere on
// it closes it.

#include "workspace/ShellDialog.h"

class QLabel;

class frmVersion : public ShellDialog {
    Q_OBJECT
public:
    explicit frmVersion(QWidget* parent = nullptr);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblText = nullptr;
    QLabel* Image2 = nullptr;

    // "Ver" and the three numbers of a "major.minor.revision" version, joined by the separator.
    static QString VersionText(const QString& version, const QString& separator);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetVersionTexts();
};
