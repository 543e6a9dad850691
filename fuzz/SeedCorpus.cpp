// Writes the seed corpus of every fuzz target: small valid files of each kind, made by the test
// fixtures' writers (recorder files, CSV files) and by the program itself (an analysis archive
// saved from a loaded window, and its members), each target's into FOLDER/<target>/.
#include "ArchiveMembers.h"
#include "FuzzSupport.h"

#include "fixtures/CsvFiles.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"

#include "datafiles/BackupRecords.h"
#include "datafiles/RecordFile.h"
#include "datafiles/TrendSlot.h"
#include "ftp/FtpSettings.h"
#include "platform/grid/GridFile.h"
#include "platform/grid/GridSheet.h"
#include "trendwindow/frmScrollTime.h"
#include "trendwindow/graph/DisplayStyle.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <limits>
#include <zip.h>

namespace {

// Seconds counted from 2000-01-01 00:00:00: 5177 days x 86400 = 447292800, plus 37230 for
// 10:20:30, gives 447330030. Code that needs Unix time adds 946684800 to it, as yq() does.
constexpr uint32_t kStart = 447330030; // 2014-03-05 10:20:30
const QByteArray kSeparator = QByteArrayLiteral("\n--part--\n");

QString gOut;
// Failed writes and saves are counted instead of ending the run, so the remaining seeds are still
// written. A count above 0 makes writeSeedCorpus return false, and the process then exits with
// status 1.
int gFailures = 0;

// Needs gOut to be set first. A folder that cannot be made shows up here as a failed open, which
// is reported and counted. An existing file of the same name is truncated and replaced, so two
// seeds of one target must not share a name.
void seedOne(const char* target, const QString& name, const QByteArray& bytes)
{
    const QString folder = gOut + u'/' + QLatin1String(target);
    QDir().mkpath(folder);
    QFile f(folder + u'/' + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", target, qPrintable(name));
        ++gFailures;
    }
}

// The window load targets and the reader targets of a family share their seeds.
void seed(const char* target, const QString& name, const QByteArray& bytes)
{
    seedOne(target, name, bytes);
    // Pairs each load target with the reader target that gets the same bytes: seed("load_qvf",
    // "one", ...) writes load_qvf/one and read_qvf/one. A target that is not in the first column,
    // such as "archive", gets a single file. A new reader target needs its pair here to receive
    // seeds.
    static const std::pair<const char*, const char*> kReaders[] = {
        {"load_qvf", "read_qvf"}, {"load_dnf", "read_dnf"}, {"load_zp", "read_zp"},
        {"load_yq", "read_yq"},   {"load_wzm", "read_wzm"}, {"load_csv", "read_csv"}};
    for (const auto& [load, read] : kReaders)
        if (qstrcmp(target, load) == 0)
            seedOne(read, name, bytes);
}

// Puts the bytes a target reads first in front of a file's contents: prefixed({2, 3}, bytes) gives
// 0x02, 0x03 and then the file. Each head value is one byte, so a wider number has to be split by
// the caller, low byte first.
QByteArray prefixed(std::initializer_list<uint8_t> head, const QByteArray& bytes)
{
    QByteArray out;
    for (const uint8_t b : head)
        out += char(b);
    return out + bytes;
}

fixtures::QvfFile qvf(const QByteArray& code = "VU3 ", int samples = 50)
{
    fixtures::QvfFile f;
    f.code = code;
    f.start = kStart;
    f.channels = {{.tag = "T1", .unit = "degC", .scaleLow = -2000, .lowDecimals = 1, .scaleHigh = 5000, .highDecimals = 1, .colour = 3, .decimals = 1},
                  {.tag = "T2", .channelNo = 6, .exponentForm = 1, .scaleLow = 3200, .lowDecimals = 2, .scaleHigh = 3956, .highDecimals = 2, .colour = 5}};
    // Each sample holds one entry per channel, in channel order. With 50 samples the first channel
    // runs from 100 to 149 with its alarm byte set on samples 0, 3, 6 and so on, while the second
    // falls from 300 to 202.
    for (int i = 0; i < samples; ++i)
        f.samples.push_back({{.code = int16_t(100 + i), .alarm12 = uint8_t(i % 3 == 0 ? 0x13 : 0)}, {.code = int16_t(300 - 2 * i)}});
    f.commentBlocks = {fixtures::qvfCommentBlock(44, kStart + 3, 0, "NOTE", 5)};
    f.penRecords = {fixtures::qvfPenRecord(kStart, 0, 1, 0x10 | 0x40 | 3, 0x21, 9), fixtures::qvfPenRecord(kStart + 2, 0, 200, 0x02, 0x32, 0)};
    f.batchHeader = fixtures::qvfBatchHeader("BATCH", "LOT", 1);
    f.tail = fixtures::qvfBatchTexts({{"TITLE", "CONTENT"}});
    return f;
}

fixtures::DnfFile dnf(uint32_t start = kStart, int samples = 4)
{
    fixtures::DnfFile f;
    f.masks = {0x1003, 0x0001, 0, 0, 0};
    f.decimals[0][0] = 1;
    f.decimals[1][0] = 2;
    f.start = start;
    // Each record holds four words, as many as there are bits set in the masks above (three in
    // 0x1003, one in 0x0001). Check that the two still agree when changing either.
    for (int16_t s = 0; s < samples; ++s)
        f.records.push_back({int16_t(10 + s), int16_t(20 + s), 0x0002, int16_t(30 + s)});
    return f;
}

fixtures::ZpFile zp(const QByteArray& code = "ZP00", char width = '0')
{
    fixtures::ZpFile f;
    f.code = code;
    f.width = width;
    f.channelFields = {" 1", " 2", " 3"};
    f.inputs[1] = {.high = "100.0", .low = "0.0", .unit = "degC", .tag = "OVEN", .colour = '4'};
    f.displays[1] = {.kind = '0'};
    f.displays[2] = {.kind = '1', .high = "1000", .low = "0", .unit = "mV", .tag = "SIGNAL", .colour = '5'};
    f.displays[3] = {.kind = '6', .colour = '6'};
    // Width '1' doubles the row from one value per channel field to two. The fill below repeats
    // every three columns: columns 2 and 5 hold 3202 throughout, the others -25000 + 50 * s + c,
    // so row 5 has -24749 in column 1.
    const int columns = width == '1' ? 6 : 3;
    for (int16_t s = 0; s < 6; ++s) {
        std::vector<int16_t> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(c % 3 == 2 ? 3202 : int16_t(-25000 + 50 * s + c));
        f.samples.push_back(row);
    }
    return f;
}

fixtures::YqFile yq(const QByteArray& code, uint16_t version, uint32_t dataType = 0)
{
    fixtures::YqFile f;
    f.code = code;
    // The code alone decides the entry layout: "YQ5 " gets entries of 52 bytes, any other code
    // entries of 80 bytes. entrySize is derived from jxEntries, so the two cannot disagree.
    f.jxEntries = code != "YQ5 ";
    f.version = version;
    f.entrySize = f.jxEntries ? 80 : 52;
    f.dataType = dataType;
    f.channels = {{.channelNo = 1, .tag = "FLOW", .unit = "m3/h", .decimals = 1, .low16 = -100, .high16 = 900, .scaleDecimals = 1, .colour = 2},
                  {.channelNo = 7, .colour = 4}};
    // These records carry Unix time, so the offset from 1970 to 2000 is added: 447330030 +
    // 946684800 = 1394014830 for the first one, then one second more for each. The sum still fits
    // in 32 unsigned bits.
    for (uint32_t s = 0; s < 4; ++s)
        f.records.push_back({kStart + 946684800u + s,
                             {{.code = int16_t(100 + s), .value = 1.5f * float(s), .status2 = 0x01}, {.code = 200, .value = -2.0f}}});
    return f;
}

fixtures::WzmFile wzm(int file, int records)
{
    fixtures::WzmFile f;
    for (int c = 0; c < 2; ++c)
        f.channels.push_back({QByteArray("TAG") + QByteArray::number(c + 1), "mm", 0, 1000, 1});
    // Each file starts file * records seconds after 10:20:30, so wzm(1, 5) begins at 10:20:35 and
    // wzm(2, 5) at 10:20:40. The sum goes straight into the seconds of a QTime, which is invalid
    // from 60 on: keep file * records at 29 or less. Values tell their origin: file 2, record 3,
    // second channel is 203.1.
    f.addRecords(QDateTime(QDate(2014, 3, 5), QTime(10, 20, 30 + file * records)), 1, records,
                 [file](int k, int c) { return float(100 * file + k) + float(c) / 10; });
    return f;
}

QByteArray join(const std::vector<QByteArray>& parts) { return fuzz::joinParts(parts); }

// The members of an archive, in kArchiveMembers order (empty for a member it lacks).
std::vector<QByteArray> archiveMembers(const QString& path)
{
    // The full length is set up front so that a member keeps its place in the list even when
    // others are absent. Only an archive that cannot be opened gives a vector of length 0, which
    // is how archiveSeeds tells the two apart.
    std::vector<QByteArray> parts(size_t(fuzz::kArchiveMembers.size()));
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!z)
        return {};
    for (qsizetype i = 0; i < fuzz::kArchiveMembers.size(); ++i) {
        zip_stat_t st;
        const QByteArray name = fuzz::kArchiveMembers[i].toUtf8();
        if (zip_stat(z, name.constData(), 0, &st) != 0)
            continue;
        zip_file_t* f = zip_fopen(z, name.constData(), 0);
        if (!f)
            continue;
        QByteArray bytes(qsizetype(st.size), '\0');
        // A short or failed read leaves the entry empty, so callers see it as a member the archive
        // lacks.
        if (zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size))
            parts[size_t(i)] = bytes;
        zip_fclose(f);
    }
    // Nothing was changed, so the archive is let go without the write step of zip_close.
    zip_discard(z);
    return parts;
}

