#pragma once
// The atomic writes' steps and test seams, for the writes another thread makes for the caller
// (platform/files/DriveWrite.h): the worker takes the seams in force on the caller's thread along,
// so a test's injected failure or hook holds for the write it asked for, and the worker never
// reads what the caller's thread changes meanwhile. Nothing here fails.

#include "platform/files/AtomicFile.h"

#include <QString>

#include <memory>

namespace platform::detail {

struct WriteSeams;
// The test seams in force on this thread now.
std::shared_ptr<const WriteSeams> takeWriteSeams();
// Puts `seams` in force on this thread while it lives.
class WriteSeamsInForce {
public:
    explicit WriteSeamsInForce(std::shared_ptr<const WriteSeams> seams);
    ~WriteSeamsInForce();
    WriteSeamsInForce(const WriteSeamsInForce&) = delete;
    WriteSeamsInForce& operator=(const WriteSeamsInForce&) = delete;

private:
    std::shared_ptr<const WriteSeams> m_seams;
    const WriteSeams* m_before;
};

// Whether a test makes `step` fail; errno is then set as the failing call would set it.
bool injectedFailure(WriteStep step);
// Keeps a failed write as this thread's last failure: the file and the errno value, or that its
// drive gave no answer (`renameAsked`: only after the file's rename had been asked for).
void noteFailure(const QString& path, int error, bool notAnswering = false, bool renameAsked = false);
// Tells the test hook that the rename of the file at `path` has been asked for.
void tellRenameAsked(const QString& path);

} // namespace platform::detail
