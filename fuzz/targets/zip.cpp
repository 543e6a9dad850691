// The zip layer: the input as an archive file, its member names listed, the members of an
// analysis archive taken out into a folder of their own, with and without limits per member, and
// read in place (forward, back to the start and to the end). In place are read the first two
// members the archive lists of those names, and one name it lacks: every member is read by the
// same code, and opening the archive for each would cost most of a run.
#include "FuzzSupport.h"

#include "ArchiveMembers.h"

#include "platform/zip/Zip.h"

#include <QDir>
#include <QFile>

namespace {

// Removes what an extraction wrote (a failed one removes its files itself).
void removeWritten(const QString& folder, const platform::zip::ExtractResult& result)
{
    for (const QString& name : result.written)
        QFile::remove(folder + name);
}

} // namespace

FUZZ_TARGET(zip)
{
    using namespace platform::zip;
    const QString path = fuzz::writeInput(QStringLiteral("archive.zip"), fuzz::inputBytes(data, size));
    static const QString folder = [] {
        const QString f = fuzz::inputFolder() + QStringLiteral("extracted/");
        QDir().mkpath(f);
        return f;
    }();
    // The members in turn, then side by side (as large members are unpacked), then each within
    // a limit of its own and the size its first two bytes tell.
    removeWritten(folder, extractMembers(path, fuzz::kArchiveMembers, folder, 1 << 20));
    QList<MemberLimit> plain;
    for (const QString& name : fuzz::kArchiveMembers)
        plain.push_back({name, 1 << 20, 0, {}});
    removeWritten(folder, extractLimitedMembers(path, plain, folder, 1 << 20, 0));
    QList<MemberLimit> limits;
    for (const QString& name : fuzz::kArchiveMembers)
        limits.push_back({name, 4096, 2, [](const QByteArray& head, int64_t) -> std::optional<int64_t> {
                              return head.size() == 2 ? std::optional<int64_t>(uint8_t(head[0]) + 256 * uint8_t(head[1]))
                                                      : std::nullopt;
                          }});
    removeWritten(folder, extractLimitedMembers(path, limits, folder, 1 << 20));
    // The same, each member one the caller can do without (left out rather than failing all).
    for (MemberLimit& limit : limits)
        limit.resettable = true;
    removeWritten(folder, extractLimitedMembers(path, limits, folder, 1 << 20));
    const QStringList listed = memberNames(path);
    QStringList readHere;
    for (const QString& name : listed) {
        if (fuzz::kArchiveMembers.contains(name) && !readHere.contains(name) && readHere.size() < 2)
            readHere << name;
    }
    for (const QString& name : fuzz::kArchiveMembers) {
        if (!listed.contains(name)) {
            readHere << name;
            break;
        }
    }
    for (const QString& name : readHere) {
        MemberReader member(path, name);
        if (!member.open(QIODevice::ReadOnly) || member.size() > (1 << 20))
            continue;
        member.read(16);
        member.seek(0);
        while (!member.read(4096).isEmpty()) {
        }
        member.complete();
    }
    return 0;
}
