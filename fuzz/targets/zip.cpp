// The zip layer: the input as an archive file, its member names listed, the members of an
// analysis archive taken out into a folder of their own, with and without limits per member, and
// read in place (forward, back to the start and to the end).
#include "FuzzSupport.h"

#include "ArchiveMembers.h"

#include "platform/zip/Zip.h"

#include <QDir>

FUZZ_TARGET(zip)
{
    using namespace platform::zip;
    const QString path = fuzz::writeInput(QStringLiteral("archive.zip"), fuzz::inputBytes(data, size));
    const QString folder = fuzz::inputFolder() + QStringLiteral("extracted/");
    QDir().mkpath(folder);
    memberNames(path);
    extractMembers(path, fuzz::kArchiveMembers, folder, 1 << 20);
    QList<MemberLimit> limits;
    for (const QString& name : fuzz::kArchiveMembers)
        limits.push_back({name, 4096, 2, [](const QByteArray& head, int64_t) -> std::optional<int64_t> {
                              return head.size() == 2 ? std::optional<int64_t>(uint8_t(head[0]) + 256 * uint8_t(head[1]))
                                                      : std::nullopt;
                          }});
    extractLimitedMembers(path, limits, folder, 1 << 20);
    for (const QString& name : fuzz::kArchiveMembers) {
        MemberReader member(path, name);
        if (!member.open(QIODevice::ReadOnly) || member.size() > (1 << 20))
            continue;
        member.read(16);
        member.seek(0);
        while (!member.read(4096).isEmpty()) {
        }
        member.complete();
    }
    QDir(folder).removeRecursively();
    return 0;
}
