#pragma once
// Zip archives over libzip: an archive made member by member (or from a flat folder), and the
// members of an archive taken out into a folder. Members taken out have plain file names (no
// folders); the writer also takes names of plain parts joined by "/" ("xl/styles.xml"). Members
// are deflated with zlib in runs on the program's threads as their bytes are made and handed to
// libzip deflated.

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

struct zip;
struct zip_file;

namespace platform::zip {

// Writes a member's bytes into the device; false when they cannot be made (the member and the
// archive are then given up).
using MemberFill = std::function<bool(QIODevice&)>;
// Takes one member: its name and what writes its bytes; false when the member cannot be kept.
using MemberSink = std::function<bool(const QString& name, const MemberFill& fill)>;

// How a member's runs are deflated: General looks for repeated strings (texts, tables of cells);
// Numbers looks only for runs of one byte (the bytes of numbers, which repeat little else), about
// as small for such bytes in a fraction of the time. Either is plain deflate to a reader.
enum class Packing { General, Numbers };
// A new archive, made member by member. The bytes a member's fill writes are cut into runs as
// they come, and each run is deflated on the program's threads while the next bytes are made
// (the fill waits, helping, when runs pile up). Nothing is written to disk before finish(); a
// writer dropped without finish() writes nothing. Members are written in the order of their
// names (as a folder lists them by name); a name added twice keeps its last bytes.
class ArchiveWriter {
public:
    explicit ArchiveWriter(const QString& archivePath);
    // The same for an archive larger than memory should hold: the deflated runs go to a file in
    // `workFolder` as they finish (memory holds the runs being deflated alone), finish() makes the
    // archive there and puts it in place as finish() says (renamed where the work folder is on the
    // archive's drive, else copied beside it). The work folder needs room for the deflated members
    // twice; nothing of it is left behind.
    ArchiveWriter(const QString& archivePath, const QString& workFolder);
    ~ArchiveWriter(); // waits for the runs still being deflated
    ArchiveWriter(const ArchiveWriter&) = delete;
    ArchiveWriter& operator=(const ArchiveWriter&) = delete;

