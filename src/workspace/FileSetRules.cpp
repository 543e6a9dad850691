#include "workspace/FileSetRules.h"

#include <QFileInfo>

#include "datafiles/DataFileHeader.h"
#include "datafiles/FileKind.h"
#include "datafiles/Sec2000.h"
#include "foundation/clsCommon.h"
#include "platform/files/PathChecks.h"
#include "workspace/UnreadableFiles.h"

#include <algorithm>

namespace {

bool jxMode()
{
    return datafiles::CurrentOperationMode() == datafiles::kJxOperationMode;
}

// The kinds whose header code names them; archives, CSV and WZM files are taken by name.
bool codeChecked(DataFileType type)
{
    switch (type) {
    case DataFileType::QVF:
    case DataFileType::DNF:
    case DataFileType::ZP:
    case DataFileType::Y7F:
    case DataFileType::P8F:
        return true;
    default:
        return false;
    }
}

bool inSet(const FileSet& set, const QString& path)
{
    return std::any_of(set.files.cbegin(), set.files.cend(),
                       [&path](const FileSetEntry& e) { return e.path == path; });
}

bool offGrid(const FileSet& set, const FileSetEntry& file)
{
    return !clsCommon::IsReadable(file.interval, datafiles::Sec2000ToDate(set.files.first().start),
                                  datafiles::Sec2000ToDate(file.start), 0, 0);
}

int32_t canAddMessageFile(const FileSet& set, const Candidate& c)
{
    const bool isMessage = datafiles::CheckFileKind(c.file.path, datafiles::FileTypeZPMessage);
    if (set.messageFiles.isEmpty())
        return isMessage ? refusal::kNone : refusal::kNotOfKind;
    if (set.type != c.type)
        return refusal::kOtherKind;
    if (!isMessage)
        return refusal::kNotOfKind;
    return set.messageFiles.contains(c.file.path) ? refusal::kAlreadyInSet : refusal::kNone;
}

// The user's choice in the selection dialog: the first file only has to be of its kind.
int32_t canSelect(const FileSet& set, const Candidate& c)
{
    const DataFileType type = c.type;
    if (set.files.isEmpty()) {
        if (type == DataFileType::CSV || codeChecked(type))
            return PassesHeaderCheck(c.file.path, type) ? refusal::kNone : refusal::kNotOfKind;
        return type == DataFileType::QVB || type == DataFileType::WZM ? refusal::kNone : refusal::kWithoutText;
    }
    if (set.type != type)
        return refusal::kOtherKind;
    if (type == DataFileType::QVB || type == DataFileType::CSV)
        return refusal::kAlone;
    if (codeChecked(type) && !PassesHeaderCheck(c.file.path, type))
        return refusal::kNotOfKind;
    if (inSet(set, c.file.path))
        return refusal::kAlreadyInSet;
    const int32_t interval = c.file.interval;
    if (std::any_of(set.files.cbegin(), set.files.cend(),
                    [interval](const FileSetEntry& e) { return e.interval != interval; }))
        return refusal::kOtherInterval;
    if (jxMode() && set.type == DataFileType::P8F && offGrid(set, c.file))
        return refusal::kOffGrid;
    return refusal::kNone;
}

// Files gathered from a command line, a drop or a download: the first file of its kind that
// passes its header check starts the set, the others must share its interval.
int32_t canGather(const FileSet& set, const Candidate& c, AddMode mode)
{
    const DataFileType type = c.type;
    if (type == DataFileType::None)
        return refusal::kNotOfKind;
    if (!set.files.isEmpty() && type != set.type)
        return refusal::kOtherKind;
    if (!set.files.isEmpty() && (type == DataFileType::QVB || type == DataFileType::CSV))
        return refusal::kAlone;
    if (type != DataFileType::QVB && !PassesHeaderCheck(c.file.path, type))
        return refusal::kNotOfKind;
    if (set.files.isEmpty())
        return refusal::kNone;
    if (c.file.interval != set.files.first().interval)
        return refusal::kOtherInterval;
    // Series files of one start are copies of one another: the first one stays.
    const bool distinctStarts = type == DataFileType::ZP || type == DataFileType::DNF || type == DataFileType::Y7F;
    if (distinctStarts && std::any_of(set.files.cbegin(), set.files.cend(), [&c](const FileSetEntry& e) {
            return e.start == c.file.start;
        }))
        return refusal::kAlreadyInSet;
    if (mode == AddMode::Drop && jxMode() && c.file.interval >= 1 && offGrid(set, c.file))
        return refusal::kOffGrid;
    return refusal::kNone;
}

} // namespace

