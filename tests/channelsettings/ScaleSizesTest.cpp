// Channels whose values are tiny or huge (1E-12, 1E+15, -1E-12 beside 1 and 1E+6), opened from a
// CSV file or from an archive that keeps such a scale, in the channel settings and the range
// dialog of the multi-scale display as a user works them: the scale cells read as the scale, a
// number typed in exponent form is taken at its size, and the scales go to the Y and Y2 axes and
// to the multi-scale display; what the value axis cannot draw is refused at OK and named. Pictures
// of the scale modes (PLOTWISE_SHOTS) are taken on the way.

#include "ChannelSettingsFixture.h"

#include "datafiles/ArchiveRecords.h"
#include "datafiles/ScaleText.h"
#include "fixtures/ArchiveLies.h"
#include "fixtures/AxisTexts.h"
#include "fixtures/CsvFiles.h"
#include "fixtures/DropFiles.h"
#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "platform/chart/AxisRange.h"
#include "platform/locale/LocaleInfo.h"
#include "trendwindow/graph/DisplayStyle.h"
#include "workspace/OpenFileSet.h"
#include "workspace/dlgSelect.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include <zip.h>

using namespace channelsettings_test;

namespace {

// The file's channels: values 1, 2 and 3 times 1E-12, 1, 1E+6, 1E+15 and -1E-12.
constexpr double kSizes[] = {1e-12, 1, 1e6, 1e15, -1e-12};
constexpr int kChannels = 5;

class ScaleSizes : public ChannelSettings {
protected:
    // The CSV file dropped on the window, which opens it.
    void openSizes()
    {
        fixtures::CsvFile file;
        file.columns = {{QStringLiteral("Pico"), QStringLiteral("u")},
                        {QStringLiteral("One"), QStringLiteral("u")},
                        {QStringLiteral("Mega"), QStringLiteral("u")},
                        {QStringLiteral("Peta"), QStringLiteral("u")},
                        {QStringLiteral("NegPico"), QStringLiteral("u")}};
        for (int k = 1; k <= 3; ++k) {
            file.rows.push_back({QStringLiteral("%1.000E-12").arg(k), QStringLiteral("%1.00").arg(k), QString::number(k * 1000000),
                                 QString::number(k) + QStringLiteral("000000000000000"), QStringLiteral("-%1.000E-12").arg(k)});
        }
        env.program.writeFile(QStringLiteral("sizes.csv"), file.build());
        ASSERT_TRUE(fixtures::DropFiles(*window, {env.program.file(QStringLiteral("sizes.csv"))}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gChCount, kChannels);
        ASSERT_EQ(Slot(kSlot).gDataCount, 3);
    }
    // A CSV file of the same channels whose Peta values have 16 digits, dropped on the window.
    void openPeta()
    {
        fixtures::CsvFile file;
        for (const char* tag : {"Pico", "One", "Mega", "Peta", "NegPico"})
            file.columns.push_back({QString::fromLatin1(tag), QStringLiteral("u")});
        const char* peta[] = {"1203636163289062", "1000001087726440", "1399996821064000"};
        for (int k = 0; k < 3; ++k)
            file.rows.push_back({QStringLiteral("%1.000E-12").arg(k + 3), QStringLiteral("1.%1").arg(k + 2), QString::number((k + 12) * 100000),
                                 QString::fromLatin1(peta[k]), QStringLiteral("-%1.000E-12").arg(k + 3)});
        env.program.writeFile(QStringLiteral("peta.csv"), file.build());
        ASSERT_TRUE(fixtures::DropFiles(*window, {env.program.file(QStringLiteral("peta.csv"))}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gChCount, kChannels);
    }
    // The low and high cells of rows 1..rows, in turn.
    static QStringList cells(const Grid& g, int lowColumn, int highColumn, int rows)
    {
        QStringList texts;
        for (int r = 1; r <= rows; ++r)
            texts << g.text(lowColumn, r) << g.text(highColumn, r);
        return texts;
    }
    // Texts written with "." as the session writes them.
    static QString inForm(const char* text)
    {
        return QString::fromLatin1(text).replace(u'.', platform::userLocale().decimalSeparator);
    }
    static QStringList inForm(std::initializer_list<const char*> texts)
    {
        return inForm(std::vector<const char*>(texts));
    }
    static QStringList inForm(const std::vector<const char*>& texts)
    {
        QStringList out;
        for (const char* t : texts)
            out << inForm(t);
        return out;
    }
    // The scale ends of channel c as numbers.
    static std::pair<std::optional<double>, std::optional<double>> scaleOf(int c)
    {
        return {datafiles::ScaleTextNumber(Slot(kSlot).gChannelTable[c].ScaleLow),
                datafiles::ScaleTextNumber(Slot(kSlot).gChannelTable[c].ScaleHigh)};
    }
    // The labels of scale column k of the multi-scale display; none when it is hidden.
    std::vector<QString> columnLabels(int k)
    {
        window->Form_Resize();
        QApplication::processEvents();
        auto* column = static_cast<MultiScaleColumn*>(window->widgets().picMultiScale[size_t(k - 1)]);
        return column && !column->isHidden() ? column->labels() : std::vector<QString>{};
    }
    // The window's archive, saved by its Save button.
    QString saveArchive(const QString& name = QStringLiteral("sizes.qvb"))
    {
        const QString archive = env.program.file(name);
        fixtures::ScopedHook<&frmScrollTime::setArchiveDialogHook> archiveDialog([&](bool) { return archive; });
        window->widgets().Trndsaveload[0]->trigger();
        archiveDialog.reset();
        EXPECT_TRUE(QFile::exists(archive));
        return archive;
    }
    // The bytes of the window record of the open archive `z`.
    static QByteArray recordOf(zip_t* z)
    {
        QByteArray record;
        zip_stat_t stat;
        if (zip_file_t* f = zip_stat(z, kRecord, 0, &stat) == 0 ? zip_fopen(z, kRecord, 0) : nullptr) {
            record.resize(qsizetype(stat.size));
            EXPECT_EQ(zip_fread(f, record.data(), stat.size), zip_int64_t(stat.size));
            zip_fclose(f);
        }
        return record;
    }
    // The scale ends of channel 1 as the window record of `archive` keeps them.
    static std::pair<double, double> savedScale(const QString& archive)
    {
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
        EXPECT_NE(z, nullptr);
        if (!z)
            return {};
        const QByteArray bytes = recordOf(z);
        zip_discard(z);
        auto window = std::make_unique<TrndParaSet>();
        EXPECT_TRUE(records::decodeRecord(bytes, *window));
        return {window->Channels.ScaleLow[1], window->Channels.ScaleHigh[1]};
    }
    // A copy of the archive whose window record keeps channel 1's scale at low .. high.
    QString withScale(const QString& archive, double low, double high)
    {
        const QString copy = env.program.file(QStringLiteral("kept.qvb"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(archive, copy));
        int error = 0;
        zip_t* z = zip_open(QFile::encodeName(copy).constData(), 0, &error);
        EXPECT_NE(z, nullptr);
        if (!z)
            return copy;
        const QByteArray changed = fixtures::windowRecordWithScale(recordOf(z), 1, low, high);
        EXPECT_FALSE(changed.isEmpty());
        // The buffer is read when the archive closes, below.
        zip_source_t* source = zip_source_buffer(z, changed.constData(), zip_uint64_t(changed.size()), 0);
        EXPECT_EQ(zip_file_replace(z, zip_uint64_t(zip_name_locate(z, kRecord, 0)), source, 0), 0);
        EXPECT_EQ(zip_close(z), 0);
        return copy;
    }

    // `file` dropped on the window, 1600 pixels wide, and put on the multi-scale display by the
    // channel settings' "Multi-scale" and OK (the range dialog on the way worked by useRanges).
    void openOnMultiScale(const fixtures::CsvFile& file)
    {
        window->resize(1600, 900);
        env.program.writeFile(QStringLiteral("multi.csv"), file.build());
        ASSERT_TRUE(fixtures::DropFiles(*window, {env.program.file(QStringLiteral("multi.csv"))}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gChCount, int(file.columns.size()));
        openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(2));
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded());
        });
        ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
    }
    // The plot keeps most of the chart's width beside the scale columns, and every number of a
    // shown column stands whole inside it.
    void expectPlotKeepsItsRoom()
    {
        window->Form_Resize();
        QApplication::processEvents();
        Chart& trend = *window->widgets().Chart2D1[0];
        EXPECT_GE(trend.chartArea().plotRect().width(), trend.width() / 2) << "chart " << trend.width();
        for (QWidget* w : window->widgets().picMultiScale) {
            const auto* column = static_cast<const MultiScaleColumn*>(w);
            if (!column || column->isHidden())
                continue;
            EXPECT_GE(column->x(), 0);
            for (const QRectF& box : column->labelBoxes())
                EXPECT_LE(box.right(), column->width()) << "a number whole in a column " << column->width() << " wide";
        }
    }

private:
    static constexpr const char* kRecord = "TrndParaSet.sys";
};

// The file opened by a drop: the scale cells of the channel settings read each channel's scale as
// it is (1E-12 .. 3E-12, not 0.0000 .. 0.0000; 1000000 and 1E+15, not blank), and "Y / Y2 axes"
// with OK, then "Multi-scale" with its range dialog reading the same and OK, take them without a
// message: every channel is plotted over 0 .. 100 % of its own scale and the scale columns are
// numbered in distinct numbers from end to end. Numbers typed in exponent form (1E-12, 1.5E-12 in
// the session's form) into scale cells and into a range are taken at their size. With
// PLOTWISE_SHOTS, pictures in the session's language of the channel settings with their scale
// cells, the window on the Y and Y2 axes (each numbered), the range dialog and the window in the
// multi-scale display.
TEST_F(ScaleSizes, CellsReadScalesOfAnySizeAndTheScaleModesTakeThem)
{
    std::optional<fixtures::SessionLanguage> pictures;
    if (!fixtures::picturesFolder().isEmpty())
        pictures.emplace(env.program);
    const auto picture = [&](QWidget& widget, const char* name) {
        if (pictures) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(widget, QString::fromLatin1(name)));
        }
    };
    openSizes();
    const QStringList shown =
        inForm({"1E-12", "3E-12", "1.00", "3.00", "1000000", "3000000", "1E+15", "3E+15", "-3E-12", "-1E-12"});
    const auto plottedOnTheirScales = [&] {
        for (int c = 1; c <= kChannels; ++c) {
            SCOPED_TRACE("channel " + std::to_string(c));
            const double size = kSizes[c - 1];
            EXPECT_EQ(scaleOf(c), std::pair(std::optional(size < 0 ? 3 * size : size), std::optional(size < 0 ? size : 3 * size)));
            const std::vector<double> ys = series(c);
            ASSERT_EQ(ys.size(), 3u);
            EXPECT_NEAR(ys[0], size < 0 ? 100 : 0, 1e-9);
            EXPECT_NEAR(ys[1], 50, 1e-9);
            EXPECT_NEAR(ys[2], size < 0 ? 0 : 100, 1e-9);
        }
    };
    openDialog([&](frmRECSUB& d) {
        EXPECT_EQ(cells(d.grid(), frmRECSUB::ColLow, frmRECSUB::ColHigh, kChannels), shown);
        ClickButton(d.modeButton(1));
        picture(d, "ScaleSizes-ChannelSettings");
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(env.messages.shown().size(), 0u);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 1);
    plottedOnTheirScales();
    window->Form_Resize();
    QApplication::processEvents();
    for (const AxisId axis : {AxisId::Y, AxisId::Y2}) {
        SCOPED_TRACE(axis == AxisId::Y ? "Y axis" : "Y2 axis");
        Chart& trend = *window->widgets().Chart2D1[0];
        EXPECT_TRUE(trend.axis(axis).isShown());
        EXPECT_TRUE(fixtures::AxisNumbersReadable(trend, axis, 2, 40));
    }
    picture(*window, "ScaleSizes-YAndY2");

    useRanges = [&](frmMultiScaleSet& d) {
        EXPECT_EQ(cells(d.grid(), frmMultiScaleSet::ColLow, frmMultiScaleSet::ColHigh, kChannels), shown);
        picture(d, "ScaleSizes-Ranges");
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    };
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(2));
        EXPECT_EQ(cells(d.grid(), frmRECSUB::ColLow, frmRECSUB::ColHigh, kChannels), shown) << "the ranges back in the cells";
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(env.messages.shown().size(), 0u);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
    plottedOnTheirScales();
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("column " + std::to_string(k));
        const std::vector<QString> labels = columnLabels(k);
        ASSERT_EQ(labels.size(), 5u);
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), 5) << QStringList(labels.begin(), labels.end()).join(u' ').toStdString();
        EXPECT_EQ(labels.front(), shown[2 * (k - 1)]);
        EXPECT_EQ(labels.back(), shown[2 * (k - 1) + 1]);
    }
    picture(*window, "ScaleSizes-MultiScale");

    // Typed in exponent form, in the session's form.
    openDialog([&](frmRECSUB& d) {
        Grid& g = d.grid();
        ClickButton(d.modeButton(1));
        typeInCell(g, frmRECSUB::ColLow, 2, QStringLiteral("1E-12"));
        typeInCell(g, frmRECSUB::ColHigh, 5, inForm("1.5E-12"));
        EXPECT_EQ(g.text(frmRECSUB::ColLow, 2), QStringLiteral("1E-12"));
        EXPECT_EQ(g.text(frmRECSUB::ColHigh, 5), inForm("1.5E-12"));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(env.messages.shown().size(), 0u);
    EXPECT_EQ(scaleOf(2).first, 1e-12);
    EXPECT_EQ(scaleOf(5).second, 1.5e-12);
    useRanges = [&](frmMultiScaleSet& d) {
        typeInCell(d.grid(), frmMultiScaleSet::ColLow, 3, QStringLiteral("1E-12"));
        EXPECT_EQ(d.grid().text(frmMultiScaleSet::ColLow, 3), QStringLiteral("1E-12"));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    };
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(2));
        EXPECT_EQ(d.grid().text(frmRECSUB::ColLow, 3), QStringLiteral("1E-12"));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    });
    EXPECT_EQ(env.messages.shown().size(), 0u);
    EXPECT_EQ(scaleOf(3).first, 1e-12);
    EXPECT_EQ(vb::StoredNumber(Slot(kSlot).gScaleSetting.Entries[2].Low), 1e-12);
}

