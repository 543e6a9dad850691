// The tool dialogs of a trend window's charts: labels dropped onto data points and the chart's
// own mouse-action modes.

#include "trendwindow/interaction/ChartTools.h"

#include "datafiles/TrendSlot.h"
#include "datafiles/WindowTables.h"
#include "platform/vbrt/Vbrt.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TimeConversions.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/graph/Overlays.h"
#include "trendwindow/graph/ViewSupport.h"
#include "trendwindow/interaction/ChartMouseState.h"
#include "trendwindow/interaction/ZoomState.h"
#include "trendwindow/interaction/frmAddLabel.h"
#include "trendwindow/interaction/frmGraphAction.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

#include <algorithm>

using namespace platform::chart;

namespace {

constexpr int kNearEnough = 100;      // pixels between the drop and its data point
constexpr int kLabelOffset = 20;      // pixels between the point and the label's box
constexpr int kCommentListCommand = 10;

// Brings an open dialog to the front; false when there is none.
bool raiseOpen(QWidget* dialog)
{
    if (!dialog)
        return false;
    dialog->raise();
    dialog->activateWindow();
    return true;
}

} // namespace

std::vector<ActionMap> ChartModeMaps(int mode, bool circular)
{
    const auto drag = [](int dragAction) {
        return std::vector<ActionMap>{{Message::LeftDown, Modifier::None, 0, Action::ModifyStart},
                                      {Message::MouseMove, Modifier::LeftButton, 0, dragAction},
                                      {Message::LeftUp, Modifier::None, 0, Action::ModifyEnd}};
    };
    switch (mode) {
    case frmGraphAction::Move: return drag(Action::Translate);
    case frmGraphAction::Scale: return drag(Action::Scale);
    case frmGraphAction::Zoom:
        // Esc while the left button is held gives the box up.
        return {{Message::LeftDown, Modifier::None, 0, Action::ZoomStart},
                {Message::MouseMove, Modifier::LeftButton, 0, Action::ZoomUpdate},
                {Message::KeyDown, Modifier::LeftButton, 27, Action::ZoomCancel},
                {Message::LeftUp, Modifier::None, 0, circular ? Action::ZoomEnd : Action::ZoomAxisEnd}};
    default: return {};
    }
}

ChartTools::ChartTools(TrendWindowApi& window) : QObject(&window.windowWidget()), m_window(window)
{
    for (Chart* c : {&window.trendChart(), &window.barGraph()}) {
        c->setAcceptDrops(true);
        c->installEventFilter(this);
    }
    connect(&window.trendChart(), &Chart::modifyEnded, this, [this] { trendModifyEnded(); });
}

ChartTools::~ChartTools()
{
    for (QWidget* dialog : {static_cast<QWidget*>(m_addLabel.data()), static_cast<QWidget*>(m_action.data())}) {
        if (dialog) {
            dialog->disconnect(this);
            delete dialog;
        }
    }
}

Chart& ChartTools::chart(int index) const
{
    return index == 1 ? m_window.barGraph() : m_window.trendChart();
}

// ---------------------------------------------------------------------------------------------
// The add-label dialog and the drop

void ChartTools::openAddLabel()
{
    if (raiseOpen(m_addLabel))
        return;
    m_addLabel = new frmAddLabel;
    m_window.satellites().addLabel = m_addLabel.data();
    connect(m_addLabel, &frmAddLabel::opened, this, [this] { addLabelOpened(); });
    connect(m_addLabel, &ChartToolDialog::closed, this, [this] { addLabelClosed(); });
    m_addLabel->showDialog();
}

void ChartTools::addLabelOpened()
{
    m_window.setWindowCommandEnabled(kCommentListCommand, false);
}

void ChartTools::addLabelClosed()
{
    m_window.setWindowCommandEnabled(kCommentListCommand, true);
    m_addLabel = nullptr;
    m_window.satellites().addLabel = nullptr;
}

bool ChartTools::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    const int index = watched == &m_window.barGraph() ? 1 : watched == &m_window.trendChart() ? 0 : -1;
    auto* drop = static_cast<QDropEvent*>(event);
    const std::optional<LabelSample> sample = index < 0 ? std::nullopt : LabelSampleFromMime(drop->mimeData());
    // Anything else (files for the window) goes on to the window.
    if (!sample)
        return false;
    drop->setDropAction(Qt::CopyAction);
    if (type == QEvent::Drop)
        drop->setAccepted(labelDrop(index, drop->position().toPoint(), *sample));
    else if (type == QEvent::DragMove)
        drop->setAccepted(dropPoint(index, drop->position().toPoint()).has_value()); // the pointer says where it lands
    else
        drop->accept();
    return true;
}

std::optional<DataIndexHit> ChartTools::dropPoint(int index, QPoint pixel) const
{
    if (m_window.mouse().mChartModifying)
        return std::nullopt;
    const int16_t w = m_window.session().slotNumber();
    Chart& c = chart(index);
    // The nearest data point in both directions; on the trend chart among the channels only
    // (the marker and calculation lines drawn over them are no data).
    const DataIndexHit hit = index == 0 ? c.dataIndexAt(pixel, Focus::XY, 1, Slot(w).gChCount)
                                        : c.dataIndexAt(pixel, Focus::XY);
    if (hit.region != Region::ChartArea || hit.series <= 0 || hit.point <= 0 || hit.distance >= kNearEnough)
        return std::nullopt;
    return hit;
}

