#pragma once
// The drawing side of a chart: a plot widget inside the chart that draws the model, lays out
// the areas and answers the geometry that the lookups need. The plotting library stays inside
// ChartView.cpp.

#include "platform/chart/ChartGeometry.h"
#include "platform/chart/ChartLabelLayer.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;
class QWidget;

namespace platform::chart::detail {

struct Areas {
    QRect header;
    QRect footer;
    QRect legend;
    QRect chartArea;
    QRect plot;
};

class ChartView {
public:
    ChartView(Chart& chart, Chart::Impl& impl);
    ~ChartView();
    ChartView(const ChartView&) = delete;
    ChartView& operator=(const ChartView&) = delete;

    QWidget* widget() const;

    // Brings the plot up to date with the model and lays it out at the chart's size, so that
    // the geometry reads below are current.
    void prepare();
    // The model changed: the next prepare lays the plot out again.
    void invalidate();
    // Prepares and draws now; drawOverlay redraws only the cursor lines and the zoom box.
    void draw();
    void drawOverlay();
    // Redraws the label layer alone (the labels and the program's own drawing over the series);
    // everything when the chart has not been drawn or its layout changed since.
    void drawLabels();
    // How many times everything was drawn; how many labels were drawn; how many label texts were
    // laid out; how many glyphs of laid-out label texts were drawn.
    int fullDrawCount() const;
    std::int64_t labelDrawCount() const;
    std::int64_t labelTextLayoutCount() const;
    std::int64_t labelGlyphDrawCount() const;
    std::int64_t labelLayerShowCount() const;

    const Areas& areas() const;
    Projection projection() const;
    AxisScale scale(AxisId id) const;
    int plotMargin(Side side) const;

    // The texts along an axis as they are drawn at the chart's size.
    std::vector<AxisText> texts(AxisId id) const;

    // The box of a chart label as it is drawn; empty when it is not drawn. size gets its size.
    QRect labelRect(const LabelModel& label, QSize* size = nullptr) const;

    QImage image(QSize size);
    void render(QPainter& painter, const QRectF& target);

    // A picture of the chart drawn over several turns (ChartPicture): at `size` as image() draws
    // it, or, `stretched`, laid out at the chart's size and drawn over `size` pixels antialiased on
    // white. Its labels are those the screen shows where they fit it (a picture at the chart's
    // size), else drawn apart, a turn at a time.
    struct PictureWork {
        QSize size;
        bool stretched = false;
        enum class Step { Start, ScreenLabels, Apart, Done } step = Step::Start;
        QImage image; // the picture, once done
        // The labels drawn apart: on a surface of the picture's pixels, with the painter set as
        // the picture's painter is where it draws its labels, for the projection the picture's
        // layout gave.
        QImage labels;
        std::unique_ptr<QPainter> painter;
        LabelLayer::Apart apart;
        Projection proj;
        double done = 0;
        int unsettled = 0; // the view was found changed when the labels drawn apart were put
        PictureWork();
        ~PictureWork();
    };
    // One turn of the picture: true once it is done.
    bool pictureTurn(PictureWork& work);

    // The rubber band of the zoom action (empty: none).
    void setZoomBox(const QRect& box);
    QRect zoomBox() const;

    struct Private; // holds the plotting library's objects

private:
    std::unique_ptr<Private> p;
};

} // namespace platform::chart::detail
