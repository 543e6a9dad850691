#pragma once
// The names of files as the system holds them (bytes) and as the program holds them (text), and
// what a name must be for a drive to take it.
//
// A name on a drive need not be UTF-8: a file written by another program or system may hold any
// byte but "/" and NUL. The toolkit's decoding turns each byte it cannot read into U+FFFD, so the
// name it gives opens another file (or none). Here a byte that is not part of valid UTF-8 becomes
// the lone surrogate U+DC80 + byte (a code no valid UTF-8 gives), which fileNameBytes turns back
// into that byte: every name read from a drive opens the very entry it came from. Names that are
// valid UTF-8 read and write exactly as QFile::decodeName and encodeName make them. shownName
// gives the text to show (U+FFFD for each such byte): never a path to open.
//
// Failure: nothing here fails.

#include <QByteArray>
#include <QString>

namespace platform {

// The text of a name or path read from the system.
QString fileNameText(const QByteArray& bytes);
// The bytes of a name or path for the system: fileNameText's bytes back for what it made.
QByteArray fileNameBytes(const QString& name);
// The name as shown to the user: each byte that was not UTF-8 as U+FFFD.
QString shownName(const QString& name);

// The name's first character that no file name may hold where the user sees it: NUL, a control
// character (a line break, a tab), a line or paragraph separator, or "/" (which separates names);
// -1 when there is none.
qsizetype refusedNameCharacter(const QString& name);
// The name with its control characters shown as their symbols (a line break as "␊"), so that a
// message names it as it is.
QString visibleName(const QString& name);

// The length of a name that a file system takes when it says nothing (the usual bound of Linux
// file systems), in bytes of its encoded name.
inline constexpr qsizetype kUsualLongestName = 255;
// The longest path the system opens, in bytes (PATH_MAX less its ending NUL).
inline constexpr qsizetype kLongestPath = 4095;

} // namespace platform
