#pragma once
// QV-series data files (QVF): the header with the recording parameters and the per-channel
// tables, the sample records, the comment blocks, the pen records and the file properties, as
// the binary loader takes them into a trend window.
//
// Every field is read bounds-checked from the whole file. ReadQvHeader refuses a file whose
// sample records do not all lie inside it, so the sample loop never needs to test a position;
// comment blocks and pen records are counted only as far as they lie inside the file.

#include "datafiles/ArchiveRecords.h"
#include "datafiles/ChannelSetup.h"
#include "datafiles/HeaderFields.h"
#include "platform/vbrt/Vbrt.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class clsStorage;
class TextTable;

namespace datafiles {

// The header of one QVF file, with the model's table positions.
struct QvHeader {
    QString code;  // the four-character header code
    QString model; // its first three characters
    int64_t dataOffset = 0;
    int32_t channelCount = 0;
    int32_t dataType = 0;   // 4: minimum and maximum per channel
    int64_t recordSize = 0; // bytes from the samples to the areas after them
    int32_t sampleCount = 0;
    int64_t commentSize = 0;
    int32_t commentCount = 0; // the whole blocks inside the file, at most the count declared
    // The counts the header declares; the areas after the samples lie where these put them.
    int32_t declaredSamples = 0;
    int32_t declaredComments = 0;
    int32_t declaredPens = 0; // 0 unless the model carries pen records of 14 bytes
    vb::Date start;
    int64_t startSec2000 = 0;
    int16_t startMsec = 0;
    int32_t cycle = 0;      // interval in units of 100 ms
    int32_t intervalMs = 0;
    QString deviceKey;
    int32_t penCount = 0;   // the whole pen records inside the file, at most the count declared
    QvTableBases tables{};
    int32_t decimalsTable = 0;
    int32_t batchHeader = 0; // the batch name, lot number and batch text count

    int32_t columnCount() const { return dataType == 4 ? 2 * channelCount : channelCount; }
    int64_t sampleWidth() const { return dataType == 4 ? 6 : 4; }
    int64_t commentsAt() const { return dataOffset + recordSize * declaredSamples; }
    int64_t penRecordsAt() const { return commentsAt() + commentSize * declaredComments; }
    // The batch texts follow the pen records the header declares.
    int64_t batchTextsAt() const { return penRecordsAt() + 14 * int64_t(declaredPens); }
    bool carriesPenRecords() const { return model == u"VU3" || model == u"Q2S" || model == u"Q3S"; }
};

// Why a file was refused.
enum class QvRefusal { None, NoChannels, Layout };

// Reads the header. No value when a header field lies outside the file, a value does not fit,
// or the sample records run past the end of the file (refusal Layout);
// a file without channels gives the header with refusal NoChannels.
std::optional<QvHeader> ReadQvHeader(const HeaderFields& file, QvRefusal& refusal);

// Per column 1..columnCount: the exponent flag and the format value (decimals), and the value
// format kind of each channel entry written into the window's channel information (0 fixed
// decimals, else mantissa decimals + 1). Entries beyond 372 are left alone. True when any
// channel is in exponent form. Raises vb::Error 9 for decimals outside 0..4 (0..3 in exponent
// form).
struct QvColumnForms {
    std::vector<uint8_t> exponent; // index 0 unused
    std::vector<int32_t> decimals;
};
bool QvColumnFormsSet(const HeaderFields& file, const QvHeader& header, int slot, int32_t channelOffset,
                      QvColumnForms& forms);

// Writes the samples into the data table from row firstRow + 1 and column pair channelOffset + 1
// (value text in column 2c, alarm text in column 2c - 1). The table must already be large
// enough. `progress` is called after each sample with the samples done (may be empty).
void QvSamplesToTable(const HeaderFields& file, const QvHeader& header, const QvColumnForms& forms,
                      clsStorage& table, int32_t firstRow, int32_t channelOffset,
                      const std::function<void(int32_t)>& progress);

// Appends one row per comment block after the table's usedRows (raising its row count when
// needed): date-time text, milliseconds, text, display position. Returns the new used rows.
int QvCommentsToTable(const HeaderFields& file, const QvHeader& header, TextTable& table, int usedRows);

// Appends the file's pen strokes as entry fileIndex of the pen data (entries before it kept).
// The first record's pen kind is returned through penKind when it is not null and the file
// has pen records. Every file's strokes are kept; a file beyond place kMostPenFiles of the set
// (ArchiveRecords.h) adds none.
void QvPenRecordsToData(const HeaderFields& file, const QvHeader& header, int32_t fileIndex, int32_t fileCount,
                        PenData& pen, int16_t* penKind);

// The file properties of the first QV file of a set (`clsDataFileProperty`).
struct DataFileProperty {
    QString StartDate;
    QString EndDate;
    QString interval;
    QString DataCount;
    QString DeviceName;
    QString SerialNumber;
    QString MainCPUVersion;
    QString FileName;
};
DataFileProperty QvFileProperty(const HeaderFields& file, const QvHeader& header, const QString& path);

// The alarm text of a sample: two digits from each alarm byte.
QString QvAlarmText(const ByteReader& bytes, int64_t pos);

// The text in which the loaders write a date-time into a table.
QString DateTimeText(vb::Date date);

} // namespace datafiles
