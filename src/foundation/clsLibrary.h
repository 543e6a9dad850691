#pragma once
// The general utility class: files, folders and paths, INI values by language, tolerant value
// conversions, byte order, locale formats, time stamps, text helpers, colour names, an INI-based
// translation file, common dialogs, file operations, a window-message queue and optional logs.
//
// The members keep the names and the order the rest of the program knows them by. This is a
// Linux/Qt program, so the members that spoke of Windows behave as follows:
//  - Paths use "/". Where a drive stood, the mount point holding the path stands: the drive
//    type is that of the file system (3 fixed for a local one, 2 removable for removable media,
//    4 network, 5 optical, 1 when there is no such path). `checkPathName` accepts absolute paths
//    ("/...") where "X:\..." stood, and relative ones that begin with a letter; it refuses "\",
//    ":" and * ? " < > |. `makeDir` creates missing levels under an absolute path, or under the
//    program folder for a relative one; the root itself is refused as a drive root was.
//  - `getSPFolder` maps the special-folder numbers to QStandardPaths (26, the application data,
//    is QStandardPaths::AppDataLocation); numbers with no counterpart give "".
//  - There is no Windows or system folder: `gblnGetWinDir` answers "/etc" (where a settings file
//    not found beside the program is looked for), `getSystemPath` gives "/",
//    `getWindowsVersion` reports failure ("", the code left as it was), and `getFileSize`
//    always measures the 64-bit size.
//  - File operations run with Qt, without questions; "to the recycle bin" moves to the
//    desktop's trash. Each runs on a thread of its own while the calling thread waits (on the
//    user-interface thread the event loop runs without the user's input): a copy or a move whose
//    drive stops answering fails within about a second with code 121, the last write failure
//    (platform/files/AtomicFile.h) naming the file and that its drive does not answer. A file is
//    copied into a temporary file beside its target, synced and renamed over it (on the
//    operation's thread; its first file into a folder removes what programs that ended during a
//    save left there, and each folder's entry is synced once at its end), so a failed copy
//    leaves the old target whole and nothing half-written; one given up writes nothing more (but
//    the one write its drive held) and removes its temporary file once the drive answers. The
//    program's end waits for an operation that runs on the user-interface thread, as for a save. The open, save and folder dialogs are the program's own, which never wait
//    on a drive (foundation/FileDialog.h); the colour and font dialogs are Qt's.
//    `setDialogHook` answers them in their place.
//  - Window messages: `hookWindow` starts the queue and catches LibraryMessageEvent sent to the
//    window (by `sendWindowMsg`, which finds our top-level window by its title) into it.
//
// Shared instances: `gLib()` and `gRecordLib()` return the two program-wide instances, each
// created on its first use; they share no state. Tests make instances of their own.

#include "platform/vbrt/Vbrt.h"

#include <QByteArray>
#include <QDateTime>
#include <QEvent>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QObject;
class QWidget;
class clsINI;

namespace platform {
class DriveCall;
}

// The INI file that `getFileParam` and `gblnGetINI` read ("JXmode.ini" in JX mode, else empty)
// and its folder (the program folder, ending in "/"); set by the start-up.
inline QString gIniFile;
inline QString gIniFolder;
// True: `gblnGetINI` reads through the INI layer; false (always so): with its own line parser.
inline bool gIniUseApi = false;
// Where `gblnGetINI` looks when the file is not in gIniFolder; written by `gblnGetWinDir`.
inline QString gWindowsFolder;

// A byte array with its own lower bound. An array that was never sized has no bounds at all.
struct LibBytes {
    int32_t lower = 0;
    QByteArray data;
    bool sized = false;

    LibBytes() = default;
    LibBytes(std::initializer_list<uint8_t> bytes, int32_t lowerBound = 0);
    // Bounds lowerBound .. upperBound, all zero (unsized when upper < lower).
    static LibBytes withBounds(int32_t lowerBound, int32_t upperBound);

    int32_t upper() const { return lower + static_cast<int32_t>(data.size()) - 1; }
    bool holds(int64_t index) const { return sized && index >= lower && index <= upper(); }
    uint8_t at(int32_t index) const { return static_cast<uint8_t>(data[index - lower]); }
    void set(int32_t index, uint8_t value) { data[index - lower] = static_cast<char>(value); }

    friend bool operator==(const LibBytes& a, const LibBytes& b)
    {
        return a.sized == b.sized && (!a.sized || (a.lower == b.lower && a.data == b.data));
    }
};
Q_DECLARE_METATYPE(LibBytes)

// A logger the class reports its own errors and traces to.
class LibraryLogger {
public:
    virtual ~LibraryLogger() = default;
    virtual void LogWrite(const QString& text) = 0;
};

