// The zip layer: a folder zipped and read back, what extraction refuses or leaves out, and that
// nothing is written outside the target folder.
#include "platform/zip/Zip.h"

#include "fixtures/ZipFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstring>
#include <optional>
#include <vector>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive with members named exactly as given, made with libzip itself (names the layer
// would never write).
void writeRawZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& members)
{
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : members) {
        zip_source_t* src = zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        ASSERT_GE(zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDir dir(root);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir())
            files << filesUnder(info.filePath());
        else
            files << info.filePath();
    }
    return files;
}

// A standard reader (Python's zipfile, where python3 is there) finds every member of the archive
// whole.
void expectAStandardReaderTakesIt(const QString& path)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return;
    QProcess p;
    p.start(python, {"-c", "import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).testzip())", path});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("None"));
}

class ZipLayer : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString source() const { return root.path() + QStringLiteral("/src"); }
    QString out() const { return root.path() + QStringLiteral("/out"); }
    QString archive() const { return root.path() + QStringLiteral("/a b.qvb"); }
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(source()));
        ASSERT_TRUE(QDir().mkpath(out()));
    }
};

TEST_F(ZipLayer, FolderRoundTripAndStandardListing)
{
    writeBytes(source() + QStringLiteral("/one.sys"), QByteArray(5000, 'x'));
    writeBytes(source() + QStringLiteral("/two.ss2"), QByteArray("abc"));
    writeBytes(archive(), "old content");
    std::vector<double> heard;
    ASSERT_TRUE(platform::zip::zipFolder(source(), archive(), [&](double done) { heard.push_back(done); }));
    // The progress heard rises to the whole.
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_DOUBLE_EQ(heard.back(), 1.0);
    EXPECT_EQ(platform::zip::memberNames(archive()), (QStringList{"one.sys", "two.ss2"}));
    // No temporary file is left beside the archive.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a b.qvb"});

    // A standard reader lists the members.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!python.isEmpty()) {
        QProcess p;
        p.start(python, {"-m", "zipfile", "-l", archive()});
        ASSERT_TRUE(p.waitForFinished());
        const QString listing = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_TRUE(listing.contains(u"one.sys") && listing.contains(u"two.ss2")) << listing.toStdString();
    }

    const auto r = platform::zip::extractMembers(archive(), {"one.sys", "two.ss2"}, out(), 1 << 20);
    EXPECT_EQ(r.status, platform::zip::ExtractStatus::Ok);
    EXPECT_EQ(readBytes(out() + QStringLiteral("/one.sys")), QByteArray(5000, 'x'));
    EXPECT_EQ(readBytes(out() + QStringLiteral("/two.ss2")), QByteArray("abc"));
}

TEST_F(ZipLayer, LargeMembersDeflatedInRunsReadBackWhole)
{
    // Members of several runs (one of text that repeats across the runs' borders, one of
    // unordered bytes), one run exactly, and an empty one: each reads back whole, checked by its
    // CRC, through our own reader and a standard one, and the repeats still compress.
    QByteArray text;
    for (int i = 0; text.size() < 9 * 1024 * 1024 + 77; ++i)
        text += "row " + QByteArray::number(i % 4099) + ", value " + QByteArray::number((i * 37) % 1000) + "\r\n";
    QByteArray noise(3 * 1024 * 1024 + 5, Qt::Uninitialized);
    uint32_t x = 12345;
    for (char& c : noise)
        c = char((x = x * 1664525u + 1013904223u) >> 24);
    const std::vector<std::pair<QString, QByteArray>> members = {
        {QStringLiteral("text.ss2"), text}, {QStringLiteral("noise.bin"), noise},
        {QStringLiteral("run.bin"), QByteArray(1 << 20, 'r')}, {QStringLiteral("empty.sys"), QByteArray()}};
    QStringList names;
    for (const auto& [name, bytes] : members) {
        writeBytes(source() + u'/' + name, bytes);
        names << name;
    }
    ASSERT_TRUE(platform::zip::zipFolder(source(), archive()));
    EXPECT_LT(QFileInfo(archive()).size(), text.size() / 4 + noise.size() + 64 * 1024);
    const auto r = platform::zip::extractMembers(archive(), names, out(), int64_t(1) << 30);
    ASSERT_EQ(r.status, platform::zip::ExtractStatus::Ok);
    for (const auto& [name, bytes] : members)
        EXPECT_TRUE(readBytes(out() + u'/' + name) == bytes) << name.toStdString();

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!python.isEmpty()) {
        QProcess p;
        p.start(python, {"-c", "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); print(z.testzip(), "
                               "sorted((i.filename, i.file_size) for i in z.infolist()))",
                         archive()});
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                  QStringLiteral("None [('empty.sys', 0), ('noise.bin', %1), ('run.bin', 1048576), ('text.ss2', %2)]")
                      .arg(noise.size())
                      .arg(text.size()));
    }
}

