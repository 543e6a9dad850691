#pragma once
// What the fuzz targets share: the program as a test runs it (a QApplication on the offscreen
// platform, a private program folder with the shipped language table, the common services,
// work folders, every message box answered by closing it), set up once per process; the input
// written as a file into a private temporary folder; and the trend window loads the recorder
// targets drive. A target that cannot set the program up aborts at once (the fuzzer reports
// it), so a broken set-up is never mistaken for a quiet input.
#include "trendwindow/BinaryLoader.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fuzz {

// The fuzz targets all live in one executable (plotwise_fuzz); each is started through a link
// named fuzz_<target> to it, and "fuzz_seeds FOLDER" writes the seed corpora instead. A target
// is a function of the input registered under its name by FUZZ_TARGET(name) { ... }, which
// sees the input as `data` and `size` after the program is set up.
using TargetFunction = int (*)(const uint8_t* data, size_t size);
bool registerTarget(const char* name, TargetFunction function);

#define FUZZ_TARGET(name)                                                                         \
    static int fuzzTarget_##name(const uint8_t* data, size_t size);                               \
    [[maybe_unused]] static const bool fuzzRegistered_##name = fuzz::registerTarget(#name, fuzzTarget_##name); \
    static int fuzzTarget_##name([[maybe_unused]] const uint8_t* data, [[maybe_unused]] size_t size)

// Writes the seed corpus of every target into folder/<target>/; false when a seed cannot be made.
bool writeSeedCorpus(const QString& folder);

// The window slot the targets load into.
constexpr int16_t kSlot = 1;

// Sets the program up the first time it is called; every target calls it first.
void startProgram();

// The input's bytes.
inline QByteArray inputBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes the bytes as `name` into the process's temporary folder and returns the path.
QString writeInput(const QString& name, const QByteArray& bytes);

// The folder the targets write their files into (ends in "/").
QString inputFolder();

// Splits an input into parts at each occurrence of the separator line "\n--part--\n"; the
// seed writer joins parts with it (joinParts), so a mutation keeps most of the split.
std::vector<QByteArray> splitParts(const QByteArray& input);
QByteArray joinParts(const std::vector<QByteArray>& parts);

// The ways into a trend window.
enum class Load {
    Binary,  // LoadFileData on the file set (QVF, DNF, ZP, Y7F, P8F)
    Records, // LoadFileDataQVB on the file set (WZM record files)
    Csv,     // LoadFileDataCsv on the first file
    Archive, // ArchiveSaveLoad (load) of the first file
};

// Loads the files into a new trend window of slot kSlot, with the ZP message files given as the
// window's message files, then closes the window and gives the program-wide state (slots,
// progress windows, mouse pointer, comment staging table) back as it was before.
void loadIntoWindow(Load how, const QStringList& files, const QStringList& messageFiles = {});

// The points per channel at which a window refuses a load (100,000 for the window targets). The
// readers alone take a lower limit: every size rule holds the same way, and a run that fills a
// table stays short.
void limitWindowPoints(int32_t points);

// Gives the targets' slot the state of a fresh program (after targets that use its tables).
void resetSlot();

// ChannelTableReset on the targets' slot while it is fresh (after resetSlot), from a copy made
// once: the reset formats every channel's texts, which would cost more than most inputs' decoding.
void resetChannelTables();

} // namespace fuzz
