#include "platform/files/Drives.h"

#include "platform/files/FileNames.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// A mount table longer than this is read only this far (a machine has a few thousand mounts at
// the very most, some hundred bytes each).
constexpr qint64 kMountTableLimit = 16 * 1024 * 1024;

// What one look at a path found, on the thread that looked.
struct Facts {
    bool statfsDone = false;
    uint64_t blocks = 0;
    int64_t longestName = 0; // of the file system, in bytes; 0 unknown
    bool exists = false;
    bool isFile = false;
    bool isFolder = false;
    bool readable = false;
    bool enterable = false;
};

// Looks at the path with the plain system calls only, so that a look that ends after the program
// (its Qt objects) has gone touches nothing that is gone. The size question comes first: it is
// always put to the file system itself, where a look at the folder may be answered from what the
// kernel keeps.
Facts look(const std::string& path)
{
    Facts facts;
    struct statfs drive {};
    if (::statfs(path.c_str(), &drive) == 0) {
        facts.statfsDone = true;
        facts.blocks = drive.f_blocks;
        facts.longestName = int64_t(drive.f_namelen);
    }
    struct stat entry {};
    facts.exists = ::stat(path.c_str(), &entry) == 0;
    facts.isFile = facts.exists && S_ISREG(entry.st_mode);
    facts.isFolder = facts.exists && S_ISDIR(entry.st_mode);
    if (facts.isFolder) {
        facts.readable = ::access(path.c_str(), R_OK) == 0;
        facts.enterable = ::access(path.c_str(), X_OK) == 0;
    }
    return facts;
}

// The folders in a folder, by the plain system calls only (as look). An entry's kind comes from
// the folder's own listing wherever its file system tells it; a drive mounted there (one of
// `mountRoots`) is a folder without a look into it, which would wait on that drive. Hidden entries
// (".name") are left out.
FolderListing listFolders(const std::string& path, const std::vector<std::string>& mountRoots)
{
    FolderListing listing;
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return listing;
    listing.listed = true;
    const std::string base = path == "/" ? path : path + '/';
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            const std::string full = base + name;
            struct stat target {};
            folder = std::find(mountRoots.begin(), mountRoots.end(), full) != mountRoots.end() ||
                     (::stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode));
        }
        if (folder)
            listing.folders.push_back(name);
    }
    ::closedir(dir);
    return listing;
}

// How many entries a folder's first part holds, and its later parts at most: the first comes at
// once, the later ones large enough that handing them on costs little; a part is handed on after
// kPartTime at the latest.
constexpr size_t kFirstPart = 256;
constexpr size_t kLaterPart = 8192;
constexpr auto kPartTime = std::chrono::milliseconds(100);

// The files and folders in a folder with their kinds, sizes and times, by the plain system calls
// only (as look), handed on in parts as they are read; a drive mounted there (one of `mountRoots`)
// is a folder without a look into it. 0, or the error that kept the folder from being listed.
int listEntries(const std::string& path, const std::vector<std::string>& mountRoots,
                const std::function<void(FolderEntries&&)>& handOn)
{
    DIR* dir = ::opendir(path.c_str());
    if (!dir)
        return errno;
    const int folder = ::dirfd(dir);
    const std::string base = path == "/" ? path : path + '/';
    // The names of the drives mounted in this folder.
    std::vector<std::string> drives;
    for (const std::string& root : mountRoots) {
        if (root.size() > base.size() && root.compare(0, base.size(), base) == 0 && root.find('/', base.size()) == std::string::npos)
            drives.push_back(root.substr(base.size()));
    }
    FolderEntries part;
    size_t partSize = kFirstPart;
    Clock::time_point partBegan = Clock::now();
    const auto handOnPart = [&] {
        handOn(std::move(part));
        part = {};
        partSize = kLaterPart;
        partBegan = Clock::now();
    };
    while (const dirent* found = ::readdir(dir)) {
        const std::string_view name = found->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        FolderEntry entry;
        entry.nameAt = uint32_t(part.names.size());
        entry.nameLength = uint32_t(name.size());
        part.names += name;
        entry.drive = std::find(drives.begin(), drives.end(), name) != drives.end();
        struct stat target {};
        if (entry.drive) {
            entry.folder = true;
        } else if (::fstatat(folder, found->d_name, &target, 0) == 0) {
            entry.folder = S_ISDIR(target.st_mode);
            if (S_ISREG(target.st_mode))
                entry.size = int64_t(target.st_size);
            entry.modified = int64_t(target.st_mtim.tv_sec) * 1000 + target.st_mtim.tv_nsec / 1000000;
        } else {
            // A link that leads nowhere: an entry of unknown size.
            entry.folder = found->d_type == DT_DIR;
        }
        part.entries.push_back(entry);
        if (part.entries.size() >= partSize || Clock::now() - partBegan >= kPartTime)
            handOnPart();
    }
    ::closedir(dir);
    if (!part.entries.empty())
        handOnPart();
    return 0;
}