TEST_F(ZipLayer, FailedZipKeepsTheOldArchive)
{
    writeBytes(archive(), "old content");
    // An empty folder makes no archive; a missing folder neither.
    EXPECT_FALSE(platform::zip::zipFolder(source(), archive()));
    EXPECT_FALSE(platform::zip::zipFolder(root.path() + QStringLiteral("/missing"), archive()));
    EXPECT_EQ(readBytes(archive()), QByteArray("old content"));
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a b.qvb"});
}

TEST_F(ZipLayer, OnlyWantedPlainNamesAreWritten)
{
    writeRawZip(archive(), {{"good.sys", "1"},
                            {"other.txt", "2"},
                            {"../escape.sys", "3"},
                            {"sub/good.sys", "4"},
                            {"/abs.sys", "5"},
                            {"..", "6"}});
    const auto r = platform::zip::extractMembers(archive(), {"good.sys", "escape.sys", "abs.sys", ".."}, out(), 1 << 20);
    EXPECT_EQ(r.status, platform::zip::ExtractStatus::Ok);
    EXPECT_EQ(r.written, QStringList{"good.sys"});
    EXPECT_EQ(r.ignored.size(), 5);
    EXPECT_EQ(filesUnder(root.path()).size(), 2); // the archive and out/good.sys
    EXPECT_EQ(readBytes(out() + QStringLiteral("/good.sys")), QByteArray("1"));
}

TEST_F(ZipLayer, DamagedOrOversizedArchivesLeaveNothing)
{
    writeRawZip(archive(), {{"a.sys", QByteArray(4000, 'a')}, {"b.sys", QByteArray(4000, 'b')}});
    const QByteArray whole = readBytes(archive());

    struct Case {
        const char* name;
        QByteArray bytes;
        int64_t cap;
        platform::zip::ExtractStatus expected;
    };
    const Case cases[] = {
        {"truncated", whole.left(whole.size() / 2), 1 << 20, platform::zip::ExtractStatus::NotZip},
        {"not a zip", QByteArray("PK\x03\x04 nothing else"), 1 << 20, platform::zip::ExtractStatus::NotZip},
        {"empty file", QByteArray(), 1 << 20, platform::zip::ExtractStatus::NotZip},
        {"over the cap", whole, 6000, platform::zip::ExtractStatus::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root.path() + QStringLiteral("/case.zip");
        writeBytes(path, c.bytes);
        const auto r = platform::zip::extractMembers(path, {"a.sys", "b.sys"}, out(), c.cap);
        EXPECT_EQ(r.status, c.expected);
        EXPECT_TRUE(QDir(out()).isEmpty());
    }
    EXPECT_EQ(platform::zip::extractMembers(root.path() + QStringLiteral("/missing.zip"), {"a.sys"}, out(), 100).status,
              platform::zip::ExtractStatus::NotZip);
}

// Small members are unpacked in turn through the handle open already, large ones side by side:
// whichever way, a sound archive gives the same files and a damaged one leaves nothing.
TEST_F(ZipLayer, MembersUnpackedInTurnOrSideBySideGiveTheSame)
{
    writeRawZip(archive(), {{"a.sys", QByteArray(4000, 'a')}, {"b.sys", QByteArray(3000, 'b')}, {"c.sys", "c"}});
    const QByteArray sound = readBytes(archive());
    QByteArray damaged = sound;
    damaged[40] = char(damaged[40] ^ 0x55); // in the stored data of the first member
    const QList<platform::zip::MemberLimit> limits = {{"a.sys", 5000, 0, {}}, {"b.sys", 5000, 0, {}}, {"c.sys", 5000, 0, {}}};
    for (const int64_t parallelFrom : {platform::zip::kParallelUnpackBytes, int64_t(0)}) {
        SCOPED_TRACE(parallelFrom);
        writeBytes(archive(), sound);
        auto r = platform::zip::extractLimitedMembers(archive(), limits, out(), 1 << 20, parallelFrom);
        EXPECT_EQ(r.status, platform::zip::ExtractStatus::Ok);
        EXPECT_EQ(r.written, (QStringList{"a.sys", "b.sys", "c.sys"}));
        EXPECT_EQ(readBytes(out() + QStringLiteral("/a.sys")), QByteArray(4000, 'a'));
        EXPECT_EQ(readBytes(out() + QStringLiteral("/b.sys")), QByteArray(3000, 'b'));
        EXPECT_EQ(readBytes(out() + QStringLiteral("/c.sys")), QByteArray("c"));
        QDir(out()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out()));
        writeBytes(archive(), damaged);
        r = platform::zip::extractLimitedMembers(archive(), limits, out(), 1 << 20, parallelFrom);
        EXPECT_EQ(r.status, platform::zip::ExtractStatus::NotZip);
        EXPECT_TRUE(r.written.isEmpty());
        EXPECT_TRUE(QDir(out()).isEmpty());
    }
}

