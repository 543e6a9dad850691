#include "workspace/OpenFileSet.h"

#include "datafiles/FileKind.h"
#include "foundation/SharedState.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PathChecks.h"
#include "platform/files/PlaceNewFile.h"
#include "platform/files/TextFile.h"
#include "platform/vbrt/Vbrt.h"
#include "workspace/UnreadableFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

CommandLineFiles ParseCommandLine(const QStringList& arguments)
{
    CommandLineFiles result;
    RefusedFiles& refused = result.refused;
    // A file whose drive gives no answer is left out before anything looks at it, which would wait
    // on the drive; pipes and devices before anything looks into them; an empty argument names no
    // file.
    QStringList names = arguments;
    names.removeIf([&refused](const QString& name) {
        if (DriveOfFileAnswers(name))
            return false;
        refused.unreadable << UnreadableFile{name, unreadable::kNotAnswering};
        return true;
    });
    names.removeIf([&refused](const QString& name) {
        if (!IsSpecialFile(name))
            return false;
        refused.notRegular << name;
        return true;
    });
    names.removeIf([](const QString& name) { return name.isEmpty(); });

    // An archive opens alone: the other files are left out. Otherwise files join where the set's
    // rule allows.
    const auto archive = std::find_if(names.cbegin(), names.cend(),
                                      [](const QString& name) { return KindByName(name) == DataFileType::QVB; });
    if (archive == names.cend()) {
        result.set = GatherFileSet(names, DataFileType::None, AddMode::CommandLine, &refused);
        return result;
    }
    for (const QString& name : names) {
        if (name != *archive)
            refused.leftOut << UnreadableFile{name, refusal::kAlone};
    }
    result.set = SingleFileSet(*archive, DataFileType::QVB);
    return result;
}

FileSet GatherFileSet(const QStringList& paths, DataFileType type, AddMode mode, RefusedFiles* refusedFiles)
{
    FileSet set;
    set.type = type;
    FileSetEntry carried;
    for (const QString& path : paths) {
        const DataFileType kind = type == DataFileType::None ? KindByName(path) : type;
        const Candidate candidate{ReadFileSetEntry(path, kind, carried), kind};
        carried = candidate.file;
        const int32_t refused = CanAdd(set, candidate, mode);
        if (refused == refusal::kOffGrid)
            break;
        if (refused != refusal::kNone) {
            if (refusedFiles && !refusedFiles->add(path, refused))
                refusedFiles->leftOut << UnreadableFile{path, refused};
            continue;
        }
        set.type = kind;
        set.files << candidate.file;
    }
    return set;
}

FileSet DroppedFileSet(const QStringList& paths, DataFileType fileType)
{
    return GatherFileSet(paths, fileType, AddMode::Drop);
}

FileSet SingleFileSet(const QString& path, DataFileType type)
{
    FileSet set;
    set.type = type;
    set.files.push_back({path, 0, 0, 0});
    return set;
}

namespace {

// The largest hand-off file, the one limit of writer and reader: the writer refuses to write a
// larger one, and the reader takes a larger one for no hand-off without reading it. A second
// start's command line carries a few MB at most (the system's argument limit), three times that
// escaped.
constexpr qint64 kHandOffMostBytes = qint64(32) << 20;

// A name that a "NAME=" line gives back as it is: no line break or other control character, no
// blank of any kind at either end (the reader trims the line), whole UTF-16 that is no
// replacement for bytes that were not UTF-8. The file is written in UTF-8, which the reader takes
// as such in every session, whatever its code page.
bool NameReadsPlain(const QString& name)
{
    if (name.isEmpty() || name.front().isSpace() || name.back().isSpace() || !QStringView(name).isValidUtf16())
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph || c == QChar::ReplacementCharacter;
    });
}

