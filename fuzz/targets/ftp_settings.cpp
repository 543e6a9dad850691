// The FTP settings files: "FTPDataSet.ini" (the recorder table of the download) and "FTPset.ini"
// (the file manager's address, folder and port), each read from the input's bytes as the
// program reads them at start.
#include "FuzzSupport.h"

#include "ftp/FtpSettings.h"

FUZZ_TARGET(ftp_dataset)
{
    fuzz::startProgram();
    FtpSettings settings;
    FTPDataInit(settings);
    readFtpDataSet(settings, fuzz::inputBytes(data, size));
    // Whatever the file held, the values in use are within their ranges.
    if (settings.Retry < 0 || settings.Retry > 20 || settings.Wait < 0 || settings.Wait > 10 || settings.RegularH < 0 ||
        settings.RegularH > 23 || settings.RegularM < 0 || settings.RegularM > 59 || settings.Port < 1 || settings.Port > 65535)
        __builtin_trap();
    return 0;
}

FUZZ_TARGET(ftp_setini)
{
    fuzz::startProgram();
    const FtpManagerSettings settings = parseFtpSetIni(fuzz::inputBytes(data, size));
    if (settings.port < 1 || settings.port > 65535)
        __builtin_trap();
    return 0;
}
