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
// old local file as it was; temporary files a killed program left in a PC folder are removed at
// that recorder's next download. Every look at a PC folder, and every file written there when
// its drive may stop answering (a network share, a program's drive; on a disk of this machine the
// transfer writes it itself), is made on a thread of its own with the bound of
// platform/files/DriveWrite.h: a PC folder whose drive stops answering fails the recorder within
// about a second (DownloadFailure::DriveNotAnswering), and the worker goes on to the next
// recorder.
//
// The downloads and the remote-folder browser each have their own FTP client, each used by one
// worker at a time: the settings dialog can reach a recorder while the daily download runs. A
// client is let go (FTPConectClose) only while no worker uses it; the owner waits for the workers
// (stopAndWait, bounded) before the engine goes.
//
// Limits (DownloadLimits): a listing larger than its limits fails the recorder; every fetch must
// end within a floor plus its size at a least rate, and every recorder within a floor plus the
// size of what it fetches at that rate plus an allowance for each file it fetches, so a server
// that trickles cannot hold a run while a recorder of many small files still gets its time. A
// recorder that fails tells why (lastOutcome), from the failure of the step that ended it: Stop,
// its time ran out, a file or a reply took too long, the recorder could not be reached, refused
// the login or a request, the connection broke off, the PC drive is full, does not answer or the
// PC folder cannot be written; with the step and what the client or the file system answered (never the
// recorder's password). The files fetched until then stay, so the next download goes on where
// this one stopped.

#include "ftp/FtpSettings.h"
#include "ftp/McWinFTP.h"
#include "ftp/OffInterface.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A file of a remote listing and the name of its copy in the PC folder.
struct LocalFileName {
    const FtpDirEntry* entry = nullptr;
    QString name;
    // The folder holds an entry of exactly this name, its case included.
    bool held = false;
};
// The files of a listing that a download fetches into `folder`, each into a local file of its
// own, in the listing's order: its name as shown, or where other remote files are shown by the
// same name (names in another encoding, decoded in the code page) and its listed bytes are not
// that name's, the name with a mark of its listed bytes before the extension, the same on every
// run. A name holding characters the folder refuses (":" or "?" on a FAT, exFAT, NTFS or SMB
// folder, asked of the folder itself) has each of them replaced by "_" and is marked alike.
// Folders are left out; the names of files that cannot have a local file (a name with "/",
// "\" or control characters, "." or "..", one longer than the folder's file names can be, or a
// given name another remote file has) are added to `skipped`, as SkippedName shows them. In a
// folder that ignores case, names equal but for case (among the listing and the files the folder
// holds) are given names of their own as names shown alike are: the one the folder holds as it
// is keeps its name (a file fetched before), else the first in code order when the folder holds
// none of them in any case; so a file the folder holds under another case is never taken for a
// remote file's copy.
std::vector<LocalFileName> LocalFileNames(const std::vector<FtpDirEntry>& listing, const QString& folder,
                                          QStringList& skipped);
// The names under which the FTP file manager keeps the remote `files` it fetches into `folder`,
// one for each: the name as shown, or where the folder refuses characters of it, the name made
// as LocalFileNames makes it (the same for the same remote file).
QStringList FetchedFileNames(const std::vector<FtpDirEntry>& files, const QString& folder);
// A remote file's name as the download's tip names it: as shown, control characters as "\x1F";
// a name whose bytes do not decode by its listed bytes instead, "\" and each byte outside
// printable ASCII as "\x5C" and "\xFF", so that names shown alike are told apart.
QString SkippedName(const FtpDirEntry& entry);

// How long a download may take and how large a listing may be.
struct DownloadLimits {
    platform::ftp::ListingLimits listing;
    // A file (and a listing) may take this long at least ...
    int fileFloorMs = 60000;
    // ... a recorder (connection, folders, listing and fetches) this long at least ...
    int recorderFloorMs = 120000;
    // ... and each of them as long again as its bytes take at this rate ...
    qint64 minBytesPerSecond = 4096;
    // ... and a recorder this much more for each file it fetches: the client's pause of 50 ms
    // before a fetch and four exchanges with the recorder (the data port, the request, the data
    // connection, the end of the transfer) at 50 ms each, as a slow recorder on a busy network
    // answers them.
    int perFileMs = 250;
};