// What a question found.
struct Answer {
    Facts facts;
    FolderListing listing;
    int error = 0;    // of a change, or of a folder's entries listed
    std::string made; // the name a change made
};

// One question to a drive, shared by the thread that asks it and whoever waits on it.
struct Question {
    Clock::time_point started = Clock::now();
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> began; // when its thread began to ask
    bool answered = false;
    Answer answer;
    std::vector<std::function<void(const Answer&)>> told; // called once it is answered
    // A listing of entries: the parts read so far, and who is handed each part as it is read.
    std::vector<EntryPart> parts;
    std::vector<std::function<void(const EntryPart&)>> partTold;
};

// Hands on a part that the question's thread has read: it is kept for those who join later. The
// listeners are called under the question's lock, so that each is handed the parts in turn and
// all of them before the answer.
void handOn(Question& question, FolderEntries&& entries)
{
    const auto part = std::make_shared<const FolderEntries>(std::move(entries));
    const std::lock_guard lock(question.mutex);
    question.parts.push_back(part);
    for (const auto& tell : question.partTold)
        tell(part);
}

// The kinds of question: a look at a path, the listing of its folders or of all its entries, the
// making of a folder.
enum class Asked { Look, Folders, Entries, MakeFolder, Rename };

// The questions that are out, by kind and path. It is never destroyed: a question may end after
// the program's static objects have gone.
class Board {
public:
    static Board& instance()
    {
        static Board* board = new Board;
        return *board;
    }

    // The question about `path`: the one out, or a new one put on a thread of its own that answers
    // it by `work`; null when no thread can be started. `tell`, when given, is called with the
    // answer once there is one (at once, on this thread, when there is one already; else on the
    // asking thread); `tellPart` with each part the work hands on (those handed on already at
    // once, on this thread), all before `tell`. A question asked `anew` is not answered by one
    // out already (which may have looked before a change the asker knows of): it takes that one's
    // place for those who ask later.
    std::shared_ptr<Question> ask(Asked kind, const std::string& path, std::function<Answer(Question&)> work,
                                  std::function<void(const Answer&)> tell = {},
                                  std::function<void(const EntryPart&)> tellPart = {}, bool anew = false)
    {
        const std::lock_guard lock(m_mutex);
        const auto key = std::make_pair(kind, path);
        if (const auto out = m_out.find(key); out != m_out.end() && !anew) {
            listen(*out->second, std::move(tell), std::move(tellPart));
            return out->second;
        }
        auto question = std::make_shared<Question>();
        if (tell)
            question->told.push_back(std::move(tell));
        if (tellPart)
            question->partTold.push_back(std::move(tellPart));
        try {
            std::thread([this, question, key, work = std::move(work)] {
                {
                    const std::lock_guard begin(question->mutex);
                    question->began = Clock::now();
                }
                question->changed.notify_all();
                Answer answer = work(*question);
                std::vector<std::function<void(const Answer&)>> told;
                {
                    const std::lock_guard done(question->mutex);
                    question->answer = std::move(answer);
                    question->answered = true;
                    told.swap(question->told);
                    question->partTold.clear();
                }
                question->changed.notify_all();
                for (const auto& tell : told)
                    tell(question->answer);
                forget(key, question);
            }).detach();
        } catch (const std::system_error&) {
            return nullptr;
        }
        m_out.insert_or_assign(key, question);
        return question;
    }

private:
    static void listen(Question& question, std::function<void(const Answer&)> tell,
                       std::function<void(const EntryPart&)> tellPart)
    {
        std::unique_lock lock(question.mutex);
        if (tellPart) {
            for (const EntryPart& part : question.parts)
                tellPart(part);
        }
        if (!question.answered) {
            if (tell)
                question.told.push_back(std::move(tell));
            if (tellPart)
                question.partTold.push_back(std::move(tellPart));
            return;
        }
        lock.unlock();
        if (tell)
            tell(question.answer);
    }