QString EscapedName(const QString& name)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    for (const char byte : QFile::encodeName(name)) {
        const auto b = static_cast<unsigned char>(byte);
        if (b > 0x20 && b < 0x7F && b != '%') {
            text += QLatin1Char(byte);
        } else {
            text += u'%';
            text += QLatin1Char(digits[b >> 4]);
            text += QLatin1Char(digits[b & 0x0F]);
        }
    }
    return text;
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The name an escaped value stands for; nothing when an escape is not two hex digits, stands for
// a NUL, or the value holds a character beyond ASCII.
std::optional<QString> UnescapedName(const QString& value)
{
    QByteArray bytes;
    bytes.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value.at(i).unicode();
        if (c >= 0x80)
            return std::nullopt;
        if (c != u'%') {
            bytes += char(c);
            continue;
        }
        const int high = i + 2 < value.size() ? HexDigit(value.at(i + 1)) : -1;
        const int low = high >= 0 ? HexDigit(value.at(i + 2)) : -1;
        if (low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        bytes += char(high * 16 + low);
        i += 2;
    }
    return QFile::decodeName(bytes);
}

} // namespace

QString DClickPath()
{
    return gPath[4] + QStringLiteral("D_Click.ini");
}

bool WriteDClick(const FileSet& set, QString* written)
{
    if (set.files.isEmpty())
        return false;
    QStringList lines;
    lines << QStringLiteral("FILECOUNT=") + QString::number(set.files.size())
          << QStringLiteral("FILETYPE=") + QString::number(TypeCode(set.type))
          << QStringLiteral("INTVAL=") + QString::number(set.files.first().interval);
    const QDir here = QDir::current();
    for (const FileSetEntry& file : set.files) {
        // The running program has a folder of its own: a name goes over with this start's folder.
        const QString path = here.absoluteFilePath(file.path);
        lines << (NameReadsPlain(path) ? QStringLiteral("NAME=") + path : QStringLiteral("NAME*=") + EscapedName(path));
        if (set.type != DataFileType::QVB) {
            lines << QStringLiteral("START=") + QString::number(file.start)
                  << QStringLiteral("STARTMSEC=") + QString::number(file.startMsec);
        }
    }
    const QByteArray bytes = platform::textLinesBytes(lines, true);
    // A hand-off larger than the reader takes is never written.
    if (bytes.size() > kHandOffMostBytes) {
        platform::noteWriteFailure(DClickPath(), EFBIG);
        return false;
    }
    if (platform::writeNewFileAtomic(DClickPath(), bytes)) {
        if (written)
            *written = DClickPath();
        return true;
    }
    // A failure other than a hand-off still waiting under the name (a full disk) is this start's.
    if (platform::lastWriteFailure().error != EEXIST)
        return false;
    // "D_Click.ini" still waits: a name of this start's own, which sorts after the ones before.
    const QString own = DClickPath().chopped(4) + QStringLiteral("-%1-%2")
                                       .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'))
                                       .arg(QCoreApplication::applicationPid());
    for (int n = 0; n < 1000; ++n) {
        const QString path = own + (n == 0 ? QString() : u'-' + QString::number(n)) + QStringLiteral(".ini");
        if (platform::writeNewFileAtomic(path, bytes)) {
            if (written)
                *written = path;
            return true;
        }
        if (!QFileInfo::exists(path))
            return false;
    }
    return false;
}

QStringList PendingHandOffs()
{
    const QFileInfo first(DClickPath());
    QFileInfoList files = first.dir().entryInfoList(
        {first.fileName(), first.fileName().chopped(4) + QStringLiteral("-*.ini")}, QDir::Files);
    // In the order they were written; one of a millisecond by name.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const qint64 ta = a.lastModified().toMSecsSinceEpoch();
        const qint64 tb = b.lastModified().toMSecsSinceEpoch();
        return ta != tb ? ta < tb : a.fileName() < b.fileName();
    });
    QStringList paths;
    for (const QFileInfo& f : files) {
        // A hand-off is never empty: an empty one that a start holds gets its content next.
        if (f.size() > 0 || !platform::isBeingPlaced(f.filePath()))
            paths << f.filePath();
    }
    return paths;
}

