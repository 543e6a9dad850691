#pragma once
// The archive members that the module routines write from and read into a trend window's
// per-window tables (WindowTables.h): "TrndParaSet.sys", "FileHeader.sys" and "PenData.sys".
// Saving hands each member to a sink (the archive being made; by default a file of the staging
// folder, folder table entry 1), loading reads from the extraction folder (entry 2). Every routine takes the window slot w (1 to 10) and reports by its
// result: false when a file cannot be written, a member is missing or not of its record's size,
// or a value cannot be converted; the archive procedure turns that into its message. A load that
// fails leaves the window's tables as they were (pen data excepted, see LoadPenData).

#include "platform/zip/Zip.h"

#include <QString>
#include <cstdint>
#include <vector>

// The default sink of the save routines: the member as a file of the staging folder, written to
// a temporary file renamed over the old one.
bool StagingMember(const QString& name, const platform::zip::MemberFill& fill);
// A member of bytes made already.
platform::zip::MemberFill MemberBytes(const QByteArray& bytes);

// Fills a TrndParaSet record from window w (an empty scale text of a channel first becomes
// "1E+308" in the channel table), empties the staging folder and writes "TrndParaSet.sys".
// False, with the staging folder untouched, when a scale text is not a number.
bool SaveTrndParaSet(int16_t w);
// The same record handed to `out` (no folder is emptied).
bool SaveTrndParaSet(int16_t w, const platform::zip::MemberSink& out);
// Reads "TrndParaSet.sys" into window w; the marker-value and data-list window flags become
// False whatever the file says, and the window-in-use flag (gWinUsed) stays as the window has
// it. Refused when a count in it is negative or the displayed channel count exceeds 372. The
// scale ends of a displayed channel that are no scale (datafiles::ScaleEndsNumbered: NaN,
// infinite, beyond 1E+249) are left out: the channel's scale is unset, and the channel goes into
// *scalesLeftOut when given.
bool LoadTrndParaSet(int16_t w, std::vector<int16_t>* scalesLeftOut = nullptr);

bool SaveFileHeader(int16_t w, const platform::zip::MemberSink& out = StagingMember);
// Reads "FileHeader.sys" into gFileHeader; tags and units lose their zero bytes and are padded
// with blanks.
bool LoadFileHeader(int16_t w);

bool SavePenData(int16_t w, const platform::zip::MemberSink& out = StagingMember);
// Releases the window's pen data, then reads "PenData.sys". A missing or empty member (an
// archive without pen strokes) leaves the empty pen data and is no failure; a member that cannot
// be read, or is larger than `maxBytes` (the pen data of the window's files, PenDataMostBytes),
// also leaves the empty pen data, with result false.
bool LoadPenData(int16_t w, int64_t maxBytes);
// The same from a member read in place (an archive's, as it is unpacked) of a window of at most
// `mostFiles` files: an empty member leaves the empty pen data; one that cannot be read, or
// holds more than such a window's files can, leaves it too, with result false, read no further
// than its first field that does not fit.
bool LoadPenData(int16_t w, QIODevice& member, int64_t mostFiles);

// Deletes every file in the folder (a path ending in "/"); subfolders stay. A missing or empty
// folder is no failure; false at the first file that cannot be deleted.
bool ClearFolder(const QString& folder);
