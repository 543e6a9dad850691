#pragma once
// The file set of one trend window: the data files it shows, copied from the open-file list when
// it takes a hand-over, with each file's start. Plain values; an empty set has count 0.

#include "workspace/DataFileType.h"

#include <QStringList>

#include <cstdint>
#include <vector>

struct TrendFileSet {
    QStringList mFileNames;              // full paths
    int32_t mFileCount = 0;
    std::vector<int64_t> mFileStart;     // per file: whole seconds since 2000-01-01 00:00
    std::vector<int16_t> mFileStartMsec; // per file: its sub-second part
    DataFileType mFileType = DataFileType::QVF;
};
