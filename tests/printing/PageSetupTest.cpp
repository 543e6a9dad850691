// The page set-up dialog: OK writes the edited copy back and sets the printer, Cancel marks the
// settings cancelled, the frame changes nothing, margins are typed in whole millimetres, the
// page range set with the scroll bars, the font buttons, and a paper the printer refuses keeps
// the dialog open.
#include "PrintTestSupport.h"

#include "fixtures/Pictures.h"
#include "fixtures/ScopedHook.h"
#include "fixtures/TextsWhole.h"
#include "fixtures/TypedNumbers.h"
#include "foundation/Language.h"
#include "foundation/Message.h"
#include "printing/HeaderFooter.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using printtest::PrintEnv;

// Shows the dialog with `drive` acting on it as the user would.
bool runDialog(const std::function<void(SPRDprint&)>& drive, bool showRange = true)
{
    ShellDialog::setModalHook([&](ShellDialog& d) {
        auto* dialog = dynamic_cast<SPRDprint*>(&d);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        drive(*dialog);
    });
    return SPRDprint::ShowPageSetup(nullptr, showRange);
}

TEST(PageSetup, OkWithoutChangesKeepsTheSettings)
{
    PrintEnv env(QList<platform::FakePrinter>{{QStringLiteral("Office laser"), {}}, {QStringLiteral("Plotter"), {}}});
    const PrintSettings before = gPrintSettings;
    bool rangeVisible = true;
    EXPECT_TRUE(runDialog([&](SPRDprint& d) {
        rangeVisible = d.Frame1->isVisibleTo(&d);
        EXPECT_EQ(d.txtMagin[0]->text(), QStringLiteral("10"));
        EXPECT_TRUE(d.optDirection[0]->isChecked());
        EXPECT_EQ(d.cboPrinter->count(), 3);
        EXPECT_EQ(d.cboSize->count(), 8);
        EXPECT_EQ(d.windowTitle(), GetLangText(249));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    }, false));
    EXPECT_FALSE(rangeVisible);
    PrintSettings expected = before;
    expected.PrinterIndex = static_cast<int16_t>(platform::currentPrinterIndex());
    EXPECT_EQ(gPrintSettings, expected);
}

TEST(PageSetup, EditsGoBackOnOkOnly)
{
    PrintEnv env;
    auto edit = [](SPRDprint& d) {
        d.txtMagin[0]->selectAll();
        QTest::keyClicks(d.txtMagin[0], QStringLiteral("999"));
        d.txtMagin[1]->clear(); // an emptied box keeps the margin
        d.txtMagin[2]->selectAll();
        QTest::keyClicks(d.txtMagin[2], QStringLiteral("0"));
        QTest::keyClicks(d.txtMagin[2], QStringLiteral("5x"));  // nothing after a leading 0
        d.txtMagin[3]->selectAll();
        QTest::keyClicks(d.txtMagin[3], QStringLiteral("1a2"));
        QTest::keyClicks(d.txtHeader[0], QStringLiteral("Plant /p"));
        QTest::keyClicks(d.txtFooter[2], QStringLiteral("/d"));
        QTest::mouseClick(d.optDirection[1], Qt::LeftButton);
        d.cboSize->setCurrentIndex(6);
        QTest::mouseClick(d.Option1[2], Qt::LeftButton, {}, QPoint(6, d.Option1[2]->height() / 2));
        EXPECT_TRUE(d.Scr1[0]->isEnabled());
        fixtures::ClickScrollArrow(*d.Scr1[0], true);
        EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("2"));
        printtest::SetPageRange(d, 2, 4);
    };
    const PrintSettings before = gPrintSettings;
    EXPECT_FALSE(runDialog([&](SPRDprint& d) {
        edit(d);
        QTest::mouseClick(d.Command2, Qt::LeftButton);
    }));
    PrintSettings cancelled = before;
    cancelled.Cancelled = true;
    EXPECT_EQ(gPrintSettings, cancelled);

    // Closing by the frame cancels too, and keeps nothing of the edits.
    gPrintSettings.Cancelled = false;
    EXPECT_FALSE(runDialog([&](SPRDprint& d) { edit(d); }));
    EXPECT_EQ(gPrintSettings, cancelled);

    // A top margin of 999 mm is 56643 twips, more than the Letter page holds: OK refuses it (the
    // message is the test of margins that leave no room), and takes 99 mm.
    fixtures::MessageRecorder messages;
    EXPECT_TRUE(runDialog([&](SPRDprint& d) {
        edit(d);
        EXPECT_EQ(d.txtMagin[2]->text(), QStringLiteral("0"));
        EXPECT_EQ(d.txtMagin[3]->text(), QStringLiteral("12"));
        EXPECT_EQ(d.workingCopy().MarginTop, 56643);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        EXPECT_FALSE(d.unloaded());
        EXPECT_EQ(messages.shown().size(), 1u);
        d.txtMagin[0]->selectAll();
        QTest::keyClicks(d.txtMagin[0], QStringLiteral("99"));
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    }));
    EXPECT_EQ(gPrintSettings.MarginTop, 5613);
    EXPECT_EQ(gPrintSettings.MarginLeft, 567);
    EXPECT_EQ(gPrintSettings.MarginBottom, 0);
    EXPECT_EQ(gPrintSettings.MarginRight, 680);
    EXPECT_EQ(gPrintSettings.HeaderLeft, QStringLiteral("Plant /p"));
    EXPECT_EQ(gPrintSettings.FooterRight, QStringLiteral("/d"));
    EXPECT_EQ(gPrintSettings.Orientation, 1);
    EXPECT_EQ(gPrintSettings.PaperIndex, 6);
    EXPECT_EQ(gPrintSettings.PrintRange, 3);
    EXPECT_EQ(gPrintSettings.FromPage, 2);
    EXPECT_EQ(gPrintSettings.ToPage, 4);
    EXPECT_EQ(platform::currentPaperCode(), 1);
    EXPECT_EQ(platform::currentOrientation(), 1);

    // Opening again shows what was stored.
    runDialog([&](SPRDprint& d) {
        EXPECT_EQ(d.txtMagin[0]->text(), QStringLiteral("99"));
        EXPECT_TRUE(d.optDirection[1]->isChecked());
        EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(d.Label3[1]->text(), QStringLiteral("4"));
        EXPECT_EQ(d.cboSize->currentIndex(), 6);
    });
}