// An archive of that window keeping channel 1's scale at 2E-12 .. 8E-12 or at -1E+200 .. 1E+200,
// opened by a drop: the channel settings read the scale as kept (not 0 .. 0, not blank); "Y / Y2
// axes", then "Multi-scale" (its range dialog reading the same) and "Y / Y2 axes" again, each with
// OK, take it without a message: the scale stays as kept (never 0 .. 100), channel 1 is plotted
// on it, and its scale column is numbered from end to end in distinct numbers.
TEST_F(ScaleSizes, ArchiveScalesOfAnySizeGoThroughTheScaleModes)
{
    openSizes();
    const QString archive = saveArchive();
    const struct {
        double low, high;
        const char *shownLow, *shownHigh;
    } cases[] = {{2e-12, 8e-12, "2E-12", "8E-12"}, {-1e200, 1e200, "-1E+200", "1E+200"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownHigh);
        ASSERT_TRUE(fixtures::DropFiles(*window, {withScale(archive, c.low, c.high)}));
        QApplication::processEvents();
        ASSERT_EQ(scaleOf(1), std::pair(std::optional(c.low), std::optional(c.high))) << "the scale as kept";
        const QStringList shown = inForm({c.shownLow, c.shownHigh});
        std::vector<double> onTheScale;
        for (int k = 1; k <= 3; ++k)
            onTheScale.push_back(PercentThroughTexts(k * 1e-12, c.low, c.high));
        for (const int mode : {1, 2, 1}) {
            SCOPED_TRACE("mode " + std::to_string(mode));
            useRanges = [&](frmMultiScaleSet& d) {
                EXPECT_EQ(cells(d.grid(), frmMultiScaleSet::ColLow, frmMultiScaleSet::ColHigh, 1), shown);
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            };
            openDialog([&](frmRECSUB& d) {
                EXPECT_EQ(cells(d.grid(), frmRECSUB::ColLow, frmRECSUB::ColHigh, 1), shown);
                ClickButton(d.modeButton(mode));
                EXPECT_EQ(cells(d.grid(), frmRECSUB::ColLow, frmRECSUB::ColHigh, 1), shown);
                ClickButton(d.okButton());
                EXPECT_TRUE(d.unloaded());
            });
            EXPECT_EQ(env.messages.shown().size(), 0u);
            EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, mode);
            EXPECT_EQ(scaleOf(1), std::pair(std::optional(c.low), std::optional(c.high)));
            EXPECT_EQ(series(1), onTheScale);
            if (mode == 2) {
                const std::vector<QString> labels = columnLabels(1);
                ASSERT_EQ(labels.size(), 5u);
                EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), 5);
                EXPECT_EQ(labels.front(), shown[0]);
                EXPECT_EQ(labels.back(), shown[1]);
            }
        }
    }
}


