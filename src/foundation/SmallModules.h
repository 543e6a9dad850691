#pragma once
// Small one-procedure modules: file names, the user's name, colour parts, file existence and
// single floats from bytes.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace Path {
// The text after the last "/" ("\" is a character of a name, as Linux has it); the whole text
// when it holds none.
QString GetFileName(const QString& path);
}

namespace Environment {
// The name of the logged-on user.
QString UserName();
}

// Colours are 32-bit values with red in the low byte: red + 256 x green + 65536 x blue.
namespace Color {
int16_t R(int32_t colour);
int16_t G(int32_t colour);
int16_t B(int32_t colour);
}

namespace File {
// True for an existing file; false for a folder or a missing path.
bool Exists(const QString& path);
}

namespace ms2ieee {
// The IEEE single whose four bytes, least significant first, start the array; run-time error 9
// when the array holds fewer than four bytes.
float BytesToSingle(const QByteArray& bytes);
}