// The two page numbers are set with their scroll bars' arrows, the mouse wheel and the arrow
// keys: the upper arrow, the wheel turned away and Up count up, from the number shown; neither
// goes below 1.
TEST(PageSetup, PageScrollBarsSetBothNumbers)
{
    PrintEnv env;
    // One notch of the wheel over the scroll bar, turned away from the user (or towards).
    const auto wheel = [](QScrollBar& bar, bool away) {
        const QPointF at = QRectF(bar.rect()).center();
        QWheelEvent event(at, bar.mapToGlobal(at), {}, QPoint(0, away ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &event);
    };
    const auto shown = [](SPRDprint& d, int i) { return d.Label3[size_t(i)]->text().toInt(); };
    EXPECT_TRUE(runDialog([&](SPRDprint& d) {
        EXPECT_FALSE(d.Scr1[0]->isEnabled());
        EXPECT_FALSE(d.Scr1[1]->isEnabled());
        fixtures::ClickOnMark(*d.Option1[2]);
        fixtures::ClickScrollArrow(*d.Scr1[0], false);
        EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("1")) << "no page 0";
        fixtures::ClickScrollArrow(*d.Scr1[0], true);
        EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("2"));
        for (int i = 0; i < 4; ++i)
            fixtures::ClickScrollArrow(*d.Scr1[1], true);
        EXPECT_EQ(d.Label3[1]->text(), QStringLiteral("5"));
        fixtures::ClickScrollArrow(*d.Scr1[1], false);
        EXPECT_EQ(d.Label3[1]->text(), QStringLiteral("4"));
        wheel(*d.Scr1[1], true);
        EXPECT_GT(shown(d, 1), 4);
        wheel(*d.Scr1[1], false);
        EXPECT_EQ(shown(d, 1), 4);
        fixtures::ClickScrollArrow(*d.Scr1[1], true);
        fixtures::ClickButton(d.Command1);
    }));
    EXPECT_EQ(gPrintSettings.PrintRange, 3);
    EXPECT_EQ(gPrintSettings.FromPage, 2);
    EXPECT_EQ(gPrintSettings.ToPage, 5);

    // Opened again: the numbers stored, and the arrows go on from them, either one above the
    // other.
    EXPECT_TRUE(runDialog([&](SPRDprint& d) {
        EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(d.Label3[1]->text(), QStringLiteral("5"));
        fixtures::ClickScrollArrow(*d.Scr1[1], true);
        EXPECT_EQ(d.Label3[1]->text(), QStringLiteral("6"));
        QTest::keyClick(d.Scr1[0], Qt::Key_Up);
        EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("3"));
        QTest::keyClick(d.Scr1[0], Qt::Key_Down);
        EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("2"));
        printtest::SetPageRange(d, 9, 3);
        fixtures::ClickButton(d.Command1);
    }));
    EXPECT_EQ(gPrintSettings.FromPage, 9);
    EXPECT_EQ(gPrintSettings.ToPage, 3);
}

