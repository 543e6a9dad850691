#include "workspace/OpenFileSet.h"
#include "fixtures/SlotFixtures.h"
#include "fixtures/FileFixtures.h"
#include "fixtures/ProcessCounters.h"
#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "fixtures/StuckDrive.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cerrno>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/file.h>

using fixtures::RecorderFolder;

namespace {

// Small recorder files to build command lines from.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gConst = std::make_unique<clsConst>();
        gCommon = std::make_unique<clsCommon>();
        savedRoot = gPath[4];
        gPath[4] = files.path(QString()) + u'/'; // the hand-off files stay inside the test's folder
    }
    void TearDown() override
    {
        gPath[4] = savedRoot;
        gCommon.reset();
        gConst.reset();
    }
    QString qvf(const QString& name, uint32_t start, uint32_t intervalTenths = 10)
    {
        return fixtures::writeSmallQvf(files, name, start, intervalTenths);
    }
    QString dnf(const QString& name, uint32_t start, uint32_t intervalMs = 1000)
    {
        return fixtures::writeSmallDnf(files, name, start, intervalMs);
    }
    QString zp(const QString& name, const char* startDigits)
    {
        fixtures::ZpFile f;
        f.startDigits = startDigits;
        return files.write(name, f.build());
    }
    QString p8f(const QString& name)
    {
        fixtures::YqFile f;
        f.code = "RT4 ";
        return files.write(name, f.build());
    }
    static QStringList list(const FileSet& set)
    {
        QStringList names;
        for (const FileSetEntry& file : set.files)
            names << file.path;
        return names;
    }
    // The set's interval; -1 for a set of no files.
    static int interval(const FileSet& set) { return set.files.isEmpty() ? -1 : set.files.first().interval; }

    RecorderFolder files;
    QString savedRoot;
};

QString q(const QString& path) { return u'"' + path + u'"'; }

} // namespace

TEST_F(CommandLineTest, KeepsOneKindWithOneInterval)
{
    const QString a = qvf(QStringLiteral("run a.qvf"), 100);
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QString c = qvf(QStringLiteral("c.QVF"), 300, 5);
    const QString d = qvf(QStringLiteral("d.qvf"), 400);
    const QString same = qvf(QStringLiteral("same.qvf"), 100);
    const QString dn1 = dnf(QStringLiteral("x.dnf"), 100);
    const QString dn2 = dnf(QStringLiteral("y.dnf"), 100);
    const QString z1 = zp(QStringLiteral("z1.z00"), "20140305102030");
    const QString z2 = zp(QStringLiteral("z2.z00"), "20140305102030");
    const QString bad = files.write(QStringLiteral("bad.qvf"), "XXXX");
    const QString archive = files.write(QStringLiteral("saved.qvb"), "PK");

    struct Case {
        const char* name;
        QStringList arguments;
        QStringList expected;
        int type;
        int interval;
    };
    const Case cases[] = {
        {"one path with blanks", {a}, {a}, 0, 1000},
        {"a path split at its blanks names no file", a.split(u' '), {}, -1, -1},
        {"QVF, DNF, QVF keeps the QVF files", {b, dn1, d}, {b, d}, 0, 1000},
        {"a DNF first keeps the DNF only", {dn1, b}, {dn1}, 2, 1000},
        {"intervals 1000, 500, 1000 keep the first and third", {b, c, d}, {b, d}, 0, 1000},
        {"two QVF files with one start are both kept", {a, same}, {a, same}, 0, 1000},
        {"two DNF files with one start keep the first", {dn1, dn2}, {dn1}, 2, 1000},
        {"two ZP files with one start keep the first", {z1, z2}, {z1}, 3, 1000},
        {"an archive among data files replaces them", {b, archive, d}, {archive}, 1, 0},
        {"a file that fails its header is dropped", {bad, b}, {b}, 0, 1000},
        {"an empty argument names no file", {b, QString(), d}, {b, d}, 0, 1000},
        {"quotes are part of the name", {q(b)}, {}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileSet set = ParseCommandLine(c.arguments).set;
        EXPECT_EQ(list(set), c.expected);
        EXPECT_EQ(TypeCode(set.type), c.type);
        EXPECT_EQ(interval(set), c.interval);
    }
}

TEST_F(CommandLineTest, JxModeTakesOnlyArchivesAndP8F)
{
    gCommon->setOperationMode(34);
    const QString p = p8f(QStringLiteral("jx.p8f"));
    const QString v = qvf(QStringLiteral("v.qvf"), 100);
    const FileSet set = ParseCommandLine(QStringList{v, p}).set;
    EXPECT_EQ(list(set), QStringList{p});
    EXPECT_EQ(set.type, DataFileType::Y7F);
}

TEST_F(CommandLineTest, HandOffFileRoundTrips)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QString d = qvf(QStringLiteral("d.qvf"), 400);
    ASSERT_TRUE(WriteDClick(ParseCommandLine(QStringList{b, d}).set));
    QFile f(DClickPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QStringLiteral("FILECOUNT=2\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=%1\r\nSTART=200\r\n"
                                          "STARTMSEC=0\r\nNAME=%2\r\nSTART=400\r\nSTARTMSEC=0\r\n")
                              .arg(b, d)
                              .toUtf8());
    f.close();
    const std::optional<FileSet> read = ReadDClick();
    ASSERT_TRUE(read);
    EXPECT_EQ(list(*read), (QStringList{b, d}));
    EXPECT_EQ(read->files[1].start, 400);
    EXPECT_EQ(interval(*read), 1000);
    EXPECT_EQ(read->type, DataFileType::QVF);

    // An archive has no start lines. While the first hand-off still waits, the next one gets a
    // file of its own, taken after it; neither replaces the other.
    const QString archive = files.write(QStringLiteral("s.qvb"), "PK");
    ASSERT_TRUE(WriteDClick(ParseCommandLine(QStringList{archive}).set));
    const QStringList waiting = PendingHandOffs();
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting.first(), DClickPath());
    const std::optional<FileSet> first = ReadDClick(waiting.first());
    ASSERT_TRUE(first);
    EXPECT_EQ(list(*first), (QStringList{b, d}));
    const std::optional<FileSet> last = ReadDClick(waiting.last());
    ASSERT_TRUE(last);
    EXPECT_EQ(list(*last), QStringList{archive});
    EXPECT_EQ(last->type, DataFileType::QVB);
    EXPECT_EQ(last->files[0].start, 0);
}

