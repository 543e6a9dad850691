#pragma once
// Four archive members exist in two generations: an older one sized for 128 channels and the
// current one for 372. One small class per member tells which generation a member in the
// extraction folder (folder table entry 2) has, reads the older record, converts it into the
// current layout and writes it back. The conversion of one member is CheckOldFileSize, ReadFile,
// CopyStructure, WriteFile; afterwards CheckNewFileSize is true. The archive load reads current
// members only and does not call these classes.

#include "datafiles/ArchiveRecords.h"

#include <QString>
#include <memory>

// What the four classes share: the member's file name, one record of each generation, the size
// tests and the file operations.
template <class Old, class Current>
class ArchiveMemberGenerations {
public:
    // True when the member exists and has exactly the older (current) size; a missing member
    // makes both false.
    bool CheckOldFileSize() const;
    bool CheckNewFileSize() const;
    // Reads the member into the older record; false (record unchanged) when it is missing or not
    // exactly of the older size.
    bool ReadFile();
    // Writes the current record as the whole member (the file then has exactly the current size).
    bool WriteFile() const;

    const QString& fileName() const { return m_fileName; }
    Old& oldRecord() { return *m_old; }
    Current& newRecord() { return *m_new; }

protected:
    explicit ArchiveMemberGenerations(QString fileName) : m_fileName(std::move(fileName)) {}

private:
    QString path() const;

    QString m_fileName;
    std::unique_ptr<Old> m_old = std::make_unique<Old>();
    std::unique_ptr<Current> m_new = std::make_unique<Current>();
};

// "TrndParaSet.sys": 86 + 32 x 129 bytes, now 86 + 36 x 373.
class clsTrndParaSet : public ArchiveMemberGenerations<TrndParaSetOld, TrndParaSet> {
public:
    static constexpr qsizetype HeadBytes = 86;
    static constexpr qsizetype OldEntryBytes = 32;
    static constexpr qsizetype NewEntryBytes = 36;
    clsTrndParaSet();
    // Head, tail and channels 0 to 128 go to the same fields; the shown flag of a channel becomes
    // 1 where the older source channel is not 0 (it is left as it was otherwise).
    bool CopyStructure();
};

// "AlmStyle.sys": 8 bytes per entry, 6 levels of 128 channels, now of 372.
class clsAlmStyle : public ArchiveMemberGenerations<AlmStyleOld, AlmStyle> {
public:
    static constexpr qsizetype EntryBytes = 8;
    clsAlmStyle();
    bool CopyStructure();
};

// "FileHeader.sys": 30 bytes per channel, 128 channels, now 372.
class clsFileHeader : public ArchiveMemberGenerations<FileHeaderSysOld, FileHeaderSys> {
public:
    static constexpr qsizetype EntryBytes = 30;
    clsFileHeader();
    bool CopyStructure();
};

// "SaveParaData.sys": 106 + 36 x 101 bytes, now 96 + 36 x 101 (five fields shrank to 16 bits).
class clsSaveParaData : public ArchiveMemberGenerations<SaveParaDataOld, SaveParaData> {
public:
    static constexpr qsizetype EntryBytes = 36;
    static constexpr qsizetype OldHeadBytes = 106;
    static constexpr qsizetype NewHeadBytes = 96;
    clsSaveParaData();
    // Every field goes to the field of the same meaning. False when one of the five 32-bit fields
    // does not fit in 16 bits (that field keeps its value).
    bool CopyStructure();
};

// True when none of "AlmStyle.sys", "FileHeader.sys", "SaveParaData.sys" and "TrndParaSet.sys"
// in the extraction folder has its older size (tested in this order).
bool ArchiveOldFormat();