// The dialog's first tab with a page range, in the session's language: a two-digit and the
// largest page number show whole beside their scroll bars, and every label and button of the
// dialog shows whole. With PLOTWISE_SHOTS set, each is saved as a picture too.
TEST(PageSetup, PicturesShowThePageNumbersWholeBesideTheirScrollBars)
{
    PrintEnv env;
    fixtures::SessionLanguage session(env.program);
    const auto look = [](SPRDprint& d, const QString& name) {
        QApplication::processEvents();
        fixtures::ExpectTextsWhole(d, name);
        for (size_t i = 0; i < d.Label3.size(); ++i) {
            const QLabel& number = *d.Label3[i];
            SCOPED_TRACE(number.text().toStdString());
            EXPECT_TRUE(number.isVisibleTo(&d));
            EXPECT_LE(number.fontMetrics().horizontalAdvance(number.text()), number.contentsRect().width());
            EXPECT_LE(number.geometry().right(), d.Scr1[i]->geometry().left()) << "beside its scroll bar";
        }
        if (!fixtures::picturesFolder().isEmpty())
            fixtures::SessionLanguage::save(d, name);
    };
    runDialog([&](SPRDprint& d) {
        printtest::SetPageRange(d, 2, 13);
        EXPECT_EQ(d.Label3[0]->text(), QStringLiteral("2"));
        EXPECT_EQ(d.Label3[1]->text(), QStringLiteral("13"));
        look(d, QStringLiteral("page_setup_range"));
        d.Scr1[0]->setValue(d.Scr1[0]->minimum());
        EXPECT_EQ(d.Label3[0]->text(), QString::number(-d.Scr1[0]->minimum()));
        EXPECT_GE(d.Label3[0]->text().size(), 4) << "the largest page number";
        look(d, QStringLiteral("page_setup_largest_page"));
        fixtures::ClickButton(d.Command2);
    });
}

