#pragma once
// The chart labels as the chart draws them: the box of each label, placed from its measured
// text, and the label layer, every label in list order over the ones before it.
//
// A label is measured once (the size of its box, and how far the ink of its text may reach
// beyond the box) and keeps its measure until its text, font, rotation or border changes. A
// drawing passes over a label whose point lies outside the plot at the cost of a comparison. On a
// raster surface a label whose every pixel later labels paint over with opaque frames or
// backgrounds is not drawn at all, and one they paint over in part is drawn without the glyphs of
// its text that lie wholly where they paint (the rest as it is: what it paints there, they paint
// over, and a clip would cost more than the glyphs it spares); the text of each label drawn is
// laid out once and kept (up to a bound of memory) until its text or font changes, so that a
// drawing for another size, range or place of the labels only puts its glyphs on the surface;
// and labels of one look whose picture gives the very pixels drawing gives (a mark of one glyph,
// a box without text) are put on the surface from one picture of that look, made once. On the
// chart's own label layer what was drawn is kept and put back as it is while nothing it shows
// changed. Nothing here fails: a picture that cannot be made leaves its labels drawn one by one,
// a text that finds no room is laid out for the one drawing.

#include "platform/chart/ChartGeometry.h"

#include <QFont>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QPainter;

namespace platform::chart::detail {

// The size of the label's box in `font` (the label's own font, or the chart's where the label
// names none), measured once and kept in the label.
QSize labelBoxSize(const LabelModel& label, const QFont& font);

// The label's box as it is drawn with the projection: empty when it is not drawn (hidden,
// batched, its point missing or a hole, or its point outside the plot). `size`, when given, gets
// the box's size, also for a label that is not drawn.
QRect labelBox(const Model& m, const LabelModel& label, const Projection& proj, const QFont& chartFont,
               QSize* size = nullptr);

// Whether two projections put every point on the same pixel.
bool sameProjection(const Projection& a, const Projection& b);

class LabelLayer {
public:
    LabelLayer();
    ~LabelLayer();
    LabelLayer(const LabelLayer&) = delete;
    LabelLayer& operator=(const LabelLayer&) = delete;

    // Draws every label of the model, in list order, on the painter's surface.
    void draw(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont);
    // The same on the chart's own label layer, a surface of `surface` pixels that starts empty:
    // what is drawn is kept, and put back as it is while the labels (by `revision`, which changes
    // with every change of them), the projection, the series that labels stand on, the fonts and
    // the surface are as they were. A drawing of very many labels takes several turns: the first
    // draws a part of them here (a quarter of a turn's time, the rest of the chart sharing its
    // turn of the event loop), the others go on with drawTurn; false while labels are left to
    // draw (a change meanwhile starts the drawing afresh). Put back while labels are left, the
    // kept layer shows what is drawn so far. `whole` draws every label left at once (for a
    // picture taken of the layer while it is drawn in part).
    bool drawKept(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
                  std::uint64_t revision, QSize surface, bool whole = false);
    // What a turn of a drawing under way did.
    enum class Turn {
        Idle,     // no drawing was under way: nothing done
        Stale,    // the labels, projection, fonts or surface changed since the drawing began: nothing
                  // done; a drawKept starts it afresh
        Left,     // labels drawn on the kept layer, more left for another turn
        ShowLeft, // the same, and the kept layer has not been put on the screen for a while: the
                  // caller puts it back (drawKept) for the user to see the labels drawn so far
        Finished, // the last labels drawn: the caller puts the kept layer back
    };
    // One turn of the drawing under way of the kept layer (about a tenth of a second of work,
    // whatever the labels cost to draw), drawn on the kept layer alone, for the caller to call on
    // a later turn of the event loop while labels are left. The arguments are those of drawKept;
    // the surface's scale, resolution, hints and direction stay those of the drawing's start.
    // Putting the layer on the screen costs about as much as a turn of very many labels, so it
    // is asked for only every quarter of a second and at the end.
    Turn drawTurn(const Model& m, const Projection& proj, const QFont& chartFont, std::uint64_t revision, QSize surface);
    // How far the drawing of the kept layer is: the labels drawn or passed over so far, of all
    // it draws.
    std::pair<std::size_t, std::size_t> keptProgress() const;

    // What putKept found.
    enum class Kept {
        Put,   // the kept layer was drawn for the painter's surface and holds every label: put on it
        Left,  // it is drawn for the painter's surface but labels are left to draw: nothing done
        Other, // it was drawn for other labels, projection, fonts or surface, or not at all: nothing done
    };
    // Puts the kept layer on the painter's surface, drawing no label, when it was drawn for
    // that surface (a picture of the chart at its size on the screen) and holds every label. The
    // arguments are those of drawKept.
    Kept putKept(QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
                 std::uint64_t revision, QSize surface);

    // A drawing of every label on a surface of its caller's over several turns, apart from the
    // kept layer (the labels of a picture at another size or scale, put in the picture once they
    // are all drawn). The caller holds it; it holds the places of the labels, which it reads from
    // the model at every turn only while the labels and the series they stand on are as they
    // were.
    class Apart {
    public:
        Apart();
        ~Apart();
        Apart(const Apart&) = delete;
        Apart& operator=(const Apart&) = delete;
        // The labels drawn or passed over so far, of all it draws.
        std::pair<std::size_t, std::size_t> progress() const;

    private:
        friend class LabelLayer;
        struct State;
        std::unique_ptr<State> s;
    };
    // Begins a drawing apart: gathers the labels of the model to draw on the painter's surface,
    // drawing none.
    void beginApart(Apart& apart, QPainter& painter, const Model& m, const Projection& proj, const QFont& chartFont,
                    std::uint64_t revision);
    // One turn of it (about a tenth of a second of work) on the painter it began on, or one set
    // alike: Left while labels are left, Finished with the last of them, Stale, nothing drawn,
    // when the labels, the series they stand on or the chart's font changed since it began (the
    // caller begins afresh on a clear surface), Idle when it was not begun or is done.
    Turn drawApartTurn(Apart& apart, QPainter& painter, const Model& m, const QFont& chartFont, std::uint64_t revision);

    // The clock the turns of the drawings of every layer read, in nanoseconds from any start: a
    // test puts in its own; an empty one puts back the steady clock.
    static void setTurnClock(std::function<std::int64_t()> clock);
    // How many labels were drawn since the layer was made, one by one or from the picture of
    // their look (a label painted over, or outside the plot, is not drawn; nor is any label when
    // the kept layer is put back).
    std::int64_t drawnCount() const;
    // How many label texts were laid out since the layer was made: on a raster surface a text is
    // laid out once and kept for the next drawings (up to a bound of memory), until its text or
    // font changes.
    std::int64_t laidOutCount() const;
    // How many glyphs of the kept texts of labels were handed to the painter since the layer was
    // made: of a label the labels after it paint over in part, only those that may show.
    std::int64_t glyphDrawCount() const;

    struct Private;

private:
    std::unique_ptr<Private> p;
};

} // namespace platform::chart::detail
