#pragma once
// A watch on a folder for what other programs do in it: an entry made, removed, renamed or written
// to, and the folder itself removed, moved away or its drive unmounted. The kernel tells one
// thread of the program (inotify), which calls the watches' `changed`; that thread runs while a
// folder is watched and ends with the last watch. Setting a watch up looks the folder's path up,
// which waits on a drive that does not answer: it is done on a thread of its own, one per folder
// however many watch it meanwhile, so the watcher never waits, and a folder on such a drive holds
// that one thread until the drive answers. Taking a watch down is left to the watching thread,
// and dropping a FolderWatch never waits on a drive.
//
// The kernel sees only what passes through this machine: on a network share, what other machines
// do there is not told. A folder that cannot be watched (not there, no right, the system's number
// of watches used up) is told as ready and then tells nothing. Nothing here fails.

#include <QString>

#include <functional>
#include <memory>

namespace platform {

class FolderWatch {
public:
    // Watches `folder` (an absolute path). `ready` is called once the watch is in place or cannot
    // be (on the thread that set it up, or at once on the caller's); `changed` at each batch of
    // changes (on the watching thread; `itself` when the folder itself was removed, moved or
    // unmounted, after which this watch tells nothing more). Neither is called once the
    // FolderWatch has gone, nor while it goes.
    FolderWatch(const QString& folder, std::function<void()> ready, std::function<void(bool itself)> changed);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    struct Watcher;

private:
    std::shared_ptr<Watcher> m_watcher;
};

} // namespace platform
