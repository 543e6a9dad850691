// A whole analysis archive loaded into a trend window. An input that starts with "PK" is the
// archive itself; any other input is split into parts (fuzz::splitParts) that become the
// members of a new archive in the order of kArchiveMembers (an empty part leaves its member
// out), stored without compression, so the fuzzer works on the members' contents.
#include "FuzzSupport.h"

#include <QFile>

#include <zip.h>

#include "ArchiveMembers.h"

FUZZ_TARGET(archive)
{
    const QByteArray input = fuzz::inputBytes(data, size);
    const QString path = fuzz::inputFolder() + QStringLiteral("archive.qvb");
    if (input.startsWith("PK")) {
        fuzz::writeInput(QStringLiteral("archive.qvb"), input);
    } else if (!fuzz::writeArchive(path, fuzz::splitParts(input))) {
        return 0;
    }
    fuzz::loadIntoWindow(fuzz::Load::Archive, {path});
    QFile::remove(path);
    return 0;
}