// A window message: what `sendWindowMsg` sends and a hooked window puts into the queue.
class LibraryMessageEvent : public QEvent {
public:
    LibraryMessageEvent(int32_t message, int32_t wParam, int32_t lParam);
    static QEvent::Type eventType();
    int32_t message;
    int32_t wParam;
    int32_t lParam;
};

struct LibraryFont {
    QString name;
    double size = 9.0;
    bool bold = false;
    bool italic = false;
    bool strikeout = false;
    bool underline = false;
};

// One common dialog: what it opens with and, when accepted, what was chosen.
struct LibraryDialog {
    enum class Kind { FileOpen, FileSave, Colour, Font, Folder };
    Kind kind = Kind::FileOpen;
    QWidget* owner = nullptr;
    QString title;
    QString filter; // Qt form: "Text (*.txt);;All files (*)"
    QString folder;
    QString fileName;
    int32_t flags = 0;
    // In: the filter shown first ("" the first of `filter`); out: the filter the user chose.
    QString selectedFilter;
    // In: the initial values; out: the choice (and the custom colours as left by the user).
    int32_t colour = 0;
    std::array<int32_t, 16> customColours{};
    LibraryFont font;
    QString path; // the chosen file or folder
    bool accepted = false;
};
// While set, the hook answers every dialog in place of the dialog itself (tests, scripted runs).
using LibraryDialogHook = std::function<void(LibraryDialog& dialog)>;

class clsLibrary {
public:
    clsLibrary();
    ~clsLibrary();
    clsLibrary(const clsLibrary&) = delete;
    clsLibrary& operator=(const clsLibrary&) = delete;

    // The high and low bytes exchanged (0x1234 gives 0x3412).
    int16_t Swap(int16_t value) const;
    // The translation file's name ("JP.TXT" at creation).
    void LanguageFileName(const QString& name) { mLangFile = name; }
    QString LanguageFileName() const { return mLangFile; }
    int32_t ColorVal(int32_t colour) const { return colour; }
    int32_t MouseIcoVal(int32_t pointer) const { return pointer; }

    // The message queue. pushWMsg and pullWMsg need the queue (`hookWindow`): without it they
    // raise run-time error 91. pullWMsg returns the sequence number of the message taken out
    // (oldest first), 0 when the queue is empty.
    int32_t pullWMsg(int32_t& message, int32_t& wParam, int32_t& lParam);
    void pushWMsg(int32_t message, int32_t wParam, int32_t lParam);
    // Sends the message to the top-level window of this program with that title (none: nothing).
    void sendWindowMsg(const QString& windowTitle, int32_t message, int32_t wParam, int32_t lParam);
    // Starts the queue; messages sent to the window (when given) go into it.
    void hookWindow(QWidget* window);
    // Releases the queue and the window.
    void unhookWindow(QWidget* window);

    // Milliseconds since the previous call (0 on the first); each interval is added to a total.
    int32_t getStopWatch();
    int32_t win32GetTickCount() const;
    // The total of the intervals so far; the total starts again at 0.
    int32_t GetIntegrationTime();
    void win32Sleep(int32_t milliseconds) const;
    // No Windows here: "" and the code left as it was.
    QString getWindowsVersion(int32_t& code) const;

    // The locale, as measured when the instance was created.
    QString getNDecPointStr() const;
    // "MM/DD/YYYY", "DD/MM/YYYY" or "YYYY/MM/DD" by the date order; two-digit years when false.
    QString getNDatefmtStr(bool fourDigitYear) const;
    QString getNDateSeparateStr() const { return mDateSep; }
    QString getNTimeSeparateStr() const;
    // The primary language as two hexadecimal digits ("11" Japanese, "09" English, "07" German).
    QString getNLocaleID() const { return mLocaleId; }

    void setLogs(std::shared_ptr<LibraryLogger> errorLog, std::shared_ptr<LibraryLogger> traceLog);
    // No system folder here: "/".
    QString getSystemPath();

