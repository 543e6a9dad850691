#pragma once
// The trend window's loader of one CSV data file (frmScrollTime::LoadFileDataCsv): the file is
// read once into memory and checked and decoded into a new data table, channel entries and
// comment rows; only a load that got through every check and was not cancelled replaces what
// the window held. A refused, declined or cancelled load leaves the window as it was. A comment
// line that cannot be read, or whose text is longer than a window keeps (kCommentTextMost), is
// left out and named in a message once the data shows.

#include "datafiles/WindowTables.h"
#include "datafiles/clsStorage.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// The channels a window takes from one CSV file; the user is asked before the rest are left out.
constexpr int32_t kCsvMaximumChannels = 128;
// The largest number of decimals a channel takes from its cells (the number formats go to 4).
constexpr int16_t kCsvMaximumDecimals = 4;

// What a run of consecutive cells of one channel does to its scale: a number widens the range
// and may raise the decimals; any other text sets the range 0 to 100 with 1 decimal, whatever came
// before (later numbers widen that). Texts are views of the cells.
struct CsvScaleRun {
    bool reset = false; // a cell that is not a number came in the run
    double low = 1.0e308;
    double high = -1.0e308;
    QByteArrayView lowText, highText; // empty when the run has not set them
    int16_t decimals = 0;
    QByteArray kept; // the bytes of both texts once keepTexts() has run
    char mark = '.'; // the decimal mark of the file's numbers

    void take(QByteArrayView cell, bool isNumber, double value);
    // The end texts are views of the file's bytes: copied here, they outlive those bytes.
    void keepTexts();
};

// Scale ends and decimals of one channel as its cells give them; the end texts are texts of the
// user's settings (the file's decimal mark becomes the user's decimal separator), as every scale
// text of the channel table.
struct CsvChannelScale {
    double low = 1.0e308;
    double high = -1.0e308;
    QString lowText = datafiles::UnsetScaleLow();
    QString highText = datafiles::UnsetScaleHigh();
    int16_t decimals = 0;

    // Takes the run of cells that follows the ones taken so far.
    void merge(const CsvScaleRun& run);
};

// A comment line of a CSV file that could not be read: its line number (from 1) and the start of
// its text.
struct CsvUnreadComment {
    int64_t line = 0;
    QString text;
};

// Everything one CSV file puts into a window, before it is put there.
struct CsvWindowData {
    QString title;
    vb::Date start;
    int16_t startMsec = 0;
    int32_t intervalMs = 0;
    int32_t channels = 0;
    clsStorage table;
    std::vector<QString> tags;  // per channel 1..channels (index 0 = channel 1)
    std::vector<QString> units;
    std::vector<CsvChannelScale> scales;
    std::vector<QStringList> comments; // per comment: time text, milliseconds, text, position
    // Comments left out, named once the data shows: the first few, and how many in all.
    std::vector<CsvUnreadComment> unreadComments;
    int64_t unreadCommentCount = 0;
};