// The CSV of five channels whose Peta channel holds 16-digit values, and the channel settings at
// their first column widths: the Peta scale cells show their numbers whole (the column fits them),
// never a part cut on the left that reads as another number ("0108772644E+15"); a range typed
// with nine significant digits into the range dialog's cell shows whole too, not "23456789E-13".
TEST_F(ScaleSizes, ScaleAndRangeCellsShowTheirNumbersWhole)
{
    const auto showsWhole = [](const Grid& g, int col, int row) {
        const QString text = g.text(col, row);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(g.shownText(col, row), text);
        EXPECT_TRUE(g.textFits(col, row, text));
    };
    // With PLOTWISE_SHOTS, pictures of both dialogs in the session's language.
    std::optional<fixtures::SessionLanguage> pictures;
    if (!fixtures::picturesFolder().isEmpty())
        pictures.emplace(env.program);
    const auto picture = [&](QWidget& widget, const QString& name) {
        if (pictures) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(widget, name));
        }
    };
    for (const char* session : {"en_US", "de_DE"}) {
        SCOPED_TRACE(session);
        const fixtures::ScopedSession inSession(session);
        openPeta();
        const QString typed = inForm("1.23456789E-13");
        useRanges = [&](frmMultiScaleSet& d) {
            typeInCell(d.grid(), frmMultiScaleSet::ColLow, 1, typed);
            EXPECT_EQ(d.grid().text(frmMultiScaleSet::ColLow, 1), typed);
            showsWhole(d.grid(), frmMultiScaleSet::ColLow, 1);
            picture(d, QStringLiteral("CellsWhole-Ranges-") + QString::fromLatin1(session));
            ClickButton(d.okButton());
        };
        openDialog([&](frmRECSUB& d) {
            Grid& g = d.grid();
            EXPECT_EQ(cells(g, frmRECSUB::ColLow, frmRECSUB::ColHigh, 4).mid(6).join(u' ').toStdString(),
                      inForm({"1.00000108772644E+15", "1.399996821064E+15"}).join(u' ').toStdString());
            for (const int col : {frmRECSUB::ColLow, frmRECSUB::ColHigh})
                showsWhole(g, col, 4);
            g.showCell(frmRECSUB::ColHigh, 4);
            picture(d, QStringLiteral("CellsWhole-ChannelSettings-") + QString::fromLatin1(session));
            ClickButton(d.modeButton(2));
        });
    }
}

