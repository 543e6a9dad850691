// The continuous playback window.

#include "views/frmRenzokuForm.h"

#include "datafiles/TrendSlot.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "foundation/clsCommon.h"
#include "platform/chart/Chart.h"
#include "trendwindow/PlaybackEngine.h"
#include "trendwindow/SatelliteWindows.h"
#include "trendwindow/TrendSession.h"
#include "trendwindow/TrendWindowApi.h"
#include "trendwindow/WindowProgress.h"
#include "trendwindow/graph/ViewSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace platform::chart;

namespace {

// Twips of the layout in pixels of the screen (15 twips a pixel).
constexpr int px(int twips) { return twips / 15; }

QSlider* slider(QWidget* parent, QRect twips, int low, int high, int value)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setGeometry(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));
    s->setRange(low, high);
    s->setValue(value);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(std::max(1, (high - low) / 10));
    return s;
}

QLabel* label(QWidget* parent, int left, int top, int width = 1215)
{
    auto* l = new QLabel(parent);
    l->setGeometry(px(left), px(top), px(width), px(240));
    return l;
}

int32_t halfEven(double v) { return int32_t(std::nearbyint(v)); }

// One column of a row of controls: a button, or a slider with its labels above it (left to
// right).
struct ControlColumn {
    QWidget* base;
    std::vector<QLabel*> labels = {};
};

int columnRight(const ControlColumn& c)
{
    int right = c.base->geometry().right();
    for (const QLabel* l : c.labels)
        right = std::max(right, l->geometry().right());
    return right;
}

void widenTo(QWidget* w, int width)
{
    if (width > w->width())
        w->resize(width, w->height());
}

// Widens the buttons and labels of a row to their texts: a label starts a little after the one
// before it ends and the slider under them grows along; a column that grows pushes the columns
// after it. Returns the row's right edge.
int fitRow(const std::vector<ControlColumn>& row)
{
    constexpr int kGap = 4;
    int shift = 0;
    int right = 0;
    for (const ControlColumn& c : row) {
        const int oldRight = columnRight(c) + shift;
        c.base->move(c.base->x() + shift, c.base->y());
        if (c.labels.empty())
            widenTo(c.base, c.base->sizeHint().width());
        int before = -1; // the right edge of the label before
        for (QLabel* l : c.labels) {
            const int x = before < 0 ? l->x() + shift : std::max(l->x() + shift, before + 1 + kGap);
            l->move(x, l->y());
            widenTo(l, l->sizeHint().width());
            before = l->geometry().right();
        }
        const int labelsRight = columnRight(c);
        if (!c.labels.empty() && labelsRight > c.base->geometry().right())
            widenTo(c.base, labelsRight + 1 - c.base->x());
        right = columnRight(c);
        shift += std::max(right - oldRight, 0);
    }
    return right;
}

} // namespace

