#pragma once
// The kind of the files of one file set: what the selection dialog offers, what the open-file
// list and a trend window keep, and what the hand-off file "D_Click.ini" stores by number. The
// numbers are the recorder files' own type codes and never change. A number that names no kind
// (a damaged hand-off file) converts without failing; such a set is refused by the header
// checks before anything opens.

#include "datafiles/FileKind.h"

#include <cstdint>

enum class DataFileType : int16_t {
    None = -1, // no file set
    QVF = datafiles::FileTypeQVF,
    QVB = datafiles::FileTypeQVB, // an analysis archive, always alone in its set
    DNF = datafiles::FileTypeDNF,
    ZP = datafiles::FileTypeZP,
    Y7F = datafiles::FileTypeY7F,
    CSV = datafiles::FileTypeCSV, // one CSV file, alone in its set
    WZM = datafiles::FileTypeWZM,
    P8F = datafiles::FileTypeP8F, // operation mode 34 only
};

// The stored number of a kind, and the kind of a stored number.
constexpr int16_t TypeCode(DataFileType type)
{
    return static_cast<int16_t>(type);
}
constexpr DataFileType DataFileTypeOf(int16_t code)
{
    return static_cast<DataFileType>(code);
}
