#pragma once
// The batch information of a trend window: the batch name, the lot number and up to 255 batch
// texts (a title and a content each) that a recorder writes into its data file. The binary
// loader reads it out of each QV file, the analysis archive carries it as "BatchInfo.sys", and
// the batch window, the batch band and the printed batch page show it.
//
// Texts in the data file are fields of the recorder character set: Shift-JIS pairs while the
// language is Japanese, one character of the ANSI code page per byte otherwise, the recorder's
// own codes 0xF0, 0xF2..0xF5 replaced in every language, a zero byte ending the text.
//
// "BatchInfo.sys" (little-endian, no gaps): header byte 1, header byte 2, batch text count
// (1 byte each); the batch name and the lot number, each a 16-bit byte count and the bytes in
// the ANSI code page; the array descriptor of the batch texts (16-bit dimensions 1, 32-bit
// element count, 32-bit lower bound 0); per text the title, then the content, each a 16-bit byte
// count and the bytes.

#include "datafiles/ArchiveMembers.h"
#include "datafiles/ByteReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

struct BatchText {
    QString Title;
    QString Content;

    friend bool operator==(const BatchText&, const BatchText&) = default;
};

// The contents of one clsBatchInfo, fields in the order of "BatchInfo.sys".
struct BatchInfo {
    uint8_t HeaderByte1 = 0;    // byte 25 of the batch header, kept, not interpreted
    uint8_t HeaderByte2 = 0;    // byte 26 of the batch header, kept, not interpreted
    uint8_t BatchTextCount = 0; // 0: the data has no batch information
    QString BatchName;
    QString LotNumber;
    std::vector<BatchText> BatchTexts; // always BatchTextCount elements

    friend bool operator==(const BatchInfo&, const BatchInfo&) = default;
};

// The bytes of "BatchInfo.sys" for the record. False when a text does not fit its 16-bit byte
// count in the ANSI code page.
bool EncodeBatchInfo(const BatchInfo& info, QByteArray& bytes);
// Reads "BatchInfo.sys" bytes. Refused (false, info unchanged) when the bytes end early, run on
// past the record, or the text array is not one-dimensional from 0 with exactly the batch text
// count of elements.
bool DecodeBatchInfo(QByteArrayView bytes, BatchInfo& info);

class clsBatchInfo {
public:
    // The largest "BatchInfo.sys" the record can make: the three bytes, two texts, the descriptor
    // and 255 pairs of texts, each of the most bytes a 16-bit count allows. A larger member is
    // damaged: it is neither taken out of an archive nor read.
    static constexpr int64_t kMostFileBytes = 3 + 2 * (2 + 0xFFFF) + 10 + 2 * 255 * (2 + 0xFFFF);

    // Reads the batch information of a data file: the batch header at lngHeaderOffset (name 16
    // bytes, lot number 9 bytes, the two kept bytes, the count) and the batch texts from
    // lngStructureOffset (all titles, 16 bytes each, then all contents). Every field is read only
    // as far as the file goes: a text cut by the end of the file keeps the characters before it,
    // a field past the end is "", a header byte past the end is 0 (so a file without the whole
    // header has no batch information). True when the file has batch texts.
    bool ReadBatchInfo(int64_t lngHeaderOffset, int64_t lngStructureOffset, const datafiles::ByteReader& byteArray);

    int32_t BatchTextCount() const { return m_info.BatchTextCount; }
    QString BatchName() const { return m_info.BatchName; }
    QString LotNumber() const { return m_info.LotNumber; }
    // Title and content of batch text Index (from 0); vb::Error 9 outside 0..BatchTextCount - 1.
    QString GetBatchTextTitle(int32_t Index) const;
    QString GetBatchTextContext(int32_t Index) const;
    bool HasBatchInfo() const { return m_info.BatchTextCount != 0; }
    const BatchInfo& Record() const { return m_info; }

    // Forgets the batch information (a window whose data carries none).
    void Clear() { m_info = BatchInfo{}; }

    // Hands "BatchInfo.sys" to `out` (by default the archive staging folder, folder table entry
    // 1) when there are batch texts; nothing otherwise. False when the member could not be
    // written (an old file is then left as it was).
    bool Save(const platform::zip::MemberSink& out = StagingMember) const;
    // Takes the record from "BatchInfo.sys" in the archive extraction folder (entry 2). An archive
    // without the member holds no batch information: the record is emptied. False, with the
    // record unchanged, when the member cannot be read or is short or damaged.
    bool Load();

private:
    const BatchText& text(int32_t index) const;

    BatchInfo m_info;
};
