#pragma once
// The recorder download's log, where a user finds why a recorder failed: "download.log" in the
// analysis folder (folder 4 of the folder table), one line per entry with the local date and time
// before it, in UTF-8. Every line also goes to the error output (category "plotwise.download").
// When a line would take the file past its limit, the file becomes "download.log.1" (replacing
// the one before) and a new file is begun, so the two hold at most about twice the limit.
//
// Failures: a line that cannot be added to the file is written with the whole log anew (a drive
// that takes a file only in one pass from its start, as the FAT driver of FUSE); one that cannot be
// written at all (no analysis folder, a folder that takes no file) is left out of it without a
// word; the error output still has it. Callers keep secrets
// (passwords) out of the lines.

#include <QString>
#include <QtGlobal>

// The size at which the log is begun anew.
inline constexpr qint64 kDownloadLogLimit = 1024 * 1024;

// The log file's path; empty while the folder table has no analysis folder.
QString DownloadLogPath();
// The older log that a new one replaced.
QString DownloadLogBackupPath();
// Writes `line` to the error output and to the log.
void LogDownload(const QString& line);
