/*
 * Shows a grid sheet one page at a time as a picture in a label inside a scroll area. ShowPreview
 * builds the window and calls activate, which applies the print settings, makes a new page job and
 * shows its first printed page. The step buttons, the page set-up and a resize of the viewport
 * then all lead to showPage, which holds the number in range, draws the page and sets the buttons.
 * Until activate has made the job, the window counts no pages and draws only white paper.
 */
#include "printing/sumPrev.h"

#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/ProgramIcons.h"
#include "platform/grid/Grid.h"
#include "platform/print/Printer.h"
#include "printing/PrintSettings.h"
#include "printing/SPRDprint.h"
#include "printing/SheetPrint.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Screen pixels per twip of the page picture at most (96 dpi: the page at its size).
constexpr double kPreviewScale = 1.0 / 15.0;
// Pixels of the preview's background left around the page.
constexpr int kPageRim = 8;
} // namespace

sumPrev::sumPrev(platform::Grid& grid, int16_t slot, int16_t kind, QWidget* parent)
    : ShellDialog(0, parent), m_grid(grid), m_slot(slot), m_kind(kind)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* main = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    back[0] = new QPushButton(ProgramIcon(QStringLiteral("pageprev")), QString(), this);
    back[1] = new QPushButton(ProgramIcon(QStringLiteral("pagenext")), QString(), this);
    Label2 = new QLabel(this);
    cmdPrint = new QPushButton(ProgramIcon(QStringLiteral("print")), QString(), this);
    cmdSetting = new QPushButton(this);
    cmdClose = new QPushButton(this);
    buttons->addWidget(back[0]);
    buttons->addWidget(back[1]);
    buttons->addWidget(Label2);
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdSetting);
    buttons->addWidget(cmdClose);
    main->addLayout(buttons);
    Prev = new QScrollArea(this);
    Prev->setBackgroundRole(QPalette::Dark);
    Prev->setAlignment(Qt::AlignCenter);
    page = new QLabel;
    Prev->setWidget(page);
    Prev->viewport()->installEventFilter(this);
    main->addWidget(Prev, 1);

    connect(back[0], &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(back[1], &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    // The settings and data file are read at the click, so a later page set-up counts, as does the
    // name ShowPreview sets after construction.
    connect(cmdPrint, &QPushButton::clicked, this, [this] { PrintListSheet(m_grid, m_slot, gPrintSettings, m_dataFile); });
    connect(cmdSetting, &QPushButton::clicked, this, [this] {
        SPRDprint::ShowPageSetup(this, true);
        // The result can be dropped: on a refusal activate has already ended the dialog.
        activate();
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    CaptionTextSet();
    resize(1000, 760);
    finishLoad();
}

sumPrev::~sumPrev() = default;

void sumPrev::ShowPreview(platform::Grid& grid, int16_t slot, int16_t kind, QWidget* parent, const QString& dataFile)
{
    sumPrev preview(grid, slot, kind, parent);
    preview.m_dataFile = dataFile;
    // After a refusal activate has called done, so the modal display must not start.
    if (preview.activate())
        preview.showModal();
}

void sumPrev::CaptionTextSet()
{
    setWindowTitle(GetLangText(45));
    back[0]->setText(GetLangText(250));
    back[1]->setText(GetLangText(251));
    cmdPrint->setText(MenuCaption(GetLangText(207), u'P'));
    cmdSetting->setText(MenuCaption(GetLangText(249), u'S'));
    cmdClose->setText(MenuCaption(GetLangText(18), u'C'));
}

int sumPrev::pageCount() const
{
    return m_job ? m_job->pageCount() : 0;
}

PrintPageRange sumPrev::printedPages() const
{
    // Without a job the range is empty, first 1 and last 0, which disables both step buttons.
    return m_job ? m_job->printedPages() : PrintPageRange{1, 0};
}

bool sumPrev::activate()
{
    const PrintSettings settings = gPrintSettings;
    if (!ApplyPrinterSettings(settings)) {
        if (ShowMessage(5, GetLangText(566), QString()) == vbOK) {
            done(QDialog::Rejected);
            return false;
        }
    }
    ApplySheetPrintSettings(m_grid, settings);
    // Made after the grid has its settings, and anew each time, since the layout depends on them
    // and on the printable size.
    m_job = std::make_unique<SheetPageJob>(m_grid, platform::printableSizeTwips());
    showPage(m_job->printedPages().first);
    return true;
}

double sumPrev::pageScale(const QSizeF& area) const
{
    const QSize room = Prev->viewport()->size() - QSize(2 * kPageRim, 2 * kPageRim);
    if (area.width() <= 0 || area.height() <= 0 || room.width() <= 0 || room.height() <= 0)
        return kPreviewScale;
    // The tightest limit wins. A page of 11906 x 16838 twips in a room of 784 x 600 pixels gives
    // 1/15, 0.0658 and 0.0356, so the picture is about 424 x 600.
    return std::min({kPreviewScale, room.width() / area.width(), room.height() / area.height()});
}

bool sumPrev::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Prev->viewport() && event->type() == QEvent::Resize && m_job) {
        // Drawn again for the new room once the viewport has taken its size: once for a run of
        // resizes (a dragged frame sends many).
        if (!m_redrawQueued) {
            m_redrawQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before drawing, so that a resize arriving during showPage queues
                    // another redraw.
                    m_redrawQueued = false;
                    showPage(m_page);
                },
                Qt::QueuedConnection);
        }
    }
    return ShellDialog::eventFilter(watched, event);
}

void sumPrev::showPage(int number)
{
    // The pages the print takes: a page range keeps the preview inside it.
    const PrintPageRange pages = printedPages();
    // Callers pass m_page - 1 or + 1 unchecked: with pages 3 to 5, a 6 becomes 5. The inner max
    // keeps the upper bound from falling below the lower one, which std::clamp does not allow,
    // when the range is empty.
    m_page = std::clamp(number, pages.first, std::max(pages.last, pages.first));
    const QSizeF area = platform::printableSizeTwips();
    // At least one pixel each way, because a painter cannot draw on an empty image.
    QImage image((area * pageScale(area)).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (m_job && pageCount() > 0) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        platform::preparePreviewPainter(painter, image.size(), area);
        PageCanvas canvas{&painter, area.width(), area.height(), {}};
        m_job->drawPage(m_page, canvas);
    }
    page->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not size its widget by itself here, so the label must follow each new
    // picture.
    page->resize(image.size());
    Label2->setText(GetLangText(252) + QString::number(m_page));
    PageButtonsSet();
}

void sumPrev::PageButtonsSet()
{
    // Stepping stops at the first and last page the print takes (the page range's ends).
    const PrintPageRange pages = printedPages();
    back[0]->setEnabled(m_page > pages.first);
    back[1]->setEnabled(m_page < pages.last);
}