// Scales kept for later loads ("keep the scales" ticked in the range dialog): a file whose first
// channel runs from -1E+200 to 1E+200 (beyond what the window's backup of the ranges holds) beside
// one whose range is typed as 0 .. 10. After the window is closed and a new one of the slot opens
// the file again, the second channel keeps 0 .. 10 and the first its own scale, numbered in its
// scale column: never the 0 .. 1000 of a range the backup could not hold.
TEST_F(ScaleSizes, RangesKeptForLaterLoadsBeyondWhatTheBackupHoldsTakeTheChannelsOwnScale)
{
    fixtures::CsvFile file;
    file.columns = {{QStringLiteral("Huge"), QStringLiteral("u")}, {QStringLiteral("One"), QStringLiteral("u")}};
    file.rows = {{QStringLiteral("-1E+200"), QStringLiteral("1")}, {QStringLiteral("0"), QStringLiteral("2")},
                 {QStringLiteral("1E+200"), QStringLiteral("3")}};
    env.program.writeFile(QStringLiteral("huge.csv"), file.build());
    const auto open = [&] {
        ASSERT_TRUE(fixtures::DropFiles(*window, {env.program.file(QStringLiteral("huge.csv"))}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gChCount, 2);
    };
    open();
    ASSERT_EQ(scaleOf(1), std::pair(std::optional(-1e200), std::optional(1e200)));
    useRanges = [&](frmMultiScaleSet& d) {
        typeInCell(d.grid(), frmMultiScaleSet::ColLow, 2, QStringLiteral("0"));
        typeInCell(d.grid(), frmMultiScaleSet::ColHigh, 2, QStringLiteral("10"));
        fixtures::ClickOnMark(d.keepBox());
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    };
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(2));
        ClickButton(d.okButton());
    });
    ASSERT_EQ(Slot(kSlot).gScaleSetting.KeepScales, -1);

    window->close();
    window = std::make_unique<frmScrollTime>(kSlot);
    gTrendWin[kSlot - 1] = window.get();
    window->resize(1100, 700);
    window->show();
    open();
    EXPECT_EQ(env.messages.shown().size(), 0u);
    EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2) << "the kept scales in force";
    EXPECT_EQ(scaleOf(1), std::pair(std::optional(-1e200), std::optional(1e200)));
    EXPECT_EQ(scaleOf(2), std::pair(std::optional(0.0), std::optional(10.0)));
    EXPECT_EQ(series(1), (std::vector<double>{0, 50, 100}));
    const std::vector<QString> labels = columnLabels(1);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels.front(), QStringLiteral("-1E+200"));
    EXPECT_EQ(labels.back(), QStringLiteral("1E+200"));
}

// The file of tiny, ordinary and 15-digit channels with values that vary from row to row, and one
// of a single channel of 1.5E-12 .. 8.5E-12.
fixtures::CsvFile variedSizes()
{
    fixtures::CsvFile file;
    for (const char* tag : {"Pico", "One", "Mega", "Peta", "NegPico"})
        file.columns.push_back({QString::fromLatin1(tag), QStringLiteral("u")});
    file.rows = {{"1.000E-12", "1.00", "1000000", "1000001087726440", "-1.000E-12"},
                 {"3.000E-12", "1.20", "1200000", "1203636163289062", "-3.000E-12"},
                 {"2.000E-12", "1.40", "1400000", "1399999999999999", "-2.000E-12"},
                 {"4.000E-12", "1.30", "1300000", "1100000000000001", "-4.000E-12"}};
    return file;
}
fixtures::CsvFile tinyChannel()
{
    fixtures::CsvFile file;
    file.columns = {{QStringLiteral("Tiny"), QStringLiteral("u")}};
    file.rows = {{"1.5000E-12"}, {"3.2500E-12"}, {"5.0000E-12"}, {"6.7500E-12"}, {"8.5000E-12"}};
    return file;
}