// Loads the files into a window and saves it as an archive; the archive's bytes.
QByteArray savedArchive(const QStringList& files, fuzz::Load how, const QString& name)
{
    const QString path = fuzz::inputFolder() + name;
    {
        // The window lives in its own block so that it is closed before resetSlot clears the slot
        // it was using, the same order loadIntoWindow keeps.
        frmScrollTime window(fuzz::kSlot);
        window.fileSet().mFileNames = files;
        window.fileSet().mFileCount = int32_t(files.size());
        // Anything other than Load::Csv goes through LoadFileData, so this function suits only the
        // Binary and Csv kinds. The CSV path takes the first file alone, and files must not be
        // empty for it.
        const LoadResult loaded = how == fuzz::Load::Csv ? window.LoadFileDataCsv(files.first()) : window.LoadFileData(window.fileSet());
        // The save asks this hook for its path. The lambda holds its own copy of the path because
        // the hook belongs to the class, not to this window, and stays set after the window is
        // gone.
        frmScrollTime::setArchiveDialogHook([path](bool) { return path; });
        if (loaded != LoadResult::Loaded || !window.ArchiveSaveLoad(0, QStringLiteral("ignored.qvb"))) {
            std::fprintf(stderr, "fuzz_seeds: cannot save the archive %s\n", qPrintable(name));
            ++gFailures;
        }
        // Puts back the empty answer that startProgram installed; otherwise a later dialog in this
        // process would be given this archive's path.
        frmScrollTime::setArchiveDialogHook([](bool) { return QString(); });
    }
    fuzz::resetSlot();
    QFile f(path);
    // A save that left no file behind yields empty bytes, which archiveSeeds skips; the failure
    // has been counted by then.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void archiveSeeds()
{
    const QString qvfPath = fuzz::writeInput(QStringLiteral("A.QVF"), qvf().build());
    const QString csvPath = fuzz::writeInput(QStringLiteral("A.csv"), fixtures::numericCsv(3, 20).build());
    // A CSV file of numbers longer than the data table's cells.
    fixtures::CsvFile wide;
    wide.columns = {{QStringLiteral("Peta"), QStringLiteral("u")}, {QStringLiteral("Tiny"), QStringLiteral("u")}};
    wide.rows = {{QStringLiteral("1203636163289062"), QStringLiteral("1.234567890123E-13")},
                 {QStringLiteral("-123.4567"), QStringLiteral("1.5")}};
    const QString widePath = fuzz::writeInput(QStringLiteral("W.csv"), wide.build());
    // Each row saves its archive while the array is being built, one after another. The first
    // field must equal the file name without ".qvb", because the loop below rebuilds the path from
    // it to read the members back.
    const std::pair<QString, QByteArray> archives[] = {
        {QStringLiteral("qvf"), savedArchive({qvfPath}, fuzz::Load::Binary, QStringLiteral("qvf.qvb"))},
        {QStringLiteral("csv"), savedArchive({csvPath}, fuzz::Load::Csv, QStringLiteral("csv.qvb"))},
        {QStringLiteral("wide"), savedArchive({widePath}, fuzz::Load::Csv, QStringLiteral("wide.qvb"))},
    };
    for (const auto& [name, bytes] : archives) {
        if (bytes.isEmpty())
            continue;
        seed("archive", name + QStringLiteral(".zip"), bytes);
        seed("zip", name + QStringLiteral(".zip"), bytes);
        const std::vector<QByteArray> members = archiveMembers(fuzz::inputFolder() + name + QStringLiteral(".qvb"));
        // Guards the indexing below: past this point members and kArchiveMembers have the same
        // length, so a position in one is valid in the other.
        if (members.size() != size_t(fuzz::kArchiveMembers.size()))
            continue;
        // Empty members are joined too. They leave two separators in a row, which keeps part n at
        // member n when the input is split again.
        seed("archive", name + QStringLiteral(".parts"), join(members));
        for (size_t i = 0; i < members.size(); ++i) {
            const QString member = fuzz::kArchiveMembers[qsizetype(i)];
            if (members[i].isEmpty())
                continue;
            // These tests are not exclusive: crlData.sys goes to grid_file as it is and further
            // down to circle_pages with two bytes in front.
            if (member.endsWith(u".ss2") || member == u"crlData.sys")
                seed("grid_file", name + u'-' + member, members[i]);
            if (member.endsWith(u".oc2"))
                seed("chart_state", name + u'-' + member, members[i]);
            // The leading byte numbers the record kinds from 0 to 4 in the order of these tests.
            // It is not the position in kArchiveMembers: PenData.sys is member 4 there but gets 2
            // here.
            if (member == u"TrndParaSet.sys")
                seed("archive_records", name + u'-' + member, prefixed({0}, members[i]));
            if (member == u"FileHeader.sys")
                seed("archive_records", name + u'-' + member, prefixed({1}, members[i]));
            if (member == u"PenData.sys")
                seed("archive_records", name + u'-' + member, prefixed({2}, members[i]));
            if (member == u"BatchInfo.sys")
                seed("archive_records", name + u'-' + member, prefixed({3}, members[i]));
            if (member == u"ViewShown.ini")
                seed("archive_records", name + u'-' + member, prefixed({4}, members[i]));
            // The header is fixed at 3 channels and 48 points, whatever the window behind this
            // archive held; circleSeeds shows the arithmetic.
            if (member == u"crlData.sys")
                seed("circle_pages", name + u'-' + member, prefixed({2, 3}, members[i]));
            // After the table's member and its length.
            const QByteArray& table = members[size_t(fuzz::kArchiveMembers.indexOf(QStringLiteral("sprd1.ss2")))];
            if (member == u"WideNumbers.sys") {
                // The length goes in front as four bytes, low byte first, so that the end of the
                // table can be found: 5000 is 0x1388 and becomes 0x88, 0x13, 0, 0. The explicit
                // casts are required, since a braced list does not accept a narrowing conversion.
                const auto length = uint32_t(table.size());
                seed("wide_numbers", name + u'-' + member,
                     prefixed({uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)},
                              table + members[i]));
            }
        }
    }
}

