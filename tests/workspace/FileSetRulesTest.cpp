// Which files may join a file set: one row per rule, with the reason it exists.

#include "workspace/FileSetRules.h"
#include "workspace/UnreadableFiles.h"

#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"

#include <gtest/gtest.h>

namespace {

using T = DataFileType;

// Fixture that gives each test a fresh folder of small recorder files. The files differ only in
// what a rule looks at, such as start, interval, header or kind, so a refusal can be traced to one
// cause.
class FileSetRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // a.qvf and b.qvf differ in start (1000 and 2000) but take the same default interval, so
        // b.qvf may join a.qvf.
        fixtures::writeSmallQvf(files, QStringLiteral("a.qvf"), 1000);
        fixtures::writeSmallQvf(files, QStringLiteral("b.qvf"), 2000);
        // Starts at 1000 like a.qvf but under another name, so the row that uses it tests equal
        // starts and not equal paths.
        fixtures::writeSmallQvf(files, QStringLiteral("same.qvf"), 1000);
        fixtures::writeSmallQvf(files, QStringLiteral("c.qvf"), 3000, 5); // another interval
        fixtures::writeSmallDnf(files, QStringLiteral("d.dnf"), 1000);
        fixtures::writeSmallDnf(files, QStringLiteral("e.dnf"), 1000); // the start of d.dnf
        files.write(QStringLiteral("x.qvf"), fixtures::DnfFile{}.build()); // a DN header, QV name
        files.write(QStringLiteral("m1.MSG"), fixtures::ZpMessageFile{}.build());
        files.write(QStringLiteral("m2.MSG"), fixtures::ZpMessageFile{}.build());
        // Built as a plain ZP file, not a message file, so only its name suggests messages.
        files.write(QStringLiteral("bad.MSG"), fixtures::ZpFile{}.build());
        files.write(QStringLiteral("one.csv"), "a,b\n");
        files.write(QStringLiteral("two.csv"), "a,b\n");
        // Two bytes are enough here, because entry() passes a QVB file on by path and doesn't read
        // it.
        files.write(QStringLiteral("one.qvb"), "PK");
        files.write(QStringLiteral("two.qvb"), "PK");
        // P8F files at 3 s: one on the first file's grid, one a second off it.
        for (const auto& [name, stamp] : {std::pair{"p1.p8f", 1000000000u}, std::pair{"p2.p8f", 1000000006u},
                                          std::pair{"p3.p8f", 1000000007u}}) {
            fixtures::YqFile f;
            f.code = "RT4 ";
            f.jxEntries = true;
            // This is the 3 s interval named above. Counted from p1's stamp, p2 is 6 s later, two
            // whole steps, while p3 is 7 s later and leaves a remainder of 1 s.
            f.interval = 30;
            f.channels.resize(1);
            // One record per file, so the stamp alone decides where the file lies on the grid. Its
            // single value matches the single channel.
            f.records.push_back({stamp, {fixtures::YqValue{}}});
            files.write(QString::fromLatin1(name), f.build());
        }
    }

    // Builds the entry for a file in the fixture folder. Every kind but QVB goes through
    // ReadFileSetEntry, even when the file doesn't exist, as with gone.qvf.
    FileSetEntry entry(const QString& name, T type) const
    {
        const QString path = files.path(name);
        return type == T::QVB ? FileSetEntry{path} : ReadFileSetEntry(path, type);
    }

    // Declared before the folder, so the services are set up first and are torn down last.
    fixtures::ServicesUnder services;
    fixtures::RecorderFolder files;
};