// Channels of tiny and 15-digit values on the multi-scale display, as a user sets it (the file
// dropped on a window 1600 pixels wide, channel settings, "Multi-scale", the range dialog with or
// without a low end typed, OK): every scale column is numbered with the values at its lines, told
// apart and at their size as the value axis writes such numbers, an ordinary channel as before;
// every number stands whole in its column and the plot keeps most of the chart's width.
TEST_F(ScaleSizes, ScaleColumnsOfTinyAndHugeChannelsNumberTheirLinesAndLeaveThePlotItsRoom)
{
    const struct {
        const char* name;
        fixtures::CsvFile file;
        const char* typedLow;
        std::vector<std::vector<const char*>> columns;
    } cases[] = {
        {"five channels",
         variedSizes(),
         nullptr,
         {{"1E-12", "1.75E-12", "2.5E-12", "3.25E-12", "4E-12"},
          {"1.00", "1.10", "1.20", "1.30", "1.40"},
          {"1000000", "1100000", "1200000", "1300000", "1400000"},
          {"1E+15", "1.1E+15", "1.2E+15", "1.3E+15", "1.4E+15"}}},
        {"tiny", tinyChannel(), nullptr, {{"1.5E-12", "3.25E-12", "5E-12", "6.75E-12", "8.5E-12"}}},
        {"tiny, a low end typed",
         tinyChannel(),
         "1.23456789E-13",
         {{"1.2E-13", "2.22E-12", "4.31E-12", "6.41E-12", "8.5E-12"}}},
    };
    // With PLOTWISE_SHOTS, a picture of each window in the session's language.
    std::optional<fixtures::SessionLanguage> pictures;
    if (!fixtures::picturesFolder().isEmpty())
        pictures.emplace(env.program);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::ResetAllSlots();
        window.reset();
        window = openWindow(kSlot);
        useRanges = [&](frmMultiScaleSet& d) {
            if (c.typedLow)
                typeInCell(d.grid(), frmMultiScaleSet::ColLow, 1, inForm(c.typedLow));
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded());
        };
        ASSERT_NO_FATAL_FAILURE(openOnMultiScale(c.file));
        EXPECT_EQ(env.messages.shown().size(), 0u);
        for (size_t k = 1; k <= c.columns.size(); ++k) {
            SCOPED_TRACE("column " + std::to_string(k));
            const std::vector<QString> labels = columnLabels(int(k));
            QStringList expected;
            for (const char* text : c.columns[k - 1])
                expected << inForm(text);
            EXPECT_EQ(QStringList(labels.begin(), labels.end()), expected);
        }
        expectPlotKeepsItsRoom();
        if (pictures) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(*window, QStringLiteral("ScaleColumns-") + QString::fromLatin1(c.name).replace(u' ', u'-').remove(u',')));
        }
    }
}

// A channel rising from 1234.5678901234567 to 1851.85 on the multi-scale display, set as a user sets
// it: its scale column is numbered with the values at its lines computed in doubles (1388.8884175925...
// to fifteen digits, not the single-precision neighbour 1388.88842773438), its low end as the value
// itself, in the session's form; the column is as wide as those numbers need, each whole in it.
TEST_F(ScaleSizes, TheScaleColumnOfARampNumbersItsLinesWithTheirValues)
{
    fixtures::CsvFile file;
    file.columns = {{QStringLiteral("Ramp"), QStringLiteral("u")}};
    file.rows = {{"1234.5678901234567"}, {"1400.25"}, {"1600.5"}, {"1851.85"}};
    for (const char* session : {"en_US", "de_DE"}) {
        SCOPED_TRACE(session);
        // With PLOTWISE_SHOTS, a picture of the window in the session's language.
        const fixtures::PicturedSession inSession(env.program, session);
        fixtures::ResetAllSlots();
        window.reset();
        window = openWindow(kSlot);
        ASSERT_NO_FATAL_FAILURE(openOnMultiScale(file));
        EXPECT_EQ(env.messages.shown().size(), 0u);
        const std::vector<QString> labels = columnLabels(1);
        const QStringList expected =
            inForm({"1234.5678901234567", "1388.88841759259", "1543.20894506173", "1697.52947253086", "1851.850"});
        EXPECT_EQ(QStringList(labels.begin(), labels.end()).join(u' ').toStdString(), expected.join(u' ').toStdString());
        std::vector<QString> right(expected.begin(), expected.end());
        const auto* column = static_cast<const MultiScaleColumn*>(window->widgets().picMultiScale[0]);
        EXPECT_EQ(column->width(), MultiScaleColumn::widthFor(right, 1)) << "as wide as the widest of those numbers";
        for (const QRectF& box : column->labelBoxes())
            EXPECT_LE(box.right(), column->width()) << "each number whole in its column";
        if (inSession.pictures()) {
            EXPECT_TRUE(fixtures::SessionLanguage::save(*window, QStringLiteral("RampColumn-") + QString::fromLatin1(session)));
        }
    }
}

// Channels whose scale ends have no decimals (rising from 10000000 to 10000010, from 0 to 123456789,
// from 123456789 to 987654321) on the multi-scale display, set as a user sets it: each scale column
// is numbered with the values at its lines computed in doubles, each written whole where it ends
// within fifteen digits (10000002.5, never 1E+07 twice; 30864197.25, never 3.08642E+07), all told
// apart, in the session's form; every number whole in its column.
TEST_F(ScaleSizes, ScaleColumnsOfWholeEndsNumberTheirLinesWithTheirValues)
{
    const struct {
        const char* name;
        std::vector<const char*> rows;
        std::vector<const char*> labels;
    } cases[] = {
        {"rising", {"10000000", "10000004", "10000010"}, {"10000000", "10000002.5", "10000005", "10000007.5", "10000010"}},
        {"nine digits", {"0", "61728394", "123456789"}, {"0", "30864197.25", "61728394.5", "92592591.75", "123456789"}},
        {"from nine digits", {"123456789", "555555555", "987654321"}, {"123456789", "339506172", "555555555", "771604938", "987654321"}},
    };
    for (const char* session : {"en_US", "de_DE"}) {
        SCOPED_TRACE(session);
        // With PLOTWISE_SHOTS, a picture of each window in the session's language.
        const fixtures::PicturedSession inSession(env.program, session);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            fixtures::ResetAllSlots();
            window.reset();
            window = openWindow(kSlot);
            fixtures::CsvFile file;
            file.columns = {{QStringLiteral("Whole"), QStringLiteral("u")}};
            for (const char* row : c.rows)
                file.rows.push_back({QString::fromLatin1(row)});
            ASSERT_NO_FATAL_FAILURE(openOnMultiScale(file));
            EXPECT_EQ(env.messages.shown().size(), 0u);
            const std::vector<QString> labels = columnLabels(1);
            EXPECT_EQ(QStringList(labels.begin(), labels.end()).join(u' ').toStdString(), inForm(c.labels).join(u' ').toStdString());
            expectPlotKeepsItsRoom();
            if (inSession.pictures()) {
                EXPECT_TRUE(fixtures::SessionLanguage::save(
                    *window, QStringLiteral("WholeEndColumn-%1-%2").arg(QString::fromLatin1(c.name).replace(u' ', u'-'), QString::fromLatin1(session))));
            }
        }
    }
}