// Circular pages as a window of 3 channels and 50 points saves them.
void circleSeeds()
{
    platform::GridSheet sheet;
    sheet.setMaxCols(3);
    sheet.setMaxRows(50);
    // Columns and rows are counted from 1. Every seventh row (7, 14, up to 49) holds the text
    // "NoData" across all three columns; elsewhere row 2, column 1 gives 2 * 1.25 - 1 = 1.5.
    for (int r = 1; r <= 50; ++r)
        for (int c = 1; c <= 3; ++c)
            sheet.setText(c, r, r % 7 == 0 ? QStringLiteral("NoData") : QString::number(r * 1.25 - c));
    const QString path = fuzz::inputFolder() + QStringLiteral("crl.sys");
    if (!platform::saveGridFile(sheet, path, true)) {
        ++gFailures;
        return;
    }
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    // Channel count 1 + (2 % 16) = 3; points 3 x 16 + 2 / 16 = 48.
    seed("circle_pages", QStringLiteral("three-channels"), prefixed({2, 3}, bytes));
    // Here the file goes in bare, without the two header bytes that circle_pages takes.
    seed("grid_file", QStringLiteral("crl-data-only"), bytes);
}

void recorderSeeds()
{
    const QByteArray one = qvf().build();
    seed("load_qvf", "one", one);
    // This object is changed and built again for two seeds, so settings carry over: "qvs" also has
    // 10 samples, starts at kStart + 50 and has no comment blocks. Only start moves; the pen
    // records keep the times qvf() made from kStart.
    fixtures::QvfFile later = qvf("QV2 ", 10);
    later.start = kStart + 50;
    later.dataType = 4;
    later.commentBlocks.clear();
    seed("load_qvf", "two-files", join({qvf("VU3 ", 20).build(), later.build()}));
    later.dataType = 0;
    later.code = "QVS ";
    seed("load_qvf", "qvs", later.build());

    seed("load_dnf", "one", dnf().build());
    seed("load_dnf", "two-files", join({dnf().build(), dnf(kStart + 4, 3).build()}));

    fixtures::ZpMessageFile messages;
    // The texts begin with their time as yyyyMMddhhmmss. 10:20:31 and 10:20:33 are kStart + 1 and
    // kStart + 3, tying them to the start time the other seeds use.
    messages.records = {"20140305102031 FIRST MESSAGE", "20140305102033 SECOND"};
    seed("load_zp", "data", zp().build());
    seed("load_zp", "twelve-inputs-min-max", zp("ZP11", '1').build());
    seed("load_zp", "data-and-messages", join({zp().build(), messages.build()}));

    // The leading byte goes with the file kind, 0 for the y7f seeds and 1 for the p8f one. read_yq
    // receives the same byte, because seed() copies the finished input.
    seed("load_yq", "y7f-v3", prefixed({0}, yq("YQ5 ", 3).build()));
    seed("load_yq", "y7f-v2-float", prefixed({0}, yq("YQ5 ", 2, 2).build()));
    seed("load_yq", "p8f", prefixed({1}, yq("RT4 ", 3).build()));

    seed("load_wzm", "one", wzm(1, 10).build());
    seed("load_wzm", "two-files", join({wzm(1, 5).build(), wzm(2, 5).build()}));

    fixtures::CsvFile csv = fixtures::numericCsv(3, 10);
    // Built before the changes below, which turn the same object into the second seed.
    seed("load_csv", "numeric", csv.build());
    csv.columns[1].alarm = true;
    csv.comments = {{vb::Date(45296.5), 3, QStringLiteral("A COMMENT")}};
    csv.utf8 = true;
    csv.lineEnd = "\n";
    seed("load_csv", "alarm-comment-utf8", csv.build());
    // Numbers past the largest double, short and longer than a cell.
    fixtures::CsvFile past = fixtures::numericCsv(2, 4);
    past.rows[0][0] = QStringLiteral("1e309");
    past.rows[1][0] = QStringLiteral("2.301E+370");
    past.rows[2][0] = QStringLiteral("-1.7667901430285483684E+383");
    past.rows[3][1] = QStringLiteral("9.99E+1000000");
    seed("load_csv", "past-the-largest-double", past.build());
    // Channels of values far apart (1E20 and 1; -1E300 and -1E234; the ends of the double range
    // among ordinary values), whose statistics the load works out: no number of them is taken
    // into a whole-number type it passes.
    fixtures::CsvFile far = fixtures::numericCsv(3, 4);
    // Each column is one channel, read downwards. In the third, highest minus lowest is twice the
    // largest double, which overflows to infinity. The table has to match numericCsv(3, 4), four
    // rows of three cells, since the loop replaces each of them.
    const char* farValues[][3] = {{"1E20", "-1E300", "1.7976931348623157E+308"},
                                  {"1", "-1E234", "279.94117647058823"},
                                  {"1", "-1E234", "-1.7976931348623157E+308"},
                                  {"3", "-1E234", "0.10000000000000002"}};
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 3; ++k)
            far.rows[size_t(r)][k] = QString::fromLatin1(farValues[r][k]);
    }
    seed("load_csv", "values-far-apart", far.build());

    // The header target: the extension index, position and length (little-endian), the file.
    const std::pair<uint8_t, QByteArray> headers[] = {
        {0, one}, {1, dnf().build()}, {2, zp().build()}, {3, yq("YQ5 ", 3).build()},
        {4, yq("RT4 ", 3).build()}, {5, wzm(1, 3).build()}, {7, fixtures::numericCsv(2, 3).build()}};
    // All of them use position 16 (bytes 16, 0) and length 14 (bytes 14, 0), so five bytes stand
    // before the file. Index 6 has no seed.
    for (const auto& [ext, bytes] : headers)
        seed("header", QStringLiteral("ext%1").arg(ext), prefixed({ext, 16, 0, 14, 0}, bytes));
}

