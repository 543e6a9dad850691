#pragma once
// The sample of the add-label dialog as it travels in a drag: its text, font and colours, and
// which background option the dialog had. The drag carries it under the program's own MIME
// type; the charts of a trend window accept nothing else.
//
// Failure: data that is not of that type, cut short, of a later layout or with values out of
// range reads as nothing (the drop is refused); nothing here raises.

#include "platform/chart/Chart.h"

#include <QFont>
#include <QString>

#include <optional>

class QMimeData;

// The MIME type of a label sample in a drag.
inline constexpr const char* kLabelSampleMimeType = "application/x-plotwise-label-sample";

struct LabelSample {
    QString text;
    QFont font;
    platform::chart::Rgb foreground = 0;
    platform::chart::Rgb background = platform::chart::rgb(255, 255, 255);
    // The dialog's first background option: the sample shows white, the label is transparent.
    bool plainBackground = true;
};

// Longest text and largest font size a sample carries.
inline constexpr int kLabelSampleMaxText = 4096;
inline constexpr double kLabelSampleMaxFontSize = 100.0;

// A new MIME data object holding the sample (the caller owns it).
QMimeData* LabelSampleToMime(const LabelSample& sample);
// The sample a drag carries; nothing when the data holds none or holds it damaged.
std::optional<LabelSample> LabelSampleFromMime(const QMimeData* mime);
