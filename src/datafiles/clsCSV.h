#pragma once
// Reader of the program's CSV data files: a header line of tags with bracketed units (or bare
// tags), data rows of date, time and the values, and an optional comment section after the
// first empty line. The whole file is read into memory at open; lines and fields are handed
// out as views into that one buffer, and only what becomes text is decoded (UTF-8 when the
// file is valid UTF-8, else the ANSI code page, as platform::decodeTextFile reads text files).
//
// Lines end at CR LF, CR or LF. Fields are separated by ","; a file whose header line starts
// with ";" (the program's export in a session with a decimal comma) separates its fields by ";"
// and writes its numbers with a decimal comma. The header and the comment section are read as
// records (nextRecord): a field that starts with a double quote runs to its closing quote, across
// line ends (CR LF or LF) too, as the program's export quotes a tag or a comment that holds the
// separator, a quote or a line break (RFC 4180). The data rows hold times and numbers only and are
// read as lines, split at every separator.
//
// Dates of the data rows and comments are read by the form the file shows: year-first, dotted
// day-first, or slashed day and month in the order the file's dates tell (a day above 12 in any
// of them). The program's own export (its header starts with the separator) whose slashed dates
// could be either (an earlier build's, written in the order of its session) is read in the
// session's own order where the session writes slashed dates itself (vb::SessionSlashedDayFirst),
// and refused in any other session (datesUntold()), never read with day and month swapped by a
// guess; another writer's file (a recorder's own) that does not tell is read in the user's order,
// and its other date forms go through vb::CDate.

#include "platform/memory/ZeroedBuffer.h"
#include "platform/vbrt/Vbrt.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class clsCSV {
public:
    // Files from this size on are measured against the memory the program can have before they
    // are read (platform::memoryRoom); a smaller one is refused only when its memory is refused.
    static constexpr qint64 kRoomCheckedFrom = qint64(64) << 20;

    // Why the last FileOpenCSV or RestoreBytes failed, where the cause is more than its error.
    struct Fault {
        enum Cause { None, TooLarge, NoMemory, Changed, Unreadable } cause = None;
        uint64_t bytes = 0; // TooLarge, NoMemory: the file's size
        uint64_t room = 0;  // TooLarge: the most memory the program can have; NoMemory: what is free
    };

    struct Channel {
        QString tag;
        QString unit;
    };

    clsCSV() = default;
    // The lines handed out are views into the reader's own buffer: a reader is moved, never copied.
    clsCSV(const clsCSV&) = delete;
    clsCSV& operator=(const clsCSV&) = delete;
    clsCSV(clsCSV&&) = default;
    clsCSV& operator=(clsCSV&&) = default;

    void SetFileName(const QString& path);
    QString fileName() const { return m_path; }

    // Reads the whole file into memory and stands on its first line. Error 53 when the file
    // is missing or cannot be opened (fault() Unreadable); error 7 when it is larger than the
    // memory the program can have (fault() TooLarge) or than the memory free now (NoMemory);
    // error 57 when a read fails (Unreadable), or the file changed while it was read (Changed:
    // its size, time of change or place differ after the read from before it).
    void FileOpenCSV();
    const Fault& fault() const { return m_fault; }
    // Releases the file's buffer; views handed out before become invalid.
    void FileCloseCSV();
    // Back to the first line without reading the file again (the buffer is kept).
    void Rewind();
    bool isOpen() const { return m_open; }

    // Reads the header line and the first data row: fills the channel table and the channel
    // count, and returns the start (whole seconds; the tenths are kept as startFraction()).
    // Any fault (no header or data row, a field missing, a date or time that does not convert,
    // an alarm header field too short to cut) gives the date-time -1.0.
    vb::Date GetSTimeCSV();
    // Reads the next line (the second data row) and returns the interval from the start in
    // milliseconds; 0 when that line is empty. Error 62 at the end of the file, error 9 when the
    // time field is missing, error 13 when the date or time does not convert, error 6 when the
    // interval does not fit 32 bits.
    int32_t GetIntervalCSV();

    // Tag and unit of channel-table entry i (from 1); error 9 outside the table.
    QString GetTagName(int32_t i) const;
    QString GetUnitName(int32_t i) const;
    const std::vector<Channel>& channels() const { return m_channels; }

    void SetDataCount(int32_t count) { m_dataCount = count; }
    int32_t GetDataCount() const { return m_dataCount; }
    int32_t GetChCount() const { return m_chCount; }
    vb::Date startTime() const { return m_start; }
    int16_t startFraction() const { return m_startFraction; }

    // The next line as text; "" at the end of the file or when no file is open.
    QString GetDataCSV();

    // The next line as a view into the file's buffer (valid until FileCloseCSV or the next
    // open); false at the end of the file or when no file is open.
    bool nextLine(QByteArrayView& line);
    // The next record of the header or the comment section as a view into the file's buffer: a
    // line, or where a quoted field runs across line ends, the lines up to the one where it
    // closes (the line ends inside the quotes are part of the record, its own end is not). A
    // quote that nothing after it closes leaves its record the one line, and every later record
    // too (the file is then read line by line from there: each byte is looked at a bounded number
    // of times). False at the end of the file or when no file is open.
    bool nextRecord(QByteArrayView& record);
    // The number of the line (from 1) the next line or record starts on.
    int64_t lineNumber() const { return m_line + 1; }
    // The same over any bytes from `pos` (moved past the line end); for readers of the file's
    // lines on other threads, which share bytes() and keep their own position.
    static bool nextLineIn(QByteArrayView bytes, qsizetype& pos, QByteArrayView& line);
    // The file's bytes (valid until FileCloseCSV or the next open) and the reading position in
    // them.
    QByteArrayView bytes() const { return m_data; }
    // Bytes given back to the system (ReleaseBytes): their place in the file and a checksum of
    // what they held.
    struct Released {
        qsizetype from = 0;
        qsizetype to = 0;
        uint64_t sum = 0;
    };
    // Bytes from..to-1 of the file are read no more: the memory of the whole pages among them
    // goes back to the system (they then read as zeros). Yields what went back (nothing, from ==
    // to, where no whole page did), with its checksum where they may be read again (readAgain;
    // no sum, 0, for bytes that never are). Safe on several threads at once for ranges apart.
    Released ReleaseBytes(qsizetype from, qsizetype to, bool readAgain = true);
    // Reads bytes given back into their places again (for a reader that needs them once more),
    // and checks that they are what they were. vb::Error 57 when the file cannot be read (fault()
    // Unreadable), or it changed since it was read (Changed: another size, or bytes that differ).
    void RestoreBytes(const std::vector<Released>& released);
    // The checksum of bytes that ReleaseBytes keeps (a Fletcher sum of 64-bit words in lanes of
    // 16 or 32 bytes, by what the processor has: any change of a byte, and bytes moved, give
    // another sum; the same bytes the same sum within one run of the program).
    static uint64_t Checksum(QByteArrayView bytes);
    qsizetype position() const { return m_pos; }
    // The data rows from a position on, as reading the lines one by one finds them: the lines up
    // to the first empty line (which is read too: sectionEnd) or the end of the bytes, at most
    // `limit` of them; where each `chunkRows`-th row starts (row 0, chunkRows, ...), and the
    // position after what was read. Large bytes are counted in pieces of about pieceBytes on
    // several threads.
    struct DataRows {
        int64_t rows = 0;
        std::vector<qsizetype> chunks;
        bool sectionEnd = false;
        qsizetype end = 0;
    };
    static DataRows countDataRows(QByteArrayView bytes, qsizetype from, int64_t limit, int32_t chunkRows,
                                  qsizetype pieceBytes = qsizetype(1) << 20);
    // The same over the open file from the reading position, which moves to the end found.
    DataRows CountDataRows(int64_t limit, int32_t chunkRows);
    // A record's text split into its fields: quoted fields unquoted, as the export wrote them.
    QStringList recordFields(QByteArrayView record) const;
    // Splits a line at every separator into `fields`, reusing its storage (no allocation once it
    // has grown to the widest row). An empty line gives one empty field.
    static void splitFields(QByteArrayView line, std::vector<QByteArrayView>& fields, char separator = ',');
    // The field separator of the open file ("," or ";", known once GetSTimeCSV read the header)
    // and the decimal mark of its numbers ("." or "," with ";").
    char separator() const { return m_separator; }
    char decimalMark() const { return m_separator == ';' ? ',' : '.'; }
    // The date and time of a row's date field and time text (without tenths) in the file's date
    // form; vb::Error 13 when they are no date, or the day cannot be told from the month.
    vb::Date rowDate(const QString& date, const QString& time);
    // Whether the last GetSTimeCSV failed because the file's dates could be day-first or
    // month-first and the session's own dates do not tell which.
    bool datesUntold() const { return m_datesUntold; }
    // The text of a slice of the file, in the file's encoding.
    QString decode(QByteArrayView bytes) const;
    // Whether a cell is a number, and then its value. A plain number such as "-12.34" or
    // "1.5E+03" is read with `mark` (the file's, "." unless the file says otherwise) as its
    // decimal point under any regional settings (the recorders write their own point); any other
    // form goes through the regional conversion (vb::IsNumeric, vb::CDbl).
    static bool cellNumber(QByteArrayView cell, double& value, char mark = '.');
    bool isUtf8() const { return m_utf8; }

    // The four-digit alarm code of an alarm text: one digit per alarm level 1 to 4, 0 for no
    // alarm, else the alarm kind 1 to 5. Tokens are "AL", the level digit and the kind text
    // (language texts 485 to 489), separated by single blanks.
    static QString AlmDataCnv(const QString& text);

