// The marker view's toolbar commands: marker steps, statistics between the markers, the text
// export, printing of the sheet (page set-up, preview, print), help, and the calculation-line
// settings.

#include "views/frmMarkerView.h"

#include "channelsettings/frmCalcLineSet.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "foundation/clsLibrary.h"
#include "platform/chart/Chart.h"
#include "platform/codepage/CodePage.h"
#include "printing/PrintSettings.h"
#include "printing/SPRDprint.h"
#include "printing/SheetPrint.h"
#include "printing/sumPrev.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/DriveWrite.h"
#include "platform/files/DelimitedText.h"
#include "platform/grid/Grid.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TrendFileSet.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/graph/Overlays.h"
#include "views/ListExport.h"

#include <QAction>
#include <QFileInfo>
#include <QIODevice>

using namespace platform;
using namespace platform::chart;

namespace {

// Marker not placed: the exclamation message of the step and statistics commands.
void markerMissing()
{
    ShowMessage(2, GetLangText(565), QString());
}

} // namespace

void frmMarkerView::ToolbarSet(int16_t btnNo)
{
    switch (btnNo) {
    case 1:
        MarkerStepBack(1);
        break;
    case 2:
        MarkerStepForward(1);
        break;
    case 4:
        MarkerStepBack(2);
        break;
    case 5:
        MarkerStepForward(2);
        break;
    case 7:
        ShowCalcLineSettings();
        break;
    case 8:
        RangeStatistics();
        break;
    case 10:
        SetupMarkerPrintPage();
        break;
    case 11:
        PreviewMarkerSheet();
        break;
    case 12:
        PrintMarkerSheet();
        break;
    case 13:
        ExportMarkerText();
        break;
    case 15:
        ShowHelp();
        break;
    default:
        break;
    }
}

void frmMarkerView::MarkerStepBack(int16_t marker)
{
    MarkerStep(marker, -1);
}

void frmMarkerView::MarkerStepForward(int16_t marker)
{
    MarkerStep(marker, 1);
}

void frmMarkerView::MarkerStep(int16_t marker, int step)
{
    const TrendSlot& slot = Slot(m_slot);
    const int32_t index = slot.gMarkerIndex[size_t(marker - 1)];
    if (index <= 0) {
        markerMissing();
        return;
    }
    Chart& trend = m_window.trendChart();
    if (trend.chartGroup().chartType() == ChartType::Circle) {
        // A step stays on the page of the circular display and within the data.
        const int32_t position = (index - 1) % kCirclePagePoints;
        if (step < 0 ? position < 1 : position >= kCirclePagePoints - 1 || index >= slot.gDataCount)
            return;
    } else if (step < 0 ? index <= 1 : index >= slot.gDataCount) {
        return;
    }
    // Placing the marker moves its line, writes its values here and into the value list, draws
    // the bar graph and, with the automatic calculation on, the calculation lines and the
    // statistics between the markers.
    trend.setBatch(true);
    m_window.session().placeMarker(marker, index + step);
    trend.setBatch(false);
}

void frmMarkerView::RangeStatistics()
{
    const int32_t a = Slot(m_slot).gMarkerIndex[0];
    const int32_t b = Slot(m_slot).gMarkerIndex[1];
    if (a < 1 || b < 1) {
        markerMissing();
        return;
    }
    ShowProgress(true, m_slot, false, 0);
    SetStatRange(m_window, a, b);
    FillIntervalStats();
    ShowProgress(false, m_slot, false, 0);
}

void frmMarkerView::ShowCalcLineSettings()
{
    frmCalcLineSet dialog(m_window, this);
    dialog.showModal();
}

void frmMarkerView::SetupMarkerPrintPage()
{
    if (etc::CheckPrinterInstalled())
        SPRDprint::ShowPageSetup(this, true);
}

void frmMarkerView::PreviewMarkerSheet()
{
    if (!etc::CheckPrinterInstalled())
        return;
    ui.vaSpread1->setRedraw(false);
    sumPrev::ShowPreview(*ui.vaSpread1, m_slot, 1, this, m_window.session().fileSet().mFileNames.value(0));
    ui.vaSpread1->setRedraw(true);
}

void frmMarkerView::PrintMarkerSheet()
{
    if (!etc::CheckPrinterInstalled())
        return;
    ui.vaSpread1->setRedraw(false);
    PrintListSheet(*ui.vaSpread1, m_slot, gPrintSettings, m_window.session().fileSet().mFileNames.value(0));
    ui.vaSpread1->setRedraw(true);
}

void frmMarkerView::ShowHelp()
{
    // The help takes the view off the top, and the tick with it.
    ui.gamen_1->setChecked(false);
    if (gCommon)
        gCommon->ShowHelp(this);
    else
        clsCommon::SetWindowPosition(this, -2);
}

QString frmMarkerView::ShowMarkerExportSaveDialog()
{
    const bool decimalComma = gConst && gConst->DecimalSeparator() == QStringLiteral(",");
    return gLib().showFileSave(this, QString(), views::TextExportFilter(decimalComma), QString(), QString(), 2);
}

void frmMarkerView::ExportMarkerText()
{
    // Dialogs and messages must not hide behind a view kept on top; the tick stays.
    clsCommon::SetWindowPosition(this, -2);
    const QString path = ShowMarkerExportSaveDialog();
    if (path.isEmpty())
        return;
    // The program's end waits for the export, and its message, until they have ended.
    const platform::SaveUnderway save;
    // The name typed decides the kind, whatever filter was chosen.
    const QString ext = QFileInfo(path).suffix().toUpper();
    ShowProgress(true, m_slot, false, 0);
    clearLastWriteFailure();
    bool written = false;
    if (ext == QStringLiteral("CSV"))
        written = WriteMarkerExport(1, path);
    else if (ext == QStringLiteral("TXT"))
        written = WriteMarkerExport(2, path);
    ShowProgress(false, m_slot, false, 0);
    views::ReportExportResult(written, false, path);
}

QStringList frmMarkerView::MarkerExportLines(QChar separator) const
{
    const platform::Grid& g = *ui.vaSpread1;
    QStringList header{QString(), GetLangText(8), GetLangText(9), QStringLiteral("A-B")};
    for (int item = 1; item <= 2; ++item) {
        if (!(item == 1 ? ui.disp_1 : ui.disp_2)->isChecked())
            continue;
        for (int k = 71; k <= 75; ++k)
            header << GetLangText(item == 1 ? 230 : 231) + GetLangText(k);
    }
    QStringList lines{delimitedLine(header, separator)};
    for (int r = 1; r < g.maxRows() + 1; ++r) {
        if (g.isRowHidden(r))
            continue;
        QStringList fields;
        for (int k = 0; k <= kColumns; ++k) {
            if (g.isColHidden(k))
                continue;
            QString text = g.text(k, r);
            // A row header's two lines (tag, unit) stand on one line of the file.
            if (k == 0) {
                text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                text.replace(u'\n', u' ');
            }
            fields << text;
        }
        lines << delimitedLine(fields, separator);
    }
    return lines;
}

bool frmMarkerView::WriteMarkerExport(int kind, const QString& path) const
{
    if (kind != 1 && kind != 2)
        return false;
    const QStringList lines = MarkerExportLines(kind == 1 ? QChar(u',') : QChar(u'\t'));
    const QByteArray bytes = encodeTextFile(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    return placeBytesOnDrive(path, bytes);
}