frmRenzokuForm::frmRenzokuForm(TrendWindowApi& window) : ShellDialog(0, &window.windowWidget()), m_window(window)
{
    setObjectName(QStringLiteral("frmRenzokuForm"));
    // Load.
    WindowSlot = window.session().slotNumber();
    Loading = true;
    ShowProgress(true, WindowSlot, false, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    m_client = new QWidget(this);
    layout->addWidget(m_client, 1);

    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)] = new QRadioButton(m_client);
        Option1[size_t(i)]->setGeometry(px(i == 0 ? 120 : 1200), px(120), px(975), px(375));
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { StartStop(i); });
    }
    Command1 = new QPushButton(m_client);
    Command1->setGeometry(px(2280), px(120), px(1095), px(375));
    connect(Command1, &QPushButton::clicked, this, [this] { HandBackRange(); });
    Slider1 = slider(m_client, QRect(3720, 240, 2775, 375), 1, 100, 10);
    Label1[0] = label(m_client, 3960, 0);
    Label1[1] = label(m_client, 5160, 0);
    Slider2 = slider(m_client, QRect(6840, 240, 2295, 375), 1, 100, 10);
    lblScroll = label(m_client, 7440, 0, 1800);
    Slider3 = slider(m_client, QRect(2520, 1080, 2775, 375), 1, 500, 100);
    lblIntervalPoints = label(m_client, 2760, 840, 1500);
    lblNumPoints = label(m_client, 4320, 840, 900);
    lblNumPoints->setText(QStringLiteral("100"));
    Slider4 = slider(m_client, QRect(5400, 1080, 3735, 375), 1, 100, 10);
    Slider4->setTickInterval(5);
    lblPoints = label(m_client, 5760, 840, 1900);
    lblArraySize = label(m_client, 7800, 840, 1500);
    for (int i = 0; i < 2; ++i)
        Chart2D1[size_t(i)] = new Chart(m_client);
    BarGrpHscroll = new QScrollBar(Qt::Horizontal, m_client);
    BarGrpVscroll = new QScrollBar(Qt::Vertical, m_client);
    connect(BarGrpHscroll, &QScrollBar::valueChanged, this, [this](int v) { BarScrolled(v); });
    connect(BarGrpVscroll, &QScrollBar::valueChanged, this, [this](int v) { BarGrpHscroll->setValue(v); });

    Menu = bar->addMenu(QString());
    Start1 = Menu->addAction(QString());
    end1 = Menu->addAction(QString());
    Menu->addSeparator();
    mode = Menu->addMenu(QString());
    mode_1 = mode->addAction(QString());
    mode_1->setCheckable(true);
    mode_1->setChecked(true);
    Menu->addSeparator();
    Close1 = Menu->addAction(QString());
    help = bar->addAction(QString());
    connect(Start1, &QAction::triggered, this, [this] { MenuStartStop(0); });
    connect(end1, &QAction::triggered, this, [this] { MenuStartStop(1); });
    connect(mode_1, &QAction::toggled, this, [this](bool on) { m_engine->Loop = on; });
    connect(Close1, &QAction::triggered, this, [this] {
        Timer1.stop();
        reject();
    });
    connect(help, &QAction::triggered, this, [this] {
        if (gCommon)
            gCommon->ShowHelp(this);
    });
    SetPlaybackCaptions();

    m_engine = std::make_unique<PlaybackEngine>(window, *Chart2D1[0], *Chart2D1[1]);
    m_engine->CopyChartLook();
    m_engine->RecordLabelPositions();
    Command1->setEnabled(false);
    Chart2D1[0]->chartGroup().setSeriesCount(Slot(WindowSlot).gChCount);
    m_engine->FixPlotArea();
    const bool circle = m_engine->circular();
    if (!circle)
        m_engine->BufferPlaybackData();
    CirclePageReset = true;
    connect(&Timer1, &QTimer::timeout, this, [this] { TimerTick(); });
    if (circle) {
        m_engine->CircleStep = 1;
        m_engine->ReadCircleLabelSpacing();
        m_engine->CirclePage = std::max(Slot(WindowSlot).gCurPage, 1);
        ShowPlaybackControls(false);
    } else {
        Timer1.setInterval(0);
        SpeedChanged();
        m_engine->PointsPerTick = Slider3->value();
        Slider4->setRange(1, 100);
        Slider4->setValue(10);
        WindowSizeChanged();
        SeriesReset = true;
        ShowPlaybackControls(true);
    }
    connect(Slider1, &QSlider::valueChanged, this, [this] { SpeedChanged(); });
    connect(Slider2, &QSlider::valueChanged, this, [this] { JumpPartChanged(); });
    connect(Slider3, &QSlider::valueChanged, this, [this] { PointsPerTickChanged(); });
    connect(Slider4, &QSlider::valueChanged, this, [this] { WindowSizeChanged(); });
    CopyBarScrollBars();
    resize(m_window.windowWidget().size().expandedTo(QSize(px(9400), 480)));
    m_client->installEventFilter(this);
    ShowProgress(false, WindowSlot, false, 0);
    finishLoad();
    FitControlsToTexts(); // in the form's font
    Loading = false;
    Layout();
}

