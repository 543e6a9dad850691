#pragma once
// Numbers read straight from the bytes of a cell or field, for the plain forms the recorders
// and the program write: an optional sign, digits with an optional decimal separator, and an
// optional exponent ("-12.5", "1.25E+01"). Anything else is left to the regional conversion.

#include <QByteArrayView>

namespace datafiles {

// Whether `text` (no surrounding blanks) is a plain number with `decimal` as its separator (0:
// no separator allowed), and then its value, the correctly rounded double. Uses nothing shared:
// safe on any thread.
bool PlainNumber(QByteArrayView text, char decimal, double& value);

} // namespace datafiles
