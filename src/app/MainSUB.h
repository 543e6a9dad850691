#pragma once
// Start-up of the program and the small path routines used everywhere.

#include "platform/files/PathChecks.h"
#include "workspace/FileSetRules.h"
#include "workspace/ProgramTitle.h"

#include <QString>
#include <QStringList>

// The start-up: services, folder table, single instance (a second start hands its files to the
// running instance and ends once they are taken; app/SingleInstance.h), language, mode, group
// names, the main window. Returns the exit code of the program. It reads no variable of the tests:
// the seams they need are set by the program built for them (tests/programs).
int Main(int argc, char** argv);

// Builds the folder table under the application-data folder and creates missing folders, from
// the analysis root down. Returns the folder that could not be created, or "" when all exist.
QString BuildFolderTable(const QString& appDataFolder);

// The file set this start's command line names (ParseCommandLine: the program's arguments, each
// one file's name); every file it names that is left out is named to the user first, with the
// reason (one message per kind of reason).
FileSet TakeCommandLine(const QStringList& arguments);

// Sets the operation mode (34 when "JXmode.ini" is in the program folder) and the JX titles.
void InitJxMode();
// The folder part of a path (ending in "/"), with the file name and the name without its last
// extension.
QString SplitPathName(const QString& path, QString& baseName, QString& fileName);