TEST_F(FileSetRules, CanAddTellsWhichFileMayJoinAndWhyNot)
{
    constexpr auto Select = AddMode::Select;
    constexpr auto CommandLine = AddMode::CommandLine;
    constexpr auto Drop = AddMode::Drop;
    // One row: the set as it stands, the file that wants to join, and the answer CanAdd must give.
    struct Case {
        const char* reason;
        AddMode mode;
        bool jx; // operation mode 34
        // Also the kind under which each name in setFiles is read.
        T setType;
        QStringList setFiles;
        QStringList setMessages;
        const char* candidate;
        T type;
        bool message;
        // A plain integer, since the expected codes come from both the refusal and the unreadable
        // constants.
        int32_t expected;
    };
    // Several rows repeat a situation under another mode or kind, and the answer may change. The
    // missing gone.qvf gives kWithoutText for Select but kMissing for CommandLine. p3.p8f is
    // refused as off the grid for Select and Drop, yet joins for CommandLine. Equal starts of 1000
    // are accepted for QV files but count as a copy for DN files. Keep both sides when changing a
    // rule.
    const Case cases[] = {
        {"a file that is gone is refused without a message", Select, false, T::None, {}, {}, "gone.qvf", T::QVF, false,
         refusal::kWithoutText},
        {"the first file must carry a header of its kind", Select, false, T::None, {}, {}, "x.qvf", T::QVF, false,
         refusal::kNotOfKind},
        {"the first file of its kind starts the set", Select, false, T::None, {}, {}, "a.qvf", T::QVF, false,
         refusal::kNone},
        {"a set holds one kind", Select, false, T::QVF, {"a.qvf"}, {}, "d.dnf", T::DNF, false, refusal::kOtherKind},
        {"an analysis archive is opened alone", Select, false, T::QVB, {"one.qvb"}, {}, "two.qvb", T::QVB, false,
         refusal::kAlone},
        {"a CSV file is opened alone", Select, false, T::CSV, {"one.csv"}, {}, "two.csv", T::CSV, false,
         refusal::kAlone},
        {"a file is in a set once", Select, false, T::QVF, {"a.qvf"}, {}, "a.qvf", T::QVF, false,
         refusal::kAlreadyInSet},
        {"the files of a set share one interval", Select, false, T::QVF, {"a.qvf"}, {}, "c.qvf", T::QVF, false,
         refusal::kOtherInterval},
        {"a file with the set's interval joins", Select, false, T::QVF, {"a.qvf"}, {}, "b.qvf", T::QVF, false,
         refusal::kNone},
        {"the first message file joins whatever the set holds", Select, false, T::QVF, {"a.qvf"}, {}, "m1.MSG", T::ZP,
         true, refusal::kNone},
        {"message files join a ZP series only", Select, false, T::QVF, {"a.qvf"}, {"m1.MSG"}, "m2.MSG", T::ZP, true,
         refusal::kOtherKind},
        {"a message file must carry a message code", Select, false, T::ZP, {}, {"m1.MSG"}, "bad.MSG", T::ZP, true,
         refusal::kNotOfKind},
        {"a message file is in a set once", Select, false, T::ZP, {}, {"m1.MSG"}, "m1.MSG", T::ZP, true,
         refusal::kAlreadyInSet},
        {"JX: a P8F file on the set's grid joins", Select, true, T::P8F, {"p1.p8f"}, {}, "p2.p8f", T::P8F, false,
         refusal::kNone},
        {"JX: a P8F file off the set's grid cannot be shown with it", Select, true, T::P8F, {"p1.p8f"}, {}, "p3.p8f",
         T::P8F, false, refusal::kOffGrid},
        {"a command line opens a CSV file", CommandLine, false, T::None, {}, {}, "one.csv", T::CSV, false,
         refusal::kNone},
        {"a command line opens one CSV file alone", CommandLine, false, T::CSV, {"one.csv"}, {}, "two.csv", T::CSV,
         false, refusal::kAlone},
        {"a file named on a command line that is gone is named as missing", CommandLine, false, T::None, {}, {},
         "gone.qvf", T::QVF, false, unreadable::kMissing},
        {"JX: a name of no kind is left out", CommandLine, true, T::None, {}, {}, "a.qvf", T::None, false,
         refusal::kNotOfKind},
        {"gathered files must carry their kind's header", CommandLine, false, T::QVF, {"a.qvf"}, {}, "x.qvf", T::QVF,
         false, refusal::kNotOfKind},
        {"gathered files of another kind are left out", CommandLine, false, T::QVF, {"a.qvf"}, {}, "d.dnf", T::DNF,
         false, refusal::kOtherKind},
        {"gathered files share the first file's interval", CommandLine, false, T::QVF, {"a.qvf"}, {}, "c.qvf", T::QVF,
         false, refusal::kOtherInterval},
        {"QV files of one start are both kept", CommandLine, false, T::QVF, {"a.qvf"}, {}, "same.qvf", T::QVF, false,
         refusal::kNone},
        {"DN files of one start are copies: the first stays", Drop, false, T::DNF, {"d.dnf"}, {}, "e.dnf", T::DNF,
         false, refusal::kAlreadyInSet},
        {"JX: a dropped file off the grid ends the set", Drop, true, T::Y7F, {"p1.p8f"}, {}, "p3.p8f", T::Y7F, false,
         refusal::kOffGrid},
        {"JX: a command line does not look at the grid", CommandLine, true, T::Y7F, {"p1.p8f"}, {}, "p3.p8f", T::Y7F,
         false, refusal::kNone},
    };
    for (const Case& c : cases) {
        // Puts the row's reason into a failure message. EXPECT_EQ doesn't stop the test, so the
        // remaining rows still run.
        SCOPED_TRACE(c.reason);
        // Set for every row, and before any entry is read, so that a JX row can't pass its mode on
        // to the next one.
        gCommon->setOperationMode(c.jx ? 34 : 0);
        FileSet set;
        set.type = c.setType;
        for (const QString& name : c.setFiles)
            set.files << entry(name, c.setType);
        // Message files are kept as bare paths in their own list, apart from the data files. That
        // is why m1.MSG can join a QVF set whose message list is empty, while m2.MSG is refused
        // once m1.MSG is there.
        for (const QString& name : c.setMessages)
            set.messageFiles << files.path(name);
        const QString name = QString::fromLatin1(c.candidate);
        // A message candidate carries only its path, so CanAdd gets no header data with it. Any
        // other candidate is built by entry() with its own kind, which may differ from the set's.
        const Candidate candidate{c.message ? FileSetEntry{files.path(name)} : entry(name, c.type), c.type, c.message};
        EXPECT_EQ(CanAdd(set, candidate, c.mode), c.expected);
    }
}

// Only a bare name is passed, so the kind must follow from the extension and the operation mode,
// without a file's content.
TEST_F(FileSetRules, KindByName)
{
    struct Case {
        const char* name;
        bool jx;
        T expected;
    };
    // The mode matters: a.qvf is QVF in normal mode but None in JX mode, while a.qvb is QVB in
    // both. A .p8f name gives Y7F, not P8F. The upper-case a.QVF shows that case is ignored for
    // that extension.
    const Case cases[] = {
        {"a.qvb", false, T::QVB}, {"a.QVF", false, T::QVF}, {"a.dnf", false, T::DNF}, {"a.y7f", false, T::Y7F},
        {"a.wzm", false, T::WZM}, {"a.csv", false, T::CSV}, {"a.z00", false, T::ZP},  {"a.qvb", true, T::QVB},
        {"a.p8f", true, T::Y7F},  {"a.qvf", true, T::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the KindByName call, which takes no mode argument although its answer
        // depends on the mode.
        gCommon->setOperationMode(c.jx ? 34 : 0);
        EXPECT_EQ(KindByName(QString::fromLatin1(c.name)), c.expected);
    }
}

} // namespace