void textSeeds()
{
    // Mixes CRLF with bare LF line ends, blanks around the equals sign, a comment, a quoted value
    // and a line without any key.
    seed("ini", "settings", "[frmMain]\r\nTitle=JX#JX\r\nLeft = 10\r\n; note\r\n\r\n[Other]\nKey=\"quoted\"\nplain line\n");
    seed("ini", "empty-section", "[A]\n[B]\nx=1\n");
    QFile table(QStringLiteral(PLOTWISE_SOURCE_DIR "/resources/langQV.txt"));
    // startProgram has already read this same file and aborts the process when it cannot, so a
    // failed open is not counted here.
    if (table.open(QIODevice::ReadOnly))
        seed("language", "shipped", table.readAll());
    seed("language", "tags", fixtures::tagLanguageTable(20));
    seed("language", "marker-later", fixtures::languageTable({{"a", "b", "", "c"}, {"Font", "Font"}}, 3));

    // The target writes D1.QVF, D2.DNF and D"3<LF>.QVF into its folder, which "%DIR%" names.
    const QString first = QStringLiteral("%DIR%D1.QVF");
    const QString second = QStringLiteral("%DIR%D2.DNF");
    // Each arg() fills the lowest numbered marker left. The inserted name contains "%D", which is
    // no marker because no digit follows the percent sign. The "escaped" seed is joined by hand
    // instead: arg() would take its "%22" for marker 22.
    seed("dclick", "one", QStringLiteral("[D_Click]\r\nFILECOUNT=1\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=%1\r\nSTART=%2\r\nSTARTMSEC=0\r\n")
                              .arg(first).arg(kStart).toUtf8());
    seed("dclick", "two", QStringLiteral("FILECOUNT=2\nFILETYPE=2\nINTVAL=1000\nNAME=%1\nSTART=1\nNAME=%2\nSTART=2\nSTARTMSEC=100\n")
                              .arg(second, second).toUtf8());
    // A name that only an escaped line can hold, after a plain one.
    seed("dclick", "escaped",
         "FILECOUNT=2\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=" + first.toUtf8() +
             "\r\nSTART=1\r\nSTARTMSEC=0\r\nNAME*=%DIR%D%223%0A.QVF\r\nSTART=2\r\nSTARTMSEC=0\r\n");
    // A name without its folder beside a whole one; a count given again after a name.
    seed("dclick", "relative",
         "FILECOUNT=2\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=D1.QVF\r\nSTART=1\r\nNAME=" + first.toUtf8() + "\r\n");
    seed("dclick", "count-again", "FILECOUNT=1\r\nNAME=" + first.toUtf8() + "\r\nFILECOUNT=2\r\nNAME=" + second.toUtf8() + "\r\n");
    // A mount table as the kernel writes it: optional fields, octal escapes, system mounts.
    seed("mount_table", "kernel",
         "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
         "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
         "40 27 0:40 / /media/my\\040disk rw,nosuid master:3 - fuse.sshfs me@host:/a\\040b rw\n"
         "41 27 0:41 / /mnt/t\\011a\\134c rw - nfs4 server:/x rw,vers=4.2\n");
    seed("file_names", "utf8", "Messung K\xC3\xA4lte 2024.csv");
    // The byte 0xE4 followed by a blank is not valid UTF-8, unlike the name in the seed above.
    seed("file_names", "latin1", "Messung \xE4 \xED\xB2\x80 \xEF\xBF\xBD.qvb");
}

