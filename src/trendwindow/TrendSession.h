#pragma once
// The session of one trend window: what the window shows (its slot's tables, the data table, the
// alarm matrix, the markers, the page of the circular form and the file set) with the commands
// that change it, and the signals that tell every view of the window what changed. The trend
// window is one view of its session; the marker view, the sample list, the search, the comment
// list and the playback observe it and refresh their own controls when it signals.
//
// The session lives exactly as long as its window. A command acts on the live window and shows
// its own messages when it fails (the window is then left as it was or empty, never half
// changed); the signals are sent after the window has drawn the change.

#include "datafiles/TrendSlot.h"
#include "trendwindow/CirclePages.h"
#include "trendwindow/TrendFileSet.h"
#include "trendwindow/graph/AlarmMatrix.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>

class clsStorage;

// How a settings dialog's change of the channel settings reaches its window.
struct ChannelApply {
    // The trend chart is built again from the settings; otherwise only the series values are
    // recomputed and Y and Y2 relabelled.
    bool rebuild = false;
    // A rebuild on one Y axis makes it logarithmic (the dialog reads channel 1's number format as
    // it stood before the change); per-channel scales never are.
    bool logarithmicY = false;
    // Told the progress of the work (the rebuild, or the values recomputed on new scales) in
    // percent (0..100) for the caller's own progress bar; when empty the window shows its
    // progress window where the work is long.
    std::function<void(int)> progress;
};

// What only the window can do for its session's commands: draw the change. The window
// implements it; nothing else calls it.
class TrendSessionDrawing {
public:
    virtual void drawMarker(int16_t kind, int32_t index) = 0;
    virtual void drawMarkerValues(int16_t kind, int32_t index) = 0;
    virtual void drawRange(int32_t first, int32_t last) = 0;
    virtual void drawPage(int32_t page) = 0;
    virtual void drawChannelSettings(const ChannelApply& how) = 0;
    virtual void drawChannels() = 0;
    virtual bool drawsData() const = 0;

protected:
    ~TrendSessionDrawing() = default;
};

class TrendSession : public QObject {
    Q_OBJECT
public:
    TrendSession(int16_t slotNumber, TrendSessionDrawing& drawing);
    ~TrendSession() override;
    TrendSession(const TrendSession&) = delete;
    TrendSession& operator=(const TrendSession&) = delete;

    // What the window shows. Views read it; the mutable forms are the window's, which fills them
    // as it loads and draws.
    // The slot (1..10) and its per-window tables.
    int16_t slotNumber() const { return mSlot; }
    TrendSlot& slot() { return Slot(mSlot); }
    const TrendSlot& slot() const { return Slot(mSlot); }
    // The data table (made empty on first use; released when the window closes).
    clsStorage& dataTable();
    // The data table when one was made, else null.
    const clsStorage* dataTableIfMade() const { return mData.get(); }
    void releaseDataTable();
    // The value of display channel c at sample p (both from 1) in the data table, as its channel
    // setting computes it (trendwindow/ChannelValues.h): the sample's value in every display and
    // on every page; 1E308 for none.
    double sampleValue(int c, int32_t p) const;
    // The alarm kinds of the loaded data by channel, sample and level (built with the graph).
    const AlarmMatrix& alarms() const { return mAlarms; }
    AlarmMatrix& alarms() { return mAlarms; }
    // The data files the window shows.
    const TrendFileSet& fileSet() const { return mFiles; }
    TrendFileSet& fileSet() { return mFiles; }
    // The data cut into 360-point pages while the window shows the circular form (empty
    // otherwise), and the window's record of the page shown (from 1; 0 outside the circular
    // form).
    const CirclePageArray& circlePages() const { return mPages; }
    CirclePageArray& circlePages() { return mPages; }
    int32_t& pageNumber() { return mPage; }
    // Data point of marker `kind` (1 A, 2 B; from 1, 0 when it is not placed).
    int32_t markerIndex(int16_t kind) const;
    // Whether the window shows data.
    bool holdsData() const { return mDrawing.drawsData(); }

    // Commands.
    // Places marker `kind` (1 A, 2 B) at data point `index` (from 1; 0 removes it), as the user
    // moves it: the A-B calculation lines follow only while the automatic calculation is on.
    void placeMarker(int16_t kind, int32_t index) { mDrawing.drawMarker(kind, index); }
    // Every view shows marker `kind` again where it stands (after a change of how values read).
    void showMarkerValues(int16_t kind);
    // Shows data points first..last (from 1) on the time axis.
    void showRange(int32_t first, int32_t last) { mDrawing.drawRange(first, last); }
    // In the circular display, shows page `page` (from 1) of the data.
    void showPage(int32_t page) { mDrawing.drawPage(page); }
    // A settings dialog changed the slot's channel table, channel count, scale mode or
    // per-channel scales. how.rebuild: the trend chart is built again from them as a fresh graph
    // of the same settings is (scale type, channel series, Y axes, alarm matrix from each series'
    // source channel, alarm symbols, legend texts, channel selector items with the channel chosen
    // there kept, marker lines, calculation lines, value list and bar graph; in the circular form
    // the new series are cut into pages again and the page shown stays; message labels keep their
    // place in the Y range; zoom level 0 takes the new Y range); otherwise only the series values
    // are recomputed and Y and Y2 relabelled.
    void applyChannelSettings(const ChannelApply& how) { mDrawing.drawChannelSettings(how); }
    // The channel settings changed: the channel series are filled again and the Y axes, scales
    // and value texts follow.
    void refreshChannels() { mDrawing.drawChannels(); }

    // What the window tells its session after it has drawn a change (each sends its signal).
    void notifyLoaded() { emit loaded(); }
    void notifyCleared() { emit cleared(); }
    void notifyChannelsChanged() { emit channelsChanged(); }
    void notifyMarkerMoved(int16_t kind, int32_t index) { emit markerMoved(kind, index); }
    void notifyRangeChanged(int32_t first, int32_t last) { emit rangeChanged(first, last); }
    void notifyPageChanged(int32_t page) { emit pageChanged(page); }
    // When the window closes (or goes without being closed).
    void notifyClosing() { emit closing(); }

signals:
    // A load (files or an archive) was drawn; the data, tables and channels are new.
    void loaded();
    // The window was emptied (the Clear command, or a load that failed after the old data went):
    // it shows no data.
    void cleared();
    // The channel settings were applied: series values, scales or the channel set changed.
    void channelsChanged();
    // Marker `kind` (1 A, 2 B) stands at data point `index` (0: removed), or its values read anew.
    void markerMoved(int16_t kind, int32_t index);
    // The time axis shows data points first..last.
    void rangeChanged(int32_t first, int32_t last);
    // The circular form shows page `page`.
    void pageChanged(int32_t page);
    // The window closes: every view lets go of the session now.
    void closing();

private:
    int16_t mSlot;
    TrendSessionDrawing& mDrawing;
    TrendFileSet mFiles;
    AlarmMatrix mAlarms;
    CirclePageArray mPages;
    int32_t mPage = 0;
    std::unique_ptr<clsStorage> mData;
};
