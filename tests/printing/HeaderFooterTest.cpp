// The header and footer code language: the parser's tokens for a table of texts, the code
// strings built from the print settings, and the clipped text output.
#include "printing/HeaderFooter.h"
#include "printing/PrintSettings.h"

#include "platform/print/Printer.h"

#include <gtest/gtest.h>

namespace {

using Tokens = std::vector<std::pair<QString, QString>>;

// The tokens up to and including the end entry (or all 100).
Tokens used(const HeaderFooterTokens& tokens)
{
    // Copies entries in order and stops at whichever comes first: a blank code, which marks an
    // unused slot and is left out, or the "-1" entry, which is kept so that a case can check it.
    // An empty input text therefore gives an empty list, without even the "-1".
    Tokens out;
    for (const auto& t : tokens) {
        if (t.Code.isEmpty())
            break;
        out.emplace_back(t.Code, t.Text);
        if (t.Code == u"-1")
            break;
    }
    return out;
}

// One input text and the list that used() must return for it, so the closing "-1" has to be
// written out in each non-empty expectation.
struct ParseCase {
    const char* text;
    Tokens tokens;
};

TEST(HeaderFooterCodes, ParsesTheCodeTable)
{
    // The rows fix exact output, uneven cases included. "/pa" is one code, but "/pdf" is read as
    // "/p" followed by the plain text "df". "//" becomes code 11. "/df" without a quoted argument
    // yields no code 8 and leaves "AB" as text. An unknown "/y" keeps its slash before "/c" but
    // loses it before "/p".
    const std::vector<ParseCase> cases = {
        {"/fz\"12\"/c/p///pa", {{"13", "12"}, {"4", ""}, {"5", ""}, {"11", ""}, {"6", ""}, {"-1", ""}}},
        {"/fn\"Ms Sans Serif\"/fz\"10\"/fb0/fi1/fu0/fk0/lBatch/c/r/p",
         {{"12", "Ms Sans Serif"}, {"13", "10"}, {"14", ""}, {"17", ""}, {"18", ""}, {"20", ""}, {"2", ""},
          {"99", "Batch"}, {"4", ""}, {"3", ""}, {"5", ""}, {"-1", ""}}},
        {"/pdf", {{"5", ""}, {"99", "df"}, {"-1", ""}}},
        {"a//b", {{"99", "a"}, {"11", ""}, {"99", "b"}, {"-1", ""}}},
        {"x/y/c", {{"99", "x/y"}, {"4", ""}, {"-1", ""}}},
        {"x/y/p", {{"99", "xy"}, {"5", ""}, {"-1", ""}}},
        {"/df\"yyyy\"/d", {{"8", "yyyy"}, {"7", ""}, {"-1", ""}}},
        {"/dfAB", {{"99", "AB"}, {"-1", ""}}},
        {"/tf\"hh\"/t/n/fk1x/fk0", {{"10", "hh"}, {"9", ""}, {"1", ""}, {"21", ""}, {"99", "x"}, {"20", ""}, {"-1", ""}}},
        {"page /p of /pa", {{"99", "page "}, {"5", ""}, {"99", " of "}, {"6", ""}, {"-1", ""}}},
        {"/q/", {{"99", "/q/"}, {"-1", ""}}},
        {"", {}},
    };
    for (const ParseCase& c : cases) {
        Tokens expected;
        for (const auto& [code, text] : c.tokens)
            expected.emplace_back(code, text);
        EXPECT_EQ(used(ParseHeaderFooterText(QString::fromUtf8(c.text))), expected) << c.text;
    }
}

TEST(HeaderFooterCodes, KeepsExactlyOneHundredTokens)
{
    QString text;
    // Each "a/c" yields two tokens, so 60 repeats ask for 120, more than the 100 slots. Even slots
    // hold text (99) and odd ones code 4, which is why slots 98 and 99 are checked for those
    // values. No slot is given up for the "-1" entry, so readers must also stop at the array's
    // end.
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("a/c");
    const HeaderFooterTokens tokens = ParseHeaderFooterText(text);
    for (const auto& t : tokens)
        EXPECT_FALSE(t.Code.isEmpty());
    EXPECT_NE(tokens[99].Code, QStringLiteral("-1"));
    EXPECT_EQ(tokens[98].Code, QStringLiteral("99"));
    EXPECT_EQ(tokens[99].Code, QStringLiteral("4"));
}

TEST(HeaderFooterCodes, CodeStringsOfTheSettings)
{
    PrintSettings s;
    s.HeaderFontName = QStringLiteral("Ms Sans Serif");
    s.FooterFontName = QStringLiteral("Ms Sans Serif");
    // Only the font names were set, so the size 10, the cleared styles and the empty sections come
    // from the defaults. "/l/c/r" is written even when all three sections are empty.
    EXPECT_EQ(HeaderCodeString(s), QStringLiteral("/fn\"Ms Sans Serif\"/fz\"10\"/fb0/fi0/fu0/fk0/l/c/r"));
    struct Style {
        bool bold, italic;
        const char* codes;
    };
    // The same settings object serves all four passes, and each pass sets every footer field it
    // relies on. "/fu0/fk0" stays constant whatever the bold and italic flags are.
    for (const Style& st : {Style{false, false, "/fb0/fi0/fu0/fk0"}, Style{false, true, "/fb0/fi1/fu0/fk0"},
                            Style{true, false, "/fb1/fi0/fu0/fk0"}, Style{true, true, "/fb1/fi1/fu0/fk0"}}) {
        s.FooterBold = st.bold;
        s.FooterItalic = st.italic;
        s.FooterFontSize = 12;
        s.FooterLeft = QStringLiteral("Batch");
        s.FooterRight = QStringLiteral("/p");
        EXPECT_EQ(FooterCodeString(s),
                  QStringLiteral("/fn\"Ms Sans Serif\"/fz\"12\"") + QLatin1String(st.codes) + QStringLiteral("/lBatch/c/r/p"));
    }
}

TEST(HeaderFooterCodes, PaperTable)
{
    const int codes[] = {9, 8, 11, 12, 13, 5, 1, 3, 256};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(PaperIndexToCode(i), codes[i]);
    EXPECT_EQ(PaperIndexToCode(9), 0);
    EXPECT_EQ(PaperIndexToCode(-1), 0);
    EXPECT_EQ(PaperCodeToIndex(1), 6);
    // The two lookups are not exact inverses: index 8 gives 256, yet 256 leads back to index 0, as
    // does the unlisted code 70.
    EXPECT_EQ(PaperCodeToIndex(256), 0);
    EXPECT_EQ(PaperCodeToIndex(70), 0);
    // Matching runs from the left without overlap: the first two letters become "b" and the single
    // "a" left over stays.
    EXPECT_EQ(ReplaceText(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
}

TEST(HeaderFooterCodes, ClippedTextOutput)
{
    PageCanvas canvas{nullptr, 1000, 500, platform::printFont(QStringLiteral("DejaVu Sans"), 10)};
    const double w = canvas.textWidth(QStringLiteral("ABCDEFGHIJ"));
    // Running past the right edge: cut to the start that fits.
    QString text = QStringLiteral("ABCDEFGHIJ");
    // The text is passed to be changed in place, so its length afterwards shows the cut. Starting
    // half a text width before the edge at 1000, only part of the ten letters can fit.
    canvas.PrintClippedText(1000 - w / 2, 0, text, false);
    EXPECT_LT(text.size(), 10);
    EXPECT_GT(text.size(), 0);
    EXPECT_LE(1000 - w / 2 + canvas.textWidth(text), 1000);
    // Starting left of the area and ending inside: left alone (not drawn).
    text = QStringLiteral("ABCDEFGHIJ");
    canvas.PrintClippedText(-w / 2, 0, text, false);
    EXPECT_EQ(text, QStringLiteral("ABCDEFGHIJ"));
}

// The cut is the longest start that fits, as trying every start from the whole text down finds
// it: for kerned pairs, marks without width, wide and mixed scripts, at many positions.
TEST(HeaderFooterCodes, ClippedTextKeepsTheLongestStartThatFits)
{
    PageCanvas canvas{nullptr, 1000, 500, platform::printFont(QStringLiteral("DejaVu Sans"), 10)};
    const QStringList texts = {
        QStringLiteral("AVAVAVAV To To Ty Wa LT"),
        QStringLiteral("e\u0301e\u0301e\u0301\u200b\u200bxyz fi fl ffi"),
        QStringLiteral("\u3042\u3044\u3046\u3048\u304a\u65e5\u672c\u8a9e"),
        QStringLiteral("\u0645\u0631\u062d\u0628\u0627 abc \u05e9\u05dc\u05d5\u05dd"),
        QStringLiteral("iiiiiiiiiiWWWWWWWWWW......"),
    };
    for (const QString& whole : texts) {
        const double w = canvas.textWidth(whole);
        // Positions scale with each text's own width, from starting left of the area, through
        // ending right at the edge, to starting on it (1000) and past it (1001).
        for (const double x : {-w / 3, 0.0, 1000 - w, 1000 - w * 0.9, 1000 - w / 2, 1000 - w / 7, 999.0, 1000.0, 1001.0}) {
            SCOPED_TRACE(qPrintable(whole + QStringLiteral(" at ") + QString::number(x)));
            qsizetype keep = whole.size();
            // Shortens one character at a time and measures every start afresh, because with
            // kerning or combining marks a longer start need not be wider.
            while (keep > 0 && x + canvas.textWidth(whole.left(keep)) > 1000)
                --keep;
            // When nothing fits, the start position decides: at x = 1000 the text is cut to empty,
            // at 1001 it is left whole.
            const bool drawnCut = keep < whole.size() && (keep > 0 || x <= 1000);
            QString text = whole;
            canvas.PrintClippedText(x, 0, text, false);
            EXPECT_EQ(text, drawnCut ? whole.left(keep) : whole);
        }
    }
}

} // namespace