frmRenzokuForm::~frmRenzokuForm() = default;

void frmRenzokuForm::SetPlaybackCaptions()
{
    setWindowTitle(GetLangText(166));
    Option1[0]->setText(GetLangText(167));
    Option1[1]->setText(GetLangText(168));
    Command1->setText(GetLangText(175));
    Label1[0]->setText(GetLangText(171));
    Label1[1]->setText(GetLangText(170));
    lblScroll->setText(GetLangText(178));
    lblIntervalPoints->setText(GetLangText(177));
    lblPoints->setText(GetLangText(176));
    Menu->setTitle(MenuCaption(GetLangText(270), u'M'));
    Start1->setText(MenuCaption(GetLangText(167), u'S'));
    end1->setText(MenuCaption(GetLangText(168), u'E'));
    mode->setTitle(MenuCaption(GetLangText(172), u'M'));
    mode_1->setText(GetLangText(169));
    Close1->setText(MenuCaption(GetLangText(18), u'X'));
    help->setText(MenuCaption(GetLangText(241), u'H'));
}

void frmRenzokuForm::FitControlsToTexts()
{
    const int first = fitRow({{Option1[0]}, {Option1[1]}, {Command1}, {Slider1, {Label1[0], Label1[1]}},
                              {Slider2, {lblScroll}}});
    const int second = fitRow({{Slider3, {lblIntervalPoints, lblNumPoints}}, {Slider4, {lblPoints, lblArraySize}}});
    // The window keeps every control in view.
    m_client->setMinimumWidth(std::max(first, second) + px(240));
}

void frmRenzokuForm::ShowPlaybackControls(bool show)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Slider2, lblScroll, Slider3, lblIntervalPoints, lblNumPoints,
                                                      Slider4, lblPoints, lblArraySize})
        w->setVisible(show);
}

bool frmRenzokuForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        Layout();
    return ShellDialog::eventFilter(watched, event);
}

void frmRenzokuForm::Layout()
{
    if (Loading || !m_client)
        return;
    const int w = m_client->width();
    const int h = m_client->height();
    const int t = px(m_engine->circular() ? 840 : 1560);
    const TrendSlot& s = Slot(WindowSlot);
    Chart2D1[0]->setBatch(true);
    Chart2D1[1]->setBatch(true);
    QRect play(0, t, w, h - t);
    QRect bars;
    const int third = w / 3;
    const int lower = h - h / 3;
    switch (s.gSidePanelList == 1 ? 0 : s.gSidePanelPos) {
    case 1: play = QRect(0, h / 3, w, lower); bars = QRect(0, t, w, h - t - lower); break;
    case 2: play = QRect(0, t, w - third, h - t); bars = QRect(w - third, t, third, h - t); break;
    case 3: play = QRect(0, t, w, lower - t); bars = QRect(0, lower, w, h - lower); break;
    case 4: play = QRect(third, t, w - third, h - t); bars = QRect(0, t, third, h - t); break;
    default: break;
    }
    Chart2D1[0]->setGeometry(play);
    Chart2D1[1]->setVisible(!bars.isEmpty());
    if (!bars.isEmpty())
        Chart2D1[1]->setGeometry(bars);
    // The bar graph's scroll bars as the trend window places them: the horizontal one below the
    // bars' names (the graph gives up its height), the vertical one along the right edge.
    const bool horizontal = !bars.isEmpty() && m_barScrollShown[0];
    const bool vertical = !bars.isEmpty() && m_barScrollShown[1];
    BarGrpHscroll->setVisible(horizontal);
    BarGrpVscroll->setVisible(vertical);
    if (horizontal) {
        const int height = BarGrpHscroll->sizeHint().height();
        Chart2D1[1]->setGeometry(bars.adjusted(0, 0, 0, -height));
        const QRect area = Chart2D1[1]->chartArea().location();
        BarGrpHscroll->setGeometry(bars.left() + area.left(), bars.bottom() + 1 - height, area.width(), height);
        BarGrpHscroll->raise();
    }
    if (vertical) {
        const ChartArea area = Chart2D1[1]->chartArea();
        const int top = area.plotMargin(Side::Top);
        const int width = BarGrpVscroll->sizeHint().width();
        BarGrpVscroll->setGeometry(bars.right() + 1 - width, bars.top() + top, width,
                                   std::max(bars.height() - top - area.plotMargin(Side::Bottom), 0));
        BarGrpVscroll->raise();
    }
    // The plot area fits the texts around it at the new size (in the form's font), and the time
    // labels follow from the moment the form is laid out (the automatic label step follows the
    // chart's size), before the playback starts, and after every change of size.
    m_engine->FitPlotArea(true);
    if (!m_engine->circular())
        m_engine->BuildTimeLabels();
    Chart2D1[0]->setBatch(false);
    Chart2D1[1]->setBatch(false);
    m_engine->PlaceTitleLabel();
}