private:
    static QChar AlarmKindDigit(const QString& token, int32_t level, const QString (&kinds)[5]);
    bool readStart(vb::Date& start);
    vb::Date rowTime(const QStringList& fields, int16_t& fraction);
    // Whether slashed dates of the file are day-first: told by the first date of the data rows or
    // the comments from `from` on with a day above 12; nothing when none tells.
    std::optional<bool> slashedDayFirst(qsizetype from) const;

    // What tells a file from one written over it: its device, node, size and times of change.
    struct Stamp {
        uint64_t device = 0, node = 0;
        int64_t size = -1;
        int64_t modified = 0, changed = 0; // ns
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(int handle);
    [[noreturn]] void fail(Fault fault, int error);

    QString m_path;
    Stamp m_stamp; // the opened file's
    Fault m_fault;
    platform::ZeroedBuffer m_buffer{platform::ZeroedBuffer::HugePages}; // the file's bytes
    QByteArray m_data;                                                 // a view of m_buffer
    qsizetype m_pos = 0;
    int64_t m_line = 0;          // the lines before m_pos
    qsizetype m_unclosed = -1;   // where a record starts whose quote nothing closes (-1: none)
    bool m_open = false;
    bool m_utf8 = false;

    std::vector<Channel> m_channels;
    int32_t m_chCount = 0;
    int32_t m_dataCount = 0;
    vb::Date m_start;
    int16_t m_startFraction = 0;
    char m_separator = ',';
    std::optional<bool> m_dayFirst; // slashed dates: day-first, once the file told
    bool m_dayFirstScanned = false;
    bool m_datesUntold = false;
    bool m_ownExport = false; // the header starts with the separator: the program's own export
};
