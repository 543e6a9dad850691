// The batch band of a trend window (German user interface): the batch page drawn above the
// chart, and the same page for the print window.

#include "foundation/Language.h"
#include "foundation/SmallModules.h"
#include "platform/chart/Chart.h"
#include "trendwindow/BatchPage.h"
#include "trendwindow/frmScrollTime.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

clsDetailCollection frmScrollTime::BuildDetailCollection(const std::optional<datafiles::DataFileProperty>& properties)
{
    clsDetailCollection rows;
    if (!properties)
        return rows;
    const datafiles::DataFileProperty& p = *properties;
    rows.AddNewItem(QStringLiteral("Recording start time"), p.StartDate);
    rows.AddNewItem(QStringLiteral("Recording end time"), p.EndDate);
    rows.AddNewItem(QStringLiteral("Recording cycle"), p.interval);
    rows.AddNewItem(QStringLiteral("Total data count"), p.DataCount);
    rows.AddNewItem(QStringLiteral("Device name"), p.DeviceName);
    rows.AddNewItem(QStringLiteral("Serial number"), p.SerialNumber);
    rows.AddNewItem(QStringLiteral("Version No."), p.MainCPUVersion);
    rows.AddNewItem(QStringLiteral("File name"), p.FileName);
    rows.AddNewItem(QStringLiteral("PC login information"), Environment::UserName());
    return rows;
}

namespace {

// The file name the page ends with: that of the data-file properties, "" without them (an
// archive or CSV load has none).
QString batchPageFileName(const std::optional<datafiles::DataFileProperty>& properties)
{
    return properties ? properties->FileName : QString();
}

} // namespace

void frmScrollTime::BatchBandDraw()
{
    if (!IsGerman())
        return;
    ui.PicBatch->clear();
    if (!mHasBatchInfo || !mBatchInfo.HasBatchInfo()) {
        ui.PicBatch->hide();
        return;
    }
    ui.PicBatch->show();
    QPixmap page(ui.PicBatch->size().expandedTo(QSize(1, 1)));
    page.fill(Qt::white);
    {
        clsBatchUtil util;
        util.Initialize(page, mBatchInfo, BuildDetailCollection(mDataFileProperty));
        util.DrawWaku(ui.Chart2D1[0]->header().text(), false);
        util.DrawData(batchPageFileName(mDataFileProperty));
    }
    ui.PicBatch->setPixmap(page);
}

void frmScrollTime::PrintBatchInfo(QPaintDevice& printer)
{
    clsBatchUtil util;
    util.Initialize(printer, mBatchInfo, BuildDetailCollection(mDataFileProperty));
    util.DrawWaku(ui.Chart2D1[0]->header().text(), true);
    util.DrawData(batchPageFileName(mDataFileProperty));
}

double frmScrollTime::printBatchPage(QPainter& painter, const QPointF& origin)
{
    clsBatchUtil util;
    util.Initialize(painter, mBatchInfo, BuildDetailCollection(mDataFileProperty));
    util.setEdges(origin.x(), origin.y());
    util.DrawWaku(ui.Chart2D1[0]->header().text(), true);
    util.DrawData(batchPageFileName(mDataFileProperty));
    return util.pageHeight();
}

int frmScrollTime::batchBandHeight() const
{
    return ui.PicBatch && !ui.PicBatch->isHidden() ? ui.PicBatch->height() : 0;
}

QPixmap frmScrollTime::graphAreaPicture()
{
    // The hint line and the cursor time stay out of the picture; the picture starts at the
    // middle of the hint line, below the toolbars.
    QWidget* client = centralWidget();
    const bool hintShown = !ui.Commentset->isHidden();
    const bool dateShown = !ui.lblDateTemp->isHidden();
    ui.Commentset->hide();
    ui.lblDateTemp->hide();
    redrawChartOverlays();
    const QRect hint = ui.Commentset->geometry();
    int top = std::max(0, hint.top() + hint.height() / 2);
    if (top >= client->height())
        top = 0;
    const QPixmap picture = client->grab(QRect(0, top, client->width(), std::max(1, client->height() - top)));
    ui.Commentset->setVisible(hintShown);
    ui.lblDateTemp->setVisible(dateShown);
    return picture;
}
