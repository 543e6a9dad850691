/*
 * Opens one ICU collator for a locale and turns each name into a sort key added to the end of the
 * caller's string, with no separator between keys. If the collator cannot be opened, its pointer
 * stays null and append builds keys from case-folded UTF-16 units instead.
 */
#include "platform/collation/NameKeys.h"

#include <QString>

#include <unicode/ucol.h>

namespace platform {

NameKeys::NameKeys(const QLocale& locale)
{
    const QString name = locale.language() == QLocale::C ? QStringLiteral("en_US") : locale.name();
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open(name.toLatin1().constData(), &status);
    if (U_FAILURE(status)) {
        ucol_close(m_collator);
        m_collator = nullptr;
        return;
    }
    // As QCollator with numbers by value and case ignored: canonical forms the same, case the
    // third level left out, punctuation counted.
    ucol_setAttribute(m_collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(m_collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    ucol_setAttribute(m_collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    ucol_setAttribute(m_collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    m_buffer.resize(256);
}

NameKeys::~NameKeys()
{
    if (m_collator)
        ucol_close(m_collator);
}

void NameKeys::append(QStringView name, std::string& keys)
{
    if (!m_collator) {
        const QString folded = name.toString().toCaseFolded();
        for (const QChar c : folded) {
            // High byte first, so that byte order follows unit order: U+00E9 gives 00 E9, before
            // the 01 01 of U+0101; low byte first would reverse them.
            keys += char(c.unicode() >> 8);
            keys += char(c.unicode() & 0xFF);
        }
        return;
    }
    const auto* text = reinterpret_cast<const UChar*>(name.utf16());
    const auto length = int32_t(name.size());
    auto* buffer = reinterpret_cast<uint8_t*>(m_buffer.data());
    int32_t made = ucol_getSortKey(m_collator, text, length, buffer, int32_t(m_buffer.size()));
    // ICU returns the size the whole key needs even when it does not fit: 300 against a buffer of
    // 256 grows it to 300, and the key is made again.
    if (made > int32_t(m_buffer.size())) {
        m_buffer.resize(size_t(made));
        buffer = reinterpret_cast<uint8_t*>(m_buffer.data());
        made = ucol_getSortKey(m_collator, text, length, buffer, int32_t(m_buffer.size()));
    }
    // The key without its closing zero.
    if (made > 1)
        keys.append(m_buffer.data(), size_t(made - 1));
}

} // namespace platform
