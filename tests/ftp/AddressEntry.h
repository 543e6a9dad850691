#pragma once
// Answers the address dialog as the user does: each part of a dotted address typed into its own
// box over what the box held, then Register. An address of fewer than four parts leaves the
// remaining boxes as they are.

#include "ftp/FtpDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

inline void enterAddress(frmIpInput& ip, const QString& address)
{
    const QStringList parts = address.split(u'.');
    for (size_t i = 0; i < 4 && qsizetype(i) < parts.size(); ++i) {
        ip.txtAddress[i]->setFocus();
        ip.txtAddress[i]->selectAll();
        QTest::keyClicks(ip.txtAddress[i], parts[qsizetype(i)]);
    }
    QTest::mouseClick(ip.btnRegister, Qt::LeftButton);
}
