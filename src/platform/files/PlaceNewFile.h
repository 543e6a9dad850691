#pragma once
// Putting a complete file into a place only where no file stands, never replacing one, on every
// file system a folder may be on: the program's lock, a second start's hand-off and a file put
// back where it was all go this way.
//
// The file is written completely under a temporary name beside its place first. It is then put in
// the place by a hard link where the file system makes them; else (FAT and exFAT drives, most FUSE
// and SMB folders refuse links) by a rename that never replaces; else (a file system that knows
// neither, as FUSE drives) the place is claimed by an empty file made only where no file is, held
// with a kernel lock while it stands empty, and the complete file is renamed over that claim.
// So a reader finds no file, the complete file, or for an instant an empty file that another
// process holds (isBeingPlaced): never part of the content. A claim is given up, never replaced,
// when another process holds it first (a start taking over what it took for a lock of nobody).
//
// Failures: placeNewFile returns false with errno EEXIST when a file has the name, else with the
// cause of the last way tried; the temporary file is gone whatever the outcome.

#include <QString>

namespace platform {

// Puts the complete file `temporary` (in the same folder) at `path` when no file has that name.
bool placeNewFile(const QString& temporary, const QString& path);

// Whether the file at `path` is a claim that another process is about to replace with its complete
// file: an empty regular file held with a kernel lock. False for anything else, also for an empty
// file nobody holds (a claim its process left when it was killed: no complete file follows it).
bool isBeingPlaced(const QString& path);

// Takes the kernel lock of a descriptor for this process alone, without waiting. A process that
// only looks holds it shared for an instant: a few tries tell that from a real holder. False with
// `error` (an errno value): EWOULDBLOCK when another process holds it, else the file system keeps
// no such locks.
bool lockExclusively(int fd, int& error);

// Test seam: the ways of placing a file, in the order they are tried. While set, the ways before
// `way` fail as a file system without them refuses them (a link with EPERM, as FAT does; a rename
// that never replaces with EINVAL, as FUSE does), until clearPlacingWay. Only tests call these.
enum class PlacingWay { Link, RenameNoReplace, Claim };
void startPlacingWith(PlacingWay way);
void clearPlacingWay();

} // namespace platform