void frmRenzokuForm::onUnload()
{
    Timer1.stop();
    QWidget& trend = m_window.windowWidget();
    if (trend.isMinimized())
        trend.showNormal();
}

// ---------------------------------------------------------------------------------------------
// Sliders

void frmRenzokuForm::SpeedChanged()
{
    const int v = Slider1->value();
    if (m_engine->circular()) {
        if (Timer1.isActive())
            Timer1.setInterval(101 - v);
        return;
    }
    const bool running = Timer1.isActive();
    Timer1.setInterval(v != 0 ? 1000 / v : 0);
    if (running && v == 0)
        Timer1.stop();
}

void frmRenzokuForm::JumpPartChanged()
{
    const int32_t points = m_engine->WindowPoints;
    m_engine->KeptPoints = points - halfEven(double(Slider2->value()) / 100.0 * double(points));
}

void frmRenzokuForm::PointsPerTickChanged()
{
    lblNumPoints->setText(QString::number(Slider3->value()));
    if (Slider3->value() > m_engine->WindowPoints)
        Slider3->setValue(m_engine->WindowPoints);
    m_engine->PointsPerTick = Slider3->value();
}

void frmRenzokuForm::WindowSizeChanged()
{
    const int32_t points = halfEven(double(Slider4->value()) * double(Slot(WindowSlot).gDataCount) / 100.0);
    lblArraySize->setText(QString::number(points));
    m_engine->WindowPoints = std::max(points, 1);
    JumpPartChanged();
    const int interval = Timer1.interval();
    Timer1.stop();
    m_engine->SetWindowSize(points);
    SeriesReset = true;
    Timer1.setInterval(interval);
    if (Option1[0]->isChecked()) {
        // A running playback starts again from the first sample with the new window.
        m_engine->PrepareLinearSeries();
        Timer1.start();
    }
}

// ---------------------------------------------------------------------------------------------
// Start, stop, the range

void frmRenzokuForm::MenuStartStop(int index)
{
    Option1[size_t(index)]->setChecked(true);
    StartStop(index);
}

void frmRenzokuForm::StartStop(int index)
{
    PlaybackEngine& e = *m_engine;
    Chart& chart = *Chart2D1[0];
    Axis y = chart.axis(AxisId::Y);
    const double yMax = y.max();
    const double yMin = y.min();
    const bool yAutomatic = y.isMaxAutomatic() && y.isMinAutomatic();
    if (e.circular()) {
        if (index == 0) {
            if (e.CirclePage > Slot(WindowSlot).gPageCount) {
                CirclePageReset = true;
                e.CirclePage = 1;
            }
            if (CirclePageReset) {
                e.ResetCirclePage();
                e.CircleStep = 1;
                // The page starts with its own symbols and labels.
                e.ApplyCircleAlarmSymbols(e.CirclePage);
                e.BuildCircleAngleLabels(e.CirclePage);
                e.ShowCircleLabels(e.CirclePage);
            }
            e.ShowXMarker();
            CirclePageReset = false;
            if (!yAutomatic) {
                y.setMax(yMax);
                y.setMin(yMin);
            }
            Timer1.setInterval(101 - Slider1->value());
            Timer1.start();
        } else {
            Timer1.stop();
        }
    } else if (index == 0) {
        if (SeriesReset)
            e.PrepareLinearSeries();
        if (Timer1.interval() > 0)
            Timer1.start();
    } else {
        Timer1.stop();
        SeriesReset = false;
        return;
    }
    Command1->setEnabled(true);
}