    void forget(const std::pair<Asked, std::string>& key, const std::shared_ptr<Question>& question)
    {
        const std::lock_guard lock(m_mutex);
        if (const auto out = m_out.find(key); out != m_out.end() && out->second == question)
            m_out.erase(out);
    }

    std::mutex m_mutex;
    std::map<std::pair<Asked, std::string>, std::shared_ptr<Question>> m_out;
};

std::shared_ptr<Question> askLook(const std::string& path)
{
    return Board::instance().ask(Asked::Look, path, [path](Question&) { return Answer{look(path), {}, 0, {}}; });
}

// The question's answer once it is answered, waiting up to `bound` from when its thread began to
// ask (a question asked earlier has had part of its time or all of it); nothing when it is not
// answered by then.
std::optional<Answer> answerWithin(const std::shared_ptr<Question>& question, std::chrono::milliseconds bound)
{
    if (!question)
        return std::nullopt;
    std::unique_lock lock(question->mutex);
    for (;;) {
        if (question->answered)
            return question->answer;
        const Clock::time_point until = question->began ? *question->began + bound : question->started + kThreadStartLimit;
        if (Clock::now() >= until)
            return std::nullopt;
        question->changed.wait_until(lock, until);
    }
}

std::optional<Facts> answerOf(const std::shared_ptr<Question>& question, std::chrono::milliseconds bound)
{
    const std::optional<Answer> answer = answerWithin(question, bound);
    return answer ? std::optional<Facts>(answer->facts) : std::nullopt;
}

std::string nativePath(const QString& path)
{
    return fileNameBytes(path).toStdString();
}

// "\ooo" (three octal digits) stands for the byte of that code; anything else is taken as it is.
QByteArray unescaped(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const auto octal = [&field](qsizetype at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3) && field[i + 1] <= '3') {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool isAtOrBelow(const QString& path, const QString& root)
{
    if (root == QLatin1String("/"))
        return path.startsWith(u'/');
    return path == root || (path.startsWith(root) && path.size() > root.size() && path[root.size()] == u'/');
}

// The calling thread's mount table (a thread may see another table than its process's first
// thread).
QByteArray readMountTable()
{
    for (const char* name : {"/proc/thread-self/mountinfo", "/proc/self/mountinfo"}) {
        QFile table(QString::fromLatin1(name));
        if (table.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            QByteArray bytes;
            // The kernel writes the table as it is read: read to its end, never by its stated size.
            while (bytes.size() < kMountTableLimit) {
                const QByteArray part = table.read(std::min<qint64>(64 * 1024, kMountTableLimit - bytes.size()));
                if (part.isEmpty())
                    break;
                bytes += part;
            }
            return bytes;
        }
    }
    return {};
}

} // namespace