bool PassesHeaderCheck(const QString& path, DataFileType type)
{
    const DataFileType checked = type == DataFileType::Y7F && jxMode() ? DataFileType::P8F : type;
    return datafiles::CheckFileKind(path, TypeCode(checked));
}

int32_t CanAdd(const FileSet& set, const Candidate& candidate, AddMode mode)
{
    // Pipes, devices and files that cannot be read are refused with their reason; a file that is
    // gone is left to the rules of the mode, but for a name the user typed or chose in a file
    // manager, which is named as missing.
    if (const int32_t why = UnreadableReason(candidate.file.path);
        why != 0 && (why != unreadable::kMissing || mode == AddMode::CommandLine))
        return why;
    if (mode != AddMode::Select)
        return canGather(set, candidate, mode);
    if (!FileExistsEx(candidate.file.path))
        return refusal::kWithoutText;
    if (candidate.messageFile && candidate.type == DataFileType::ZP)
        return canAddMessageFile(set, candidate);
    return canSelect(set, candidate);
}

DataFileType KindByName(const QString& path)
{
    const QString ext = datafiles::FileExtension(path);
    if (ext == QLatin1String("QVB"))
        return DataFileType::QVB;
    if (jxMode())
        return ext == QLatin1String("P8F") ? DataFileType::Y7F : DataFileType::None;
    if (ext == QLatin1String("QVF"))
        return DataFileType::QVF;
    if (ext == QLatin1String("DNF"))
        return DataFileType::DNF;
    if (ext == QLatin1String("Y7F"))
        return DataFileType::Y7F;
    if (ext == QLatin1String("WZM"))
        return DataFileType::WZM;
    if (ext == QLatin1String("CSV"))
        return DataFileType::CSV;
    return DataFileType::ZP;
}

FileSetEntry ReadFileSetEntry(const QString& path, DataFileType type, const FileSetEntry& carried,
                              int32_t* samples)
{
    FileSetEntry e = carried;
    e.path = path;
    int32_t count = samples ? *samples : 0;
    if (type == DataFileType::WZM)
        datafiles::ReadWzmHeaderInfo(path, e.start, e.startMsec, e.interval, count);
    else
        datafiles::ReadFileHeaderInfo(path, e.start, e.startMsec, e.interval, count);
    if (samples)
        *samples = count;
    return e;
}

FileSetSize FileSetSizeFromHeaders(const QStringList& paths)
{
    FileSetSize size;
    bool haveFirst = false;
    int64_t firstMs = 0; // the first file's start, ms since 2000
    int32_t interval = 0;
    for (const QString& path : paths) {
        const QString ext = datafiles::FileExtension(path);
        if (ext == QLatin1String("QVB") || ext == QLatin1String("CSV"))
            continue;
        int64_t start = 0;
        int16_t startMsec = 0;
        int32_t fileInterval = 0;
        int32_t samples = -1;
        if (ext == QLatin1String("WZM"))
            datafiles::ReadWzmHeaderInfo(path, start, startMsec, fileInterval, samples);
        else
            datafiles::ReadFileHeaderInfo(path, start, startMsec, fileInterval, samples);
        samples = std::max<int32_t>(samples, 0);
        const int64_t points = int64_t(datafiles::GetChannelCount(path)) * samples;
        if (points > QFileInfo(path).size() / 2) {
            size.damaged << path;
            continue;
        }
        size.points += points;
        const int64_t at = start * 1000 + startMsec;
        if (!haveFirst) {
            haveFirst = true;
            firstMs = at;
            interval = fileInterval;
        }
        // Files of one set share the first file's interval; a later file's samples follow from
        // the index of its start.
        const int64_t first = interval > 0 && at > firstMs ? (at - firstMs) / interval : 0;
        size.rows = std::max(size.rows, first + samples);
    }
    return size;
}
