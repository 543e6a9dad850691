/*
 * Checks GetChannelCount, which takes a path and picks a counting rule by the file's extension.
 * Small builders make headers with just the count fields set, a RecorderFolder writes them under a
 * chosen name, and the count that comes back is compared. The name matters as much as the bytes,
 * since the same content gives another result under another extension.
 */
#include "TypicalFiles.h"
#include "datafiles/DataFileHeader.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace datafiles;

namespace {

// Count A is at 8 and count B at 12, both little-endian. B = 4 doubles A, so 12 and 4 give 24.
QByteArray qvfCounts(uint32_t a, uint32_t b)
{
    fixtures::ByteWriter w;
    w.text(0, "QV2 ");
    w.u32le(8, a);
    w.u32le(12, b);
    return w.bytes;
}

// The low 12 bits of each mask stand for channels: 0x0FFF and 0x0001 give 13, while 0xF000 adds
// none.
QByteArray dnfMasks(std::array<uint16_t, 5> masks)
{
    fixtures::DnfFile f;
    f.masks = masks;
    return f.build();
}

// Width '1' doubles the count, so three numbers and a blank field give 6.
QByteArray zpFields(std::vector<QByteArray> fields, char width)
{
    fixtures::ZpFile f;
    f.channelFields = std::move(fields);
    f.width = width;
    return f.build();
}

// The value is big-endian and four units make one channel, so 54 gives 13.
QByteArray y7fBytes(uint32_t v)
{
    fixtures::ByteWriter w;
    w.u32be(16, v);
    return w.bytes;
}

// Halves round to the even neighbour: 7.5 gives 8 and 6.5 gives 6.
QByteArray wzmCount(float n)
{
    fixtures::ByteWriter w;
    w.f32le(0, n);
    return w.bytes;
}

} // namespace

TEST(GetChannelCount, OneRulePerExtension)
{
    fixtures::RecorderFolder dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        // A count above 32767 does not fit and comes back as 0.
        int16_t count;
    };
    const Case cases[] = {
        {"typical.QVF", typical::qvf().build(), 3},
        {"typical.DNF", typical::dnf().build(), 3},
        {"typical.ZP", typical::zp().build(), 3},
        {"typical.Y7F", typical::y7f().build(), 2},
        {"typical.WZM", typical::wzm().build(), 3},
        {"a12b4.QVF", qvfCounts(12, 4), 24},
        {"a12b2.qvf", qvfCounts(12, 2), 12},
        {"bigA.QVF", qvfCounts(32768, 0), 0},
        {"bigPair.QVF", qvfCounts(20000, 4), 0},
        {"bigB.QVF", qvfCounts(5, 65540), 0}, // B does not fit 16 bits
        {"masks.DNF", dnfMasks({0x0FFF, 0x0001, 0, 0, 0xF000}), 13},
        {"levels.DNF", dnfMasks({0xF000, 0xF000, 0, 0, 0}), 0},
        {"zp.ZP", zpFields({" 1", " 2", "10", "  "}, '0'), 3},
        {"zpMinMax.txt", zpFields({" 1", " 2", "10", "  "}, '1'), 6},
        {"zpFirstAB.dat", zpFields({"AB", " 2"}, '1'), 0},
        {"y48.Y7F", y7fBytes(48), 12},
        {"y48.P8F", y7fBytes(48), 12},
        {"y54.Y7F", y7fBytes(54), 13}, // whole channels only
        {"yBig.Y7F", y7fBytes(4 * 32768), 0},
        {"w7.WZM", wzmCount(7.0f), 7},
        {"w75.WZM", wzmCount(7.5f), 8},
        {"w65.WZM", wzmCount(6.5f), 6},
        {"wBig.WZM", wzmCount(40000.0f), 0},
        {"wNeg.WZM", wzmCount(-3.0f), 0},
        // Short files: the counting rules keep what they counted before the end of the file.
        {"short.QVF", qvfCounts(12, 4).left(15), 0},
        {"short.DNF", dnfMasks({0x0FFF, 0x0001, 0, 0, 0}).left(39), 12},
        {"short.ZP", zpFields({" 1", " 2", " 3"}, '1').left(61), 2},
        {"short.Y7F", y7fBytes(48).left(19), 0},
        {"short.WZM", wzmCount(7.0f).left(3), 0},
        {"empty.QVF", "", 0},
        {"empty.ZP", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetChannelCount(dir.write(c.name, c.bytes)), c.count);
    }
}

TEST(GetChannelCount, ArchivesAndMissingFilesHaveNoChannels)
{
    fixtures::RecorderFolder dir;
    EXPECT_EQ(GetChannelCount(dir.write("a.QVB", typical::qvf().build())), 0);
    EXPECT_EQ(GetChannelCount(dir.write("a.qvb", typical::qvf().build())), 0);
    EXPECT_EQ(GetChannelCount(dir.path("gone.QVF")), 0);
    EXPECT_EQ(GetChannelCount(dir.path("gone.ZP")), 0);
    // Asking for the count must not create the missing file.
    EXPECT_FALSE(QFileInfo::exists(dir.path("gone.QVF")));
    EXPECT_FALSE(QFileInfo::exists(dir.path("gone.ZP")));
}
