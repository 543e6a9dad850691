#pragma once
// The program's one message service: every message, warning, error and question goes through
// ShowMessage, which shows the program's own message box.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

// Result codes of the buttons.
enum MessageResult : int16_t {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Shows a message of the given kind and returns the result code of the pressed button.
// Kinds: 1 and 6 Yes/No question, 2 exclamation, 3 critical, 4 and 7 information,
// 5 OK/Cancel question; empty texts are replaced by the kind's default texts.
int16_t ShowMessage(int16_t kind, const QString& message, const QString& title);

// The files one message names, at most a screenful: the lines of the first kMostFiles files are
// kept, the others only counted, and the list ends with a line that says how many more there are
// ("... and N more"). Every message that names files lists them here, so that no number of files
// makes a message taller than the screen or slow to lay out.
class NamedFileList {
public:
    static constexpr qsizetype kMostFiles = 20;
    // Whether the line of one more file would be kept.
    bool hasRoom() const { return m_files < kMostFiles; }
    // The line of one file: its name, and what is wrong with it where the message says so.
    void addFile(const QString& line);
    // One line per file.
    void addFiles(const QStringList& lines);
    // Files whose lines were not made (there was no room for them).
    void addLeftOut(qsizetype count) { m_leftOut += count; }
    // A line that names no file (a heading, an empty line between groups): kept while the line of
    // a file can still follow it.
    void addText(const QString& line);
    // The lines kept and the count of the others, "\r\n" between the lines.
    QString text() const;

private:
    QStringList m_lines;
    qsizetype m_files = 0;
    qsizetype m_leftOut = 0;
};

// One message: the language text `textNumber`, then the files, a line each (a screenful at
// most); nothing for an empty list.
void ReportFiles(int32_t textNumber, const QStringList& paths);
// Tells the user in one message that these files could not be saved (their old content is
// unchanged); shows nothing for an empty list.
void ReportUnsavedFiles(const QStringList& paths);

class frmMessageBox : public QDialog {
    Q_OBJECT
public:
    explicit frmMessageBox(QWidget* parent = nullptr);

    // Lays the box out for the message, style and title and shows it modally; returns the
    // result code of the pressed button. Closing it with the frame or Esc answers Cancel or No
    // where the box offers them. The box is never wider or taller than the screen's room (its
    // available area): a longer line of the message is broken (a word or path within it too), a
    // message of more lines than the room holds shows its first and last lines with "..." for
    // the middle, and the box is centred on that room.
    int32_t MsgBox(const QString& message, int32_t style, const QString& title);

    // Icons: 0 critical, 1 question, 2 exclamation, 3 information.
    std::array<QLabel*, 4> imgIcon{};
    QLabel* lblMessage = nullptr;
    std::array<QPushButton*, 3> cmdCommand{};

    // What the box shows (used by tests and hooks): the message as given (its lines ended by
    // "\n"), which the label shows broken and shortened to fit the screen.
    const QString& message() const { return m_message; }
    int visibleIcon() const;  // -1 when no icon is shown
    int buttonCount() const { return m_buttonCount; }
    int defaultButton() const { return m_defaultButton; }
    int pressedButton() const { return m_pressed; }
    int32_t resultOf(int button) const { return m_results[static_cast<size_t>(button)]; }
    // The result of closing the box without a button.
    int32_t closeResult() const;

    // Closing without a button (Esc, the frame).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pressButton(int index);

    QString m_message;
    int m_pressed = -1;
    int m_defaultButton = 0;
    std::array<int32_t, 3> m_results{1, 0, 0};
    int m_buttonCount = 1;
    bool m_focusDone = false;
};

// While set, the hook runs in place of the box's modal loop: it sees the laid-out box and may
// press a button (cmdCommand[i]->click()) or close it (reject()). Tests and scripted runs use it.
using MessageBoxHook = std::function<void(frmMessageBox& box)>;
void setMessageBoxHook(MessageBoxHook hook);
MessageBoxHook messageBoxHook();

// The system asked the program to end (app/TerminationSignal.h): while `atOnce` holds every
// message box closes as if answered with its frame or Esc (closeResult) - the boxes open now at
// once, those still to come as soon as they are laid out (each still logged, and still given to
// the hook) - so that no box holds the program's end.
void AnswerMessageBoxesAtOnce(bool atOnce);