// A CSV of a 16-digit channel (1E+15 .. 1203636163289062) beside one of values at the largest
// double, in the channel settings as a user opens them: each scale cell shows its end as the value
// itself, 16 or 17 digits where fifteen would write another number (1.20363616328906E+15) or one
// beyond every double (1.79769313486232E+308), whole in its cell and in the session's form; the end
// no file set stays empty. OK takes them without a message and keeps each channel's scale as it was,
// and the range dialog of the multi-scale button shows the 16-digit ends the same way.
TEST_F(ScaleSizes, ScaleCellsShowTheEndsOf16DigitAndLargestChannelsAsTheValues)
{
    fixtures::CsvFile file;
    file.columns = {{QStringLiteral("Peta"), QStringLiteral("u")}, {QStringLiteral("Max"), QStringLiteral("u")}};
    file.rows = {{"1000000000000000", "1.7976931348623157E+308"}, {"1203636163289062", "1.7976931348623157E+308"}};
    for (const char* session : {"en_US", "de_DE"}) {
        SCOPED_TRACE(session);
        // With PLOTWISE_SHOTS, a picture of the channel settings in the session's language.
        const fixtures::PicturedSession inSession(env.program, session);
        env.program.writeFile(QStringLiteral("ends.csv"), file.build());
        ASSERT_TRUE(fixtures::DropFiles(*window, {env.program.file(QStringLiteral("ends.csv"))}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gChCount, 2);
        const auto scales = [] { return std::pair(scaleOf(1), scaleOf(2)); };
        const auto before = scales();
        ASSERT_EQ(before.first, std::pair(std::optional(1e15), std::optional(1203636163289062.0)));
        ASSERT_EQ(before.second.second, std::optional(std::numeric_limits<double>::max()));
        const size_t messages = env.messages.shown().size();
        openDialog([&](frmRECSUB& d) {
            Grid& g = d.grid();
            EXPECT_EQ(cells(g, frmRECSUB::ColLow, frmRECSUB::ColHigh, 2).join(u' ').toStdString(),
                      (inForm({"1E+15", "1.203636163289062E+15"}) + QStringList{QString()} +
                       inForm({"1.7976931348623157E+308"}))
                          .join(u' ')
                          .toStdString());
            for (const int row : {1, 2}) {
                SCOPED_TRACE(row);
                const QString high = g.text(frmRECSUB::ColHigh, row);
                EXPECT_EQ(g.shownText(frmRECSUB::ColHigh, row), high);
                EXPECT_TRUE(g.textFits(frmRECSUB::ColHigh, row, high));
            }
            if (inSession.pictures()) {
                g.showCell(frmRECSUB::ColHigh, 2);
                EXPECT_TRUE(fixtures::SessionLanguage::save(d, QStringLiteral("EndCells-") + QString::fromLatin1(session)));
            }
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded());
        });
        EXPECT_EQ(env.messages.shown().size(), messages) << "taken without a word";
        EXPECT_EQ(scales(), before) << "each channel keeps its scale";
        useRanges = [&](frmMultiScaleSet& d) {
            EXPECT_EQ(cells(d.grid(), frmMultiScaleSet::ColLow, frmMultiScaleSet::ColHigh, 1).join(u' ').toStdString(),
                      inForm({"1E+15", "1.203636163289062E+15"}).join(u' ').toStdString());
            d.close();
        };
        openDialog([&](frmRECSUB& d) { ClickButton(d.modeButton(2)); });
        EXPECT_EQ(scales(), before) << "nothing taken from a dialog closed without OK";
        useRanges = [](frmMultiScaleSet& d) { ClickButton(d.okButton()); };
    }
}

// Channels whose values the value axis cannot divide as they are (0 and the largest double, two
// values a last bit apart, equal values, 1E-300 and 2E-300), opened by a drop: the ranges the
// program proposes in the range dialog of "Multi-scale", and the scales it shows for "Y / Y2
// axes", are taken by OK as they stand, without a word, each a range the axis divides holding as
// much of the channel's values as the axis reaches (the values beyond it named, as always).
TEST_F(ScaleSizes, TheScalesTheProgramProposesForAChannelAreTakenAsTheyStand)
{
    const struct {
        const char* name;
        const char* first;
        const char* second;
    } channels[] = {
        {"Largest", "0", "1.7976931348623157E+308"},
        {"LastBit", "0.1", "0.10000000000000002"},
        {"Equal", "5", "5"},
        {"Tiny", "1E-300", "2E-300"},
    };
    fixtures::CsvFile file;
    for (const auto& c : channels)
        file.columns.push_back({QString::fromLatin1(c.name), QStringLiteral("u")});
    for (int row = 0; row < 2; ++row) {
        QStringList cells;
        for (const auto& c : channels)
            cells << QString::fromLatin1(row == 0 ? c.first : c.second);
        file.rows.push_back(cells);
    }
    const int rows = int(std::size(channels));
    // With PLOTWISE_SHOTS, pictures of the proposals in the session's language.
    const fixtures::PicturedSession inSession(env.program, QLocale::system().language() == QLocale::German ? "de_DE" : "en_US");
    for (const int mode : {2, 1}) {
        SCOPED_TRACE(mode == 2 ? "multi-scale" : "Y / Y2 axes");
        env.program.writeFile(QStringLiteral("near.csv"), file.build());
        ASSERT_TRUE(fixtures::DropFiles(*window, {env.program.file(QStringLiteral("near.csv"))}));
        QApplication::processEvents();
        ASSERT_EQ(Slot(kSlot).gChCount, rows);
        const size_t messages = env.messages.shown().size();
        QStringList proposed;
        useRanges = [&](frmMultiScaleSet& d) {
            proposed = cells(d.grid(), frmMultiScaleSet::ColLow, frmMultiScaleSet::ColHigh, rows);
            if (inSession.pictures()) {
                EXPECT_TRUE(fixtures::SessionLanguage::save(d, QStringLiteral("ProposedRanges")));
            }
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded()) << "the proposed ranges taken";
        };
        openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(mode));
            if (mode == 1) {
                proposed = cells(d.grid(), frmRECSUB::ColLow, frmRECSUB::ColHigh, rows);
                if (inSession.pictures()) {
                    EXPECT_TRUE(fixtures::SessionLanguage::save(d, QStringLiteral("ProposedScales")));
                }
            }
            ClickButton(d.okButton());
            EXPECT_TRUE(d.unloaded()) << "the proposed scales taken";
        });
        // The one word the change of mode says: the largest double lies beyond the axis's reach.
        const QString beyondReach = GetLangText(802) + QStringLiteral("\nNo1 Largest");
        for (size_t i = messages; i < env.messages.shown().size(); ++i)
            EXPECT_EQ(env.messages.shown()[i].text.toStdString(), beyondReach.toStdString());
        ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, mode);
        ASSERT_EQ(proposed.size(), 2 * rows);
        for (int r = 0; r < rows; ++r) {
            SCOPED_TRACE(channels[r].name);
            const std::optional<double> low = vb::TypedNumber(proposed[2 * r]);
            const std::optional<double> high = vb::TypedNumber(proposed[2 * r + 1]);
            ASSERT_TRUE(low && high) << proposed[2 * r].toStdString() << " .. " << proposed[2 * r + 1].toStdString();
            EXPECT_TRUE(platform::chart::IsShownAxisRange(*low, *high)) << *low << " .. " << *high;
            const double first = QByteArray(channels[r].first).toDouble();
            const double second = std::min(QByteArray(channels[r].second).toDouble(), platform::chart::kAxisMostValue);
            EXPECT_LE(*low, first);
            EXPECT_GE(*high, second);
        }
        openDialog([&](frmRECSUB& d) {
            ClickButton(d.modeButton(0));
            ClickButton(d.okButton());
        });
    }
}