void ftpSeeds()
{
    // The last line has no group column, and its size, 5368709120 (5 x 2^30), does not fit in 32
    // bits.
    seed("ftp_listing", "unix",
         "total 12\r\n-rw-r--r--   1 owner group     1234 Dec 14 12:05 DATA0001.QVF\r\n"
         "drwxr-xr-x   2 owner group     4096 Jan 02  2024 LOG\r\n"
         "lrwxrwxrwx 1 owner group 7 Feb 3 10:00 last -> DATA\r\n"
         "-rw-r--r-- 1 owner 5368709120 Mar  1 9:30 big file.qvf\r\n");
    // 3221225472 is 3 x 2^30: too large for a signed 32-bit number, yet within an unsigned one.
    // The lines also mix years of two and four digits, and 12-hour with 24-hour times.
    seed("ftp_listing", "dos",
         "12-31-24  10:05PM       <DIR>          ARCHIVE\r\n01-02-2025  12:00AM            3221225472 BIG.QVF\r\n"
         "06-30-99  09:15                 512 OLD.PRM\r\n");
    // A Shift-JIS name (its second byte 0x5C), a UTF-8 one and "." / "..".
    seed("ftp_listing", "encodings",
         QByteArray("-rw-r--r-- 1 o g 10 Dec 14 12:05 \x95\x5C\x83\x66.QVF\r\n") +
             "-rw-r--r-- 1 o g 10 Dec 14 12:05 \xe8\xa8\x98\xe9\x8c\xb2.DNF\n"
             "drwxr-xr-x 2 o g 0 Dec 14 12:05 .\ndrwxr-xr-x 2 o g 0 Dec 14 12:05 ..\n");

    // "FTPDataSet.ini" as the program writes it, and with lines it passes over.
    FtpSettings settings;
    FTPDataInit(settings);
    settings.Port = 2121;
    settings.entry(1).Tag = QStringLiteral("REC1");
    settings.entry(1).IPAddress = QStringLiteral("192.168.001.010");
    // The value contains an equals sign, the character that also separates key and value in this
    // file.
    settings.entry(1).Password = QStringLiteral("pa=ss");
    settings.entry(1).QVDir = QStringLiteral("DATA/LOG");
    settings.entry(1).PCDir = QStringLiteral("/data/rec1");
    settings.entry(2).Tag = QStringLiteral("\u8a18\u9332");
    const QString written = fuzz::inputFolder() + QStringLiteral("seed-FTPDataSet.ini");
    if (FTPDataFo(settings, written)) {
        QFile file(written);
        if (file.open(QIODevice::ReadOnly))
            seed("ftp_dataset", "written", file.readAll());
    } else {
        ++gFailures;
    }
    // Among the odd lines are a Tag before the first [FTPData] entry, a number with a letter after
    // it and a port of 70000, past the largest possible 65535.
    seed("ftp_dataset", "damaged-lines",
         "FileReadFlg=1\r\nRetry=3x\r\n\r\nWait\r\nTag=early\r\n[FTPData]=5\r\nTag=a\r\nRegularH=99\r\n[FTPData]=9\r\n"
         "IPAddress=10.0.0.1\r\nPort=70000\r\n");

    seed("ftp_setini", "written", "IPaddress=192.168.1.10\r\nPASSNAME=/data/recorders\r\nPORT=2121\r\n");
    // Varies the case of the keys and the blanks around them, has a second equals sign inside a
    // value, and gives the port twice, first as a letter and then as 0.
    seed("ftp_setini", "cases", "ipaddress = 10.0.0.7=x \r\nnoise\r\nOther=1\r\n  PassName=/tmp\n port = x\nPORT=0\n");
}