// Why a recorder's download ended without success.
enum class DownloadFailure {
    None,              // it succeeded
    Failed,            // the client failed for another reason (a name it cannot send)
    Stopped,           // Stop was asked
    TimeRanOut,        // the recorder's time ran out before its files were fetched
    TooSlow,           // a file or the listing took longer than its own time, or the recorder
                       // sent no reply or byte within the timeout
    NotReached,        // no connection to the recorder could be made (or no address is set)
    LoginRefused,      // the recorder refused the login (its password)
    ConnectionLost,    // the connection broke off
    ServerRefused,     // the recorder answered a request with an error reply (a remote folder
                       // that is not there, a file it does not give)
    NoFiles,           // the remote folder lists no file
    ListingTooLarge,   // the listing passed its limits
    DriveFull,         // the drive of the PC folder has no room for the next file
    FolderNotWritable, // the PC folder takes no file (it cannot be made or refuses to be written)
    DriveNotAnswering, // the drive of the PC folder gave no answer within about a second (a
                       // network drive whose server is gone)
};

// The outcome of a recorder's download.
struct DownloadOutcome {
    DownloadFailure failure = DownloadFailure::None;
    // The files whose local copy was missing or differed, and how many of them were fetched.
    int wanted = 0;
    int fetched = 0;
    // The step that failed and what the FTP client or the file system answered, for the log.
    QString detail;
    // The recorder's error reply (ServerRefused), for the status.
    QString reply;
};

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
    // Asks every running download to stop and waits up to `ms` for the workers of both clients
    // to end; true when none runs any more.
    bool stopAndWait(int ms);
    // Whether a worker of the engine runs.
    bool working() const { return m_downloadWorkers.busy() || m_browseWorkers.busy(); }
    bool stopRequested() const { return m_cancel; }
    void clearStop() { m_cancel = false; }

    // Downloads recorder `row` (1..30): 1 when its listing had files and every file that
    // differed was fetched; 0 when the address is not set, the connection, a folder change or
    // the listing failed, the listing was empty, a fetch failed or Stop was asked (lastOutcome
    // tells which, and how many files were fetched). Files whose names cannot be local file
    // names are passed over (LocalFileNames): the others are fetched.
    int32_t GetFile(int row, bool failExists = false, int32_t transfer = 0);
    // The remote names the last GetFile passed over, as shown.
    const QStringList& lastSkipped() const { return m_lastSkipped; }
    // How the last GetFile ended.
    const DownloadOutcome& lastOutcome() const { return m_lastOutcome; }

    // The remote-folder browser: connects to `address` as the anonymous user with `password`
    // and leaves the connection open; false when it cannot.
    bool FTPConectTEST(const QString& address, const QString& password);
    // The entries of the current remote folder of the browser's connection, in the server's
    // order; `atRoot` tells whether that folder is "/".
    std::vector<FtpDirEntry> remoteListing(bool* atRoot = nullptr);
    QString CurDir();
    void setCurDir(const QString& folder);
    // Closes the connections, ignoring every error, and lets the clients go (a client a worker
    // still uses is left to that worker, which closes its own connection).
    void FTPConectClose();
    // The same for the downloads' client only (the end of a run).
    void closeDownloadConnection();
    // Lets the settings dialog's client go (when no worker uses it).
    void closeBrowseConnection();
    // Opens and closes a connection to recorder `row`.
    void FTPConect(int row);

    // The settings file. A file that exists but cannot be read is left as it is: FTPDataFo then
    // answers false without writing, as it does when the write fails (the old file is kept).
    void FTPDataInit();
    void FTPDataFi();
    bool FTPDataFo();

    // Timeouts of the connections (milliseconds); tests shorten them.
    void setTimeouts(int connectMs, int responseMs, int stallMs);
    // The pause before each fetch (milliseconds, 50); tests of many files shorten it.
    void setTransferPauseMs(int ms);
    void setDownloadLimits(const DownloadLimits& limits) { m_limits = limits; }
    const DownloadLimits& downloadLimits() const { return m_limits; }

private:
    McWinFTP& client();
    McWinFTP& browser();
    std::unique_ptr<McWinFTP> makeClient();
    int32_t downloadRecorder(const FtpRecorder& recorder, int port, bool failExists, int32_t transfer,
                             QStringList& skipped, DownloadOutcome& outcome);

    FtpSettings m_settings;
    std::atomic<bool> m_cancel{false};
    int32_t m_busy = 0;
    std::unique_ptr<McWinFTP> m_client;  // the downloads'
    std::unique_ptr<McWinFTP> m_browser; // the remote-folder browser's
    ftpwork::WorkerCount m_downloadWorkers;
    ftpwork::WorkerCount m_browseWorkers;
    DownloadLimits m_limits;
    // The settings file exists but could not be read.
    bool m_fileUnread = false;
    QStringList m_lastSkipped;
    DownloadOutcome m_lastOutcome;
    int m_connectMs = 10000;
    int m_responseMs = 30000;
    int m_stallMs = 30000;
    int m_transferPauseMs = 50;
};
