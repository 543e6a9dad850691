/*
 * Checks two decisions made from the code at the start of a recorder file: whether the file suits
 * a requested type number, and which header layout the code stands for. The first test writes
 * small files into a temporary folder and asks CheckFileKind about each of them with the whole
 * list of types, so a wrong acceptance fails as much as a wrong refusal. The others cover paths
 * that cannot be opened and the pairs of code and mode given to HeaderKindOf.
 */
#include "TypicalFiles.h"
#include "datafiles/FileKind.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace datafiles;

namespace {

// 7 and -1 are in no accepted list below, so they check that a type without a family is refused
// for every file.
constexpr int16_t kAllTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 34, 99, -1};

} // namespace

TEST(CheckFileKind, AcceptsEachFamilyOnlyForItsOwnTypes)
{
    fixtures::RecorderFolder dir;
    auto p8f = typical::y7f();
    p8f.code = "RT4 ";
    fixtures::ZpMessageFile message;
    message.records = {"091231235959hello"};
    auto zp10 = typical::zp();
    zp10.code = "ZP10";

    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<int16_t> accepted; // every other type rejects the file
    };
    // Types 1, 5 and 6 take every file here, even the empty one; the rows differ in the remaining
    // types. Several files hold only the four code bytes, so acceptance cannot depend on a
    // complete header.
    const Case cases[] = {
        {"qvf", typical::qvf().build(), {0, 1, 5, 6}},
        {"vu3", QByteArray("VU3\x7f") + QByteArray(60, '\0'), {0, 1, 5, 6}},
        {"q3s", "Q3S_", {0, 1, 5, 6}},
        {"q2s", "Q2Sx", {0, 1, 5, 6}},
        {"qv1", "QV1 ", {1, 5, 6}}, // read as QV by the loader, but not offered as QVF
        {"lower", "qv2 ", {1, 5, 6}},
        {"dnf", typical::dnf().build(), {1, 2, 5, 6}},
        {"dn31", "DN31", {1, 2, 5, 6}},
        {"dn1", "DN1 ", {1, 5, 6}},
        {"zp", typical::zp().build(), {1, 3, 5, 6}},
        {"zp10", zp10.build(), {1, 3, 5, 6}},
        {"zp11", "ZP11", {1, 3, 5, 6}},
        {"msg", message.build(), {1, 5, 6, 99}},
        {"zp1m", "ZP1M", {1, 5, 6, 99}},
        {"y7f", typical::y7f().build(), {1, 4, 5, 6}},
        {"p8f", p8f.build(), {1, 5, 6, 34}},
        {"wv4", "WV4?", {1, 5, 6, 34}},
        {"wzm", typical::wzm().build(), {1, 5, 6}},
        {"three", "QV2", {0, 1, 5, 6}}, // decided on the bytes present
        {"threeDn", "DN3", {1, 5, 6}},
        {"empty", "", {1, 5, 6}},
    };
    for (const Case& c : cases) {
        const QString path = dir.write(QString::fromLatin1(c.name), c.bytes);
        for (const int16_t type : kAllTypes) {
            SCOPED_TRACE(std::string(c.name) + " as type " + std::to_string(type));
            const bool expected = std::find(c.accepted.begin(), c.accepted.end(), type) != c.accepted.end();
            EXPECT_EQ(CheckFileKind(path, type), expected);
        }
    }
}

TEST(CheckFileKind, RejectsWhatCannotBeOpenedAndCreatesNothing)
{
    fixtures::RecorderFolder dir;
    const QString missing = dir.path("missing.QVF");
    QDir().mkpath(dir.path("folder.QVF"));
    for (const int16_t type : kAllTypes) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(CheckFileKind(missing, type));
        EXPECT_FALSE(CheckFileKind(dir.path("folder.QVF"), type));
    }
    // Asking about a missing path must not leave an empty file behind, as opening it for writing
    // would.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(HeaderKindOf, FollowsTheCodeAndTheOperationMode)
{
    struct Case {
        const char* code;
        int32_t mode;
        HeaderKind kind;
    };
    // Mode 34 matters only for some codes: it turns RT4 from QV into YQ and YQ5 from YQ into QV,
    // while ZP01 and DN10 keep their own kinds.
    const Case cases[] = {
        {"ZP00", 0, HeaderKindZP6},  {"ZP01", 34, HeaderKindZP6}, {"ZP10", 0, HeaderKindZP12},
        {"ZP11", 0, HeaderKindZP12}, {"ZP0M", 0, HeaderKindQV},   {"DN30", 0, HeaderKindDN},
        {"DN10", 34, HeaderKindDN},  {"YQ5 ", 0, HeaderKindYQ},   {"YQ5 ", 34, HeaderKindQV},
        {"RT4 ", 34, HeaderKindYQ},  {"WV4 ", 34, HeaderKindYQ},  {"RT4 ", 0, HeaderKindQV},
        {"QV2 ", 0, HeaderKindQV},   {"", 0, HeaderKindQV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " mode " + std::to_string(c.mode));
        EXPECT_EQ(HeaderKindOf(QString::fromLatin1(c.code), c.mode), c.kind);
    }
}
