#pragma once
// The data folder: the folder the file selection showed last ("DPASS.ini" in the settings
// folder), where a dialog starts whose own folder cannot be used.
//
// Failure: a file that cannot be read, or one larger than any folder name (damaged), gives the
// program folder; a file that cannot be written is named to the user in a message, keeps its old
// content, and SaveDataFolder gives false.

#include <QString>
#include <QtGlobal>

// The largest "DPASS.ini" read: one folder is far smaller.
constexpr qint64 kDataFolderMostBytes = 64 * 1024;

// The stored data folder, or the program folder.
QString LoadDataFolder();
bool SaveDataFolder(const QString& folder);
