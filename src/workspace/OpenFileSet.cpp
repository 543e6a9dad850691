#include "workspace/OpenFileSet.h"

#include "datafiles/DataFileHeader.h"
#include "datafiles/FileKind.h"
#include "datafiles/Sec2000.h"
#include "foundation/SharedState.h"
#include "foundation/clsCommon.h"
#include "platform/files/TextFile.h"
#include "platform/vbrt/Vbrt.h"

#include <QFile>

namespace {

// Kinds of the command-line scan.
enum ScanKind : int16_t { kNone = -1, kQVB = 0, kQVF = 1, kZP = 2, kDNF = 3, kY7F = 4, kWZM = 6 };

// The kind of a name by its extension, and the header check it must pass; kNone when the name is
// not taken in this operation mode. checkType -1 means no check.
ScanKind kindOf(const QString& name, int16_t& checkType)
{
    const QString ext = datafiles::FileExtension(name);
    checkType = -1;
    if (datafiles::CurrentOperationMode() == 34) {
        if (ext == QLatin1String("QVB"))
            return kQVB;
        if (ext == QLatin1String("P8F")) {
            checkType = 34;
            return kY7F;
        }
        return kNone;
    }
    if (ext == QLatin1String("QVB"))
        return kQVB;
    if (ext == QLatin1String("QVF")) {
        checkType = 0;
        return kQVF;
    }
    if (ext == QLatin1String("DNF")) {
        checkType = 2;
        return kDNF;
    }
    if (ext == QLatin1String("Y7F")) {
        checkType = 4;
        return kY7F;
    }
    if (ext == QLatin1String("WZM")) {
        checkType = 6;
        return kWZM;
    }
    checkType = 3;
    return kZP;
}

DataFileType fileTypeOf(ScanKind kind)
{
    switch (kind) {
    case kQVF: return DataFileType::QVF;
    case kZP: return DataFileType::ZP;
    case kDNF: return DataFileType::DNF;
    case kY7F: return DataFileType::Y7F;
    case kWZM: return DataFileType::WZM;
    default: return DataFileType::QVB;
    }
}

} // namespace

void ResizeOpenFileSet(int32_t n)
{
    const int32_t size = std::max(0, n) + 1;
    gOpenFileName = QVector<QString>(size);
    gOpenFileStart = QVector<int64_t>(size, 0);
    gOpenFileStartMsec = QVector<int16_t>(size, 0);
}

void ParseCommandLine(const QString& cmd)
{
    if (cmd.isEmpty())
        return;
    const bool quoted = cmd.startsWith(u'"');
    // The quoted form needs at least one pair of quotes (a count halved, halves to even).
    if (quoted && vb::CLng(cmd.count(u'"') / 2.0) < 1)
        return;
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

    // Judge the names: an archive ends the scan; other kinds must agree with the first accepted.
    ScanKind accepted = kNone;
    QStringList paths;
    QString archive;
    for (const QString& name : names) {
        int16_t checkType = -1;
        const ScanKind kind = kindOf(name, checkType);
        if (kind == kNone)
            continue;
        if (kind == kQVB) {
            archive = name;
            break;
        }
        if (accepted != kNone && kind != accepted)
            continue;
        if (datafiles::CheckFileKind(name, checkType)) {
            paths << name.trimmed();
            accepted = kind;
        }
    }
    // Nothing accepted: what is left of the line is tried once more as a single file.
    if (archive.isEmpty() && paths.isEmpty() && !current.isEmpty()) {
        int16_t checkType = -1;
        const ScanKind kind = kindOf(current, checkType);
        if (kind == kQVB) {
            archive = current;
        } else if (kind != kNone && datafiles::CheckFileKind(current, checkType)) {
            paths << current;
            accepted = kind;
        }
    }

    if (!archive.isEmpty()) {
        gOpenFileCount = 1;
        ResizeOpenFileSet(1);
        gOpenFileName[1] = archive;
        gOpenFileType = DataFileType::QVB;
        return;
    }
    if (paths.isEmpty())
        return;

    FillOpenFileSet(paths, fileTypeOf(accepted));
}

void FillOpenFileSet(const QStringList& paths, DataFileType fileType, bool checkGrid)
{
    const bool wzm = fileType == DataFileType::WZM;
    const bool distinctStarts =
        fileType == DataFileType::ZP || fileType == DataFileType::DNF || fileType == DataFileType::Y7F;
    ResizeOpenFileSet(static_cast<int32_t>(paths.size()));
    int64_t start = 0;
    int16_t msec = 0;
    int32_t interval = 0;
    int32_t firstInterval = 0;
    int32_t kept = 0;
    for (const QString& path : paths) {
        int32_t count = 0;
        if (wzm)
            datafiles::ReadWzmHeaderInfo(path, start, msec, interval, count);
        else
            datafiles::ReadFileHeaderInfo(path, start, msec, interval, count);
        if (kept == 0) {
            firstInterval = interval;
        } else {
            if (interval != firstInterval)
                continue;
            bool same = false;
            for (int k = 1; distinctStarts && k <= kept; ++k)
                same = same || gOpenFileStart[k] == start;
            if (same)
                continue;
            if (checkGrid && interval >= 1 &&
                !clsCommon::IsReadable(interval, datafiles::Sec2000ToDate(gOpenFileStart[1]),
                                       datafiles::Sec2000ToDate(start), 0, 0))
                break;
        }
        ++kept;
        gOpenFileName[kept] = path;
        gOpenFileStart[kept] = start;
        gOpenFileStartMsec[kept] = msec;
    }
    gOpenFileCount = kept;
    gOpenFileName.resize(kept + 1);
    gOpenFileStart.resize(kept + 1);
    gOpenFileStartMsec.resize(kept + 1);
    gOpenInterval = firstInterval;
    gOpenFileType = fileType;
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
    return platform::writeTextLines(DClickPath(), lines);
}

bool ReadDClick()
{
    const auto lines = platform::readTextLines(DClickPath());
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
    const int16_t checkType = (type == 4 && datafiles::CurrentOperationMode() == 34) ? int16_t(34) : type;
    for (int k = 1; k <= count; ++k) {
        if (type == 1 ? !QFile::exists(names[k]) : !datafiles::CheckFileKind(names[k], checkType))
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

HandOver HandOverFor(bool wzmAllowed)
{
    if (gOpenFileCount == 0)
        return {};
    if (gOpenFileCount > 1)
        return {DataFileType::QVF};
    const QString& name = gOpenFileName.value(1);
    const QString ext = datafiles::FileExtension(name);
    if (ext == QLatin1String("QVB"))
        return {DataFileType::QVB, name};
    if (wzmAllowed && ext == QLatin1String("WZM"))
        return {DataFileType::WZM};
    if (!wzmAllowed && ext == QLatin1String("CSV"))
        return {DataFileType::CSV};
    return {DataFileType::QVF};
}