// The window backups as a window writes them (byte 0 picks WindBak, TrndBak, MultiScaleBak),
// and the damaged multi-scale backup of a NaN low end on channel 1 with the flag set.
void backupSeeds()
{
    WindBakRecord place{0, 1200, 2400, 6000, 9000};
    seed("backups", "windbak", prefixed({0}, records::encodeRecord(place)));
    TrndBakRecord look = DefaultTrndBak();
    look.SidePanelPos = 2;
    seed("backups", "trndbak", prefixed({1}, records::encodeRecord(look)));
    MultiScaleBakRecord scales;
    DefaultMultiScaleRecord(scales);
    scales.ScaleMode = 2;
    scales.ScaleFlag = -1;
    scales.Entries[1] = MultiScaleEntry{0.001f, 25.5f, 3, 5, 2, -1};
    seed("backups", "multiscale", prefixed({2}, records::encodeRecord(scales)));
    // Entries counts from 0, so this is channel 1. The rest of the record stays as encoded for the
    // seed before, which makes this field the only difference. A NaN compares false with every
    // number, so a range test written as "below the minimum" does not catch it.
    scales.Entries[0].Low = std::numeric_limits<float>::quiet_NaN();
    seed("backups", "multiscale-nan", prefixed({2}, records::encodeRecord(scales)));
}

