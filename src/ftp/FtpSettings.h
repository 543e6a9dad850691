#pragma once
// The recorder download's settings: the table of up to 30 recorders (tag, address, password,
// remote and PC folder, last success), the daily download time, retries and waits, and the
// run's status per recorder, kept in "FTPDataSet.ini" in the settings folder.
//
// The file is plain text, one "key=value" line per item, CR LF line ends, in the ANSI code page
// (UTF-8 when a text does not fit it). It holds the recorders' passwords, which an unattended
// download needs, so it is written readable by its owner only (mode 0600), through a temporary
// file renamed over the old one; a failed write leaves the old file and answers false. Reading
// stops at the first line it cannot take in and keeps what it read until then; a missing file
// changes nothing. Nothing here shows a message.

#include <QString>

#include <array>
#include <cstdint>

struct FtpRecorder {
    QString Tag;
    QString IPAddress = QStringLiteral("   .   .   .   ");
    QString Password;
    QString QVDir;
    QString PCDir;
    QString Time; // the last successful download, as shown
    // The outcome of the last download as a language-text number (0: none yet); not stored.
    int32_t Status = 0;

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

// The path of "FTPDataSet.ini" in the settings folder.
QString FtpSettingsPath();
// The defaults; the status texts are left as they are.
void FTPDataInit(FtpSettings& settings);
// Reads the file into the settings; false when it does not exist or cannot be read.
bool FTPDataFi(FtpSettings& settings, const QString& path);
// Writes every setting but the status texts; false (old file kept) when it cannot.
bool FTPDataFo(const FtpSettings& settings, const QString& path);
