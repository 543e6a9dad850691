#pragma once
// Reads a whole file into memory on several threads: each thread reads its own run of the file
// into its own run of the buffer, so the copying and the first touch of the buffer's pages
// proceed side by side.

#include <QFile>

namespace platform {

// Reads bytes 0..size-1 of an open file into `buffer`; false when the file ends before or a read
// fails. The file's own position is not used.
bool readFileParallel(QFile& file, char* buffer, qint64 size);

} // namespace platform
