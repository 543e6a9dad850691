// The batch information record: reading it out of the bytes of a data file (recorder texts,
// positions, files that end inside it) and "BatchInfo.sys" written and read back, damaged files
// refused.
#include "datafiles/clsBatchInfo.h"

#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/SharedState.h"
#include "platform/codepage/CodePage.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using datafiles::ByteReader;
using fixtures::qvfBatchHeader;
using fixtures::errorOf;
using fixtures::qvfBatchTexts;

// Where the test files put the batch header and the batch texts.
constexpr int64_t kHeaderAt = 40;
// The batch header takes 28 bytes from 40 on, so it ends at 68 and the filler up to 100 keeps the
// two areas apart.
constexpr int64_t kTextsAt = 100;

// A file of filler bytes with the batch header at kHeaderAt and the batch texts at kTextsAt.
QByteArray batchFile(const QByteArray& header, const QByteArray& texts)
{
    // The filler is a printable non-zero byte, so a read at a wrong offset shows up as extra U
    // characters instead of passing for an empty text. leftJustified pads up to kTextsAt but does
    // not shorten, so a header of more than 60 bytes would push the texts out of place.
    QByteArray bytes(kHeaderAt, '\x55');
    bytes += header;
    bytes = bytes.leftJustified(kTextsAt, '\x55');
    return bytes + texts;
}

// Gives back the result of ReadBatchInfo, which is true when the record holds texts. A false
// result does not mean that the header was left unread.
bool readInto(clsBatchInfo& info, const QByteArray& bytes)
{
    return info.ReadBatchInfo(kHeaderAt, kTextsAt, ByteReader(bytes));
}

// Each string is shorter than its 16-byte field, and titles and contents differ in every character
// position that matters, so a mixed-up order shows.
std::vector<std::pair<QByteArray, QByteArray>> threeTexts()
{
    return {{"TITLE1", "CONTENT1"}, {"TITLE2", "CONTENT2"}, {"TITLE3", "CONTENT3"}};
}

// Checks how one name field turns into text under a given recorder language. Index 0 is Japanese
// and index 1 stands for the Western case.
TEST(BatchInfoRead, RecorderTextsOfEveryLanguage)
{
    struct Case {
        const char* name;
        int16_t language;
        QByteArray field; // the name field; zero filled to 16 bytes
        QString text;
    };
    // The same bytes 82 A0 form one Japanese character under index 0 but two separate characters
    // under index 1. The first row passes its length, because a QByteArray built from a plain
    // literal would stop at the zero byte and lose the "xyz" that must be ignored.
    const Case cases[] = {
        {"a zero byte ends the text", 1, QByteArray("ABC\0xyz", 7), QStringLiteral("ABC")},
        {"sixteen characters, no zero", 1, "ABCDEFGHIJKLMNOP", QStringLiteral("ABCDEFGHIJKLMNOP")},
        {"blanks are kept", 1, " AB  ", QStringLiteral(" AB  ")},
        {"Japanese pair", 0, "\x82\xA0Z", QStringLiteral(u"\u3042Z")},
        {"no pairs in other languages", 1, "\x82\xA0", QStringLiteral(u"\u201A\u00A0")},
        {"recorder digits", 1, "\xF2\xF3", QStringLiteral("23")},
        {"0xF0 in Western", 1, "\xF0", QStringLiteral(u"\u00DF")},
        {"0xF0 in Japanese", 0, "\xF0", QStringLiteral(u"\uFF9F")},
        {"omega and micro in Japanese", 0, "\xF4\xF5", QStringLiteral(u"\u03A9\u03BC")},
        {"omega and micro in Western", 1, "\xF4\xF5", QStringLiteral(u"\u03A9\u03BC")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::ScopedLanguageIndex language(c.language);
        clsBatchInfo info;
        // The text count is 0, so the call returns false and the result is left unchecked; name
        // and lot number are taken from the header all the same.
        readInto(info, batchFile(qvfBatchHeader(c.field, "LOT", 0), {}));
        EXPECT_EQ(info.BatchName(), c.text);
        EXPECT_EQ(info.LotNumber(), QStringLiteral("LOT"));
    }
}

TEST(BatchInfoRead, TitlesFirstThenContents)
{
    clsBatchInfo info;
    // With three texts, title i lies at 100 + 16 * i and content i at 148 + 16 * i. Reading title
    // and content alternately would give "TITLE2" as the first content.
    ASSERT_TRUE(readInto(info, batchFile(qvfBatchHeader("BATCH-7", "LOT123456", 3, 0x11, 0x22), qvfBatchTexts(threeTexts()))));
    EXPECT_TRUE(info.HasBatchInfo());
    EXPECT_EQ(info.BatchTextCount(), 3);
    EXPECT_EQ(info.BatchName(), QStringLiteral("BATCH-7"));
    EXPECT_EQ(info.LotNumber(), QStringLiteral("LOT123456"));
    EXPECT_EQ(info.Record().HeaderByte1, 0x11);
    EXPECT_EQ(info.Record().HeaderByte2, 0x22);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(info.GetBatchTextTitle(i), QStringLiteral("TITLE%1").arg(i + 1));
        EXPECT_EQ(info.GetBatchTextContext(i), QStringLiteral("CONTENT%1").arg(i + 1));
    }
    // Valid indexes run from 0 to the count less 1. Here 3 is the first one past the end, and 255
    // is the largest value the count byte can hold.
    for (const int bad : {-1, 3, 255}) {
        EXPECT_EQ(errorOf([&] { info.GetBatchTextTitle(bad); }), 9) << bad;
        EXPECT_EQ(errorOf([&] { info.GetBatchTextContext(bad); }), 9) << bad;
    }
}

