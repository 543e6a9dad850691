#pragma once
// Why a file cannot be read, decided in one place for every way a file arrives (the command line,
// a drop on the main window or a trend window, the selection dialog) and for the loaders: the
// reason is the number of a language text ("the file is empty", "it is a folder", ...), and the
// message names each file with its reason. Looking never opens anything that could block (pipes
// and devices are only looked at) and never throws; a reason that cannot be told apart is
// kSystem.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The reasons, by the number of their language text.
namespace unreadable {
constexpr int32_t kOneFile = 595;      // heading: "The file could not be read:"
constexpr int32_t kSeveralFiles = 596; // heading: "These files could not be read:"
constexpr int32_t kHandOffUnread = 680; // heading: "The files handed over could not be read:"
constexpr int32_t kEmpty = 597;
constexpr int32_t kFolder = 598;
constexpr int32_t kBrokenLink = 599;   // a link to nothing
constexpr int32_t kLinkLoop = 600;     // links that lead round to themselves
constexpr int32_t kNoPermission = 601;
constexpr int32_t kBadName = 602;      // the name's bytes are not UTF-8: it cannot be opened by it
constexpr int32_t kTooLong = 603;      // the path is 4096 bytes or more
constexpr int32_t kDamaged = 604;      // the content is cut short or its counts exceed the file
constexpr int32_t kMissing = 605;
constexpr int32_t kSystem = 606;       // any other failure of the system
constexpr int32_t kNotAnswering = 994; // its drive gives no answer (a network share whose server is gone)
} // namespace unreadable

// A file that could not be read and the reason's text number.
struct UnreadableFile {
    QString path;
    int32_t reason = 0;
    bool operator==(const UnreadableFile&) const = default;
};
using UnreadableFiles = QList<UnreadableFile>;

// Whether the drive that holds the file answers: its folder is asked within about a second, on a
// thread of its own (any look at a file on a drive that does not answer waits until it answers).
bool DriveOfFileAnswers(const QString& path);
// 0 when the path names a regular file with content that this process may open; else the
// reason: one of unreadable::k..., or 592 (refusal::kNotRegular) for a pipe, socket or device.
// Its content is not checked; its drive is asked first (DriveOfFileAnswers).
int32_t UnreadableReason(const QString& path);
// Whether the text number is one of the reasons above (not the headings).
bool IsUnreadableReason(int32_t textNumber);

// The message: the heading, then a line "<path>: <reason>" per file; "" for no file.
QString UnreadableMessage(const UnreadableFiles& files);
// The message of a refusal of one file, naming it: an unreadable reason gives UnreadableMessage,
// any other refusal its own language text and then the file on a line of its own.
QString RefusalMessage(int32_t textNumber, const QString& path);
// The message of a refusal that names the files it concerns: the refusal's text, then each file
// on a line of its own, followed by ": " and what is wrong where it is known (`detail`, "" when
// the text says it; for several files on a line of its own). A text that already names every
// file (UnreadableMessage: each name whole, at the start of a line) is given back as it is.
QString NamedRefusal(const QString& text, const QStringList& paths, const QString& detail = {});

// Files left out of a set: pipes and devices, and files that cannot be read, before they were
// opened; and where the caller asks for them, files the set's rules left out (`leftOut`, each with
// its refusal's text number: not of its kind, of another kind or interval than the set, ...).
// A hand-off of a second start that could not be read whole (damaged, or larger than any start
// writes) goes to `unreadHandOffs` with the names it gave that could be read.
struct RefusedFiles {
    QStringList notRegular;
    UnreadableFiles unreadable;
    UnreadableFiles leftOut;
    QList<QStringList> unreadHandOffs;
    bool isEmpty() const
    {
        return notRegular.isEmpty() && unreadable.isEmpty() && leftOut.isEmpty() && unreadHandOffs.isEmpty();
    }
    // Keeps the file when the refusal is 592 or an unreadable reason; true when it was kept.
    bool add(const QString& path, int32_t textNumber);
};
// Tells the user of the refused files: one message for the hand-offs that could not be read
// (its heading, then every name they gave that could be read), one for the pipes and devices
// (592), one for the unreadable files, one for the files left out (each refusal's text, then the
// files it left out); nothing for an empty list.
void ReportRefusedFiles(const RefusedFiles& refused);
// The message of the files left out: per refusal, in the order first met, its text and then
// a line per file; "" for no file.
QString LeftOutMessage(const UnreadableFiles& files);