// A file whose drive stopped answering after a second start handed it over: the running program
// names it with the cause and takes the others, without waiting on the drive; so does every other
// way a file arrives (they ask UnreadableReason first).
TEST_F(CommandLineTest, AHandedOverFileOnADriveThatStoppedAnsweringIsNamed)
{
    fixtures::StuckDrive drive(fixtures::StuckDrive::AnsweringFirst);
    REQUIRE_STUCK_DRIVE(drive);
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QString onTheDrive = drive.root() + QStringLiteral("/d.qvf");
    ASSERT_TRUE(QFile::copy(qvf(QStringLiteral("d.qvf"), 400), onTheDrive));
    ASSERT_TRUE(WriteDClick(ParseCommandLine(QStringList{b, onTheDrive}).set));
    ASSERT_TRUE(drive.stop()) << drive.reason().toStdString();
    RefusedFiles refused;
    const std::optional<FileSet> read = ReadDClick(DClickPath(), &refused);
    ASSERT_TRUE(read);
    EXPECT_EQ(list(*read), QStringList{b});
    EXPECT_EQ(refused.unreadable, (UnreadableFiles{{onTheDrive, unreadable::kNotAnswering}}));
    EXPECT_EQ(UnreadableReason(onTheDrive), unreadable::kNotAnswering);
    EXPECT_TRUE(drive.stopped()) << "the hand-off waited on the drive";
}

TEST_F(CommandLineTest, IncompleteHandOffOpensNothing)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QString bad = files.write(QStringLiteral("bad.qvf"), "XXXX");
    const QByteArray cases[] = {
        "",
        "FILECOUNT=0\r\n",
        "FILECOUNT=2\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=" + b.toUtf8() + "\r\n",  // half written
        "FILECOUNT=1\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=" + bad.toUtf8() + "\r\n", // header fails
        "FILECOUNT=x\r\n",
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        QFile f(DClickPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        EXPECT_FALSE(ReadDClick());
    }
}