TEST(BatchInfoRead, CountZeroTakesTheHeaderButHasNoTexts)
{
    clsBatchInfo info;
    // Fills the object with three texts first, so that the next read has something to replace.
    readInto(info, batchFile(qvfBatchHeader("OLD", "L1", 3), qvfBatchTexts(threeTexts())));
    // The texts are present in the bytes, yet a count of 0 decides: the result is false while the
    // header fields are still replaced.
    EXPECT_FALSE(readInto(info, batchFile(qvfBatchHeader("NEW", "L2", 0, 7, 8), qvfBatchTexts(threeTexts()))));
    EXPECT_FALSE(info.HasBatchInfo());
    EXPECT_EQ(info.BatchName(), QStringLiteral("NEW"));
    EXPECT_EQ(info.LotNumber(), QStringLiteral("L2"));
    EXPECT_EQ(info.Record().HeaderByte1, 7);
    // The three earlier titles must be gone too, so even index 0 is out of range now.
    EXPECT_EQ(errorOf([&] { info.GetBatchTextTitle(0); }), 9);
}

// A Japanese character may straddle the end of a 16-byte field. The text then borrows the first
// byte of the following field, and that field is still decoded from its own first byte.
TEST(BatchInfoRead, LeadByteLastInAFieldPairsWithTheNextField)
{
    fixtures::ScopedLanguageIndex japanese(0);
    clsBatchInfo info;
    const QByteArray title1 = QByteArray(15, 'A') + "\x82";
    // Title 1 ends in 82 and title 2 starts with A2; together they make U+3044, while A2 alone is
    // U+FF62. The literal is split after \xA2 because B and C are hex digits and would otherwise
    // be swallowed by the escape.
    ASSERT_TRUE(readInto(info, batchFile(qvfBatchHeader("N", "L", 2), qvfBatchTexts({{title1, "C1"}, {"\xA2" "BC", "C2"}}))));
    EXPECT_EQ(info.GetBatchTextTitle(0), QString(15, u'A') + QStringLiteral(u"\u3044"));
    EXPECT_EQ(info.GetBatchTextTitle(1), QStringLiteral(u"\uFF62BC")); // read again from its own start
    EXPECT_EQ(info.GetBatchTextContext(0), QStringLiteral("C1"));

    // A lead byte that is the last byte of the file ends the text.
    const QByteArray cut = batchFile(qvfBatchHeader("N", "L", 1), "AB\x82");
    ASSERT_TRUE(readInto(info, cut));
    EXPECT_EQ(info.GetBatchTextTitle(0), QStringLiteral("AB"));
}

