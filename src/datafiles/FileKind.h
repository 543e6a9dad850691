#pragma once
// File-type codes of the data files the program opens, the header codes that name a recorder
// family and layout, and the check that a file carries a code accepted for a chosen type.

#include <QString>

#include <cstdint>
#include <optional>

namespace datafiles {

// `FileTypeCode`: the numeric codes of the file types, as files and the hand-off file store them
// and as CheckFileKind takes them. Above the readers the kinds travel as the enum class
// DataFileType (workspace/DataFileType.h), which keeps these numbers.
enum FileTypeCode : int16_t {
    FileTypeQVF = 0,
    FileTypeQVB = 1, // the program's own analysis archive
    FileTypeDNF = 2,
    FileTypeZP = 3,  // ZP series, any extension
    FileTypeY7F = 4,
    FileTypeCSV = 5,
    FileTypeWZM = 6,
    FileTypeP8F = 34,         // operation mode 34 only
    FileTypeZPMessage = 99,   // ZP message files ("ZP0M", "ZP1M"); known only to CheckFileKind
};

// `HeaderKind`: the layout of a binary recorder file, from its header code.
enum HeaderKind : int16_t {
    HeaderKindQV = 0,
    HeaderKindDN = 2,
    HeaderKindYQ = 3,   // "YQ5"; in operation mode 34 the JX codes "RT4", "RV4", "WT4", "WV4" instead
    HeaderKindZP6 = 6,  // "ZP00", "ZP01": six inputs
    HeaderKindZP12 = 12 // "ZP10", "ZP11": twelve inputs
};

// The operation mode in which the JX-mode recorders' P8F files are read.
constexpr int32_t kJxOperationMode = 34;

// The last three characters of a path, upper-cased: how the file family is chosen by name.
QString FileExtension(const QString& path);

// The header code of a file: its first four bytes, one character per byte (fewer for a shorter
// file); no value when the file cannot be opened. Never creates a file.
std::optional<QString> ReadFileCode(const QString& path);

// True when the header code (the first four bytes of a file) is accepted for the file type.
// Types 1, 5 and 6 accept any code; types 0, 4 and 34 compare the first three characters;
// types 2, 3 and 99 all four; any other type accepts nothing.
bool IsCodeOfFileType(const QString& code, int16_t fileType);

// True when the file can be opened and its header code is accepted for the file type (any
// file that opens, for the types without codes). Shows nothing and changes no state.
bool CheckFileKind(const QString& path, int16_t fileType);

// The layout kind the binary loader reads a file with, from its header code and the operation
// mode; every code that names no other layout is read as the QV series.
HeaderKind HeaderKindOf(const QString& code, int32_t operationMode);

// The operation mode in force (0 before the common services exist).
int32_t CurrentOperationMode();

} // namespace datafiles
