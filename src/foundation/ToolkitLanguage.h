#pragma once
// Qt's own texts (the file, colour and font dialogs, their standard buttons, the edit menus of
// text boxes) in the program's language, from the toolkit's translations in Qt's translations
// folder (QLibraryInfo::TranslationsPath, "qtbase_<code>.qm"). The language table applies the
// language it chose when it loads; the translator goes when the table is dropped.
//
// Failure: a program in English, or without the translations file of its language, keeps Qt's
// English (UseToolkitLanguage answers false); nothing else fails. Only the application's thread,
// once the application object exists, changes the translator; elsewhere the calls do nothing.

#include <QString>
#include <cstdint>

// The suffix of the toolkit's translations files for a language index of the language table
// (0 Japanese "ja", 3 Korean "ko", 4 Chinese "zh_CN", 6 Italian "it", 7 German "de"); "" for
// English and any other index.
QString ToolkitLanguageCode(int16_t languageIndex);

// Replaces the translator of Qt's own texts by the one of `languageIndex`; true when one is
// installed.
bool UseToolkitLanguage(int16_t languageIndex);

// Removes the translator: Qt's texts in English again.
void DropToolkitLanguage();