TEST(PageSetup, FontButtonsSetNameSizeAndStyle)
{
    PrintEnv env;
    SPRDprint::setFontChooser([](const QFont& initial) -> std::optional<QFont> {
        EXPECT_EQ(initial.pointSize(), 10);
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSizeF(12.5);
        f.setBold(true);
        return f;
    });
    runDialog([&](SPRDprint& d) {
        QTest::mouseClick(d.cmdFont[1], Qt::LeftButton);
        EXPECT_EQ(d.lblFooterFont->text(), QStringLiteral("DejaVu Serif [12]"));
        EXPECT_TRUE(d.lblFooterFont->font().bold());
        QTest::mouseClick(d.Command1, Qt::LeftButton);
    });
    EXPECT_EQ(gPrintSettings.FooterFontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(gPrintSettings.FooterFontSize, 12);
    EXPECT_TRUE(gPrintSettings.FooterBold);
    EXPECT_FALSE(gPrintSettings.FooterItalic);
    EXPECT_TRUE(FooterCodeString(gPrintSettings).startsWith(QStringLiteral("/fn\"DejaVu Serif\"/fz\"12\"/fb1/fi0/fu0/fk0")));
}

// A header font size typed into the header's text with either decimal mark, in German, English
// and Japanese sessions, prints the header in that size.
TEST(PageSetup, HeaderFontSizeTypedWithEitherMark)
{
    for (const char* session : {"de_DE", "en_US", "ja_JP"}) {
        for (const char* typed : {"10,5", "10.5"}) {
            SCOPED_TRACE(std::string(session) + " " + typed);
            PrintEnv env;
            const fixtures::ScopedSession user(session);
            EXPECT_TRUE(runDialog([&](SPRDprint& d) {
                d.txtHeader[0]->setFocus();
                QTest::keyClicks(d.txtHeader[0], QStringLiteral("/fz\"%1\"Plant A").arg(QLatin1String(typed)));
                QTest::mouseClick(d.Command1, Qt::LeftButton);
            }));
            const QString header = HeaderCodeString(gPrintSettings);
            ASSERT_TRUE(header.contains(QStringLiteral("Plant A")));
            const HeaderFooterTokens tokens = ParseHeaderFooterText(header);
            PageCanvas page{nullptr, 12000.0, 16000.0, HeaderFooterStartFont()};
            RenderHeaderFooterPass(page, {header, &tokens, false, 500.0, 500.0, 1, 1, vb::Now()});
            EXPECT_DOUBLE_EQ(platform::printFontPoints(page.font), 10.5);
        }
    }
}

// The table of typed numbers (fixtures/TypedNumbers.h) as the header's font size: the header
// prints in the size the session means; a size the session refuses is left out, and the header
// keeps the size it starts with.
TEST(PageSetup, HeaderFontSizeIsReadAsTheSessionMeansIt)
{
    for (const char* session : fixtures::kTypedNumberSessions) {
        for (const fixtures::TypedNumberCase& c : fixtures::typedNumberCases()) {
            SCOPED_TRACE(fixtures::typedNumberTrace(session, c));
            PrintEnv env;
            const fixtures::ScopedSession user(session);
            EXPECT_TRUE(runDialog([&](SPRDprint& d) {
                d.txtHeader[0]->setFocus();
                QTest::keyClicks(d.txtHeader[0], QStringLiteral("/fz\"%1\"Plant A").arg(QLatin1String(c.typed)));
                QTest::mouseClick(d.Command1, Qt::LeftButton);
            }));
            // The size the header prints in, and the one it prints in without the size typed.
            const auto printedPoints = [](const QString& header) {
                const HeaderFooterTokens tokens = ParseHeaderFooterText(header);
                PageCanvas page{nullptr, 12000.0, 16000.0, HeaderFooterStartFont()};
                RenderHeaderFooterPass(page, {header, &tokens, false, 500.0, 500.0, 1, 1, vb::Now()});
                return platform::printFontPoints(page.font);
            };
            const QString header = HeaderCodeString(gPrintSettings);
            const QString sizeCode = QStringLiteral("/fz\"%1\"Plant A").arg(QLatin1String(c.typed));
            ASSERT_TRUE(header.contains(sizeCode));
            const double without = printedPoints(QString(header).replace(sizeCode, QStringLiteral("Plant A")));
            EXPECT_DOUBLE_EQ(printedPoints(header), c.meant(session).value_or(without));
        }
    }
}

// Pictures of margins of 150 mm at the top and the bottom of the A4 landscape page refused at OK:
// the message naming the page and the margins tab in front of it, in the session's language.
// A margin box takes a pasted text through the same checks as typed keys: what the keys could not
// type is not taken at all, the box and the margin stay as they were.
TEST(PageSetup, APastedMarginIsTakenOnlyAsTypedKeysCouldMakeIt)
{
    PrintEnv env;
    struct Case {
        const char* pasted;
        const char* shown;
        int32_t twips;
    };
    const Case cases[] = {
        {"25", "25", 1418},  {"-99", "10", 567}, {"abc", "10", 567},  {"NaN", "10", 567},
        {"1000", "10", 567}, {"1e3", "10", 567}, {"12,5", "10", 567}, {"12.5", "10", 567},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        EXPECT_FALSE(runDialog([&](SPRDprint& d) {
            d.txtMagin[0]->setFocus();
            d.txtMagin[0]->selectAll();
            QTest::keySequence(d.txtMagin[0], QKeySequence::Paste);
            EXPECT_EQ(d.txtMagin[0]->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(d.workingCopy().MarginTop, c.twips);
            QTest::mouseClick(d.Command2, Qt::LeftButton);
        }));
    }
    QGuiApplication::clipboard()->clear();
}

TEST(PageSetup, PicturesOfMarginsThatLeaveNoRoom)
{
    if (fixtures::picturesFolder().isEmpty())
        GTEST_SKIP() << "PLOTWISE_SHOTS not set";
    PrintEnv env;
    fixtures::SessionLanguage session(env.program);
    int shown = 0;
    fixtures::ScopedMessageBoxHook boxes([&](frmMessageBox& box) {
        ++shown;
        box.show();
        QApplication::processEvents();
        fixtures::SessionLanguage::save(box, QStringLiteral("page_setup_no_room_message"));
        box.reject();
    });
    runDialog([&](SPRDprint& d) {
        for (const size_t i : {size_t(0), size_t(2)}) {
            d.txtMagin[i]->selectAll();
            QTest::keyClicks(d.txtMagin[i], QStringLiteral("150"));
        }
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        QApplication::processEvents();
        fixtures::SessionLanguage::save(d, QStringLiteral("page_setup_no_room"));
    });
    boxes.reset();
    EXPECT_EQ(shown, 1);
}

TEST(PageSetup, RefusedPaperKeepsTheDialogOpen)
{
    PrintEnv env(QList<platform::FakePrinter>{{QStringLiteral("Office laser"), {9}}});
    bool openAfterOk = false;
    bool focusOnPaper = false;
    EXPECT_FALSE(runDialog([&](SPRDprint& d) {
        d.cboPrinter->setCurrentIndex(0);
        d.cboSize->setCurrentIndex(6); // Letter
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        openAfterOk = !d.unloaded();
        focusOnPaper = d.focusWidget() == d.cboSize;
        EXPECT_TRUE(gPrintSettings.Cancelled);
        EXPECT_EQ(gPrintSettings.PaperIndex, 0) << "the refused paper is not taken";
        EXPECT_EQ(platform::currentPaperCode(), 9);
        d.cboSize->setCurrentIndex(0);
        QTest::mouseClick(d.Command1, Qt::LeftButton);
        EXPECT_TRUE(d.unloaded());
        EXPECT_FALSE(gPrintSettings.Cancelled);
        gPrintSettings.Cancelled = true; // for the check below
    }));
    EXPECT_TRUE(openAfterOk);
    EXPECT_TRUE(focusOnPaper);
}

} // namespace
