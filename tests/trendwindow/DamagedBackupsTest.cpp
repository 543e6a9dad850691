// Damaged window backups of a slot: the multi-scale ranges with values out of range or no number
// at all. A QVF or DNF file dropped on the slot's window loads as with a sound backup, the damaged
// fields take their defaults, and the backup is written again sound. An error that escapes an
// event handler anyway is shown and the windows keep their data.
#include "LoaderTestSupport.h"

#include "datafiles/BackupRecords.h"
#include "datafiles/RecordFile.h"
#include "fixtures/DropFiles.h"
#include "foundation/GuardedApplication.h"
#include "foundation/Language.h"
#include "platform/vbrt/Vbrt.h"

#include <QFile>
#include <QTimer>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr int16_t kSlot = 1;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class DamagedBackups : public LoaderWindowTest {
protected:
    DamagedBackups() : LoaderWindowTest(kSlot) {}

    // The multi-scale backup as a window with the multi-scale display saves it, then damaged.
    static void writeBackup(const std::function<void(MultiScaleBakRecord&)>& damage)
    {
        MultiScaleBakRecord r;
        DefaultMultiScaleRecord(r);
        r.ScaleMode = 2;
        r.ScaleFlag = -1;
        r.Entries[0] = MultiScaleEntry{0.0f, 200.0f, 1, 4, 5, -1};
        r.Entries[1] = MultiScaleEntry{-50.0f, 50.0f, 2, 5, 2, -1};
        damage(r);
        QFile f(BackupFilePath(kMultiScaleBak, kSlot));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(records::encodeRecord(r));
    }
    static MultiScaleBakRecord backupOnDisk()
    {
        QFile f(BackupFilePath(kMultiScaleBak, kSlot));
        MultiScaleBakRecord r;
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(records::decodeRecord(f.readAll(), r));
        return r;
    }
    // Drops the file on the window: true when it loaded with no message.
    bool dropped(const QString& path)
    {
        const size_t before = messages.shown().size();
        fixtures::DropFiles(window, {path});
        for (size_t i = before; i < messages.shown().size(); ++i)
            ADD_FAILURE() << "message: " << messages.shown()[i].text.toStdString();
        return Slot(kSlot).gDataCount > 0 && messages.shown().size() == before;
    }
    QString qvfFile()
    {
        fixtures::QvfFile f;
        f.start = 100;
        f.channels.resize(2);
        f.samples = {{{.code = 10}, {.code = 20}}, {{.code = 11}, {.code = 21}}, {{.code = 12}, {.code = 22}}};
        return folder.write(QStringLiteral("damaged-backup.qvf"), f.build());
    }
    QString dnfFile()
    {
        fixtures::DnfFile f;
        f.masks = {0x0003, 0, 0, 0, 0};
        f.start = 100;
        f.records = {{1, 2}, {3, 4}, {5, 6}};
        return folder.write(QStringLiteral("damaged-backup.dnf"), f.build());
    }
};

} // namespace