    // Tolerant conversions: they never raise; a value that cannot be converted gives the default
    // (or, for the numbers, the number read from a byte array value at index 0).
    // A value is Empty (an invalid QVariant), Null (QVariant::fromValue(nullptr)), a number, a
    // Boolean, a text, or a byte array (QByteArray, or LibBytes with its lower bound).
    bool toBoolean(const QVariant& value, bool def) const;
    int32_t toLong(const QVariant& value, int32_t def) const;
    int16_t toInteger(const QVariant& value, int16_t def) const;
    // Numbers from a byte array value, little-endian from index on. Read only when the value is a
    // byte array whose lower bound is index and that holds the bytes; else the default.
    int16_t byteToInteger(const QVariant& value, int16_t def, int32_t index) const;
    int32_t byteToLong(const QVariant& value, int32_t def, int32_t index) const;
    float byteToSingle(const QVariant& value, float def, int32_t index) const;
    double byteToDouble(const QVariant& value, double def, int32_t index) const;
    int16_t toCheckVal(const QVariant& value, int16_t def) const;
    double toDouble(const QVariant& value, double def) const;
    float toSingle(const QVariant& value, float def) const;
    // The range start .. end of arr reversed, with the bounds start .. end (start = end = 0: the
    // whole array, its bounds kept, end receiving its upper bound). writeBack copies the result
    // into arr from start on.
    LibBytes reverseByteArray(LibBytes& arr, int32_t start, int32_t& end, bool writeBack) const;
    // 2 bytes of a 16-bit integer, 4 of a 32-bit integer or float, 8 of a double, a text's
    // ANSI bytes and a 0 byte; an unsized array for anything else.
    LibBytes toByteArray(const QVariant& value) const;
    // The text's ANSI bytes in buf (cut to its size without splitting a double-byte character);
    // an unsized buf becomes the bytes and one 0 byte.
    LibBytes UniToAnsi(const QString& text, LibBytes& buf) const;

    bool FileExists(const QString& path) const;
    bool DirExists(const QString& path) const;
    // True when the folder exists at the end; missing levels are created.
    bool makeDir(const QString& path);
    // The name after the last "/" (or "\").
    QString getFileTitle(const QString& path) const;
    // The text after the last "." ("" without one).
    QString getFileExt(const QString& name) const;
    // The file name without its last extension.
    QString getFileTitleEx(const QString& path) const;
    // The text before the last "/" (or "\"); the whole text without one.
    QString getDirName(const QString& path) const;
    // checkFileName, and the ANSI byte length of the name at most maxLen (0: any length).
    bool checkFileNameWithLen(const QString& name, int16_t mode, int32_t maxLen) const;
    // False for an empty name or one holding \ / : * ? " < > | or a blank; with mode 1 also for a
    // name holding "FCCOUNTER" in any case.
    bool checkFileName(const QString& name, int16_t mode) const;
    // Total and free space of the file system holding the path, in units of 10,000 bytes.
    bool getDiskFreeSP(const QString& rootPath, int32_t& total, int32_t& freeSpace) const;
    bool checkPathName(const QString& path) const;
    // 0 unknown, 1 no such path, 2 removable, 3 fixed, 4 network, 5 optical.
    int16_t checkDriveType(const QString& rootPath) const;
    // The file system holding the path is removable or fixed.
    bool checkDrive(const QString& path) const;

    // Colours are 0x00BBGGRR. Named colours ("vbOrange"), decimal, "&h" hexadecimal or
    // "RGB.r.g.b"; 0 for any other text, the default when the text cannot be converted.
    int32_t StrToColor(const QString& text, int32_t def) const;
    // The colour's name, else "&h" and the colour in hexadecimal.
    QString ColorToStr(int32_t colour) const;
    bool IsIDE() const { return false; }

    // Window position and size in "<program>Pos.ini" (in twips), section = the window's name and
    // its "ID" property; also the window's "SplitLeft" property when it has one.
    void saveFormSize(QWidget* window);
    void loadFormSize(QWidget* window);
    // One value of the program's own INI file (`getIniFileName`).
    void saveINIParam(const QString& section, const QString& key, const QString& value);
    QString loadINIParam(const QString& section, const QString& key, const QString& def);

