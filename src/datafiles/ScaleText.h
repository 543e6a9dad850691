#pragma once
// The one reader of scale-end texts (a channel's scale low and high, as the window's channel
// settings and the data files hold them) and its one failure rule.
//
// A scale end is a finite number as the stored numbers are read (vb::StoredNumber): a sign,
// digits with one decimal mark, "." or ",", an exponent, blanks around it. Scale texts come in
// the user's mark (vb::CStr, the loaders) and with "." (the multi-scale ranges, files of other
// sessions); both read as the same number in every session, and none has thousands separators.
// Every other text is none: a blank text, words, NaN, an infinity, and a number beyond the range
// of a double ("1E+400").
//
// Who takes which rule:
//  - The data-file readers take FileScaleEnd: a scale text a file gives that is no number means
//    the file is damaged. It raises vb::Error 13, which the loaders turn into the damaged-file
//    message naming the file; the load ends and the window stays as it was (or empty). The
//    callers: ScaleInfo (the QV header scales) and WzmRecordFile (the record files' scales, a NaN
//    or infinite value included). The ZP span texts are the exception: a span field that is
//    blank or no number leaves the channel's scale as it was (ScaleTextNumber).
//  - The display side takes ScaleTextNumber: it reads the settings the program itself wrote
//    (ReadScaleEnds in trendwindow/ValueTexts and everything that reads scales through it: the
//    multi-scale display, the percentages, the graph build). A text that is no number gives
//    nothing there, and the caller falls back to an unset scale; it never throws.
// The unset marks (1E308 for a low end, -1E308 for a high end) are numbers to both.
//
// A pair of ends is a scale (ScaleEndsNumbered), or none: an end NaN, infinite or beyond 1E+249
// (the axis places no farther one), or ends apart at their size yet nearer than the axis divides
// (1E-249: 1E-300 .. 2E-300, 0 .. 5E-324). Such a pair is left out where it is read, and the
// channel takes the range of its values, as an unset scale does: ScaleInfo leaves the entry as it
// was and counts the channel (the binary loader names the file after the load); the archive load
// names the channel scales among the parts it reset. Ends too near to tell apart at their size
// (0.3 and 0.30000000000000004, as software writing full double precision gives them) are a scale:
// they stand for no range, as equal ends do, and the axis widens them as any narrow range.
// Where the program itself gives a channel a scale from the range of its values (a CSV file's
// channels, a channel whose scale was left out or never set), it takes ScaleEndsOfValues: what the
// axis shows of values that are no scale as they are (1E+300, 1E-300 .. 2E-300), so that every
// scale a window holds is one its archive keeps.

#include <QString>

#include <optional>
#include <utility>

namespace datafiles {

// The number of a scale-end text; nothing for a text that is no finite number. Never throws.
std::optional<double> ScaleTextNumber(const QString& text);

// The number of a scale-end text read from a data file; vb::Error 13 (the file is damaged) for a
// text that is no finite number.
double FileScaleEnd(const QString& text);

// Whether these ends (in either order) are a scale: ends the value axis numbers as they are
// (platform::chart::IsShownAxisRange), ends not set (an unset mark at either end), and equal ends
// or ends too near to tell apart at their size (less than a trillionth of the larger apart)
// within 1E+249. Not: NaN, infinite ends, ends beyond 1E+249 (equal ones too), and ends that are
// apart at their size but nearer than the axis divides.
bool ScaleEndsNumbered(double low, double high);

// The scale a channel whose values run from `low` to `high` takes: these ends where they are a
// scale (ScaleEndsNumbered, the unset marks included), else the range the value axis shows of
// them (platform::chart::ShownAxisRange: ends beyond 1E+249 cut there, ends nearer than the axis
// divides widened about their middle), which is a scale again as written with fifteen digits.
std::pair<double, double> ScaleEndsOfValues(double low, double high);

// The range a display of its own scale for each channel (the Y and Y2 axes, the multi-scale
// display) proposes for a channel whose scale runs from `low` to `high`: these ends where the
// value axis divides them as they are (platform::chart::IsShownAxisRange), else the range it shows
// of them in their order, low first (ends beyond 1E+249 cut there, equal ends or ends nearer than
// the axis divides widened about their middle), which the axis divides again as written at its
// size: every range proposed is one its OK takes.
std::pair<double, double> ScaleEndsProposed(double low, double high);

// The merge of the files of one load: a low end goes down to `value` (a high end up to it) and
// takes its text; an end that holds no number (ScaleTextNumber) always takes it.
void LowerScaleEnd(QString& low, double value, const QString& text);
void RaiseScaleEnd(QString& high, double value, const QString& text);

} // namespace datafiles
