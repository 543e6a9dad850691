#include "trendwindow/frmScrollTime.h"

#include "app/OpenFileSet.h"
#include "app/WindowSlots.h"
#include "datafiles/WindowTables.h"
#include "foundation/Language.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"

#include <QCloseEvent>
#include <QLabel>

frmScrollTime::frmScrollTime(int16_t windowNo, QWidget* parent) : QMainWindow(parent), mWindowNo(windowNo)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetHelpTopic(this, 2003);
    m_placeholder = new QLabel(this);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setWordWrap(true);
    setCentralWidget(m_placeholder);
    Label1 = new QLabel(this);
    Label1->hide();
    resize(900, 600);
    ApplyFormFont(this);
    updateCaption();
}

frmScrollTime::~frmScrollTime()
{
    if (mWindowNo >= 1 && mWindowNo <= 10)
        gWinUsed[static_cast<size_t>(mWindowNo - 1)] = false;
}

void frmScrollTime::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    gWinUsed[static_cast<size_t>(mWindowNo - 1)] = true;
    RegisterAnalysisWindow(this);
    takeHandOver();
}

void frmScrollTime::closeEvent(QCloseEvent* event)
{
    gWinUsed[static_cast<size_t>(mWindowNo - 1)] = false;
    event->accept();
}

void frmScrollTime::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        gCurWindow = mWindowNo;
    QMainWindow::changeEvent(event);
}

void frmScrollTime::takeHandOver()
{
    if (gHandOverCaption.isEmpty())
        return;
    mLastHandOver = gHandOverCaption;
    gHandOverCaption.clear();
    mFileNames.clear();
    for (int i = 1; i <= gOpenFileCount && i < gOpenFileName.size(); ++i)
        mFileNames << gOpenFileName[i];
    mFileType = gOpenFileType;
    updateCaption();
}

void frmScrollTime::updateCaption()
{
    const QString group = gGroupName[static_cast<size_t>(mWindowNo - 1)];
    setWindowTitle(group.isEmpty() ? GetLangText(14) : group);
    m_placeholder->setText(mFileNames.isEmpty() ? QString() : mFileNames.join(QLatin1Char('\n')));
}
