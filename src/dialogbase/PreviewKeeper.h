#pragma once
// The keep / Preview / OK / Cancel rule of the settings dialogs. At open a dialog hands over how
// to put the window back as it found it (the values it kept); Preview marks the dialog; OK
// settles what was applied; any other way of closing (Cancel, the window frame, Esc) after a
// Preview runs the restore exactly once. A dialog without Preview never restores. Nothing here
// can fail: the restore is the dialog's own code and runs on the user-interface thread.

#include <functional>

class PreviewKeeper {
public:
    explicit PreviewKeeper(std::function<void()> restore) : m_restore(std::move(restore)) {}

    // Preview applied the dialog's values to the window.
    void markPreviewed() { m_previewed = true; }
    // OK applied them: they stay, whatever closes the dialog next.
    void confirm() { m_previewed = false; }
    bool previewed() const { return m_previewed; }

    // The dialog closes without OK: the kept values go back when a Preview changed the window.
    // True when it restored.
    bool closeWithoutOk()
    {
        if (!m_previewed)
            return false;
        m_previewed = false;
        if (m_restore)
            m_restore();
        return true;
    }

private:
    std::function<void()> m_restore;
    bool m_previewed = false;
};
