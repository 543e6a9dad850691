/*
 * Checks that archive members of the older generation are told from current ones by file size
 * alone and can be rewritten in the current layout. The conversion tests follow one path: an older
 * record is encoded into the extraction folder, ReadFile loads it, CopyStructure carries its
 * fields into the new record held by the same object, and WriteFile replaces the file, which is
 * then decoded and compared. The calls must run in that order, since each works on what the one
 * before left in the object. The member objects are given no path, so the folders are set up
 * before any of them is used.
 */
#include "datafiles/ArchiveGenerations.h"

#include "DataFilesTestSupport.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace datafiles_test;

TEST(ArchiveGenerations, SizeChecksTellTheGenerations)
{
    ScopedFolders folders;
    struct Case {
        const char* member;
        std::function<std::pair<bool, bool>()> check; // old, new
        qsizetype oldSize;
        qsizetype newSize;
    };
    // The member classes share no base here, so a lambda for each type is stored behind one
    // std::function signature. The type cannot be deduced from an argument, hence the explicit
    // operator() calls below. A fresh member is built at every check, so no state passes from one
    // file size to the next.
    const auto checks = []<class Member>() {
        return [] {
            const Member member;
            return std::pair{member.CheckOldFileSize(), member.CheckNewFileSize()};
        };
    };
    // The alarm style sizes follow from 8 bytes an entry (two 16-bit values and one 32-bit) for 6
    // levels: 6 * 128 * 8 = 6144 and 6 * 372 * 8 = 17856. SaveParaData is the one member whose
    // newer form is smaller, so a larger file does not mean a newer one.
    const std::vector<Case> cases{{"AlmStyle.sys", checks.operator()<clsAlmStyle>(), 6144, 17856},
                                  {"FileHeader.sys", checks.operator()<clsFileHeader>(), 3840, 11160},
                                  {"SaveParaData.sys", checks.operator()<clsSaveParaData>(), 3742, 3732},
                                  {"TrndParaSet.sys", checks.operator()<clsTrndParaSet>(), 4214, 13514}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const QString path = folders.extraction(QString::fromLatin1(c.member));
        EXPECT_EQ(c.check(), std::pair(false, false)); // missing
        writeAll(path, QByteArray(c.oldSize, '\0'));
        EXPECT_EQ(c.check(), std::pair(true, false));
        writeAll(path, QByteArray(c.newSize, '\0'));
        EXPECT_EQ(c.check(), std::pair(false, true));
        // One byte too many fits neither generation: the sizes are compared exactly, not as a
        // minimum.
        writeAll(path, QByteArray(c.newSize + 1, '\0'));
        EXPECT_EQ(c.check(), std::pair(false, false));
    }
}

// The result reads opposite to the function's name: true means that all four members have their
// current size, and a single older one turns it false.
TEST(ArchiveGenerations, ArchiveOldFormatIsFalseOnceOneMemberIsOld)
{
    ScopedFolders folders;
    const std::vector<std::pair<QString, qsizetype>> current{
        {"AlmStyle.sys", 17856}, {"FileHeader.sys", 11160}, {"SaveParaData.sys", 3732}, {"TrndParaSet.sys", 13514}};
    // Paired with `current` by index, so both lists must keep the same order.
    const std::vector<qsizetype> older{6144, 3840, 3742, 4214};
    for (const auto& [name, size] : current)
        writeAll(folders.extraction(name), QByteArray(size, '\0'));
    EXPECT_TRUE(ArchiveOldFormat());
    for (size_t i = 0; i < current.size(); ++i) {
        SCOPED_TRACE(current[i].first.toStdString());
        writeAll(folders.extraction(current[i].first), QByteArray(older[i], '\0'));
        EXPECT_FALSE(ArchiveOldFormat());
        // Restores the current size, so that the next round again has exactly one older member.
        writeAll(folders.extraction(current[i].first), QByteArray(current[i].second, '\0'));
    }
}

TEST(ArchiveGenerations, FileHeaderConversionKeepsChannels)
{
    ScopedFolders folders;
    FileHeaderSysOld old;
    old.Tag[4].setText(QStringLiteral("TEMP"));
    old.Unit[4].setText(QStringLiteral("degC"));
    old.Color[127] = 0x00FF00;
    old.FormatKind[0] = 2;
    writeAll(folders.extraction("FileHeader.sys"), records::encodeRecord(old));

    clsFileHeader member;
    ASSERT_TRUE(member.CheckOldFileSize());
    ASSERT_TRUE(member.ReadFile());
    // Set before CopyStructure to show that the copy writes only the channels the older record has
    // and does not clear the rest of the new record.
    member.newRecord().Tag[200].setText(QStringLiteral("KEEP")); // beyond the older channels
    ASSERT_TRUE(member.CopyStructure());
    ASSERT_TRUE(member.WriteFile());
    EXPECT_TRUE(member.CheckNewFileSize());

    FileHeaderSys converted;
    ASSERT_TRUE(records::decodeRecord(readAll(folders.extraction("FileHeader.sys")), converted));
    EXPECT_EQ(converted.Tag[4], old.Tag[4]);
    EXPECT_EQ(converted.Unit[4], old.Unit[4]);
    EXPECT_EQ(converted.Color[127], 0x00FF00);
    EXPECT_EQ(converted.FormatKind[0], 2);
    // Tags are 16 characters wide, so the four letters come back with 12 trailing spaces.
    EXPECT_EQ(converted.Tag[200].text(), QStringLiteral("KEEP            "));
    EXPECT_EQ(converted.Tag[128], records::AnsiText<16>{});
}