TEST_F(DamagedBackups, MultiScaleFieldsOutOfRangeTakeTheirDefaultsAndLoadsSucceed)
{
    MultiScaleBakRecord defaults;
    DefaultMultiScaleRecord(defaults);
    struct Case {
        const char* name;
        std::function<void(MultiScaleBakRecord&)> damage;
        std::function<void(const MultiScaleBakRecord&)> repaired;
    };
    const auto low1 = [](float v) { return [v](MultiScaleBakRecord& r) { r.Entries[0].Low = v; }; };
    const auto high1 = [](float v) { return [v](MultiScaleBakRecord& r) { r.Entries[0].High = v; }; };
    const Case cases[] = {
        {"channel 1 low NaN", low1(kNaN), [&](const auto& r) { EXPECT_EQ(r.Entries[0].Low, defaults.Entries[0].Low); }},
        {"channel 1 low infinite", low1(kInfinity),
         [&](const auto& r) { EXPECT_EQ(r.Entries[0].Low, defaults.Entries[0].Low); }},
        {"channel 1 low minus infinite", low1(-kInfinity),
         [&](const auto& r) { EXPECT_EQ(r.Entries[0].Low, defaults.Entries[0].Low); }},
        {"channel 1 high NaN", high1(-kNaN),
         [&](const auto& r) { EXPECT_EQ(r.Entries[0].High, defaults.Entries[0].High); }},
        {"channel 1 high beyond any range", high1(3.0e38f),
         [&](const auto& r) { EXPECT_EQ(r.Entries[0].High, defaults.Entries[0].High); }},
        {"channel 2 decimals negative", [](auto& r) { r.Entries[1].Decimals = -7; },
         [&](const auto& r) { EXPECT_EQ(r.Entries[1].Decimals, defaults.Entries[1].Decimals); }},
        {"channel 2 divisions out of range", [](auto& r) { r.Entries[1].Style1 = 0; r.Entries[1].Style2 = 999; },
         [&](const auto& r) {
             EXPECT_EQ(r.Entries[1].Style1, defaults.Entries[1].Style1);
             EXPECT_EQ(r.Entries[1].Style2, defaults.Entries[1].Style2);
         }},
        {"scale mode out of range", [](auto& r) { r.ScaleMode = 9; },
         [&](const auto& r) { EXPECT_EQ(r.ScaleMode, defaults.ScaleMode); }},
        // Sound values whose general form has an exponent: kept, and their scale texts are numbers.
        {"channel 1 low 0.00001 with 3 decimals", [](auto& r) { r.Entries[0] = MultiScaleEntry{1.0e-5f, 2.0e20f, 3, 4, 5, -1}; },
         [&](const auto& r) {
             EXPECT_EQ(r.Entries[0].Low, 1.0e-5f);
             EXPECT_EQ(r.Entries[0].High, 2.0e20f);
         }},
    };
    const QString files[] = {qvfFile(), dnfFile()};
    for (const Case& c : cases) {
        for (const QString& file : files) {
            SCOPED_TRACE(std::string(c.name) + " / " + file.right(3).toStdString());
            writeBackup(c.damage);
            EXPECT_TRUE(dropped(file));
            // The window shows the multi-scale display of the backup, every scale text a number.
            EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
            for (int ch = 1; ch <= 2; ++ch) {
                EXPECT_NO_THROW(vb::CDbl(Slot(kSlot).gChannelTable[ch].ScaleLow)) << ch;
                EXPECT_NO_THROW(vb::CDbl(Slot(kSlot).gChannelTable[ch].ScaleHigh)) << ch;
            }
            // The backup on disk is sound again: read as it is, nothing to repair.
            MultiScaleBakRecord onDisk = backupOnDisk();
            c.repaired(onDisk);
            EXPECT_FALSE(RepairMultiScaleBak(onDisk));
            // Fields that were sound are kept.
            EXPECT_EQ(onDisk.Entries[1].Low, -50.0f);
            EXPECT_EQ(onDisk.ScaleFlag, -1);
        }
    }
}

// An error of the runtime layer that escapes an event handler anyway ends that action only: a
// message says so and the window keeps its data.
TEST_F(DamagedBackups, AnErrorEscapingAnEventIsShownAndTheWindowKeepsItsData)
{
    auto* app = dynamic_cast<GuardedApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr) << "the tests run in the program's application object";
    ASSERT_TRUE(dropped(qvfFile()));
    const int32_t points = Slot(kSlot).gDataCount;
    const int before = app->stoppedErrors();
    const size_t shown = messages.shown().size();
    QTimer::singleShot(0, &window, [] { vb::raise(13); });
    QTimer::singleShot(0, &window, [] { throw std::runtime_error("escaped"); });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(app->stoppedErrors(), before + 2);
    ASSERT_EQ(messages.shown().size(), shown + 2);
    EXPECT_TRUE(messages.shown()[shown].text.startsWith(GetLangText(762)));
    EXPECT_TRUE(messages.shown()[shown].text.contains(QStringLiteral("13")));
    EXPECT_EQ(Slot(kSlot).gDataCount, points);
    // The window goes on: a further drop loads.
    EXPECT_TRUE(dropped(qvfFile()));
}
