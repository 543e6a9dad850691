#pragma once
// The common frame of the shell's modal dialogs: busy flag from construction to unload, centred
// on the screen, the UI font, the opening and closing animation, kept on top, a help topic. A
// dialog is unloaded exactly once, by its buttons (done) or its close box (reject).

#include <QDialog>
#include <functional>

class ShellDialog : public QDialog {
    Q_OBJECT
public:
    ~ShellDialog() override;

    // Shows the dialog modally and returns its result. While a modal hook is set, the hook runs
    // in place of the modal loop (tests and scripted runs drive the dialog's handlers).
    int showModal();
    using ModalHook = std::function<void(ShellDialog& dialog)>;
    static void setModalHook(ModalHook hook);

    // True once the dialog was unloaded.
    bool unloaded() const { return m_unloaded; }

    void done(int result) override;

protected:
    // animated: opens and closes with the animated outline; marksBusy: holds the program's
    // dialog-busy flag from construction to unload (the FTP dialogs do neither).
    ShellDialog(int helpTopic, QWidget* parent = nullptr, bool animated = true, bool marksBusy = true);
    // The last steps of Load: centre on the screen and apply the UI font.
    void finishLoad();
    // Runs at unload, before the closing animation and before the busy flag is cleared.
    virtual void onUnload() {}
    void showEvent(QShowEvent* event) override;

private:
    bool m_unloaded = false;
    bool m_animated = true;
    bool m_marksBusy = true;
};
