#include "workspace/OpenFileSet.h"

#include "datafiles/FileKind.h"
#include "foundation/SharedState.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/PathChecks.h"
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

CommandLineFiles ParseCommandLine(const QString& cmd)
{
    CommandLineFiles result;
    RefusedFiles& refused = result.refused;
    QStringList& special = refused.notRegular;
    if (cmd.isEmpty())
        return result;
    const bool quoted = cmd.startsWith(u'"');
    // The quoted form needs at least one pair of quotes (a count halved, halves to even).
    if (quoted && vb::CLng(cmd.count(u'"') / 2.0) < 1)
        return result;
    QStringList names;      // complete names, in order
    QString current;        // the name being collected
    if (quoted) {
        bool open = false;
        for (QChar c : cmd) {
            if (c == u'"') {
                current += c;
                if (open) {
                    names << current.mid(1, current.size() - 2);
                    current.clear();
                }
                open = !open;
            } else if (c == u' ' && !open) {
                continue;
            } else {
                current += c;
            }
        }
    } else {
        for (int i = 0; i < cmd.size(); ++i) {
            const QChar c = cmd.at(i);
            if (c != u' ')
                current += c;
            if (c == u' ' || i == cmd.size() - 1) {
                names << current;
                current.clear();
            }
        }
    }

    // Pipes and devices are left out before anything looks into them.
    const auto leaveOutSpecial = [&special](const QString& name) {
        if (!IsSpecialFile(name.trimmed()))
            return false;
        special << name.trimmed();
        return true;
    };
    names.removeIf(leaveOutSpecial);
    if (leaveOutSpecial(current))
        current.clear();
    // Blanks side by side (or an empty pair of quotes) name no file.
    names.removeIf([](const QString& name) { return name.trimmed().isEmpty(); });

    // An archive ends the scan and is opened alone; other files join where the set's rule allows.
    QString archive;
    for (const QString& name : names) {
        if (KindByName(name) == DataFileType::QVB) {
            archive = name;
            break;
        }
    }
    FileSet set;
    if (archive.isEmpty()) {
        for (QString& name : names)
            name = name.trimmed();
        set = GatherFileSet(names, DataFileType::None, AddMode::CommandLine, &refused);
    }
    // Nothing accepted: what is left of the line is tried once more as a single file.
    if (archive.isEmpty() && set.files.isEmpty() && !current.isEmpty()) {
        if (KindByName(current) == DataFileType::QVB)
            archive = current;
        else
            set = GatherFileSet({current}, DataFileType::None, AddMode::CommandLine, &refused);
    }

    if (!archive.isEmpty()) {
        // An archive named among the files opens alone: the others are left out (an archive in
        // the rest of the line was tried after they were refused already).
        if (names.contains(archive)) {
            for (const QString& name : names) {
                if (name != archive)
                    refused.leftOut << UnreadableFile{name.trimmed(), refusal::kAlone};
            }
        }
        result.set = SingleFileSet(archive, DataFileType::QVB);
        return result;
    }
    result.set = set;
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

QString DClickPath()
{
    return gPath[4] + QStringLiteral("D_Click.ini");
}

bool WriteDClick(const FileSet& set)
{
    QStringList lines;
    lines << QStringLiteral("FILECOUNT=") + QString::number(set.files.size())
          << QStringLiteral("FILETYPE=") + QString::number(TypeCode(set.type))
          << QStringLiteral("INTVAL=") + QString::number(set.files.isEmpty() ? 0 : set.files.first().interval);
    for (const FileSetEntry& file : set.files) {
        lines << QStringLiteral("NAME=") + file.path;
        if (set.type != DataFileType::QVB) {
            lines << QStringLiteral("START=") + QString::number(file.start)
                  << QStringLiteral("STARTMSEC=") + QString::number(file.startMsec);
        }
    }
    const QByteArray bytes = platform::textLinesBytes(lines);
    if (platform::writeNewFileAtomic(DClickPath(), bytes))
        return true;
    // A failure other than a hand-off still waiting under the name (a full disk) is this start's.
    if (platform::lastWriteFailure().error != EEXIST)
        return false;
    // "D_Click.ini" still waits: a name of this start's own, which sorts after the ones before.
    const QString own = DClickPath().chopped(4) + QStringLiteral("-%1-%2")
                                       .arg(QDateTime::currentMSecsSinceEpoch(), 15, 10, QLatin1Char('0'))
                                       .arg(QCoreApplication::applicationPid());
    for (int n = 0; n < 1000; ++n) {
        const QString path = own + (n == 0 ? QString() : u'-' + QString::number(n)) + QStringLiteral(".ini");
        if (platform::writeNewFileAtomic(path, bytes))
            return true;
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
    for (const QFileInfo& f : files)
        paths << f.filePath();
    return paths;
}

std::optional<FileSet> ReadDClick(const QString& path)
{
    const auto lines = platform::readTextLines(path);
    if (!lines || lines->isEmpty())
        return std::nullopt;
    int32_t count = -1;
    int16_t type = 0;
    int32_t interval = 0;
    QVector<QString> names{QString()};
    QVector<int64_t> starts{0};
    QVector<int16_t> msecs{0};
    int i = 0;
    bool ok = true;
    for (const QString& raw : *lines) {
        const QString line = vb::Trim(raw);
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("FILECOUNT")) {
            count = value.toInt(&ok);
            if (!ok || count < 1 || count > 10000)
                return std::nullopt;
            names = QVector<QString>(count + 1);
            starts = QVector<int64_t>(count + 1, 0);
            msecs = QVector<int16_t>(count + 1, 0);
        } else if (key == QLatin1String("FILETYPE")) {
            type = static_cast<int16_t>(value.toShort(&ok));
        } else if (key == QLatin1String("INTVAL")) {
            interval = value.toInt(&ok);
        } else if (key == QLatin1String("NAME")) {
            if (++i > count)
                return std::nullopt;
            names[i] = value;
        } else if (key == QLatin1String("START")) {
            if (i < 1 || i > count)
                return std::nullopt;
            starts[i] = value.toLongLong(&ok);
        } else if (key == QLatin1String("STARTMSEC")) {
            if (i < 1 || i > count)
                return std::nullopt;
            msecs[i] = value.toShort(&ok);
        }
        if (!ok)
            return std::nullopt;
    }
    // A complete file names as many files as it counts, and each still is what it was.
    if (count < 1 || i != count)
        return std::nullopt;
    const DataFileType kind = DataFileTypeOf(type);
    for (int k = 1; k <= count; ++k) {
        if (kind == DataFileType::QVB ? !QFile::exists(names[k]) : !PassesHeaderCheck(names[k], kind))
            return std::nullopt;
    }
    FileSet set;
    set.type = kind;
    for (int k = 1; k <= count; ++k)
        set.files.push_back({names[k], starts[k], msecs[k], interval});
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
