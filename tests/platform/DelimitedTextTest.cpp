/*
 * Checks that a field is put in quotes when it holds the separator in use, a quote or a line
 * break, and that a line joins its fields by the same rule. So 12,5 is quoted between commas but
 * stays bare between tabs.
 */
#include "platform/files/DelimitedText.h"

#include <gtest/gtest.h>

namespace {

TEST(DelimitedText, FieldsThatWouldSplitAreQuoted)
{
    struct Case {
        const char* text;
        char separator;
        const char* written;
    } const cases[] = {
        {"12.5", ',', "12.5"},
        {"", ',', ""},
        {"12,5", ',', "\"12,5\""},
        {"12,5", '\t', "12,5"},
        {"a\tb", '\t', "\"a\tb\""},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
        {"TI-1\n[degC]", ',', "\"TI-1\n[degC]\""},
        {"two\r\nlines", '\t', "\"two\r\nlines\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::delimitedField(QString::fromUtf8(c.text), QChar::fromLatin1(c.separator)),
                  QString::fromUtf8(c.written));
    }
    // The empty first field is written as nothing, yet its separator stays, so the line begins
    // with a comma.
    EXPECT_EQ(platform::delimitedLine({QString(), QStringLiteral("1,5"), QStringLiteral("x")}, u','),
              QStringLiteral(",\"1,5\",x"));
    EXPECT_EQ(platform::delimitedLine({}, u','), QString());
}

} // namespace
