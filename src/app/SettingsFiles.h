#pragma once
// The two small settings files of the settings folder ("GName.ini": the ten group names,
// "DPASS.ini": the last data folder of the file selection) and three shared formatting routines.

#include <QString>
#include <cstdint>

void LoadGroupNames();
// mode 0 writes the default names; any other mode the current ones.
void SaveGroupNames(int16_t mode);
// The stored data folder, or the program folder.
QString LoadDataFolder();
// False when the file cannot be written.
bool SaveDataFolder(const QString& folder);

// The display text of an alarm kind (0 none, 1 to 5 the kinds, anything else "ON").
QString AlarmKindText(int32_t kind);
// The value formatted with 0 to 4 decimals; decimals outside 0..4 become 0 (also for the caller).
QString FormatDecimals(int16_t& decimals, const QString& value);
// The number of characters after the first "." of the trimmed text (the caller's text is trimmed).
int16_t CountDecimals(QString& text);