// A hand-off a start is still placing (on a drive without hard links: its name claimed by an empty
// file the start holds, its content renamed over it next) is left for a later look, never read as
// an empty hand-off; one that nobody holds any more is taken, to be named as one that cannot be read.
TEST_F(CommandLineTest, AHandOffBeingPlacedIsLeftUntilItsContentIsThere)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    ASSERT_TRUE(WriteDClick(ParseCommandLine(QStringList{b}).set));
    const QString other = PendingHandOffs().value(0);
    ASSERT_FALSE(other.isEmpty());
    const QString claimed = DClickPath().chopped(4) + QStringLiteral("-claimed.ini");
    QFile claim(claimed);
    ASSERT_TRUE(claim.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(claim.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(PendingHandOffs().join(u'|').toStdString(), other.toStdString());
    claim.close();
    QStringList waiting = PendingHandOffs();
    waiting.sort();
    EXPECT_EQ(waiting.join(u'|').toStdString(), (claimed + u'|' + other).toStdString());
}

// A hand-off file far larger than any second start writes is not one: nothing opens, and it is
// not read whole to find that out.
TEST_F(CommandLineTest, HandOffFarLargerThanAnyStartWritesOpensNothing)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QByteArray head = "FILECOUNT=1\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=" + b.toUtf8() + "\r\n";
    fixtures::writeSparseFile(DClickPath(), head, qint64(100) << 20);
    const fixtures::ProcessIo io = fixtures::processIo();
    EXPECT_FALSE(ReadDClick());
    EXPECT_LT(fixtures::processIo().readBytes - io.readBytes, 1 << 20);

    // The same hand-off at its own size opens.
    QFile::remove(DClickPath());
    fixtures::writeSparseFile(DClickPath(), head, head.size());
    const std::optional<FileSet> set = ReadDClick();
    ASSERT_TRUE(set);
    EXPECT_EQ(list(*set), QStringList{b});
}