bool ChartTools::labelDrop(int index, QPoint pixel, const LabelSample& sample)
{
    const std::optional<DataIndexHit> found = dropPoint(index, pixel);
    if (!found)
        return false;
    const DataIndexHit& hit = *found;
    const int16_t w = m_window.session().slotNumber();
    Chart& c = chart(index);

    const QString name = QString::fromLatin1(kDroppedLabelName);
    ChartLabels labels = c.labels();
    bool replaced = false;
    for (int i = 1; i <= labels.count(); ++i) {
        ChartLabel label = labels.item(i);
        if (label.name() == name && label.attachSeries() == hit.series && label.attachPoint() == hit.point) {
            label.setText(sample.text);
            replaced = true;
        }
    }
    if (replaced)
        return true;

    ChartLabel label = labels.add();
    label.setBatched(true);
    label.setName(name);
    QFont font = label.font();
    font.setFamily(sample.font.family());
    font.setPointSizeF(sample.font.pointSizeF());
    font.setBold(sample.font.bold());
    font.setItalic(sample.font.italic());
    label.setFont(font);
    label.setForeground(sample.foreground);
    // The background option of this window's dialog decides; a sample from another window's
    // dialog, with none open here, brings its own.
    const bool plain = m_addLabel ? m_addLabel->plainBackground() : sample.plainBackground;
    label.setBackground(plain ? kNoColor : sample.background);
    label.setAttachMethod(AttachMethod::DataIndex);
    label.setAttachDataIndex(hit.series, hit.point);
    label.setAnchor(Anchor::Automatic);
    label.setOffset(kLabelOffset);
    label.setConnected(true);
    label.setBorder(Border{BorderType::None, 1});
    if (index == 0) {
        const TrendSlot& s = Slot(w);
        const int64_t point = trendview::IsCircular(c) ? int64_t(s.gCurPage - 1) * kCirclePagePoints + hit.point : hit.point;
        const vb::Date time = IndexDate(s.gStartTime, s.gStartMsec, s.gInterval, point - 1);
        label.setText(vb::Format(time, QStringLiteral("hh:nn")) + QLatin1Char(' ') + sample.text);
    } else {
        label.setText(sample.text);
    }
    label.setBatched(false);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The mouse-action dialog

void ChartTools::openGraphAction(int index)
{
    m_actionTarget = index == 1 ? 1 : 0;
    if (raiseOpen(m_action))
        return;
    m_action = new frmGraphAction;
    m_window.satellites().graphAction = m_action.data();
    connect(m_action, &frmGraphAction::actionChanged, this, [this](int action) { actionChanged(action); });
    connect(m_action, &ChartToolDialog::closed, this, [this] { actionClosed(); });
    m_action->showDialog();
}

void ChartTools::actionChanged(int action)
{
    const int target = m_actionTarget;
    Chart& c = chart(target);
    TrendSlot& s = m_window.session().slot();
    // One mode per window: a mode set on the other chart before the dialog turned to this one
    // ends here as well.
    m_window.trendChart().clearActionMaps();
    m_window.barGraph().clearActionMaps();
    if (!s.gWinBusy)
        m_levelAtModeStart = m_window.zoom().mZoomLevel;
    s.gWinBusy = true;
    switch (action) {
    case frmGraphAction::None: s.gWinBusy = false; break;
    case frmGraphAction::Move:
    case frmGraphAction::Scale:
    case frmGraphAction::Zoom:
        for (const ActionMap& map : ChartModeMaps(action, trendview::IsCircular(c)))
            c.addActionMap(map);
        break;
    default: // the reset
        c.callAction(Action::Reset, 0, 0);
        c.chartArea().setDepth(0);
        c.chartArea().setElevation(0);
        c.chartArea().setRotation(0);
        s.gWinBusy = false;
        if (target == 0)
            trendViewReset();
        break;
    }
}

void ChartTools::trendModifyEnded()
{
    // A move or scale shows times the axis had no labels for: they are made for the new range.
    const std::vector<ActionMap> maps = m_window.trendChart().actionMaps();
    const bool moved = std::any_of(maps.begin(), maps.end(), [](const ActionMap& map) {
        return map.action == Action::Translate || map.action == Action::Scale;
    });
    if (moved && m_window.session().holdsData())
        m_window.timeLabelsRebuild();
}

void ChartTools::trendViewReset()
{
    if (!m_window.session().holdsData())
        return;
    const int now = m_window.zoom().mZoomLevel;
    const int level = m_levelAtModeStart < 0 ? now : std::min(now, m_levelAtModeStart);
    trendview::IgnoreFailure([&] { m_window.showZoomLevel(level); });
    m_window.zoom().mZoomFull = false;
    m_window.relayout();
}

void ChartTools::actionClosed()
{
    // The view stays as the last mode left it; the mouse goes back to the window.
    m_window.trendChart().clearActionMaps();
    m_window.barGraph().clearActionMaps();
    m_window.session().slot().gWinBusy = false;
    m_action = nullptr;
    m_window.satellites().graphAction = nullptr;
}

void ChartTools::closeDialogs()
{
    if (m_addLabel)
        m_addLabel->close();
    if (m_action)
        m_action->close();
}