void settingsSeeds()
{
    seed("settings_files", "gname", prefixed({0}, "Group 1\r\nGroup 2\r\n\r\nLine 4\r\n"));
    // The length 10 covers the eight bytes of the name plus CR and LF; it has to change together
    // with the literal.
    seed("settings_files", "gname-sjis", prefixed({0}, QByteArray("\x83\x4f\x83\x8b\x81\x5b\x83\x76\r\n", 10)));
    seed("settings_files", "dpass", prefixed({1}, "/data/recorder/2014\r\n"));
    seed("print_codes", "every-code",
         "/lLeft /cCentre /rRight/nPage /p of /pa /d /t/df\"yyyy-MM-dd\"/tf\"hh:mm\"/fn\"DejaVu Sans\"/fz\"12\"/fb1/fi1/fu1/fk1 // end");
    seed("print_codes", "plain", "Trend report");
    // Codes cut short: /fn and /df without the quoted text they have in "every-code", a size that
    // is not a number, and a slash with nothing after it.
    seed("print_codes", "dangling", "/fn/fz\"x\"/df/");
}

} // namespace

bool fuzz::writeSeedCorpus(const QString& folder)
{
    // Set before anything else because seedOne builds its paths from it. startProgram has to come
    // before the seed functions too: they write into its temporary folder, and archiveSeeds opens
    // windows that need the application and its hooks.
    gOut = folder;
    fuzz::startProgram();
    recorderSeeds();
    textSeeds();
    ftpSeeds();
    backupSeeds();
    settingsSeeds();
    circleSeeds();
    archiveSeeds();
    return gFailures == 0;
}
