#include "platform/files/FolderWatch.h"

#include "platform/files/FileNames.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

// One watch, shared by its FolderWatch and the threads that call it.
struct FolderWatch::Watcher {
    std::string path;
    std::mutex mutex; // held while a call runs, and as the watch goes
    bool gone = false;
    std::function<void()> ready;
    std::function<void(bool)> changed;

    void tellReady()
    {
        const std::lock_guard lock(mutex);
        if (!gone && ready)
            std::exchange(ready, {})();
    }
    void tellChanged(bool itself)
    {
        const std::lock_guard lock(mutex);
        if (!gone && changed)
            changed(itself);
    }
};

namespace {

using Watcher = FolderWatch::Watcher;

// What is told: entries made, removed, moved in or out, written or changed, and the folder itself
// removed or moved (its unmounting and the end of its watch come unasked).
constexpr uint32_t kTold = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB |
                           IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t kItself = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// The watched folders of the process, by path, each set up once however many watch it. Never
// destroyed: a setting up may end after the program's static objects have gone.
class Watches {
public:
    static Watches& instance()
    {
        static Watches* watches = new Watches;
        return *watches;
    }

    void add(const std::string& path, const std::shared_ptr<Watcher>& watcher)
    {
        std::unique_lock lock(m_mutex);
        if (!open()) {
            lock.unlock();
            watcher->tellReady();
            return;
        }
        const auto [at, made] = m_folders.try_emplace(path);
        at->second.watchers.push_back(watcher);
        if (!made) {
            if (!at->second.settingUp) {
                lock.unlock();
                watcher->tellReady();
            }
            return;
        }
        try {
            std::thread([this, path] { setUp(path); }).detach();
        } catch (const std::system_error&) {
            m_folders.erase(at);
            lock.unlock();
            watcher->tellReady();
        }
    }

    void remove(const std::string& path, const std::shared_ptr<Watcher>& watcher)
    {
        const std::lock_guard lock(m_mutex);
        const auto at = m_folders.find(path);
        if (at == m_folders.end())
            return;
        auto& watchers = at->second.watchers;
        const auto found = std::find(watchers.begin(), watchers.end(), watcher);
        if (found == watchers.end())
            return;
        watchers.erase(found);
        // One that is being set up goes once it is.
        if (watchers.empty() && !at->second.settingUp)
            forget(at);
    }

private:
    struct Folder {
        bool settingUp = true;
        int watch = -1; // the kernel's number of the watch
        std::vector<std::shared_ptr<Watcher>> watchers;
    };
    using Folders = std::map<std::string, Folder>;

    // Opens the kernel's watches and the watching thread's wake-up, once (under the lock).
    bool open()
    {
        if (m_inotify < 0)
            m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_wake < 0)
            m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        return m_inotify >= 0 && m_wake >= 0;
    }

    // The folder's entry goes; its watch is taken down by the watching thread unless another path
    // leads to the same folder (under the lock).
    void forget(Folders::iterator at)
    {
        const int watch = at->second.watch;
        m_folders.erase(at);
        if (watch >= 0 && std::none_of(m_folders.begin(), m_folders.end(), [watch](const auto& f) { return f.second.watch == watch; })) {
            m_dropped.push_back(watch);
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
        }
    }

    // On a thread of its own: the path is looked up, which may wait on its drive.
    void setUp(const std::string& path)
    {
        const int watch = ::inotify_add_watch(m_inotify, path.c_str(), kTold);
        std::vector<std::shared_ptr<Watcher>> told;
        {
            const std::lock_guard lock(m_mutex);
            const auto at = m_folders.find(path);
            if (at == m_folders.end())
                return;
            at->second.settingUp = false;
            at->second.watch = watch;
            told = at->second.watchers;
            // A folder that cannot be watched is tried again by the next watch of it.
            if (watch < 0 || told.empty())
                forget(at);
            else
                startWatching();
        }
        for (const auto& watcher : told)
            watcher->tellReady();
    }

    // Starts the watching thread unless it runs (under the lock).
    void startWatching()
    {
        if (m_watching)
            return;
        try {
            std::thread([this] { watch(); }).detach();
            m_watching = true;
        } catch (const std::system_error&) {
        }
    }

    // The watching thread: tells the watchers of each folder what the kernel tells of it, takes
    // down the watches no longer wanted, and ends when no folder is watched.
    void watch()
    {
        for (;;) {
            pollfd waits[2] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0 && errno != EINTR)
                break;
            uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t taken = ::read(m_wake, &wakes, sizeof wakes);
            std::vector<int> dropped;
            {
                const std::lock_guard lock(m_mutex);
                dropped.swap(m_dropped);
            }
            for (int watch : dropped)
                ::inotify_rm_watch(m_inotify, watch);
            tellEvents();
            const std::lock_guard lock(m_mutex);
            if (m_dropped.empty() && std::none_of(m_folders.begin(), m_folders.end(), [](const auto& f) { return f.second.watch >= 0; })) {
                m_watching = false;
                return;
            }
        }
        const std::lock_guard lock(m_mutex);
        m_watching = false;
    }

    // Reads what the kernel has told and tells each folder's watchers once.
    void tellEvents()
    {
        std::map<int, bool> touched; // watch -> the folder itself
        bool overflow = false;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_Q_OVERFLOW)
                    overflow = true;
                else
                    touched[event->wd] = touched[event->wd] || (event->mask & kItself) != 0;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        if (touched.empty() && !overflow)
            return;
        std::vector<std::pair<std::shared_ptr<Watcher>, bool>> told;
        {
            const std::lock_guard lock(m_mutex);
            for (auto at = m_folders.begin(); at != m_folders.end();) {
                const auto event = touched.find(at->second.watch);
                if (at->second.watch < 0 || (!overflow && event == touched.end())) {
                    ++at;
                    continue;
                }
                const bool itself = event != touched.end() && event->second;
                for (const auto& watcher : at->second.watchers)
                    told.emplace_back(watcher, itself);
                // A folder gone tells no more; a new watch of its path sets one up anew.
                if (itself)
                    forget(at++);
                else
                    ++at;
            }
        }
        for (const auto& [watcher, itself] : told)
            watcher->tellChanged(itself);
    }

    std::mutex m_mutex;
    int m_inotify = -1;
    int m_wake = -1;
    bool m_watching = false;
    Folders m_folders;
    std::vector<int> m_dropped; // watches to take down
};

} // namespace

FolderWatch::FolderWatch(const QString& folder, std::function<void()> ready, std::function<void(bool)> changed)
    : m_watcher(std::make_shared<Watcher>())
{
    m_watcher->path = fileNameBytes(folder).toStdString();
    m_watcher->ready = std::move(ready);
    m_watcher->changed = std::move(changed);
    Watches::instance().add(m_watcher->path, m_watcher);
}

FolderWatch::~FolderWatch()
{
    {
        const std::lock_guard lock(m_watcher->mutex);
        m_watcher->gone = true;
        m_watcher->ready = {};
        m_watcher->changed = {};
    }
    Watches::instance().remove(m_watcher->path, m_watcher);
}

} // namespace platform
