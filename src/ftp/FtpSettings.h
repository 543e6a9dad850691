#pragma once
// The recorder download's settings: the table of up to 30 recorders (tag, address, password,
// remote and PC folder, last success), the daily download time, retries and waits, and the
// run's status per recorder, kept in "FTPDataSet.ini" in the settings folder.
//
// The file is plain text, one "key=value" line per item, CR LF line ends, in the ANSI code page
// (UTF-8 when a text does not fit it). It holds the recorders' passwords, which an unattended
// download needs, so it is written readable by its owner only (mode 0600; on a drive that keeps
// no permissions, a FAT drive, as the drive allows), through a temporary file renamed over the
// old one; the file it replaces is kept as "FTPDataSet.ini.bak" (also 0600). A failed write
// leaves the old file and answers false. Reading passes over a line it cannot take in (an empty
// line, a known key without "=", a number that is none, an entry key before the first entry,
// entries past the 30th) and reads on, so the lines after it keep their values; a missing file
// changes nothing, and a file that cannot be read at all (or is larger than any settings file)
// answers false. Nothing here shows a message.
//
// The FTP file manager's "FTPset.ini" (its last address, local folder and port) is read by
// parseFtpSetIni and written by writeFtpSetIni with the same rules: an unreadable line is passed
// over, the replaced file is kept as "FTPset.ini.bak".

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

struct FtpRecorder {
    QString Tag;
    QString IPAddress = QStringLiteral("   .   .   .   ");
    QString Password;
    QString QVDir;
    QString PCDir;
    QString Time; // the last successful download, as shown
    // The outcome of the last download as a language-text number (0: none yet); not stored.
    int32_t Status = 0;
    // The remote files the last download passed over, by their shown names: their names cannot
    // be files of the PC folder; not stored.
    QStringList Skipped;
    // Why the last download failed, as a language-text number (0: it did not, or for no cause
    // the status names), and the recorder's reply that text quotes for its "%1"; not stored.
    int32_t Cause = 0;
    QString CauseReply;

    // A recorder counts as configured when it has a PC folder.
    bool configured() const { return !PCDir.isEmpty(); }
};

struct FtpSettings {
    static constexpr int kRecorders = 30;
    static constexpr int kDefaultPort = 21;

    int32_t FileReadFlg = 0; // 1: the daily download runs at RegularH:RegularM
    int32_t AutoReadFlg = 0; // 1: download from every recorder when the program starts
    int32_t Retry = 3;       // extra attempts per recorder (0..20)
    int32_t Wait = 1;        // pause between attempts: 0 one second, k 10 x k seconds (0..10)
    int32_t RegularH = 0;
    int32_t RegularM = 0;
    // The recorders' FTP port; written to the file only when it is not 21.
    int32_t Port = kDefaultPort;
    std::array<FtpRecorder, kRecorders> entries;

    // Entry k (1..30).
    FtpRecorder& entry(int k) { return entries.at(size_t(k - 1)); }
    const FtpRecorder& entry(int k) const { return entries.at(size_t(k - 1)); }
    // The pause between two attempts in milliseconds.
    int waitMs() const { return Wait <= 0 ? 1000 : Wait * 10000; }
};

// The largest settings file read (a larger one is damaged and is neither read nor replaced).
constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// The path of "FTPDataSet.ini" in the settings folder.
QString FtpSettingsPath();
// The backup beside a settings file: the file a save replaced.
QString FtpSettingsBackupPath(const QString& path);
// The defaults; the status texts (and the names passed over) are left as they are.
void FTPDataInit(FtpSettings& settings);
// Reads the file into the settings; false when it does not exist or cannot be read.
bool FTPDataFi(FtpSettings& settings, const QString& path);
// Reads the content of the file into the settings (the lines it cannot take in are passed over).
void readFtpDataSet(FtpSettings& settings, const QByteArray& content);
// Writes every setting but the status texts; false (old file kept) when it cannot.
bool FTPDataFo(const FtpSettings& settings, const QString& path);

// The content of "FTPset.ini": the file manager's last address and local folder, and the port of
// the recorders' FTP servers ("PORT=", written only when it is not 21).
struct FtpManagerSettings {
    QString address;
    QString folder;
    int port = FtpSettings::kDefaultPort;
};
// Keys in any letter case, blanks around keys and values dropped; a line without "=", an unknown
// key or a port that is no number of 1..65535 is passed over; a later line of a key wins.
FtpManagerSettings parseFtpSetIni(const QByteArray& content);
// Writes the file (keeping the replaced one as its backup); false (old file kept) when it cannot.
bool writeFtpSetIni(const FtpManagerSettings& settings, const QString& path);
// Reads a settings file whole: nothing when it cannot be read, is no regular file (a named pipe
// is not waited for) or is larger than any settings file.
std::optional<QByteArray> readSettingsFile(const QString& path);
