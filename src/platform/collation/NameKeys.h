#pragma once
// Keys that put names in the order a person reads them in a language: case ignored, numbers by
// value ("run9" before "run10"), accented letters beside their plain ones. A key is a string of
// bytes whose plain order (std::string_view's, byte by byte, a shorter before a longer) is that
// order, so that many names are sorted at the cost of comparing bytes; a key is cheap to make
// (ICU's collation keys, written into one string of all of them). Names the same but for case
// have the same key. A NameKeys is used on one thread at a time; each thread may have its own.
// Nothing here fails: without the language's rules (no ICU data), keys order names by their
// characters with case ignored.

#include <QLocale>
#include <QStringView>

#include <string>

struct UCollator;

namespace platform {

class NameKeys {
public:
    // The C locale, whose rules order by character codes alone, reads as American English.
    explicit NameKeys(const QLocale& locale);
    ~NameKeys();
    NameKeys(const NameKeys&) = delete;
    NameKeys& operator=(const NameKeys&) = delete;

    // Appends the key of `name` to `keys`.
    void append(QStringView name, std::string& keys);

private:
    UCollator* m_collator = nullptr;
    std::string m_buffer;
};

} // namespace platform