std::optional<FileSet> ReadDClick(const QString& path, RefusedFiles* refused)
{
    // A file that cannot be taken is reported with every name it gave that could be read.
    QStringList named;
    const auto unread = [&named, refused]() -> std::optional<FileSet> {
        if (refused)
            refused->unreadHandOffs << named;
        return std::nullopt;
    };
    const auto lines = platform::readTextLinesUpTo(path, kHandOffMostBytes);
    if (!lines)
        return unread();
    // Each file's name (nothing where it could not be read), start and sub-second part.
    struct Entry {
        std::optional<QString> name;
        int64_t start = 0;
        int16_t msec = 0;
    };
    QVector<Entry> entries;
    int32_t count = -1;
    int16_t type = 0;
    int32_t interval = 0;
    bool sound = true;
    for (const QString& raw : *lines) {
        const QString line = vb::Trim(raw);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool ok = true;
        if (key == QLatin1String("FILECOUNT")) {
            // The count comes once, before the names.
            ok = count < 0 && entries.isEmpty();
            if (ok) {
                count = value.toInt(&ok);
                ok = ok && count >= 1;
            }
        } else if (key == QLatin1String("FILETYPE")) {
            type = static_cast<int16_t>(value.toShort(&ok));
        } else if (key == QLatin1String("INTVAL")) {
            interval = value.toInt(&ok);
        } else if (key == QLatin1String("NAME") || key == QLatin1String("NAME*")) {
            Entry& entry = entries.emplace_back();
            entry.name = key == QLatin1String("NAME") ? std::optional<QString>(value) : UnescapedName(value);
            if (entry.name && entry.name->isEmpty())
                entry.name.reset();
            ok = entry.name && entries.size() <= count;
            if (entry.name)
                named << *entry.name;
        } else if (key == QLatin1String("START")) {
            ok = !entries.isEmpty();
            if (ok)
                entries.last().start = value.toLongLong(&ok);
        } else if (key == QLatin1String("STARTMSEC")) {
            ok = !entries.isEmpty();
            if (ok)
                entries.last().msec = value.toShort(&ok);
        }
        sound = sound && ok;
    }
    // A complete file names as many files as it counts.
    if (!sound || count < 1 || entries.size() != count)
        return unread();
    // Each file still is what the second start found, or it is named with what it is now. A name
    // without its folder is no start's: it is never looked for in this program's folder.
    const DataFileType kind = DataFileTypeOf(type);
    FileSet set;
    set.type = kind;
    for (const Entry& entry : entries) {
        const QString& name = *entry.name;
        int32_t reason = refusal::kNone;
        if (QDir::isRelativePath(name)) {
            reason = refusal::kNoFolder;
        } else if (!DriveOfFileAnswers(name)) {
            reason = unreadable::kNotAnswering;
        } else if (!(kind == DataFileType::QVB ? QFile::exists(name) : PassesHeaderCheck(name, kind))) {
            const int32_t why = UnreadableReason(name);
            reason = why != 0 ? why : refusal::kNotOfKind;
        }
        if (reason == refusal::kNone)
            set.files.push_back({name, entry.start, entry.msec, interval});
        else if (refused && !refused->add(name, reason))
            refused->leftOut << UnreadableFile{name, reason};
    }
    if (set.files.isEmpty())
        return std::nullopt;
    return set;
}

HandOver HandOverFor(const FileSet& set, bool wzmAllowed)
{
    if (set.files.isEmpty())
        return {};
    HandOver handOver{DataFileType::QVF, QString(), set};
    if (set.files.size() > 1)
        return handOver;
    const QString& name = set.files.first().path;
    const QString ext = datafiles::FileExtension(name);
    if (ext == QLatin1String("QVB")) {
        handOver.kind = DataFileType::QVB;
        handOver.archive = name;
    } else if (wzmAllowed && ext == QLatin1String("WZM")) {
        handOver.kind = DataFileType::WZM;
    } else if (ext == QLatin1String("CSV")) {
        handOver.kind = DataFileType::CSV;
    }
    return handOver;
}
