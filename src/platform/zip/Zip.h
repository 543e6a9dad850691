#pragma once
// Zip archives over libzip: a flat folder zipped into one archive, and the members of an archive
// taken out into a folder. Member names are plain file names (no folders). Members are deflated
// with zlib in runs on the program's threads and handed to libzip deflated.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

namespace platform::zip {

// Zips every file of `folder` (not its subfolders) under its plain name, deflated (members of
// more than 4 MB at the fastest level), into a new archive written beside `archivePath` and then
// renamed over it. False (an existing archive left as it was, no temporary file left behind)
// when anything fails. `progress`, when given, hears
// the part done (0..1) now and then while the members are compressed; `cancelled`, when given,
// is asked as often and true stops the writing (false is returned, nothing is left behind).
bool zipFolder(const QString& folder, const QString& archivePath,
               const std::function<void(double)>& progress = {}, const std::function<bool()>& cancelled = {});

enum class ExtractStatus {
    Ok,        // every wanted member present in the archive was written
    NotZip,    // missing, unreadable, truncated or damaged archive
    TooLarge,  // a member, or the members taken together, would exceed the size cap
    Damaged,   // a member holds more than its own limit or its head tells (junk after its content)
};

// A member that may be taken out, and what it may hold: at most `maxBytes`, and when
// `sizeFromHead` is given exactly the size it tells from the member's first `headBytes` bytes
// (std::nullopt: no size is right). The limits are checked against the sizes the archive states
// before anything is written.
struct MemberLimit {
    QString name;
    int64_t maxBytes = 0;
    int headBytes = 0;
    std::function<std::optional<int64_t>(const QByteArray& head)> sizeFromHead;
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
// The same with a limit of each member's own (names not listed are not wanted).
ExtractResult extractLimitedMembers(const QString& archivePath, const QList<MemberLimit>& wanted,
                                    const QString& folder, int64_t maxTotalBytes);

// The member names of an archive in archive order; empty when it cannot be read.
QStringList memberNames(const QString& archivePath);

} // namespace platform::zip
