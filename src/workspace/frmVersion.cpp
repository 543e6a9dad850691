/*
 * Lays out an icon and three labels in a fixed-size dialog and fills the texts once, from the
 * constructor. They come from stored parameters when the operation mode is 34, otherwise from the
 * application's version and the language table. A mouse press on the dialog itself or on one of
 * its labels ends it with accept(), so the box needs no button.
 */
#include "workspace/frmVersion.h"

#include "workspace/ProgramTitle.h"
#include "foundation/Language.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "foundation/clsLibrary.h"
#include "platform/screen/Twips.h"

#include <QCoreApplication>
#include <QIcon>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>

using platform::twipsRect;

frmVersion::frmVersion(QWidget* parent) : ShellDialog(0, parent)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, platform::toQColor(0xE1FFFF));
    setPalette(pal);
    setAutoFillBackground(true);
    setFixedSize(twipsRect(0, 0, 6000, 2700).size());

    Image2 = new QLabel(this);
    Image2->setGeometry(twipsRect(240, 360, 960, 960));
    // The pixmap takes its size from the label, so the label's geometry has to be set first.
    Image2->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(Image2->size()));
    lblTitle = new QLabel(QStringLiteral("Plotwise"), this);
    lblTitle->setGeometry(twipsRect(1320, 360, 4440, 420));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(QStringLiteral("Ver"), this);
    lblVersion->setGeometry(twipsRect(1320, 960, 4440, 360));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblText = new QLabel(this);
    lblText->setGeometry(twipsRect(1320, 1440, 4440, 900));
    lblText->setAlignment(Qt::AlignCenter);
    lblText->setWordWrap(true);
    for (QLabel* l : {Image2, lblTitle, lblVersion, lblText})
        l->installEventFilter(this);

    SetVersionTexts();
    finishLoad();
}

QString frmVersion::VersionText(const QString& version, const QString& separator)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << QString::number(i < parts.size() ? parts[i].toUInt() : 0u);
    return QStringLiteral("Ver") + numbers.join(separator);
}

void frmVersion::SetVersionTexts()
{
    setWindowTitle(GetLangText(242));
    if (gCommon && gCommon->OperationMode() == 34) {
        QString text;
        // Each text is applied as soon as it is read, so a missing or empty one ends the method
        // with the earlier labels changed and the later ones still as the constructor set them.
        if (!gLib().getFileParam(QStringLiteral("frmVersion"), QStringLiteral("lblVersion"), text) || text.isEmpty())
            return;
        lblVersion->setText(text);
        if (!gLib().getFileParam(QStringLiteral("frmVersion"), QStringLiteral("lblText"), text) || text.isEmpty())
            return;
        lblText->setText(text);
        lblTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblTitle->setText(gProgramTitle.jxTitle + QStringLiteral(" VORNA"));
        return;
    }
    const QString separator = gConst ? gConst->DecimalSeparator() : QStringLiteral(".");
    lblVersion->setText(VersionText(QCoreApplication::applicationVersion(), separator));
    lblText->hide();
    lblTitle->setAlignment(Qt::AlignCenter);
    QString title = GetLangText(4);
    if (gLangIndex == 0)
        title += QStringLiteral("ソフト [VORNA]");
    lblTitle->setText(title);
}

void frmVersion::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    accept();
}

bool frmVersion::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the press here, so it does not travel on to mousePressEvent and
    // accept() runs once per press.
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return ShellDialog::eventFilter(watched, event);
}