// Whatever lies past the end of the file is never read: texts keep the characters before it,
// header bytes past it are 0, and a record read before leaves nothing behind.
TEST(BatchInfoRead, FileEndingInsideTheBatchArea)
{
    const QByteArray whole = batchFile(qvfBatchHeader("BATCHNAME", "LOTNUMBER", 3, 5, 6), qvfBatchTexts(threeTexts()));
    // Three titles and three contents of 16 bytes each make the 96 bytes; the lengths in the table
    // below rest on this.
    ASSERT_EQ(whole.size(), kTextsAt + 96);
    struct Case {
        const char* name;
        qsizetype length;
        // True as soon as the count byte lies inside the file and is not 0, even if no text byte
        // follows.
        bool result;
        const char* batchName;
        const char* lot;
        int byte1, byte2, count;
        std::vector<const char*> titles, contents;
    };
    // Counted from kHeaderAt, the name starts at 0, the lot number at 16, the two kept bytes are
    // at 25 and 26 and the count is at 27. A file of kHeaderAt + 19 bytes therefore holds the
    // whole name and "LOT", and one of kHeaderAt + 27 lacks just the count.
    const Case cases[] = {
        {"whole file", whole.size(), true, "BATCHNAME", "LOTNUMBER", 5, 6, 3,
         {"TITLE1", "TITLE2", "TITLE3"}, {"CONTENT1", "CONTENT2", "CONTENT3"}},
        {"inside the last content", kTextsAt + 80 + 4, true, "BATCHNAME", "LOTNUMBER", 5, 6, 3,
         {"TITLE1", "TITLE2", "TITLE3"}, {"CONTENT1", "CONTENT2", "CONT"}},
        {"after the titles", kTextsAt + 48, true, "BATCHNAME", "LOTNUMBER", 5, 6, 3,
         {"TITLE1", "TITLE2", "TITLE3"}, {"", "", ""}},
        {"at the batch texts", kTextsAt, true, "BATCHNAME", "LOTNUMBER", 5, 6, 3, {"", "", ""}, {"", "", ""}},
        {"before the count", kHeaderAt + 27, false, "BATCHNAME", "LOTNUMBER", 5, 6, 0, {}, {}},
        {"before the second kept byte", kHeaderAt + 26, false, "BATCHNAME", "LOTNUMBER", 5, 0, 0, {}, {}},
        {"inside the lot number", kHeaderAt + 16 + 3, false, "BATCHNAME", "LOT", 0, 0, 0, {}, {}},
        {"inside the name", kHeaderAt + 5, false, "BATCH", "", 0, 0, 0, {}, {}},
        {"before the header", kHeaderAt, false, "", "", 0, 0, 0, {}, {}},
        {"empty file", 0, false, "", "", 0, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsBatchInfo info;
        // Nine old texts and non-zero header bytes go in first, so a field that the second read
        // fails to reset keeps a value the table does not expect.
        readInto(info, batchFile(qvfBatchHeader("OLD", "OLD", 9, 1, 2), qvfBatchTexts(std::vector(9, threeTexts()[0]))));
        EXPECT_EQ(readInto(info, whole.left(c.length)), c.result);
        EXPECT_EQ(info.HasBatchInfo(), c.result);
        EXPECT_EQ(info.BatchName(), QString::fromLatin1(c.batchName));
        EXPECT_EQ(info.LotNumber(), QString::fromLatin1(c.lot));
        EXPECT_EQ(info.Record().HeaderByte1, c.byte1);
        EXPECT_EQ(info.Record().HeaderByte2, c.byte2);
        // Stops here on a wrong count, since the loop below would then ask for texts that the
        // record does not hold.
        ASSERT_EQ(info.BatchTextCount(), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(info.GetBatchTextTitle(i), QString::fromLatin1(c.titles[size_t(i)]));
            EXPECT_EQ(info.GetBatchTextContext(i), QString::fromLatin1(c.contents[size_t(i)]));
        }
    }
    // Offsets far outside the file read nothing.
    clsBatchInfo info;
    // The 28 header bytes would end right before byte 0, so the count reads as 0 and there are no
    // texts.
    EXPECT_FALSE(info.ReadBatchInfo(-28, kTextsAt, ByteReader(whole)));
    // The offset needs more than 32 bits. The header is intact, so the count is still 3 and the
    // result true; index 2 below is valid and its title is empty.
    EXPECT_TRUE(info.ReadBatchInfo(kHeaderAt, int64_t(1) << 40, ByteReader(whole)));
    EXPECT_EQ(info.GetBatchTextTitle(2), QString());
}

// ------------------------------------------------------------------------------------------------
// "BatchInfo.sys"

BatchInfo twoTexts()
{
    BatchInfo r;
    r.HeaderByte1 = 0xA1;
    r.HeaderByte2 = 0xB2;
    r.BatchTextCount = 2;
    r.BatchName = QStringLiteral("NM");
    r.LotNumber = QStringLiteral("LT");
    // The second content is left empty so that the layout also covers a string of length 0.
    r.BatchTexts = {{QStringLiteral("T1"), QStringLiteral("C1")}, {QStringLiteral("T2"), QString()}};
    return r;
}

QByteArray twoTextsBytes()
{
    // In order: the two header bytes, the count, name and lot number each behind a 16-bit
    // little-endian length, then the array head with dimensions, element count and lower bound,
    // then the texts. Title and content alternate here, unlike in a recorder file. The array head
    // starts at offset 11, with the element count at 13 and the lower bound at 17.
    return QByteArray::fromHex("a1b202"
                               "02004e4d"
                               "02004c54"
                               "0100"
                               "02000000"
                               "00000000"
                               "02005431"
                               "02004331"
                               "02005432"
                               "0000");
}

QString memberPath()
{
    // The file name is appended directly, so the folder in gPath[2] has to end with a separator.
    return gPath[2] + QStringLiteral("BatchInfo.sys");
}

// A failed ASSERT ends this helper and not the calling test. The file is closed when the helper
// returns, so a Load after it sees all the bytes.
void writeMember(const QByteArray& bytes)
{
    QFile f(memberPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Takes a record through the encoder and a real file into an object. The file stays on disk, so a
// test that checks Save has to remove it first. EXPECT is used because ASSERT cannot stand in a
// function that returns a value.
clsBatchInfo loaded(const BatchInfo& record)
{
    QByteArray bytes;
    EXPECT_TRUE(EncodeBatchInfo(record, bytes));
    writeMember(bytes);
    clsBatchInfo info;
    EXPECT_TRUE(info.Load());
    return info;
}

class BatchInfoFile : public ::testing::Test {
protected:
    // Staging and extraction folder are the same folder here: what Save writes, Load reads.
    fixtures::ScopedWorkFolders folders;
};

TEST_F(BatchInfoFile, RecordLayout)
{
    QByteArray bytes;
    ASSERT_TRUE(EncodeBatchInfo(twoTexts(), bytes));
    EXPECT_EQ(bytes.toHex(), twoTextsBytes().toHex());
    // 3 bytes of header, 4 each for name and lot number, 10 for the array head, 12 for the three
    // filled strings and 2 for the empty one.
    EXPECT_EQ(bytes.size(), 35);
}

TEST_F(BatchInfoFile, SaveAndLoadGiveTheRecordBack)
{
    struct Case {
        const char* name;
        int codePage;
        BatchInfo record;
    };
    BatchInfo full;
    // The largest count that fits the count byte.
    full.BatchTextCount = 255;
    full.BatchName = QStringLiteral("M\u00FCller 16 bytes");
    // The blank at the end has to survive the round trip.
    full.LotNumber = QStringLiteral("LOT 4711 ");
    // Each content fills 16 characters with one letter, chosen by i % 26, so i = 27 gives sixteen
    // times "b".
    for (int i = 0; i < 255; ++i)
        full.BatchTexts.push_back({QStringLiteral("Title %1").arg(i), QString(16, QChar(u'a' + i % 26))});
    BatchInfo japanese = twoTexts();
    japanese.BatchName = QStringLiteral(u"\u30D0\u30C3\u30C1");
    japanese.BatchTexts[1].Content = QStringLiteral(u"\u03BC\u03A9 \u3042");
    const Case cases[] = {{"two texts", 1252, twoTexts()}, {"255 texts", 1252, full}, {"Japanese", 932, japanese}};
    // Reads the code page when the object is created, before the loop changes it, and puts it back
    // in the destructor, which also runs when an ASSERT leaves the test early.
    struct RestoreCodePage {
        int previous = platform::currentAnsiCodePage();
        ~RestoreCodePage() { platform::setCurrentAnsiCodePage(previous); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must be set before the record is encoded and stay the same until it is read back, since
        // the strings are stored as bytes of this code page.
        platform::setCurrentAnsiCodePage(c.codePage);
        clsBatchInfo info = loaded(c.record);
        // Removes the file that loaded() wrote, so that the second object can get its record from
        // nowhere but Save.
        QFile::remove(memberPath());
        ASSERT_TRUE(info.Save());
        clsBatchInfo back;
        ASSERT_TRUE(back.Load());
        EXPECT_EQ(back.Record(), c.record);
        EXPECT_TRUE(back.HasBatchInfo());
    }
}

TEST_F(BatchInfoFile, NoTextsWriteNoFileAndAnArchiveWithoutOneHasNone)
{
    clsBatchInfo empty;
    // Having nothing to write counts as success.
    ASSERT_TRUE(empty.Save());
    EXPECT_FALSE(QFile::exists(memberPath()));

    clsBatchInfo info = loaded(twoTexts());
    ASSERT_TRUE(info.HasBatchInfo());
    QFile::remove(memberPath());
    // A missing file is not an error: Load succeeds and resets the record, so the two texts loaded
    // before do not linger.
    EXPECT_TRUE(info.Load());
    EXPECT_EQ(info.Record(), BatchInfo{});
}

TEST_F(BatchInfoFile, SaveIntoAMissingFolderFails)
{
    clsBatchInfo info = loaded(twoTexts());
    // Save writes below gPath[1] while Load reads from gPath[2], so the path is changed after the
    // record has been loaded.
    gPath[1] = gPath[1] + QStringLiteral("missing/");
    EXPECT_FALSE(info.Save());
    EXPECT_FALSE(QFile::exists(gPath[1] + QStringLiteral("BatchInfo.sys")));
}

TEST_F(BatchInfoFile, ShortOrDamagedFilesAreRefusedAndChangeNothing)
{
    const QByteArray good = twoTextsBytes();
    // Overwrites bytes in place and keeps the length at 35, so a case fails for its changed value
    // and not for a missing byte.
    const auto patched = [&](int pos, const QByteArray& with) { return good.left(pos) + with + good.mid(pos + with.size()); };
    struct Case {
        std::string name;
        QByteArray bytes;
    };
    // FF FF FF 7F is 2147483647 and four FF bytes are -1, so both ends of a signed element count
    // are tried. For the last case: 255 texts with lengths of 65535 would need about 33.6 million
    // bytes, and 34 MiB is more than that.
    std::vector<Case> cases = {
        {"count byte larger than the texts", patched(2, "\x03")},
        {"count byte smaller than the texts", patched(2, "\x01")},
        {"two dimensions", patched(11, QByteArray("\x02\x00", 2))},
        {"lower bound 1", patched(17, QByteArray("\x01\x00\x00\x00", 4))},
        {"element count past the file", patched(13, QByteArray("\xFF\xFF\xFF\x7F", 4))},
        {"negative element count", patched(13, QByteArray("\xFF\xFF\xFF\xFF", 4))},
        {"name length past the file", patched(3, QByteArray("\xFF\xFF", 2))},
        {"a byte after the record", good + '\0'},
        {"larger than any record", good + QByteArray(34 * 1024 * 1024, '\0')},
    };
    // Tries every cut from 0 to 34 bytes. The cut to 0 shows that an empty file is refused,
    // whereas a missing one loads as an empty record.
    for (qsizetype n = 0; n < good.size(); ++n)
        cases.push_back({"cut to " + std::to_string(n) + " bytes", good.left(n)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsBatchInfo info;
        const QByteArray other = batchFile(qvfBatchHeader("KEEP", "ME", 1, 3, 4), qvfBatchTexts({{"T", "C"}}));
        ASSERT_TRUE(readInto(info, other));
        // Copied before the damaged file is written, to prove that a failed Load keeps the earlier
        // record whole.
        const BatchInfo before = info.Record();
        writeMember(c.bytes);
        EXPECT_FALSE(info.Load());
        EXPECT_EQ(info.Record(), before);
        // Filled beforehand, so a decoder that stores fields before it has checked the whole input
        // would be caught.
        BatchInfo decoded = twoTexts();
        EXPECT_FALSE(DecodeBatchInfo(c.bytes, decoded));
        EXPECT_EQ(decoded, twoTexts());
    }
}

} // namespace
