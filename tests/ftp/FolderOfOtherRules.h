#pragma once
// A folder that stands in for a file system of other rules (an encrypted home folder takes names
// of at most 143 bytes, a FAT drive ignores case and refuses ":" and "?") while the object lives:
// the folder's limit, case rule and refused characters are answered by the file layer's seam,
// which refuses a temporary name over the limit, or holding such a character, there as such a
// file system refuses it.

#include "platform/files/AtomicFile.h"

#include <QDir>

#include <optional>

class FolderOfOtherRules {
public:
    FolderOfOtherRules(const QString& folder, platform::FolderNameRules rules)
    {
        platform::setFolderNameRulesHook([folder = QDir::cleanPath(folder), rules](const QString& asked) {
            return QDir::cleanPath(asked) == folder ? std::optional(rules) : std::nullopt;
        });
    }
    ~FolderOfOtherRules() { platform::setFolderNameRulesHook({}); }
    FolderOfOtherRules(const FolderOfOtherRules&) = delete;
    FolderOfOtherRules& operator=(const FolderOfOtherRules&) = delete;
};

// What a FAT, exFAT or NTFS drive (or an SMB share) refuses in a name, besides "/" and "\".
inline const QString kPcRefusedCharacters = QStringLiteral(":?*\"<>|");
// The rules of such a drive.
inline platform::FolderNameRules pcDriveRules()
{
    return {255, true, kPcRefusedCharacters};
}
