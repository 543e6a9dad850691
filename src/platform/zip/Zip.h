#pragma once
// Zip archives over libzip: a flat folder zipped into one archive, and the members of an archive
// taken out into a folder. Member names are plain file names (no folders).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace platform::zip {

// Zips every file of `folder` (not its subfolders) under its plain name, deflated, into a new
// archive written beside `archivePath` and then renamed over it. False (an existing archive left
// as it was, no temporary file left behind) when anything fails. `progress`, when given, hears
// the part done (0..1) now and then while the members are compressed.
bool zipFolder(const QString& folder, const QString& archivePath,
               const std::function<void(double)>& progress = {});

enum class ExtractStatus {
    Ok,        // every wanted member present in the archive was written
    NotZip,    // missing, unreadable, truncated or damaged archive
    TooLarge,  // the members taken would exceed the size cap
};

struct ExtractResult {
    ExtractStatus status = ExtractStatus::NotZip;
    QStringList written;  // members written into the folder
    QStringList ignored;  // member names not wanted, or carrying a folder part
};

// Writes the members of `archivePath` whose names are in `wanted` (compared exactly) into
// `folder` (an existing folder) under the same names. Names with a folder part, "." or ".." and
// names not wanted are ignored: nothing is ever written outside `folder`. The members taken may
// hold at most `maxTotalBytes` together; the sizes the archive states are checked before
// anything is written and the bytes actually read are counted too. On a failure the files
// already written are removed again.
ExtractResult extractMembers(const QString& archivePath, const QStringList& wanted, const QString& folder,
                             int64_t maxTotalBytes);

// The member names of an archive in archive order; empty when it cannot be read.
QStringList memberNames(const QString& archivePath);

} // namespace platform::zip