    // The decimal text padded with "0" on the left to width; a longer text stays whole unless cut.
    QString get0FillStr(int32_t value, int32_t width, bool cut) const;
    // The program's message box with a button style (vbOKOnly, vbYesNo + vbQuestion ...);
    // the pressed button's result, 0 after an error. There is no help button.
    int32_t showMessage(const QString& prompt, int32_t buttons, const QString& title,
                        const QString& helpFile = QString(), int32_t helpContext = 0);
    // The translation of text from the translation file; a missing text is added as itself.
    QString tranStr(const QString& text);
    // Translates the window's caption, fonts, and its controls' captions, fonts and tool tips.
    void tranForm(QWidget* window);
    // The text after the first separator; the whole text without one or of at most 1 character.
    QString getDataToken(const QString& text, const QString& separator) const;
    // The text before the first separator; the whole text without one or of at most 1 character.
    QString getKeyToken(const QString& text, const QString& separator) const;
    // The text after the first switch up to the next "/" ("" without the switch); upper-cased
    // unless caseSensitive.
    QString getCommandLine(const QString& commandLine, const QString& switchText, bool caseSensitive) const;
    int16_t toModalVal(bool modal) const { return modal ? 1 : 0; }
    // Path of one of the program's INI files: in the application data folder & "/" & program
    // name, or in the program folder (the work folder when that cannot be written); the folder
    // is created. fileName empty: the folder.
    QString getIniFilePath(const QString& fileName, bool useAppData);
    // The program's name & ".ini".
    QString getIniFileName() const;
    int32_t getColorTableUbound() const;
    // 0; the entry's name and description. Run-time error 9 outside 0 .. getColorTableUbound.
    int32_t getColorTable(int32_t index, QString& name, QString& description) const;
    QString getDefLangFile() const { return mLangFile; }
    // The value formatted with the format in which every "/" is the locale date separator.
    // Weeks count from Sunday and from January 1, the only rule the runtime layer knows.
    QString MltLngFormat(vb::Date value, const QString& format, int firstDayOfWeek = 1, int firstWeekOfYear = 1) const;
    QString MltLngFormat(double value, const QString& format, int firstDayOfWeek = 1, int firstWeekOfYear = 1) const;
    QString MltLngFormat(const QString& value, const QString& format, int firstDayOfWeek = 1,
                         int firstWeekOfYear = 1) const;
    // Control characters by their names in brackets ("[CR]", "[LF]", code 127 "[DEL]").
    QString toCtrStr(const QString& text) const;
    // NULs to blanks, blanks trimmed.
    QString NullTrimPlace(const QString& text) const;
    QString toHexString(const LibBytes& bytes, const QString& separator) const;
    LibBytes HexStringToByteArray(const QString& text) const;
    // A special folder by its number (26 application data, 28 local application data, 5 and 12
    // documents, 0 and 16 desktop, 13 music, 14 videos, 20 fonts, 32 cache, 39 pictures,
    // 40 home); "" for the others. No trailing "/".
    QString getSPFolder(int32_t csidl) const;
    // Now to the second; the milliseconds go to ms.
    vb::Date NowEx(int16_t& ms) const;
    // prefix & now formatted & suffix; in the format "bbb" stands for the milliseconds as three
    // digits and any other "b" for the milliseconds as they are.
    QString formatNowEx(const QString& format, const QString& prefix, const QString& suffix) const;
    // A 16/32-bit integer or a float/double as a right-aligned text of intDigits + the larger of
    // decWidth and decDigits + 1 characters, decimal points lined up; "" for other values.
    QString formatRealNum(const QVariant& value, int32_t intDigits, int32_t decDigits, int32_t decWidth) const;
    float HostToNetSingle(float value) const;
    double HostToNetDouble(double value) const;
    int32_t HostToNetLong(int32_t value) const;
    int16_t HostToNetInteger(int16_t value) const;
    int32_t NetToHostLong(int32_t value) const { return HostToNetLong(value); }
    int16_t NetToHostInteger(int16_t value) const { return HostToNetInteger(value); }
    double NetToHostDouble(double value) const { return HostToNetDouble(value); }
    float NetToHostSingle(float value) const { return HostToNetSingle(value); }

    // Common dialogs. The chosen path or "" when cancelled; the chosen colour or the initial one;
    // the chosen face name or "" (the font arguments then hold the choice). A file or folder
    // dialog given no folder starts in the folder the last choice of its kind (open, save,
    // folder) was made in, in this start or an earlier one, else in the program folder.
    QString showFolderSelect(QWidget* owner, const QString& title, const QString& folder);
    // filter: description and pattern pairs separated by NUL (or "|") characters.
    QString showFileOpen(QWidget* owner, const QString& title, const QString& filter, const QString& folder,
                         int32_t flags);
    // flags 2 (overwrite prompt) asks before replacing a file. A name chosen without an extension
    // gets the extension of the filter chosen (its first pattern "*.ext").
    QString showFileSave(QWidget* owner, const QString& title, const QString& filter, const QString& folder,
                         const QString& fileName, int32_t flags);
    int32_t showColorSelect(QWidget* owner, int32_t colour);
    // Sizes 8 to 24 points. The colour and the character set have no meaning for Qt fonts and
    // stay as they are.
    QString showFontSelect(QWidget* owner, QString& name, double& size, int32_t& colour, int16_t& charSet, bool& bold,
                           bool& italic, bool& strikeout, bool& underline);
    // The font dialog opened at `font`: true and the choice in `font` (its size as chosen, not
    // limited) when the user accepts it; false with `font` unchanged when cancelled.
    bool chooseFont(QWidget* owner, LibraryFont& font) const;