// Ranges the user gives in the multi-scale range dialog with OK stand in the channel settings as
// given (equal ends, which the axis cannot divide, for the settings' OK to judge): only ranges
// the range dialog was closed on without OK are proposed anew.
TEST_F(ScaleSizes, RangesGivenWithOkInTheRangeDialogStandAsGiven)
{
    fixtures::CsvFile file;
    file.columns = {{QStringLiteral("One"), QStringLiteral("u")}};
    file.rows = {{QStringLiteral("1")}, {QStringLiteral("3")}};
    env.program.writeFile(QStringLiteral("given.csv"), file.build());
    ASSERT_TRUE(fixtures::DropFiles(*window, {env.program.file(QStringLiteral("given.csv"))}));
    QApplication::processEvents();
    ASSERT_EQ(Slot(kSlot).gChCount, 1);
    useRanges = [&](frmMultiScaleSet& d) {
        typeInCell(d.grid(), frmMultiScaleSet::ColLow, 1, QStringLiteral("5"));
        typeInCell(d.grid(), frmMultiScaleSet::ColHigh, 1, QStringLiteral("5"));
        ClickButton(d.okButton());
        EXPECT_TRUE(d.unloaded());
    };
    openDialog([&](frmRECSUB& d) {
        ClickButton(d.modeButton(2));
        EXPECT_EQ(vb::TypedNumber(d.grid().text(frmRECSUB::ColLow, 1)), std::optional(5.0)) << d.grid().text(frmRECSUB::ColLow, 1).toStdString();
        EXPECT_EQ(vb::TypedNumber(d.grid().text(frmRECSUB::ColHigh, 1)), std::optional(5.0)) << d.grid().text(frmRECSUB::ColHigh, 1).toStdString();
        ClickButton(d.cancelButton());
    });
}