TEST_F(ZipLayer, CorruptedMemberDataIsRefused)
{
    writeRawZip(archive(), {{"a.sys", QByteArray(4000, 'a')}});
    QByteArray bytes = readBytes(archive());
    // Flip a byte of the stored data (after the 30-byte local header and the 5-byte name).
    bytes[40] = char(bytes[40] ^ 0x55);
    writeBytes(archive(), bytes);
    const auto r = platform::zip::extractMembers(archive(), {"a.sys"}, out(), 1 << 20);
    EXPECT_NE(r.status, platform::zip::ExtractStatus::Ok);
    EXPECT_TRUE(QDir(out()).isEmpty());
}

} // namespace

// Each member's own limit is checked against the sizes the archive states before anything is
// written: over its cap, or larger than its head tells, it is refused and nothing is taken out.
TEST_F(ZipLayer, MembersOverTheirOwnLimitsAreRefusedBeforeAnythingIsWritten)
{
    // A head of four bytes telling the member's whole size.
    const auto sized = [](qint32 size) {
        QByteArray bytes(4, '\0');
        std::memcpy(bytes.data(), &size, 4);
        return bytes + QByteArray(size - 4, 'z');
    };
    const auto sizeFromHead = [](const QByteArray& head, int64_t) -> std::optional<int64_t> {
        qint32 size = 0;
        std::memcpy(&size, head.constData(), 4);
        return size >= 4 ? std::optional<int64_t>(size) : std::nullopt;
    };
    const QList<platform::zip::MemberLimit> limits = {{"a.sys", 100, 0, {}}, {"t.ss2", 1 << 30, 4, sizeFromHead}};
    struct Case {
        const char* name;
        QByteArray a;
        QByteArray t;
        platform::zip::ExtractStatus status;
    };
    const Case cases[] = {
        {"within the limits", QByteArray(100, 'a'), sized(5000), platform::zip::ExtractStatus::Ok},
        {"a record over its size", QByteArray(101, 'a'), sized(5000), platform::zip::ExtractStatus::Damaged},
        {"a table unpacking beyond its head", "a", sized(16) + QByteArray(8 << 20, '\0'),
         platform::zip::ExtractStatus::Damaged},
        {"a table shorter than its head", "a", sized(5000).left(4000), platform::zip::ExtractStatus::NotZip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(source()).removeRecursively();
        QDir(out()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(source()));
        ASSERT_TRUE(QDir().mkpath(out()));
        writeBytes(source() + QStringLiteral("/a.sys"), c.a);
        writeBytes(source() + QStringLiteral("/t.ss2"), c.t);
        ASSERT_TRUE(platform::zip::zipFolder(source(), archive()));
        const auto r = platform::zip::extractLimitedMembers(archive(), limits, out(), int64_t(4) << 30);
        EXPECT_EQ(r.status, c.status);
        if (c.status == platform::zip::ExtractStatus::Ok)
            continue;
        EXPECT_TRUE(r.written.isEmpty());
        EXPECT_TRUE(filesUnder(out()).isEmpty());
    }
}

// A member that unpacks to far more than the archive states for it (64 MiB of zeros stated as a
// few bytes, within its limit) is damaged: its unpacking stops at the first piece past what it
// states, in turn or side by side, and nothing is left in the folder.
TEST_F(ZipLayer, MemberUnpackingToMoreThanItStatesStopsAtOnce)
{
    const QMap<QString, QByteArray> small = {{QStringLiteral("a.sys"), QByteArray(5000, 'a')}};
    fixtures::DeflatedMember zeros = fixtures::deflatedZeros(int64_t(64) << 20);
    zeros.size = 100;
    ASSERT_TRUE(fixtures::writeArchiveWithMember(archive(), small, QStringLiteral("z.sys"), zeros));
    ASSERT_LT(QFileInfo(archive()).size(), 1 << 20);
    const QList<platform::zip::MemberLimit> limits = {{"a.sys", 5000, 0, {}}, {"z.sys", 1000, 0, {}}};
    for (const int64_t parallelFrom : {platform::zip::kParallelUnpackBytes, int64_t(0)}) {
        SCOPED_TRACE(parallelFrom);
        const auto r = platform::zip::extractLimitedMembers(archive(), limits, out(), int64_t(4) << 30, parallelFrom);
        EXPECT_EQ(r.status, platform::zip::ExtractStatus::Damaged);
        EXPECT_LE(r.unpacked, 5000 + 4096);
        EXPECT_TRUE(r.written.isEmpty());
        EXPECT_TRUE(filesUnder(out()).isEmpty());
    }
}

// A member whose archive states more than its stored bytes can unpack to (deflated zeros stated
// as 1,100 times their deflated size, more than deflate unpacks to), within its limit, is
// damaged before anything is unpacked; one the caller can do without is left out; read in place
// it is not opened. Deflated zeros stated as what they unpack to (about a thousand times) are
// taken whole.
TEST_F(ZipLayer, MemberStatingMoreThanItsStoredBytesUnpackToIsDamaged)
{
    const QMap<QString, QByteArray> small = {{QStringLiteral("a.sys"), QByteArray(5000, 'a')}};
    const fixtures::DeflatedMember zeros = fixtures::deflatedZeros(int64_t(4) << 20);
    fixtures::DeflatedMember over = zeros;
    over.size = uint64_t(zeros.deflated.size()) * 1100;
    {
        ASSERT_TRUE(fixtures::writeArchiveWithMember(archive(), small, QStringLiteral("z.sys"), over));
        const QList<platform::zip::MemberLimit> limits = {{"a.sys", 5000, 0, {}}, {"z.sys", int64_t(1) << 30, 0, {}}};
        const int64_t unpacked = platform::zip::unpackedBytes();
        const auto r = platform::zip::extractLimitedMembers(archive(), limits, out(), int64_t(4) << 30);
        EXPECT_EQ(r.status, platform::zip::ExtractStatus::Damaged);
        EXPECT_EQ(platform::zip::unpackedBytes(), unpacked);
        EXPECT_TRUE(filesUnder(out()).isEmpty());
        const QList<platform::zip::MemberLimit> resettable = {{"a.sys", 5000, 0, {}},
                                                              {"z.sys", int64_t(1) << 30, 0, {}, false, true}};
        const auto left = platform::zip::extractLimitedMembers(archive(), resettable, out(), int64_t(4) << 30);
        EXPECT_EQ(left.status, platform::zip::ExtractStatus::Ok);
        EXPECT_EQ(left.reset, QStringList{QStringLiteral("z.sys")});
        EXPECT_EQ(left.written, QStringList{QStringLiteral("a.sys")});
        QFile::remove(out() + QStringLiteral("/a.sys"));
        platform::zip::MemberReader reader(archive(), QStringLiteral("z.sys"));
        EXPECT_FALSE(reader.open(QIODevice::ReadOnly));
        EXPECT_TRUE(reader.overstated());
        EXPECT_FALSE(reader.tooLarge());
    }
    ASSERT_TRUE(fixtures::writeArchiveWithMember(archive(), small, QStringLiteral("z.sys"), zeros));
    const QList<platform::zip::MemberLimit> limits = {{"a.sys", 5000, 0, {}}, {"z.sys", int64_t(1) << 30, 0, {}}};
    const auto r = platform::zip::extractLimitedMembers(archive(), limits, out(), int64_t(4) << 30);
    EXPECT_EQ(r.status, platform::zip::ExtractStatus::Ok);
    EXPECT_EQ(QFileInfo(out() + QStringLiteral("/z.sys")).size(), int64_t(4) << 20);
}

// Members made in memory go to the archive as they are written, in small and odd-sized pieces
// across the runs' borders: they read back whole, in the order of their names, and a name added
// twice keeps its last bytes.
TEST_F(ZipLayer, WriterTakesMembersAsTheyAreMade)
{
    QByteArray large;
    for (int i = 0; large.size() < 6 * 1024 * 1024 + 13; ++i)
        large += "cell " + QByteArray::number((i * 7919) % 100003) + ';';
    writeBytes(archive(), "old content");
    std::vector<double> heard;
    {
        platform::zip::ArchiveWriter writer(archive());
        const platform::zip::MemberSink sink = writer.sink();
        ASSERT_TRUE(sink(QStringLiteral("b.ss2"), [](QIODevice& out) { return out.write("first") == 5; }));
        ASSERT_TRUE(writer.add(QStringLiteral("large.ss2"), [&](QIODevice& out) {
            for (qsizetype at = 0; at < large.size(); at += 77777)
                if (out.write(large.mid(at, 77777)) < 0)
                    return false;
            return true;
        }));
        ASSERT_TRUE(writer.add(QStringLiteral("A.sys"), [](QIODevice&) { return true; }));
        ASSERT_TRUE(sink(QStringLiteral("b.ss2"), [](QIODevice& out) { return out.write("second") == 6; }));
        ASSERT_TRUE(writer.finish([&](double done) { heard.push_back(done); }));
    }
    EXPECT_EQ(platform::zip::memberNames(archive()), (QStringList{"A.sys", "b.ss2", "large.ss2"}));
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end()));
    EXPECT_DOUBLE_EQ(heard.back(), 1.0);
    const auto r = platform::zip::extractMembers(archive(), {"A.sys", "b.ss2", "large.ss2"}, out(), int64_t(1) << 30);
    ASSERT_EQ(r.status, platform::zip::ExtractStatus::Ok);
    EXPECT_EQ(readBytes(out() + QStringLiteral("/A.sys")), QByteArray());
    EXPECT_EQ(readBytes(out() + QStringLiteral("/b.ss2")), QByteArray("second"));
    EXPECT_TRUE(readBytes(out() + QStringLiteral("/large.ss2")) == large);
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a b.qvb"});
}