    // The size in bytes as decimal text; grouping -1 on, 0 off, -2 the locale's; "0" when the
    // file cannot be opened.
    QString getFileSize(const QString& path, int32_t groupDigits) const;
    // Names of the files (sorted by name) matching the pattern; one empty name when there is
    // none or the folder is missing. "*.*" and "" mean every file.
    QStringList getFileList(const QString& folder, const QString& pattern) const;
    // The same for several patterns separated by NUL characters, in pattern order.
    QStringList getFileListEx(const QString& folder, const QString& patterns) const;
    // Names of the sub-folders, the same way.
    QStringList getFolderList(const QString& folder) const;
    // File operations: from and to are NUL-separated lists of paths; result 0 on success,
    // 2 when a source is missing, 5 when a file cannot be written or removed, 0x7C when the
    // lists do not fit together or a folder is missing, 121 when a drive gave no answer.
    int32_t win32CopyFile(QWidget* owner, const QString& from, const QString& to, int32_t flags);
    // Copies the names (every file matching pattern when names is empty) that exist in fromFolder
    // to toFolder in one operation.
    int32_t win32CopyFiles(QWidget* owner, const QString& fromFolder, const QString& toFolder, QStringList& names,
                           int32_t flags, const QString& pattern);
    int32_t win32MoveFile(QWidget* owner, const QString& from, const QString& to, int32_t flags);
    // Moves to the desktop's trash.
    int32_t win32TrashFile(QWidget* owner, const QString& from, const QString& to, int32_t flags);
    int32_t win32DeleteFile(QWidget* owner, const QString& from, const QString& to, int32_t flags);
    // For each match of the regular expression (case-insensitive): its 0-based position, TAB,
    // the match and CR LF. Run-time error 5017 for an invalid expression.
    QString matchingPattern(const QString& pattern, const QString& text) const;

    // The text of key in section of gIniFile for the current language: the value holds one text
    // per language index separated by "#" (TAB a line break, quotes dropped, blanks trimmed).
    // A value with fewer texts than the language index gives the English text, else the first.
    bool getFileParam(const QString& section, const QString& key, QString& value);
    // The raw value of key in section of gIniFile; every failure shows a message and gives false.
    bool gblnGetINI(const QString& section, const QString& key, QString& value);
    bool gblnGetWinDir();

    static void setDialogHook(LibraryDialogHook hook);
    // The clock of NowEx and formatNowEx: local time now unless a test sets its own.
    static void setClock(std::function<QDateTime()> clock);

private:
    struct ColorNameEntry {
        QString name;
        QString description;
    };

    void WriteErrorLog(const QString& text) const;
    void WriteTraceLog(const QString& text) const;
    void InitColorTable();
    void InitDateFormats();
    void InitSeparatorCodes();
    void InitLocaleID();
    int32_t ShellFileOperation(QWidget* owner, int32_t code, const QString& from, const QString& to, int32_t flags);
    // Runs a file operation on a thread of its own, asking the drives of `paths` once it takes long:
    // its result, or 121 when a drive gave no answer within about a second; a failure's cause stays
    // as this thread's last write failure and goes to the error log.
    int32_t runOperation(const QStringList& paths, std::function<int32_t(platform::DriveCall&)> operation) const;

    void runDialog(LibraryDialog& dialog) const;
    QString choosePath(LibraryDialog::Kind kind, QWidget* owner, const QString& title, const QString& filter,
                       const QString& folder, const QString& fileName, int32_t flags) const;
    QString withChosenExtension(const LibraryDialog& dialog) const;
    bool openLanguageFile(clsINI& ini);
    void showIniMessage(const QString& headline, const QString& path, const QString& section, const QString& key) const;

    std::vector<ColorNameEntry> mColorTable;
    std::shared_ptr<LibraryLogger> mErrorLog;
    std::shared_ptr<LibraryLogger> mTraceLog;
    uint32_t mWatchStart = 0;
    QString mSystemPath;
    QString mDateSep;
    QString mLongDateFmt;
    QString mShortDateFmt;
    QString mDecPointCode;
    QString mTimeSepCode;
    QString mLocaleId;
    QString mLangFile;
    std::optional<std::map<int32_t, std::array<int32_t, 4>>> mMsgQueue;
    int32_t mMsgCount = 0;
    std::array<int32_t, 16> mCustomColors{};
    int64_t mWatchTotal = 0;
    std::unique_ptr<QObject> mHook; // catches the messages of the hooked window
};

// The program-wide instances, each created on its first use.
clsLibrary& gLib();
// The instance of the archive record classes (file sizes only).
clsLibrary& gRecordLib();
