/*
 * Runs a table of texts, each with its decimal separator, through PlainNumber and checks both the
 * verdict it returns and the number it writes.
 */
#include "datafiles/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(PlainNumber, PlainFormsAndTheRest)
{
    struct Case {
        const char* text;
        char decimal;
        bool plain;
        double value;
    } cases[] = {
        {"12.5", '.', true, 12.5},
        {"-0.001", '.', true, -0.001},
        {"+7", '.', true, 7},
        {".5", '.', true, 0.5},
        {"5.", '.', true, 5},
        {"12,5", ',', true, 12.5},
        {"12.5", ',', false, 0},    // another separator: left to the regional conversion
        {"12.5", '\0', false, 0},
        {"125", '\0', true, 125},
        {"1.25E+01", '.', true, 12.5},
        {"-2,5e-3", ',', true, -0.0025},
        {"1E+308", '.', true, 1e308},
        {"1234567890.123456789", '.', true, 1234567890.123456789}, // beyond 15 digits
        {"0.1", '.', true, 0.1},
        {"OVER", '.', false, 0},
        {"", '.', false, 0},
        {"-", '.', false, 0},
        {"1.2.3", '.', false, 0},
        {"E5", '.', false, 0},
        {"1E", '.', false, 0},
        {"1e999", '.', false, 0},
        {" 1", '.', false, 0}, // blanks are the caller's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -42, so finding it after the call shows that a refused text left the
        // variable alone, and a plain text that wrote nothing would be noticed too.
        double v = -42;
        EXPECT_EQ(datafiles::PlainNumber(QByteArrayView(c.text), c.decimal, v), c.plain);
        // The comparison is exact: a plain text must give the very double the compiler makes of
        // the same literal, also beyond 15 digits.
        EXPECT_EQ(v, c.plain ? c.value : -42.0) << "the value is only written for a plain number";
    }
}

} // namespace