std::vector<MountEntry> parseMountTable(const QByteArray& table)
{
    // A line: id, parent id, major:minor, root within the file system, mount point, mount
    // options, optional fields, "-", file-system type, source, super-block options.
    std::vector<MountEntry> mounts;
    for (const QByteArray& line : table.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArray("-"), 6);
        if (fields.size() < 6 || separator < 0 || separator + 2 >= fields.size())
            continue;
        const QByteArray point = unescaped(fields[4]);
        if (!point.startsWith('/'))
            continue;
        mounts.push_back({QFile::decodeName(point), unescaped(fields[separator + 1]), unescaped(fields[separator + 2])});
    }
    return mounts;
}

bool isSystemMount(const MountEntry& entry)
{
    for (const char* place : {"/dev", "/proc", "/sys", "/var/run", "/var/lock"}) {
        if (isAtOrBelow(entry.root, QString::fromLatin1(place)))
            return true;
    }
    static const QList<QByteArray> systemTypes = {
        "rootfs",  "proc",   "sysfs",    "devtmpfs",  "devpts", "cgroup",      "cgroup2",  "securityfs",
        "debugfs", "tracefs", "pstore",  "bpf",       "configfs", "fusectl",   "mqueue",   "hugetlbfs",
        "autofs",  "binfmt_misc", "efivarfs", "nsfs", "rpc_pipefs", "selinuxfs"};
    return systemTypes.contains(entry.type);
}

std::vector<Drive> listDrives(std::chrono::milliseconds bound)
{
    std::vector<QString> roots{QStringLiteral("/")};
    for (const MountEntry& entry : parseMountTable(readMountTable())) {
        if (!isSystemMount(entry) && std::find(roots.begin(), roots.end(), entry.root) == roots.end())
            roots.push_back(entry.root);
    }
    std::sort(roots.begin() + 1, roots.end());
    std::vector<std::shared_ptr<Question>> questions;
    questions.reserve(roots.size());
    for (const QString& root : roots)
        questions.push_back(askLook(nativePath(root)));
    // All are asked at once: the waits overlap.
    std::vector<Drive> drives;
    for (size_t i = 0; i < roots.size(); ++i) {
        const std::optional<Facts> facts = answerOf(questions[i], bound);
        // The root is always there; a file system that holds no blocks holds no files.
        if (i > 0 && facts && facts->statfsDone && facts->blocks == 0)
            continue;
        drives.push_back({roots[i], facts.has_value()});
    }
    return drives;
}

FolderAnswer askFolder(const QString& path, std::chrono::milliseconds bound)
{
    if (path.isEmpty())
        return {true, false, false, false, false};
    const std::optional<Facts> facts = answerOf(askLook(nativePath(path)), bound);
    if (!facts)
        return {};
    return {true, facts->exists, facts->isFolder, facts->readable, facts->enterable, facts->isFile, facts->longestName};
}

QString driveOfPath(const std::vector<QString>& roots, const QString& path)
{
    QString best;
    for (const QString& root : roots) {
        if (isAtOrBelow(path, root) && root.size() > best.size())
            best = root;
    }
    return best;
}

namespace {

std::vector<std::string> mountRootsNow()
{
    std::vector<std::string> roots;
    for (const MountEntry& entry : parseMountTable(readMountTable()))
        roots.push_back(nativePath(entry.root));
    return roots;
}

} // namespace

void listFoldersIn(const QString& path, std::function<void(const FolderListing&)> done)
{
    const std::string native = nativePath(path);
    const auto question = Board::instance().ask(
        Asked::Folders, native, [native, mountRoots = mountRootsNow()](Question&) { return Answer{{}, listFolders(native, mountRoots), 0, {}}; },
        [done](const Answer& answer) { done(answer.listing); });
    if (!question)
        done({});
}

