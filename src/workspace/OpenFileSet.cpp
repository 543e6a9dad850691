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

void ResizeOpenFileSet(int32_t n)
{
    const int32_t size = std::max(0, n) + 1;
    gOpenFileName = QVector<QString>(size);
    gOpenFileStart = QVector<int64_t>(size, 0);
    gOpenFileStartMsec = QVector<int16_t>(size, 0);
}

RefusedFiles ParseCommandLine(const QString& cmd)
{
    RefusedFiles refused;
    QStringList& special = refused.notRegular;
    if (cmd.isEmpty())
        return refused;
    const bool quoted = cmd.startsWith(u'"');
    // The quoted form needs at least one pair of quotes (a count halved, halves to even).
    if (quoted && vb::CLng(cmd.count(u'"') / 2.0) < 1)
        return refused;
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
        gOpenFileCount = 1;
        ResizeOpenFileSet(1);
        gOpenFileName[1] = archive;
        gOpenFileType = DataFileType::QVB;
        return refused;
    }
    if (!set.files.isEmpty())
        SetOpenFileSet(set);
    return refused;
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
            if (refusedFiles)
                refusedFiles->add(path, refused);
            continue;
        }
        set.type = kind;
        set.files << candidate.file;
    }
    return set;
}

void SetOpenFileSet(const FileSet& set)
{
    const int32_t count = static_cast<int32_t>(set.files.size());
    ResizeOpenFileSet(count);
    for (int32_t i = 1; i <= count; ++i) {
        const FileSetEntry& e = set.files[i - 1];
        gOpenFileName[i] = e.path;
        gOpenFileStart[i] = e.start;
        gOpenFileStartMsec[i] = e.startMsec;
    }
    gOpenFileCount = count;
    gOpenInterval = count > 0 ? set.files.first().interval : 0;
    gOpenFileType = set.type;
}

void FillOpenFileSet(const QStringList& paths, DataFileType fileType)
{
    SetOpenFileSet(GatherFileSet(paths, fileType, AddMode::Drop));
}

QString DClickPath()
{
    return gPath[4] + QStringLiteral("D_Click.ini");
}

bool WriteDClick()
{
    QStringList lines;
    lines << QStringLiteral("FILECOUNT=") + QString::number(gOpenFileCount)
          << QStringLiteral("FILETYPE=") + QString::number(TypeCode(gOpenFileType))
          << QStringLiteral("INTVAL=") + QString::number(gOpenInterval);
    for (int i = 1; i <= gOpenFileCount && i < gOpenFileName.size(); ++i) {
        lines << QStringLiteral("NAME=") + gOpenFileName[i];
        if (gOpenFileType != DataFileType::QVB) {
            lines << QStringLiteral("START=") + QString::number(gOpenFileStart[i])
                  << QStringLiteral("STARTMSEC=") + QString::number(gOpenFileStartMsec[i]);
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

bool ReadDClick(const QString& path)
{
    const auto lines = platform::readTextLines(path);
    if (!lines || lines->isEmpty())
        return false;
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
                return false;
            names = QVector<QString>(count + 1);
            starts = QVector<int64_t>(count + 1, 0);
            msecs = QVector<int16_t>(count + 1, 0);
        } else if (key == QLatin1String("FILETYPE")) {
            type = static_cast<int16_t>(value.toShort(&ok));
        } else if (key == QLatin1String("INTVAL")) {
            interval = value.toInt(&ok);
        } else if (key == QLatin1String("NAME")) {
            if (++i > count)
                return false;
            names[i] = value;
        } else if (key == QLatin1String("START")) {
            if (i < 1 || i > count)
                return false;
            starts[i] = value.toLongLong(&ok);
        } else if (key == QLatin1String("STARTMSEC")) {
            if (i < 1 || i > count)
                return false;
            msecs[i] = value.toShort(&ok);
        }
        if (!ok)
            return false;
    }
    // A complete file names as many files as it counts, and each still is what it was.
    if (count < 1 || i != count)
        return false;
    const DataFileType kind = DataFileTypeOf(type);
    for (int k = 1; k <= count; ++k) {
        if (kind == DataFileType::QVB ? !QFile::exists(names[k]) : !PassesHeaderCheck(names[k], kind))
            return false;
    }
    gOpenFileCount = count;
    gOpenFileType = DataFileTypeOf(type);
    gOpenInterval = interval;
    gOpenFileName = names;
    gOpenFileStart = starts;
    gOpenFileStartMsec = msecs;
    return true;
}

FileSet OpenFileSetValue()
{
    FileSet set;
    set.type = gOpenFileType;
    const int32_t count = std::min<int32_t>(gOpenFileCount, int32_t(gOpenFileName.size()) - 1);
    for (int32_t i = 1; i <= count; ++i)
        set.files.push_back({gOpenFileName[i], gOpenFileStart.value(i), gOpenFileStartMsec.value(i), gOpenInterval});
    return set;
}

HandOver HandOverFor(bool wzmAllowed)
{
    if (gOpenFileCount == 0)
        return {};
    HandOver handOver{DataFileType::QVF, QString(), OpenFileSetValue()};
    if (gOpenFileCount > 1)
        return handOver;
    const QString& name = gOpenFileName.value(1);
    const QString ext = datafiles::FileExtension(name);
    if (ext == QLatin1String("QVB")) {
        handOver.kind = DataFileType::QVB;
        handOver.archive = name;
    } else if (wzmAllowed && ext == QLatin1String("WZM")) {
        handOver.kind = DataFileType::WZM;
    } else if (!wzmAllowed && ext == QLatin1String("CSV")) {
        handOver.kind = DataFileType::CSV;
    }
    return handOver;
}