    // Adds a member; false when its fill fails or its name is none the writer takes (the archive
    // then fails too).
    bool add(const QString& name, const MemberFill& fill);
    // add() as a sink, for the writers of a window's members.
    MemberSink sink();
    // How the member of `name` is deflated, for members added from now on (General unless set).
    void setPacking(const QString& name, Packing packing);
    // Waits for the last runs, then writes the archive to a new file beside its path and renames
    // it over, on a worker thread that owns the archive's bytes (platform/files/DriveWrite.h: a
    // drive that does not answer fails the save with that cause). The old archive stays on any
    // failure, no temporary file is left; the cause of a failed write is lastWriteFailure()'s.
    // `progress` hears the part done (0..1) as runs finish and while the archive is written;
    // `cancelled` is asked as often, at least once, and true stops the writing. False when a
    // member failed, nothing was added, or on cancel or failure.
    bool finish(const std::function<void(double)>& progress = {}, const std::function<bool()>& cancelled = {});

private:
    struct State;
    std::unique_ptr<State> d;
};

// Zips every file of `folder` (not its subfolders) under its plain name, deflated (members of
// more than 4 MB at the fastest level), into a new archive written beside `archivePath` and then
// renamed over it. False (an existing archive left as it was, no temporary file left behind)
// when anything fails. `progress`, when given, hears
// the part done (0..1) now and then while the members are compressed; `cancelled`, when given,
// is asked as often and true stops the writing (false is returned, nothing is left behind).
bool zipFolder(const QString& folder, const QString& archivePath,
               const std::function<void(double)>& progress = {}, const std::function<bool()>& cancelled = {});

enum class ExtractStatus {
    Ok,        // every wanted member present in the archive was written
    NotZip,    // missing, unreadable, truncated or damaged archive
    TooLarge,  // a member, or the members taken together, would exceed the size cap
    Damaged,   // a member holds more than its own limit, its head tells (junk after its content) or
               // the archive states for it, or states more than its stored bytes can unpack to
};

// A member that may be taken out, and what it may hold: at most `maxBytes`, and when
// `sizeFromHead` is given exactly the size it tells from the member's first `headBytes` bytes and
// the size the archive states for it (std::nullopt: no size is right). The limits are checked
// against the sizes the archive states before anything is written.
struct MemberLimit {
    QString name;
    int64_t maxBytes = 0;
    int headBytes = 0;
    std::function<std::optional<int64_t>(const QByteArray& head, int64_t stated)> sizeFromHead;
    // Checked like the others but not written: the caller reads it in place (MemberReader).
    bool inPlace = false;
    // A member the caller can do without: one that states more than `maxBytes` (or than its
    // stored bytes can unpack to), or whose head tells no size or another than it states, is not
    // unpacked, and one that unpacks to more than it states or cannot be read is removed again;
    // either is named in `ExtractResult::reset`, and the other members are taken as if it were
    // missing.
    bool resettable = false;
};

struct ExtractResult {
    ExtractStatus status = ExtractStatus::NotZip;
    QStringList written;  // members written into the folder
    QStringList ignored;  // member names not wanted, or carrying a folder part
    int64_t unpacked = 0; // bytes unpacked from the members written (kept or removed again)
    QStringList reset;    // resettable members left out (MemberLimit::resettable)
    QStringList inPlace;  // members to be read in place (MemberLimit::inPlace) that passed the checks
};

// Writes the members of `archivePath` whose names are in `wanted` (compared exactly) into
// `folder` (an existing folder) under the same names. Names with a folder part, "." or ".." and
// names not wanted are ignored: nothing is ever written outside `folder`. The members taken may
// hold at most `maxTotalBytes` together; the sizes the archive states are checked before
// anything is written and the bytes actually read are counted too: a member that unpacks to more
// than it states is damaged, and is not unpacked further. On a failure the files already
// written are removed again.
ExtractResult extractMembers(const QString& archivePath, const QStringList& wanted, const QString& folder,
                             int64_t maxTotalBytes);
// Members that state more than this together are unpacked side by side, each through a handle
// of its own; fewer bytes one member after the other through one handle, where opening the
// archive again would cost more than unpacking them.
constexpr int64_t kParallelUnpackBytes = 4 << 20;

// The same with a limit of each member's own (names not listed are not wanted), unpacked side by
// side from `parallelFromBytes` on; the outcome is the same either way.
ExtractResult extractLimitedMembers(const QString& archivePath, const QList<MemberLimit>& wanted,
                                    const QString& folder, int64_t maxTotalBytes,
                                    int64_t parallelFromBytes = kParallelUnpackBytes);

// The choice extractLimitedMembers makes before it unpacks anything, alone: the members' sizes as
// the archive states them (and the sizes their heads tell) checked against their limits and
// against `maxTotalBytes` together. Nothing is written and no member is unpacked beyond its head;
// the status, `reset` and `inPlace` are those extractLimitedMembers would give at that point.
ExtractResult checkLimitedMembers(const QString& archivePath, const QList<MemberLimit>& wanted, int64_t maxTotalBytes);

// A member of an archive read in place as a device of the size the archive states, without
// unpacking it into a file first. It reads forward; a seek back reads the member again from its
// start. A read fails (-1) on a damaged archive. complete() tells whether the member held
// exactly its stated size and its CRC held: asked after the last byte was read. A member that
// states more than `maxBytes` is not opened (tooLarge()), so a reader that sizes its buffers
// from size() never takes more than that.
class MemberReader : public QIODevice {
public:
    MemberReader(const QString& archivePath, const QString& name,
                 qint64 maxBytes = std::numeric_limits<qint64>::max());
    ~MemberReader() override;
    // Read-only; false when the archive or the member cannot be opened.
    bool open(OpenMode mode) override;
    void close() override;
    qint64 size() const override { return m_size; }
    bool complete();
    // Reads the rest of the member (the bytes its reader does not need), so that complete() can
    // check it; false when it cannot be read.
    bool skipRest();
    // open() failed because the member states more than its limit.
    bool tooLarge() const { return m_tooLarge; }
    // open() failed because the member states more than its stored bytes can unpack to (damage).
    bool overstated() const { return m_overstated; }
    // How often the member was read again from its start (a seek back) since it was opened.
    int rereads() const { return m_rereads; }

protected:
    qint64 readData(char* data, qint64 length) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool restart();
    QString m_path;
    QString m_name;
    ::zip* m_archive = nullptr;
    ::zip_file* m_file = nullptr;
    qint64 m_maxBytes = 0;
    qint64 m_size = 0;
    qint64 m_at = 0; // position of the unpacked stream
    bool m_failed = false;
    bool m_tooLarge = false;
    bool m_overstated = false;
    int m_rereads = 0;
};

// The bytes this process has unpacked from archive members so far, by every reader (a measure of
// the work a load did, for tests and benchmarks).
int64_t unpackedBytes();

// The member names of an archive in archive order; empty when it cannot be read.
QStringList memberNames(const QString& archivePath);

} // namespace platform::zip