// An archive kept on disk while it is made, in its own folder or in another work folder, with
// members in folders: it reads back whole through our reader and a standard one, and nothing is
// left in either folder; a cancelled one keeps the old archive and leaves nothing either.
TEST_F(ZipLayer, WriterOnDiskMakesTheArchiveInItsWorkFolder)
{
    QByteArray large;
    for (int i = 0; large.size() < 9 * 1024 * 1024 + 7; ++i)
        large += "<c r=\"A" + QByteArray::number(i) + "\"><v>" + QByteArray::number((i * 7919) % 100003) + "</v></c>";
    const QString work = root.path() + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QStringList names = {QStringLiteral("[Content_Types].xml"), QStringLiteral("xl/worksheets/sheet1.xml"),
                               QStringLiteral("docProps/app.xml")};
    const auto write = [&](const QString& folder, const std::function<bool()>& cancelled) {
        platform::zip::ArchiveWriter writer(archive(), folder);
        for (const QString& name : names) {
            const QByteArray bytes = name == names[1] ? large : name.toUtf8();
            EXPECT_TRUE(writer.add(name, [&](QIODevice& to) {
                for (qsizetype at = 0; at < bytes.size(); at += 100000)
                    if (to.write(bytes.mid(at, 100000)) < 0)
                        return false;
                return true;
            }));
        }
        return writer.finish({}, cancelled);
    };
    for (const QString& folder : {work, root.path()}) {
        SCOPED_TRACE(folder.toStdString());
        writeBytes(archive(), "old content");
        EXPECT_FALSE(write(folder, [] { return true; }));
        EXPECT_EQ(readBytes(archive()), QByteArray("old content"));
        EXPECT_TRUE(QDir(work).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a b.qvb"});

        ASSERT_TRUE(write(folder, {}));
        EXPECT_TRUE(QDir(work).entryList(QDir::Files | QDir::Hidden).isEmpty());
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a b.qvb"});
        EXPECT_EQ(platform::zip::memberNames(archive()), (QStringList{names[0], names[2], names[1]}));
        for (const QString& name : names) {
            platform::zip::MemberReader member(archive(), name);
            ASSERT_TRUE(member.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_TRUE(member.readAll() == (name == names[1] ? large : name.toUtf8())) << name.toStdString();
            EXPECT_TRUE(member.complete()) << name.toStdString();
        }
        expectAStandardReaderTakesIt(archive());
    }
}

// A member packed as numbers is deflated looking for runs of one byte alone: it reads back whole
// through our reader and a standard one, is still deflated, and a text that repeats, which the
// general packing takes to a fraction, stays several times larger in it; the members of other
// names keep the general packing.
TEST_F(ZipLayer, AMemberPackedAsNumbersKeepsOnlyRunsAndReadsBackWhole)
{
    QByteArray text;
    for (int i = 0; text.size() < 5 * 1024 * 1024 + 99; ++i)
        text += "row " + QByteArray::number(i % 100) + ", value " + QByteArray::number((i * 37) % 100) + "\r\n";
    const QStringList names = {QStringLiteral("general.ss2"), QStringLiteral("numbers.sys"), QStringLiteral("small.sys")};
    {
        platform::zip::ArchiveWriter writer(archive());
        writer.setPacking(names[1], platform::zip::Packing::Numbers);
        writer.setPacking(names[2], platform::zip::Packing::Numbers);
        for (const QString& name : names) {
            const QByteArray bytes = name == names[2] ? text.left(50000) : text;
            ASSERT_TRUE(writer.add(name, [&](QIODevice& out) { return out.write(bytes) == bytes.size(); }));
        }
        ASSERT_TRUE(writer.finish());
    }
    const auto compressed = [this](const QString& name) {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(archive()).constData(), ZIP_RDONLY, &error);
        zip_stat_t st;
        zip_stat_init(&st);
        const bool found = z && zip_stat(z, name.toUtf8().constData(), 0, &st) == 0;
        if (z)
            zip_discard(z);
        return found && st.comp_method == ZIP_CM_DEFLATE ? qint64(st.comp_size) : qint64(-1);
    };
    const qint64 general = compressed(names[0]);
    const qint64 numbers = compressed(names[1]);
    ASSERT_GT(general, 0);
    EXPECT_GT(numbers, 4 * general);
    EXPECT_LT(numbers, text.size() * 7 / 10);
    EXPECT_LT(compressed(names[2]), 50000 * 7 / 10);
    const auto r = platform::zip::extractMembers(archive(), names, out(), int64_t(1) << 30);
    ASSERT_EQ(r.status, platform::zip::ExtractStatus::Ok);
    EXPECT_TRUE(readBytes(out() + u'/' + names[0]) == text);
    EXPECT_TRUE(readBytes(out() + u'/' + names[1]) == text);
    EXPECT_TRUE(readBytes(out() + u'/' + names[2]) == text.left(50000));

    expectAStandardReaderTakesIt(archive());
}

// A member that cannot be made after others are being compressed (its fill fails midway, or its
// name is not plain), a writer given up before finish, a cancel at the first question and a
// writer with no member: none writes anything, the old archive stays and nothing is left beside it.
TEST_F(ZipLayer, WriterThatFailsOrStopsKeepsTheOldArchive)
{
    const QByteArray bytes(5 * 1024 * 1024, 'x');
    const auto bigFill = [&](QIODevice& out) { return out.write(bytes) == bytes.size(); };
    struct Case {
        const char* name;
        std::function<bool(platform::zip::ArchiveWriter&)> run;
    };
    const std::vector<Case> cases = {
        {"a fill that fails after three runs",
         [&](platform::zip::ArchiveWriter& w) {
             EXPECT_TRUE(w.add(QStringLiteral("big.ss2"), bigFill));
             EXPECT_FALSE(w.add(QStringLiteral("cut.ss2"), [&](QIODevice& out) {
                 return out.write(bytes.left(3 * 1024 * 1024 + 5)) > 0 && false;
             }));
             // Nothing more is taken once a member failed.
             EXPECT_FALSE(w.add(QStringLiteral("after.sys"), [](QIODevice&) { return true; }));
             return w.finish();
         }},
        {"a name with a part that is no plain name",
         [&](platform::zip::ArchiveWriter& w) {
             EXPECT_TRUE(w.add(QStringLiteral("big.ss2"), bigFill));
             EXPECT_FALSE(w.add(QStringLiteral("../up.sys"), [](QIODevice&) { return true; }));
             return w.finish();
         }},
        {"given up before finish",
         [&](platform::zip::ArchiveWriter& w) {
             EXPECT_TRUE(w.add(QStringLiteral("big.ss2"), bigFill));
             return false;
         }},
        {"cancelled at the first question",
         [&](platform::zip::ArchiveWriter& w) {
             EXPECT_TRUE(w.add(QStringLiteral("big.ss2"), bigFill));
             int asked = 0;
             const bool written = w.finish({}, [&] { return ++asked > 0; });
             EXPECT_EQ(asked, 1);
             return written;
         }},
        {"no member", [](platform::zip::ArchiveWriter& w) { return w.finish(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(archive(), "old content");
        {
            platform::zip::ArchiveWriter writer(archive());
            EXPECT_FALSE(c.run(writer));
        }
        EXPECT_EQ(readBytes(archive()), QByteArray("old content"));
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a b.qvb"});
    }
}

// A member read in place: forward, back to its start and past a part, whole and checked by its
// CRC; a member that is missing does not open, and one that holds other bytes than its CRC tells
// is not complete.
TEST_F(ZipLayer, MemberReadInPlace)
{
    QByteArray bytes;
    for (int i = 0; bytes.size() < 3 * 1024 * 1024; ++i)
        bytes += QByteArray::number(i * 31 % 9973) + ',';
    writeBytes(source() + QStringLiteral("/t.ss2"), bytes);
    ASSERT_TRUE(platform::zip::zipFolder(source(), archive()));

    platform::zip::MemberReader missing(archive(), QStringLiteral("other.ss2"));
    EXPECT_FALSE(missing.open(QIODevice::ReadOnly));

    platform::zip::MemberReader member(archive(), QStringLiteral("t.ss2"));
    ASSERT_TRUE(member.open(QIODevice::ReadOnly));
    EXPECT_EQ(member.size(), bytes.size());
    EXPECT_EQ(member.read(100), bytes.left(100));
    ASSERT_TRUE(member.seek(2 * 1024 * 1024));
    EXPECT_EQ(member.read(10), bytes.mid(2 * 1024 * 1024, 10));
    EXPECT_EQ(member.rereads(), 0);
    ASSERT_TRUE(member.seek(7));
    EXPECT_TRUE(member.readAll() == bytes.mid(7));
    EXPECT_EQ(member.rereads(), 1);
    EXPECT_TRUE(member.complete());

    // A member that states more than the reader's limit is not opened, and says why.
    for (const qint64 limit : {bytes.size() - 1, bytes.size()}) {
        platform::zip::MemberReader limited(archive(), QStringLiteral("t.ss2"), limit);
        EXPECT_EQ(limited.open(QIODevice::ReadOnly), limit == bytes.size()) << limit;
        EXPECT_EQ(limited.tooLarge(), limit < bytes.size()) << limit;
    }
    EXPECT_FALSE(missing.tooLarge());

    // The member stored as it stands with one byte changed in the archive.
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(archive()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    const zip_int64_t index =
        zip_file_add(z, "t.ss2", zip_source_buffer(z, bytes.constData(), zip_uint64_t(bytes.size()), 0), 0);
    ASSERT_GE(index, 0);
    ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    QByteArray stored = readBytes(archive());
    const qsizetype at = stored.indexOf(bytes.left(4096));
    ASSERT_GE(at, 0);
    stored[at + 5000] = char(stored[at + 5000] ^ 0x10);
    writeBytes(archive(), stored);
    platform::zip::MemberReader changed(archive(), QStringLiteral("t.ss2"));
    ASSERT_TRUE(changed.open(QIODevice::ReadOnly));
    EXPECT_EQ(changed.readAll().size(), bytes.size());
    EXPECT_FALSE(changed.complete());
}
