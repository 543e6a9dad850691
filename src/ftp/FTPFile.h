#pragma once
// The recorder download engine, one for the whole program (the main window owns it): it holds
// the download settings and the run state (busy, stop), fetches the files of one recorder
// (every file of its remote folder whose local copy is missing or differs in size), and serves
// the remote-folder browser (connect to an address, list the current folder, change folder).
//
// Downloads and the browser's requests run on a worker thread while the calling thread keeps its
// event loop running, so the windows stay responsive and Stop takes effect within a second (also
// in the middle of a transfer, whose partial file is discarded). Nothing here shows a message:
// callers judge by the results (GetFile 1 success, 0 failure; FTPConectTEST false; an empty
// listing). Files are written through a temporary file and renamed, so a failed fetch leaves the
// old local file as it was.

#include "ftp/FtpSettings.h"
#include "ftp/McWinFTP.h"

#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class FTPFile : public QObject {
    Q_OBJECT
public:
    explicit FTPFile(QObject* parent = nullptr);
    ~FTPFile() override;

    FtpSettings& settings() { return m_settings; }
    const FtpSettings& settings() const { return m_settings; }

    // 0 no download runs; 1 the daily run has started; else the recorder being downloaded.
    int32_t busy() const { return m_busy; }
    void setBusy(int32_t row) { m_busy = row; }
    // Asks a running download to stop before its next file (and ends a transfer in progress).
    void requestStop() { m_cancel = true; }
    bool stopRequested() const { return m_cancel; }
    void clearStop() { m_cancel = false; }

    // Downloads recorder `row` (1..30): 1 when its listing had entries and every file that
    // differed was fetched; 0 when the address is not set, the connection, a folder change or
    // the listing failed, the listing was empty, a fetch failed or Stop was asked.
    int32_t GetFile(int row, bool failExists = false, int32_t transfer = 0);

    // The remote-folder browser: connects to `address` as the anonymous user with `password`
    // and leaves the connection open; false when it cannot.
    bool FTPConectTEST(const QString& address, const QString& password);
    // The entries of the current remote folder of the browser's connection, in the server's
    // order; `atRoot` tells whether that folder is "/".
    std::vector<FtpDirEntry> remoteListing(bool* atRoot = nullptr);
    QString CurDir();
    void setCurDir(const QString& folder);
    // Closes the connection, ignoring every error, and lets the client go.
    void FTPConectClose();
    // Opens and closes a connection to recorder `row`.
    void FTPConect(int row);

    // The settings file.
    void FTPDataInit();
    void FTPDataFi();
    void FTPDataFo();

    // Timeouts of the connections (milliseconds); tests shorten them.
    void setTimeouts(int connectMs, int responseMs, int stallMs);

private:
    McWinFTP& client();
    int32_t downloadRecorder(int row, bool failExists, int32_t transfer);

    FtpSettings m_settings;
    std::atomic<bool> m_cancel{false};
    int32_t m_busy = 0;
    std::unique_ptr<McWinFTP> m_client;
    int m_connectMs = 10000;
    int m_responseMs = 30000;
    int m_stallMs = 30000;
};
