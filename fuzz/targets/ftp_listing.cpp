// The FTP listing parser on a whole LIST reply of the input's bytes (Unix and DOS lines, names in
// any encoding), and the name checks every listed name goes through before it is fetched.
#include "FuzzSupport.h"

#include "platform/ftp/FtpConnection.h"

FUZZ_TARGET(ftp_listing)
{
    fuzz::startProgram();
    static const QDateTime now(QDate(2026, 12, 14), QTime(16, 0));
    const std::vector<platform::ftp::RemoteEntry> entries = platform::ftp::parseListing(fuzz::inputBytes(data, size), now);
    for (const platform::ftp::RemoteEntry& entry : entries) {
        // What a listing gives must be usable as it is: the bytes are kept, the name shown.
        if (entry.rawName.isEmpty() || entry.size < 0)
            __builtin_trap();
        platform::ftp::isPlainRawName(entry.rawName);
        platform::ftp::isPlainName(entry.name);
    }
    return 0;
}