// Scale ends whose fifteen digits would write another number (1203636163289062, 9007199254740992
// and 0.12345678901234568 from a CSV file; a high end of 1.399998000225025E+15 typed on the Y / Y2
// axes), saved with the toolbar's Save in an English or a German session and opened in the other
// from a command line (handed to the window), the window's Open dialog and a drop: the channel
// settings show every end as they did before the Save, OK keeps it without a word, and the next
// Save writes the same numbers as the first.
TEST_F(ScaleSizes, ScaleEndsComeBackFromTheArchiveAsSavedAndAreSavedAgainAsTheyWere)
{
    const struct {
        const char* name;
        std::vector<const char*> rows;
        const char* typedHigh; // on the Y / Y2 axes, C form
        double low, high;
        std::vector<const char*> cells; // low and high, C form
    } cases[] = {
        {"16 digits", {"1", "1203636163289062"}, nullptr, 1, 1203636163289062.0, {"1", "1.203636163289062E+15"}},
        {"2 to the 53", {"1", "9007199254740992"}, nullptr, 1, 9007199254740992.0, {"1", "9.007199254740992E+15"}},
        {"17 decimals", {"0.12345678901234568", "1"}, nullptr, 0.12345678901234568, 1, {"1.2345678901234568E-01", "1.0000"}},
        {"typed on Y / Y2", {"1000000000000000", "1200000000000000"}, "1.399998000225025E+15", 1e15, 1399998000225025.0,
         {"1E+15", "1.399998000225025E+15"}},
    };
    // Opens `archive` in a new window of the slot the way named.
    const auto reopen = [&](const QString& archive, const char* way) {
        fixtures::ResetAllSlots();
        window.reset();
        window = std::make_unique<frmScrollTime>(kSlot);
        gTrendWin[kSlot - 1] = window.get();
        window->resize(1100, 700);
        if (QByteArray(way) == "command line")
            window->handOver(HandOverFor(SingleFileSet(archive, DataFileType::QVB), false));
        window->show();
        QApplication::processEvents();
        if (QByteArray(way) == "dialog") {
            const fixtures::ScopedHook<&ShellDialog::setModalHook> modal([&](ShellDialog& d) {
                auto& select = static_cast<dlgSelect&>(d);
                select.highlightRows(1, select.rowNames(1));
                select.btnUnSelectClick();
                select.setDirPath(QFileInfo(archive).absolutePath());
                select.optionClick(1); // analysis archives
                select.highlightRows(0, {QFileInfo(archive).fileName()});
                select.btnSelectClick();
                select.btnRegisterClick();
            });
            window->ToolbarButton(1, 2)->trigger();
        } else if (QByteArray(way) == "drop") {
            EXPECT_TRUE(fixtures::DropFiles(*window, {archive}));
        }
        QApplication::processEvents();
    };
    const auto shownCells = [&] {
        QStringList texts;
        openDialog([&](frmRECSUB& d) { texts = cells(d.grid(), frmRECSUB::ColLow, frmRECSUB::ColHigh, 1); });
        return texts.join(u' ').toStdString();
    };
    for (const auto& sessions : {std::pair("en_US", "de_DE"), std::pair("de_DE", "en_US")}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", saved in " + sessions.first);
            const std::pair expected(c.low, c.high);
            QString archive;
            {
                const fixtures::ScopedSession saving(sessions.first);
                fixtures::ResetAllSlots();
                window.reset();
                window = openWindow(kSlot);
                fixtures::CsvFile file;
                file.columns = {{QStringLiteral("Ends"), QStringLiteral("u")}};
                for (const char* row : c.rows)
                    file.rows.push_back({QString::fromLatin1(row)});
                env.program.writeFile(QStringLiteral("ends.csv"), file.build());
                ASSERT_TRUE(fixtures::DropFiles(*window, {env.program.file(QStringLiteral("ends.csv"))}));
                QApplication::processEvents();
                if (c.typedHigh) {
                    openDialog([&](frmRECSUB& d) {
                        ClickButton(d.modeButton(1));
                        typeInCell(d.grid(), frmRECSUB::ColHigh, 1, inForm(c.typedHigh));
                        ClickButton(d.okButton());
                        EXPECT_TRUE(d.unloaded());
                    });
                    ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 1);
                }
                ASSERT_EQ(scaleOf(1), std::pair(std::optional(c.low), std::optional(c.high)));
                ASSERT_EQ(shownCells(), inForm(c.cells).join(u' ').toStdString());
                archive = saveArchive();
                ASSERT_EQ(savedScale(archive), expected);
            }
            const fixtures::ScopedSession opening(sessions.second);
            for (const char* way : {"command line", "dialog", "drop"}) {
                SCOPED_TRACE(std::string("opened in ") + sessions.second + " by " + way);
                const size_t messages = env.messages.shown().size();
                reopen(archive, way);
                ASSERT_EQ(Slot(kSlot).gDataCount, int32_t(c.rows.size()));
                EXPECT_EQ(env.messages.shown().size(), messages);
                EXPECT_EQ(scaleOf(1), std::pair(std::optional(c.low), std::optional(c.high))) << "as saved";
                EXPECT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, c.typedHigh ? 1 : 0);
                EXPECT_EQ(shownCells(), inForm(c.cells).join(u' ').toStdString()) << "the cells as before the Save";
                openDialog([&](frmRECSUB& d) {
                    ClickButton(d.okButton());
                    EXPECT_TRUE(d.unloaded());
                });
                EXPECT_EQ(env.messages.shown().size(), messages) << "taken without a word";
                EXPECT_EQ(scaleOf(1), std::pair(std::optional(c.low), std::optional(c.high))) << "kept at OK";
                EXPECT_EQ(savedScale(saveArchive(QStringLiteral("again.qvb"))), expected) << "saved again as it was";
            }
        }
    }
}

// The window of the five channels on the multi-scale display, saved in an English session and
// opened in a German one: the columns numbered in the German form, the plot where it was.
TEST_F(ScaleSizes, MultiScaleArchiveOfTinyAndHugeChannelsOpensInAGermanSessionWithItsPlot)
{
    QString archive;
    {
        const fixtures::ScopedSession session("en_US");
        ASSERT_NO_FATAL_FAILURE(openOnMultiScale(variedSizes()));
        archive = saveArchive();
        window->close();
        window.reset();
        gTrendWin[kSlot - 1] = nullptr;
    }
    const fixtures::ScopedSession session("de_DE");
    fixtures::ResetAllSlots();
    window = std::make_unique<frmScrollTime>(kSlot);
    gTrendWin[kSlot - 1] = window.get();
    window->show();
    window->resize(1600, 900);
    ASSERT_TRUE(fixtures::DropFiles(*window, {archive}));
    QApplication::processEvents();
    EXPECT_EQ(env.messages.shown().size(), 0u);
    ASSERT_EQ(Slot(kSlot).gScaleSetting.ScaleMode, 2);
    EXPECT_EQ(columnLabels(1), (std::vector<QString>{"1E-12", "1,75E-12", "2,5E-12", "3,25E-12", "4E-12"}));
    EXPECT_EQ(columnLabels(4), (std::vector<QString>{"1E+15", "1,1E+15", "1,2E+15", "1,3E+15", "1,4E+15"}));
    expectPlotKeepsItsRoom();
    window->close();
}

// A constant past the reach of the value axis (1E300, -1E250), typed into row 2 on one Y axis
// (where no scale is checked): the cell takes it, OK refuses it with the message naming the row
// and the constant, the dialog stays open and nothing reaches the window; a constant of 1E249 is
// taken, and the channel is plotted with it.
TEST_F(ChannelSettings, AConstantPastTheReachOfTheValueAxisIsRefusedAndNamedAtOk)
{
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {{"1E300", true}, {"-1E250", true}, {"1E249", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList settings = settingsOf(kSlot);
        const size_t messages = env.messages.shown().size();
        openDialog([&](frmRECSUB& d) {
            typeInCell(d.grid(), frmRECSUB::ColConstant, 2, QString::fromLatin1(c.typed));
            EXPECT_EQ(env.messages.shown().size(), messages) << "taken by the cell";
            ClickButton(d.okButton());
            EXPECT_EQ(d.unloaded(), !c.refused);
            if (!c.refused)
                return;
            ASSERT_EQ(env.messages.shown().size(), messages + 1);
            EXPECT_EQ(env.messages.shown().back().text,
                      QStringLiteral("No2\n") + GetLangText(820) + u'\n' + GetLangText(205) + QStringLiteral(": ") + QString::fromLatin1(c.typed));
            EXPECT_EQ(settingsOf(kSlot), settings) << "nothing applied";
            ClickButton(d.cancelButton());
        });
        EXPECT_EQ(Slot(kSlot).gChannelTable[2].Constant, c.refused ? 0.0 : vb::TypedNumber(QString::fromLatin1(c.typed)));
    }
    EXPECT_EQ(series(2), column(2, [](double v) { return v - 1e249; }));
}

} // namespace
