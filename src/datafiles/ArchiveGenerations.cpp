/*
 * Converts four archive members from their older record layout to the current one, in the
 * extraction folder. The file size alone decides the generation, so the asserts tie each record's
 * byte count to the layout constants. The template does the file work on two records in memory,
 * and each class adds the CopyStructure that carries fields from the older to the newer. ReadFile
 * must succeed before CopyStructure, and CopyStructure before WriteFile, which writes the newer
 * record whatever it holds.
 */
#include "datafiles/ArchiveGenerations.h"

#include "foundation/SharedState.h"

#include <QFileInfo>

static_assert(TrndParaSetOld::RecordBytes == clsTrndParaSet::HeadBytes + clsTrndParaSet::OldEntryBytes * 129);
static_assert(TrndParaSet::RecordBytes == clsTrndParaSet::HeadBytes + clsTrndParaSet::NewEntryBytes * 373);
static_assert(AlmStyleOld::RecordBytes == clsAlmStyle::EntryBytes * 6 * 128);
static_assert(AlmStyle::RecordBytes == clsAlmStyle::EntryBytes * 6 * 372);
static_assert(FileHeaderSysOld::RecordBytes == clsFileHeader::EntryBytes * 128);
static_assert(FileHeaderSys::RecordBytes == clsFileHeader::EntryBytes * 372);
// Five fields narrowed from 32 to 16 bits save 10 bytes, hence heads of 106 and 96: the sizes are
// 3742 and 3732.
static_assert(SaveParaDataOld::RecordBytes == clsSaveParaData::OldHeadBytes + clsSaveParaData::EntryBytes * 101);
static_assert(SaveParaData::RecordBytes == clsSaveParaData::NewHeadBytes + clsSaveParaData::EntryBytes * 101);

namespace {

// Gives -1 for a missing path or a folder, which equals no record size, so both size tests then
// fail.
qint64 memberSize(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

} // namespace

template <class Old, class Current>
QString ArchiveMemberGenerations<Old, Current>::path() const
{
    // Joined without a separator, so the folder entry must end in one.
    return gPath[2] + m_fileName;
}

template <class Old, class Current>
bool ArchiveMemberGenerations<Old, Current>::CheckOldFileSize() const
{
    return memberSize(path()) == Old::RecordBytes;
}

template <class Old, class Current>
bool ArchiveMemberGenerations<Old, Current>::CheckNewFileSize() const
{
    return memberSize(path()) == Current::RecordBytes;
}

template <class Old, class Current>
bool ArchiveMemberGenerations<Old, Current>::ReadFile()
{
    return records::loadRecordFile(path(), *m_old) == records::RecordLoad::Read;
}

template <class Old, class Current>
bool ArchiveMemberGenerations<Old, Current>::WriteFile() const
{
    return records::saveRecordFile(path(), *m_new);
}

// The template bodies are in this source file, so a new pair of records needs its own line here to
// link.
template class ArchiveMemberGenerations<TrndParaSetOld, TrndParaSet>;
template class ArchiveMemberGenerations<AlmStyleOld, AlmStyle>;
template class ArchiveMemberGenerations<FileHeaderSysOld, FileHeaderSys>;
template class ArchiveMemberGenerations<SaveParaDataOld, SaveParaData>;

clsTrndParaSet::clsTrndParaSet() : ArchiveMemberGenerations(QStringLiteral("TrndParaSet.sys")) {}

bool clsTrndParaSet::CopyStructure()
{
    const TrndParaSetOld& from = oldRecord();
    TrndParaSet& to = newRecord();
    to.Head = from.Head;
    to.Tail = from.Tail;
    // Entries above 128 keep what the newer record already held.
    for (size_t c = 0; c < from.Channels.SourceCh.size(); ++c) {
        to.Channels.SourceCh[c] = from.Channels.SourceCh[c];
        to.Channels.Operation[c] = from.Channels.Operation[c];
        to.Channels.SecondCh[c] = from.Channels.SecondCh[c];
        to.Channels.Constant[c] = from.Channels.Constant[c];
        to.Channels.ScaleLow[c] = from.Channels.ScaleLow[c];
        to.Channels.ScaleHigh[c] = from.Channels.ScaleHigh[c];
        to.Channels.Decimals[c] = from.Channels.Decimals[c];
        if (from.Channels.SourceCh[c] != 0)
            to.Shown[c] = 1;
    }
    return true;
}

clsAlmStyle::clsAlmStyle() : ArchiveMemberGenerations(QStringLiteral("AlmStyle.sys")) {}

bool clsAlmStyle::CopyStructure()
{
    const AlmStyleOld& from = oldRecord();
    AlmStyle& to = newRecord();
    for (int level = 1; level <= 6; ++level) {
        for (int c = 1; c <= 128; ++c) {
            // The two generations differ in channels per level, so each position comes from its
            // own record's index function.
            const size_t i = AlmStyleOld::index(level, c);
            const size_t j = AlmStyle::index(level, c);
            to.SymbolShape[j] = from.SymbolShape[i];
            to.SymbolColor[j] = from.SymbolColor[i];
            to.SymbolSize[j] = from.SymbolSize[i];
        }
    }
    return true;
}

clsFileHeader::clsFileHeader() : ArchiveMemberGenerations(QStringLiteral("FileHeader.sys")) {}

bool clsFileHeader::CopyStructure()
{
    const FileHeaderSysOld& from = oldRecord();
    FileHeaderSys& to = newRecord();
    // Counts from 0 here: channel 1 is entry 0, unlike the channel arrays of TrndParaSet.
    for (size_t c = 0; c < 128; ++c) {
        to.FormatKind[c] = from.FormatKind[c];
        to.Tag[c] = from.Tag[c];
        to.Unit[c] = from.Unit[c];
        to.Color[c] = from.Color[c];
    }
    return true;
}

clsSaveParaData::clsSaveParaData() : ArchiveMemberGenerations(QStringLiteral("SaveParaData.sys")) {}

bool clsSaveParaData::CopyStructure()
{
    // The one conversion here that can fail, so check its result before WriteFile.
    return records::copyFields(oldRecord(), newRecord());
}

bool ArchiveOldFormat()
{
    // A missing member counts as not old, so an empty folder gives true; the first member of older
    // size ends the test with false.
    return !clsAlmStyle().CheckOldFileSize() && !clsFileHeader().CheckOldFileSize() &&
           !clsSaveParaData().CheckOldFileSize() && !clsTrndParaSet().CheckOldFileSize();
}
