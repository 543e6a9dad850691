#pragma once
// The file set of one trend window: the data files it shows, copied from the file set a drop, the
// selection dialog or a hand-over gives it, with each file's start. Plain values; an empty set has
// count 0.

#include "workspace/DataFileType.h"
#include "workspace/FileSetRules.h"

#include <QStringList>

#include <cstdint>
#include <vector>

struct TrendFileSet {
    QStringList mFileNames;              // full paths
    int32_t mFileCount = 0;
    std::vector<int64_t> mFileStart;     // per file: whole seconds since 2000-01-01 00:00
    std::vector<int16_t> mFileStartMsec; // per file: its sub-second part
    DataFileType mFileType = DataFileType::QVF;

    // The window's copy of a file set (its paths, starts and kind).
    static TrendFileSet of(const FileSet& set)
    {
        TrendFileSet files;
        files.mFileCount = int32_t(set.files.size());
        for (const FileSetEntry& e : set.files) {
            files.mFileNames << e.path;
            files.mFileStart.push_back(e.start);
            files.mFileStartMsec.push_back(e.startMsec);
        }
        files.mFileType = set.type;
        return files;
    }
    // One file of a kind that is a set of its own (an analysis archive, a CSV file).
    static TrendFileSet single(const QString& path, DataFileType type)
    {
        return TrendFileSet{QStringList{path}, 1, {0}, {0}, type};
    }
};