// Every name a file can have is handed over exactly: names that read back as they are stay plain
// "NAME=" lines, any other one is escaped, and the file is UTF-8. Hand-off files written before
// read as they always did: a "NAME=" line's text is the name, escapes and all.
TEST_F(CommandLineTest, HandOffKeepsEveryNameExactly)
{
    struct Name {
        const char* name;
        QString file;
        bool plain; // written as a "NAME=" line
    };
    const Name names[] = {
        {"a quote", QStringLiteral("say \"hi\".qvf"), true},
        {"a quote first", QStringLiteral("\"quoted\".qvf"), true},
        {"a line break", QStringLiteral("line\nbreak.qvf"), false},
        {"a carriage return", QStringLiteral("carriage\rreturn.qvf"), false},
        {"a line end", QStringLiteral("both\r\nends.qvf"), false},
        {"a backslash", QStringLiteral("back\\slash.qvf"), true},
        {"a percent escape as text", QStringLiteral("100%25 %41.qvf"), true},
        {"equals signs", QStringLiteral("a=b==c.qvf"), true},
        {"a tab", QStringLiteral("tab\there.qvf"), false},
        {"beyond ASCII", QStringLiteral("Grüße 記録.qvf"), true},
        {"an ideographic blank inside", QStringLiteral("\u3000記録.qvf"), true},
        {"a no-break space inside", QStringLiteral("\u00A0nbsp.qvf"), true},
        {"a line separator", QStringLiteral("line\u2028separator.qvf"), false},
        {"a control character beyond ASCII", QStringLiteral("next\u0085line.qvf"), false},
        {"a key of the file", QStringLiteral("x\r\nFILECOUNT=9\r\nNAME=y.qvf"), false},
    };
    uint32_t start = 100;
    for (const Name& n : names) {
        SCOPED_TRACE(n.name);
        const QString path = qvf(n.file, start += 100);
        for (const QString& waiting : PendingHandOffs())
            QFile::remove(waiting);
        ASSERT_TRUE(WriteDClick(ParseCommandLine(QStringList{path}).set));
        QFile f(DClickPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes); // UTF-8, whatever the names
        EXPECT_EQ(bytes.contains("\r\nNAME=" + path.toUtf8() + "\r\n"), n.plain) << bytes.toStdString();
        const std::optional<FileSet> read = ReadDClick();
        ASSERT_TRUE(read);
        EXPECT_EQ(list(*read), QStringList{path});
        EXPECT_EQ(read->files.value(0).start, start);
    }
    // The bytes of a name with a blank of any kind at its end are escaped too (a ZP series file may
    // have any name).
    for (const auto& [file, escaped] : {std::pair{QStringLiteral(" blanks.z00 "), QByteArray("%20blanks.z00%20")},
                                        std::pair{QStringLiteral("記録.z00\u3000"), QByteArray("%E8%A8%98%E9%8C%B2.z00%E3%80%80")}}) {
        SCOPED_TRACE(escaped.toStdString());
        for (const QString& waiting : PendingHandOffs())
            QFile::remove(waiting);
        const QString zpName = files.write(file, [] {
            fixtures::ZpFile f;
            f.startDigits = "20140305102030";
            return f.build();
        }());
        ASSERT_TRUE(WriteDClick(ParseCommandLine(QStringList{zpName}).set));
        QFile f(DClickPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("\r\nNAME*=" + files.path(QString()).toUtf8() + "/" + escaped + "\r\n"));
        f.close();
        const std::optional<FileSet> read = ReadDClick();
        ASSERT_TRUE(read);
        EXPECT_EQ(list(*read), QStringList{zpName});
        QFile::remove(DClickPath());
    }

    // Files written before: a "NAME=" line is the name as it stands, in UTF-8 or the ANSI code page;
    // "NAME*=" needs whole escapes and no NUL.
    const QString literal = qvf(QStringLiteral("old %41 \\ name=.qvf"), 500);
    const QString umlaut = qvf(QStringLiteral("Grüße.qvf"), 600);
    const QString broken = qvf(QStringLiteral("A\nB.qvf"), 700);
    const QByteArray head = "FILECOUNT=1\r\nFILETYPE=0\r\nINTVAL=1000\r\n";
    const QByteArray tail = "\r\nSTART=500\r\nSTARTMSEC=0\r\n";
    const QByteArray folder = files.path(QString()).toUtf8() + '/';
    struct Old {
        const char* name;
        QByteArray content;
        QStringList expected;
    };
    const Old old[] = {
        {"an escape in a plain line is text", head + "NAME=" + literal.toUtf8() + tail, {literal}},
        {"blanks round a plain line", head + "  NAME = " + literal.toUtf8() + "  " + tail, {literal}},
        {"UTF-8", head + "NAME=" + umlaut.toUtf8() + tail, {umlaut}},
        {"the ANSI code page", head + "NAME=" + folder + "Gr\xFC\xDF" "e.qvf" + tail, {umlaut}},
        {"an escaped name", head + "NAME*=" + folder + "A%0aB.qvf" + tail, {broken}},
        {"a NUL", head + "NAME*=" + folder + "A%00B.qvf" + tail, {}},
        {"half an escape", head + "NAME*=" + folder + "A%0" + tail, {}},
        {"no hex digits", head + "NAME*=" + folder + "A%G0B.qvf" + tail, {}},
        {"an escape at the end", head + "NAME*=" + folder + "A%" + tail, {}},
        {"beyond ASCII in an escaped line", head + "NAME*=" + umlaut.toUtf8() + tail, {}},
    };
    for (const Old& o : old) {
        SCOPED_TRACE(o.name);
        QFile f(DClickPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(o.content);
        f.close();
        const std::optional<FileSet> read = ReadDClick();
        EXPECT_EQ(read ? list(*read) : QStringList(), o.expected);
    }
}

// The writer never writes a hand-off the reader would refuse for its size: a set whose file would
// be larger is refused with the cause (and the start names it), nothing is written; the largest
// set that fits is read as a hand-off.
TEST_F(CommandLineTest, AHandOffLargerThanTheReaderTakesIsNeverWritten)
{
    // Three names of 12 MB each, far beyond any name a file can have.
    const QString name = files.path(QString(12 << 20, u'x'));
    FileSet set;
    set.type = DataFileType::QVF;
    for (int i = 0; i < 3; ++i)
        set.files.push_back({name, i, 0, 1000});
    platform::clearLastWriteFailure();
    EXPECT_FALSE(WriteDClick(set));
    EXPECT_EQ(platform::lastWriteFailure().path, DClickPath());
    EXPECT_EQ(platform::lastWriteFailure().error, EFBIG);
    EXPECT_TRUE(PendingHandOffs().isEmpty());

    set.files.resize(2); // some 24 MB
    ASSERT_TRUE(WriteDClick(set));
    RefusedFiles refused;
    EXPECT_FALSE(ReadDClick(DClickPath(), &refused)); // no file has such a name
    EXPECT_TRUE(refused.unreadHandOffs.isEmpty());
    EXPECT_EQ(refused.unreadable, (UnreadableFiles{{name, unreadable::kTooLong}, {name, unreadable::kTooLong}}));
}

// A Japanese name goes over on a plain "NAME=" line in UTF-8, byte for byte as a start of the
// version before wrote it (a running program of that version takes it), in every session.
TEST_F(CommandLineTest, AJapaneseNameIsHandedOverAsBefore)
{
    const QString path = qvf(QStringLiteral("記録データ 1.qvf"), 200);
    const QByteArray before = "FILECOUNT=1\r\nFILETYPE=0\r\nINTVAL=1000\r\nNAME=" + path.toUtf8() +
                              "\r\nSTART=200\r\nSTARTMSEC=0\r\n";
    const int codePage = platform::currentAnsiCodePage();
    struct Back {
        int codePage;
        ~Back() { platform::setCurrentAnsiCodePage(codePage); }
    } back{codePage};
    for (const int session : {1252, 932}) {
        SCOPED_TRACE(session);
        platform::setCurrentAnsiCodePage(session);
        for (const QString& waiting : PendingHandOffs())
            QFile::remove(waiting);
        ASSERT_TRUE(WriteDClick(ParseCommandLine(QStringList{path}).set));
        QFile f(DClickPath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

// Named pipes are refused before they are opened (opening one waits for a writer): they are
// returned for the message, and the other files still form the set.
TEST_F(CommandLineTest, NamedPipesAreLeftOutWithoutBeingOpened)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    fixtures::NamedPipe data(files.path(QStringLiteral("pipe.qvf")));
    fixtures::NamedPipe archive(files.path(QStringLiteral("pipe.qvb")));
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList refused;
        QStringList expected;
    };
    const Case cases[] = {
        {"a pipe among data files", {data.path(), b}, {data.path()}, {b}},
        {"a pipe named as an archive", {archive.path(), b}, {archive.path()}, {b}},
        {"a pipe alone", {data.path()}, {data.path()}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        const CommandLineFiles named = ParseCommandLine(c.arguments);
        EXPECT_EQ(named.refused.notRegular, c.refused);
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(list(named.set), c.expected);
    }
    EXPECT_FALSE(data.watchdogFired());
    EXPECT_FALSE(archive.watchdogFired());
}

// Every file a command line names that is not opened comes back with the reason, for the message:
// unreadable and missing files with theirs, files the set's rules leave out with the rule's text.
// Blanks side by side name no file.
TEST_F(CommandLineTest, FilesLeftOutComeBackWithTheReason)
{
    const QString b = qvf(QStringLiteral("b.qvf"), 200);
    const QString c = qvf(QStringLiteral("c.qvf"), 300, 5);
    const QString d = qvf(QStringLiteral("d.qvf"), 400);
    const QString dn = dnf(QStringLiteral("x.dnf"), 100);
    const QString bad = files.write(QStringLiteral("bad.qvf"), "XXXX");
    const QString archive = files.write(QStringLiteral("saved.qvb"), "PK");
    const QString gone = files.path(QStringLiteral("gone.qvf"));
    struct Case {
        const char* name;
        QStringList arguments;
        QStringList expected;
        UnreadableFiles unreadable;
        UnreadableFiles leftOut;
    };
    const Case cases[] = {
        {"all files open", {b, d}, {b, d}, {}, {}},
        {"empty arguments", {QString(), b, QString(), d}, {b, d}, {}, {}},
        {"a missing file", {gone, b}, {b}, {{gone, unreadable::kMissing}}, {}},
        {"a damaged file, another kind and another interval", {bad, b, dn, c},
         {b}, {}, {{bad, refusal::kNotOfKind}, {dn, refusal::kOtherKind}, {c, refusal::kOtherInterval}}},
        {"an archive among data files", {b, archive, d}, {archive}, {},
         {{b, refusal::kAlone}, {d, refusal::kAlone}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const CommandLineFiles named = ParseCommandLine(k.arguments);
        EXPECT_EQ(list(named.set), k.expected);
        EXPECT_EQ(named.refused.unreadable, k.unreadable);
        EXPECT_EQ(named.refused.leftOut, k.leftOut);
        EXPECT_TRUE(named.refused.notRegular.isEmpty());
    }
}