TEST(ArchiveGenerations, AlarmStylesMoveToTheWiderIndex)
{
    ScopedFolders folders;
    AlmStyleOld old;
    for (int level = 1; level <= 6; ++level) {
        for (int c : {1, 128}) {
            const size_t i = AlmStyleOld::index(level, c);
            // Level and channel are coded into the value, so a misplaced entry shows where it came
            // from: 3128 is level 3, channel 128.
            old.SymbolShape[i] = int16_t(level * 1000 + c);
            old.SymbolColor[i] = level * 100000 + c;
            old.SymbolSize[i] = int16_t(level);
        }
    }
    writeAll(folders.extraction("AlmStyle.sys"), records::encodeRecord(old));
    clsAlmStyle member;
    ASSERT_TRUE(member.ReadFile());
    ASSERT_TRUE(member.CopyStructure());
    ASSERT_TRUE(member.WriteFile());
    AlmStyle converted;
    ASSERT_TRUE(records::decodeRecord(readAll(folders.extraction("AlmStyle.sys")), converted));
    for (int level = 1; level <= 6; ++level) {
        for (int c : {1, 128}) {
            SCOPED_TRACE(level * 1000 + c);
            // Written out instead of calling AlmStyle::index, so the expected place does not
            // depend on that function. Level 2, channel 128 belongs at 372 + 127 = 499.
            const size_t j = size_t(372 * (level - 1) + (c - 1));
            EXPECT_EQ(converted.SymbolShape[j], level * 1000 + c);
            EXPECT_EQ(converted.SymbolColor[j], level * 100000 + c);
            EXPECT_EQ(converted.SymbolSize[j], level);
        }
    }
    // The older record stops at channel 128, so the next channel keeps its zero.
    EXPECT_EQ(converted.SymbolShape[AlmStyle::index(1, 129)], 0);
}

TEST(ArchiveGenerations, TrendParametersGainShownFlags)
{
    ScopedFolders folders;
    TrndParaSetOld old;
    old.Head.DataCount = 1234;
    old.Head.StartTime = 45000.5;
    old.Tail.YAxisCh = {3, 4};
    old.Channels.SourceCh[2] = 2;
    old.Channels.ScaleHigh[128] = 99.5;
    old.Channels.Decimals[128] = 2;
    writeAll(folders.extraction("TrndParaSet.sys"), records::encodeRecord(old));
    clsTrndParaSet member;
    ASSERT_TRUE(member.ReadFile());
    member.newRecord().Shown[3] = -1; // left as it was: source channel 0
    ASSERT_TRUE(member.CopyStructure());
    ASSERT_TRUE(member.WriteFile());
    TrndParaSet converted;
    ASSERT_TRUE(records::decodeRecord(readAll(folders.extraction("TrndParaSet.sys")), converted));
    EXPECT_EQ(converted.Head.DataCount, 1234);
    EXPECT_EQ(converted.Head.StartTime, 45000.5);
    EXPECT_EQ(converted.Tail.YAxisCh[1], 4);
    // The older record has no Shown flags; they are derived from SourceCh. Channel 2 has source 2
    // and gets 1, while channel 3 has source 0, so the -1 set beforehand survives.
    EXPECT_EQ(converted.Shown[2], 1);
    EXPECT_EQ(converted.Shown[3], -1);
    EXPECT_EQ(converted.Shown[1], 0);
    EXPECT_EQ(converted.Channels.ScaleHigh[128], 99.5);
    EXPECT_EQ(converted.Channels.Decimals[128], 2);
}

TEST(ArchiveGenerations, ViewStateShrinksToTheCurrentSize)
{
    ScopedFolders folders;
    SaveParaDataOld old;
    old.ZoomLevel = 7;
    old.ZoomRange[SaveParaDataOld::zoomIndex(7, 2)] = 5000;
    old.ZoomValue[SaveParaDataOld::zoomIndex(100, 1)] = -2.5;
    old.TrendH = {900, 0, 90, 1, 450, -1};
    old.BarGraphType = 2;
    old.ChannelComboIndex = 12;
    old.ZoomReady = -1;
    const QString path = folders.extraction("SaveParaData.sys");
    writeAll(path, records::encodeRecord(old));

    clsSaveParaData member;
    ASSERT_TRUE(member.CheckOldFileSize());
    ASSERT_TRUE(member.ReadFile());
    ASSERT_TRUE(member.CopyStructure());
    ASSERT_TRUE(member.WriteFile());
    // The new record is 10 bytes shorter than the file it replaces, so WriteFile has to cut the
    // old tail. Left at 3742 bytes, the file would still pass for the older generation.
    EXPECT_EQ(QFileInfo(path).size(), 3732);
    EXPECT_TRUE(member.CheckNewFileSize());
    SaveParaData converted;
    ASSERT_TRUE(records::decodeRecord(readAll(path), converted));
    EXPECT_EQ(converted.ZoomLevel, 7);
    EXPECT_EQ(converted.ZoomRange[SaveParaData::zoomIndex(7, 2)], 5000);
    EXPECT_EQ(converted.ZoomValue[SaveParaData::zoomIndex(100, 1)], -2.5);
    EXPECT_EQ(converted.TrendH.Value, 450);
    EXPECT_EQ(converted.BarGraphType, 2);
    EXPECT_EQ(converted.ChannelComboIndex, 12);
    EXPECT_EQ(converted.ZoomReady, -1);

    // A 32-bit value that does not fit in 16 bits stops the conversion.
    member.oldRecord().ChannelComboIndex = 40000;
    // The old record is still in memory from ReadFile, so only this field differs from the
    // conversion that succeeded. 40000 is above 32767, the largest signed 16-bit value, and the
    // copy reports failure.
    EXPECT_FALSE(member.CopyStructure());

    // A member of neither size is not read.
    writeAll(path, QByteArray(100, '\0'));
    EXPECT_FALSE(member.ReadFile());
}