void frmRenzokuForm::HandBackRange()
{
    TrendSlot& s = Slot(WindowSlot);
    if (m_engine->circular()) {
        // A playback that ran past the last page hands back the last one.
        s.gJumpRange = {std::clamp(m_engine->CirclePage, 1, std::max(s.gPageCount, 1)), 0};
        Timer1.stop();
        accept();
        return;
    }
    const Axis x = Chart2D1[0]->axis(AxisId::X);
    const int32_t count = m_engine->PlayDataCount;
    const int32_t first = std::clamp(halfEven(x.min() + 1.0), 0, count);
    const int32_t last = std::clamp(halfEven(x.max() + 1.0), 0, count);
    if (std::abs(last - first) >= 1) {
        s.gJumpRange = {first, last};
        Timer1.stop();
        accept();
        return;
    }
    ShowMessage(2, GetLangText(558), QString());
}

void frmRenzokuForm::TimerTick()
{
    Timer1.stop();
    if (m_engine->Tick() == PlaybackEngine::TickEnd::Going) {
        Timer1.start();
        return;
    }
    // The end of the data with the repeat off: the playback stops.
    Option1[0]->setChecked(false);
    Option1[1]->setChecked(true);
    StartStop(1);
}

// ---------------------------------------------------------------------------------------------
// Bar graph scrolling

void frmRenzokuForm::CopyBarScrollBars()
{
    // The bar graph starts where the trend window's stands: the same bars in view, the same
    // scroll bars (the vertical one where the bars lie on their side).
    for (const bool vertical : {false, true}) {
        const QScrollBar& from = m_window.barScrollBar(vertical);
        QScrollBar* to = vertical ? BarGrpVscroll : BarGrpHscroll;
        const QSignalBlocker quiet(to);
        to->setInvertedAppearance(from.invertedAppearance());
        to->setInvertedControls(from.invertedControls());
        to->setRange(from.minimum(), from.maximum());
        to->setSingleStep(from.singleStep());
        to->setPageStep(from.pageStep());
        to->setValue(from.value());
        m_barScrollShown[vertical ? 1 : 0] = m_window.barScrollBarShown(vertical) && from.maximum() > from.minimum();
    }
    BarScrolled(BarGrpHscroll->value());
}

void frmRenzokuForm::BarScrolled(int value)
{
    if (m_barScrollShown[0] || m_barScrollShown[1])
        trendview::ShowBarsFrom(*Chart2D1[1], value);
}

void PlaybackJumpShow(TrendWindowApi& window)
{
    TrendSlot& s = window.session().slot();
    s.gJumpRange = {0, 0};
    {
        frmRenzokuForm playback(window);
        window.satellites().playback = &playback;
        playback.showModal();
    }
    const bool circle = window.trendChart().chartGroup().chartType() == ChartType::Circle;
    Chart& trend = window.trendChart();
    if (circle) {
        if (s.gJumpRange[0] != 0) {
            trend.setBatch(true);
            window.session().showPage(s.gJumpRange[0]);
            trend.setBatch(false);
        }
    } else if (s.gJumpRange[0] != 0 || s.gJumpRange[1] != 0) {
        trend.setBatch(true);
        window.pushZoomHistory();
        trend.setBatch(false);
    }
}