void listEntriesIn(const QString& path, std::function<void(const EntryPart&)> part, std::function<void(int error)> done, bool anew)
{
    const std::string native = nativePath(path);
    const auto question = Board::instance().ask(
        Asked::Entries, native,
        [native, mountRoots = mountRootsNow()](Question& asked) {
            Answer answer;
            answer.error = listEntries(native, mountRoots, [&asked](FolderEntries&& entries) { handOn(asked, std::move(entries)); });
            return answer;
        },
        [done](const Answer& answer) { done(answer.error); }, std::move(part), anew);
    if (!question)
        done(EAGAIN);
}

DriveChange makeNewFolder(const QString& folder, const QString& name, std::chrono::milliseconds bound)
{
    const std::string base = nativePath(folder) + (folder.endsWith(u'/') ? "" : "/");
    const std::string first = fileNameBytes(name).toStdString();
    const std::optional<Answer> answer = answerWithin(Board::instance().ask(Asked::MakeFolder, base + first, [base, first](Question&) {
        Answer made;
        made.error = EEXIST;
        for (int n = 1; n <= 1000 && made.error == EEXIST; ++n) {
            const std::string candidate = n == 1 ? first : first + " (" + std::to_string(n) + ')';
            made.error = ::mkdir((base + candidate).c_str(), 0777) == 0 ? 0 : errno;
            if (made.error == 0)
                made.made = candidate;
        }
        return made;
    }), bound);
    if (!answer)
        return {};
    return {true, answer->error, fileNameText(QByteArray::fromStdString(answer->made))};
}

DriveChange renameEntry(const QString& from, const QString& to, std::chrono::milliseconds bound)
{
    const std::string source = nativePath(from);
    const std::string target = nativePath(to);
    const std::optional<Answer> answer = answerWithin(Board::instance().ask(Asked::Rename, source + '\0' + target, [source, target](Question&) {
        Answer renamed;
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return renamed;
        renamed.error = errno;
        // A file system that cannot refuse the replacement itself: asked first.
        if (renamed.error == EINVAL || renamed.error == ENOSYS) {
            struct stat there {};
            if (::lstat(target.c_str(), &there) == 0)
                renamed.error = EEXIST;
            else
                renamed.error = ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
        }
        return renamed;
    }), bound);
    if (!answer)
        return {};
    return {true, answer->error, to};
}

namespace {

// The last mount of the mount table above `path`, if any.
std::optional<MountEntry> mountHolding(const QString& path)
{
    std::optional<MountEntry> holding;
    for (const MountEntry& entry : parseMountTable(readMountTable())) {
        if (isAtOrBelow(path, entry.root) && (!holding || entry.root.size() >= holding->root.size()))
            holding = entry;
    }
    return holding;
}

} // namespace

QString driveHolding(const QString& path)
{
    const std::optional<MountEntry> mount = mountHolding(path);
    return mount ? mount->root : QStringLiteral("/");
}

bool onLocalDisk(const QString& path)
{
    const std::optional<MountEntry> mount = mountHolding(path);
    if (!mount)
        return true;
    static const QList<QByteArray> remote = {"nfs",  "nfs4", "cifs",      "smb3",  "smbfs", "9p",   "afs",
                                             "ceph", "glusterfs", "davfs", "ncpfs", "lustre", "gfs2", "ocfs2"};
    return !mount->type.startsWith("fuse") && !remote.contains(mount->type);
}

DriveQuestion::DriveQuestion(const QString& folder) : m_question(askLook(nativePath(folder))) {}

DriveQuestion::~DriveQuestion() = default;

DriveQuestion::State DriveQuestion::state(std::chrono::milliseconds bound) const
{
    const auto question = std::static_pointer_cast<Question>(m_question);
    if (!question)
        return State::NotAnswering;
    const std::lock_guard lock(question->mutex);
    if (question->answered)
        return State::Answered;
    const Clock::time_point until = question->began ? *question->began + bound : question->started + kThreadStartLimit;
    return Clock::now() >= until ? State::NotAnswering : State::Waiting;
}

} // namespace platform
