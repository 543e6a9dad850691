#include "foundation/Message.h"

#include "foundation/DialogFit.h"
#include "foundation/Language.h"
#include "foundation/MousePointer.h"
#include "platform/files/FileNames.h"
#include "platform/screen/Twips.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcMessages, "plotwise.messages", QtWarningMsg)

MessageBoxHook& messageBoxHookSlot()
{
    static MessageBoxHook hook;
    return hook;
}

// Whether every box closes at once (the program's end was asked by the system).
bool gAnswerAtOnce = false;

using platform::pixelsToTwips;
using platform::twipsToPixels;

constexpr int kClientWidthTwips = 5640;
constexpr int kClientHeightTwips = 2040;
constexpr int kButtonWidthTwips = 1500;
constexpr int kButtonHeightTwips = 550;
constexpr int kButtonTopTwips = 1200;
constexpr int kLabelTopTwips = 420;
constexpr int kIconLeftTwips = 480;
constexpr int kIconTopTwips = 360;

struct KindSetup {
    int32_t style;
    int defaultMessage; // language text, 0 none
    int defaultTitle;   // language text, 0 none
};

KindSetup setupOf(int16_t kind)
{
    switch (kind) {
    case 1: return {36, 0, 268};
    case 2: return {48, 561, 268};
    case 3: return {16, 0, 269};
    case 4: return {64, 563, 268};
    case 5: return {33, 0, 268};
    case 6: return {36, 0, 268};
    case 7: return {64, 360, 268};
    default: return {0, 0, 0};
    }
}

QString messageBoxProgramName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

const QString kEllipsis = QStringLiteral("\u2026");

// Whether a line may break after the character at `at` (a blank or a path's separator).
bool breaksAfter(QChar c)
{
    return c == u' ' || c == u'/' || c == u'\\' || c == u'-' || c == u'_' || c == u'.' || c == u',';
}

// The end of the longest start of `text` from `from` that fits `width`: at least one character
// (a pair of surrogates kept whole).
qsizetype fittingEnd(const QString& text, qsizetype from, const QFontMetrics& metrics, int width)
{
    qsizetype low = from + 1;
    qsizetype high = text.size();
    if (low < high && text.at(low - 1).isHighSurrogate())
        ++low;
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (metrics.horizontalAdvance(QStringView(text).mid(from, mid - from).toString()) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    if (low < text.size() && low > from + 1 && text.at(low - 1).isHighSurrogate())
        --low;
    return low;
}

// The line broken into lines no wider than `width`: after a blank or a separator where one is in
// the last part of the line, else anywhere.
QStringList wrapped(const QString& line, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    qsizetype from = 0;
    while (metrics.horizontalAdvance(QStringView(line).mid(from).toString()) > width) {
        qsizetype end = fittingEnd(line, from, metrics, width);
        for (qsizetype at = end - 1; at > from + (end - from) / 2; --at) {
            if (breaksAfter(line.at(at))) {
                end = at + 1;
                break;
            }
        }
        lines << line.mid(from, end - from);
        from = end;
    }
    lines << line.mid(from);
    return lines;
}

// The line in at most `most` lines of `width`: its first lines, "..." and its end.
QStringList shortened(const QString& line, const QFontMetrics& metrics, int width, qsizetype most)
{
    QStringList lines = wrapped(line, metrics, width);
    if (lines.size() <= most)
        return lines;
    const qsizetype head = most / 2;
    qsizetype tailLines = most - head;
    lines = lines.mid(0, head);
    // The end of the line, filled from its last character back.
    QStringList tail;
    qsizetype end = line.size();
    while (tailLines-- > 0) {
        const QString lead = tailLines == 0 ? kEllipsis : QString();
        qsizetype start = end;
        while (start > 0 && metrics.horizontalAdvance(lead + QStringView(line).mid(start - 1, end - start + 1).toString()) <= width)
            --start;
        if (start > 0 && line.at(start).isLowSurrogate())
            ++start;
        tail.prepend(lead + line.mid(start, end - start));
        end = start;
    }
    return lines + tail;
}

// The message in lines no wider than `width`, at most `most` of them: long words and paths are
// broken; where the lines are too many, the longest are shortened in their middle, and at last the
// middle lines of the message give way to "...", so that its first and last lines (the cause)
// always show.
QStringList fittedLines(const QString& message, const QFontMetrics& metrics, int width, qsizetype most)
{
    const QStringList lines = message.split(u'\n');
    const auto fitted = [&](qsizetype perLine) {
        QStringList out;
        for (const QString& line : lines)
            out << shortened(line, metrics, width, perLine);
        return out;
    };
    QStringList out = fitted(most);
    for (qsizetype perLine = 4; out.size() > most && perLine >= 2; --perLine)
        out = fitted(perLine);
    if (out.size() > most) {
        const qsizetype tail = std::max<qsizetype>(1, (most - 1) / 2);
        const qsizetype head = std::max<qsizetype>(0, most - 1 - tail);
        out = out.mid(0, head) + QStringList{kEllipsis} + out.mid(out.size() - tail);
    }
    return out;
}

} // namespace

void setMessageBoxHook(MessageBoxHook hook)
{
    messageBoxHookSlot() = std::move(hook);
}

MessageBoxHook messageBoxHook()
{
    return messageBoxHookSlot();
}

void NamedFileList::addFile(const QString& line)
{
    if (hasRoom()) {
        m_lines << line;
        ++m_files;
    } else {
        ++m_leftOut;
    }
}

void NamedFileList::addFiles(const QStringList& lines)
{
    const qsizetype kept = std::min(lines.size(), kMostFiles - m_files);
    for (qsizetype i = 0; i < kept; ++i)
        addFile(lines.at(i));
    m_leftOut += lines.size() - kept;
}

void NamedFileList::addText(const QString& line)
{
    if (hasRoom())
        m_lines << line;
}

QString NamedFileList::text() const
{
    QString text = m_lines.join(QStringLiteral("\r\n"));
    if (m_leftOut > 0)
        text += QStringLiteral("\r\n") + GetLangText(755).replace(QStringLiteral("%1"), QString::number(m_leftOut));
    return text;
}

void ReportFiles(int32_t textNumber, const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    NamedFileList list;
    list.addText(GetLangText(textNumber));
    list.addFiles(paths);
    ShowMessage(2, list.text(), QString());
}

void ReportUnsavedFiles(const QStringList& paths)
{
    ReportFiles(593, paths);
}

int16_t ShowMessage(int16_t kind, const QString& message, const QString& title)
{
    ResetMousePointer();
    const KindSetup setup = setupOf(kind);
    QString msg = message;
    QString ttl = title;
    if (msg.isEmpty() && setup.defaultMessage)
        msg = GetLangText(setup.defaultMessage);
    if (kind == 6)
        msg += QStringLiteral("\r\n") + GetLangText(577);
    if (ttl.isEmpty() && setup.defaultTitle)
        ttl = GetLangText(setup.defaultTitle);
    // Every message also goes to the log (category "plotwise.messages", off by default).
    qCInfo(lcMessages).noquote() << "message:" << msg;
    QApplication::beep();
    frmMessageBox box;
    return static_cast<int16_t>(box.MsgBox(msg, setup.style, ttl));
}

frmMessageBox::frmMessageBox(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setStyleSheet(QStringLiteral("frmMessageBox { background-color: #FFFFE1; }"));
    const QStyle::StandardPixmap icons[4] = {QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion,
                                             QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation};
    for (int i = 0; i < 4; ++i) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("imgIcon%1").arg(i));
        icon->setPixmap(style()->standardIcon(icons[i]).pixmap(32, 32));
        icon->resize(32, 32);
        imgIcon[static_cast<size_t>(i)] = icon;
    }
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdCommand%1").arg(i));
        button->setAutoDefault(false);
        button->resize(twipsToPixels(kButtonWidthTwips), twipsToPixels(kButtonHeightTwips));
        connect(button, &QPushButton::clicked, this, [this, i] { pressButton(i); });
        cmdCommand[static_cast<size_t>(i)] = button;
    }
    ApplyFormFont(this);
    QFont f = font();
    f.setPointSizeF(11.25);
    f.setWeight(QFont::Normal);
    lblMessage->setFont(f);
    for (QPushButton* b : cmdCommand)
        b->setFont(f);
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
}

int frmMessageBox::visibleIcon() const
{
    for (int i = 0; i < 4; ++i) {
        if (!imgIcon[static_cast<size_t>(i)]->isHidden())
            return i;
    }
    return -1;
}

int32_t frmMessageBox::closeResult() const
{
    // A Cancel or No button answers for the frame and Esc; a box without one answers with its
    // first button (OK, or Abort of Abort/Retry/Ignore).
    for (int i = 0; i < m_buttonCount; ++i) {
        const int32_t r = m_results[static_cast<size_t>(i)];
        if (r == vbCancel)
            return r;
    }
    for (int i = 0; i < m_buttonCount; ++i) {
        const int32_t r = m_results[static_cast<size_t>(i)];
        if (r == vbNo)
            return r;
    }
    return m_results[0];
}

int32_t frmMessageBox::MsgBox(const QString& message, int32_t style, const QString& title)
{
    for (QLabel* icon : imgIcon)
        icon->move(twipsToPixels(kIconLeftTwips), twipsToPixels(kIconTopTwips));

    // Default button.
    if (style & 256) {
        m_defaultButton = 1;
        style &= ~256;
    } else if (style & 512) {
        m_defaultButton = 2;
        style &= ~512;
    } else {
        m_defaultButton = 0;
    }

    // Icon.
    int icon = -1;
    if ((style & 64) == 64) {
        icon = 3;
        style &= ~64;
    } else if ((style & 48) == 48) {
        icon = 2;
        style &= ~48;
    } else if ((style & 32) == 32) {
        icon = 1;
        style &= ~32;
    } else if ((style & 16) == 16) {
        icon = 0;
        style &= ~16;
    }
    for (int i = 0; i < 4; ++i)
        imgIcon[static_cast<size_t>(i)]->setVisible(i == icon);

    // Button set.
    struct Button {
        int text;
        int32_t result;
    };
    std::array<Button, 3> set{};
    switch (style % 6) {
    case 1: set = {{{46, vbOK}, {47, vbCancel}, {0, 0}}}; break;
    case 2: set = {{{263, vbAbort}, {264, vbRetry}, {265, vbIgnore}}}; break;
    case 3: set = {{{266, vbYes}, {267, vbNo}, {47, vbCancel}}}; break;
    case 4: set = {{{266, vbYes}, {267, vbNo}, {0, 0}}}; break;
    case 5: set = {{{264, vbRetry}, {47, vbCancel}, {0, 0}}}; break;
    default: set = {{{46, vbOK}, {0, 0}, {0, 0}}}; break;
    }
    m_buttonCount = 0;
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = cmdCommand[static_cast<size_t>(i)];
        const Button& entry = set[static_cast<size_t>(i)];
        if (entry.result == 0) {
            b->hide();
            m_results[static_cast<size_t>(i)] = 0;
            continue;
        }
        b->setText(GetLangText(entry.text));
        b->show();
        m_results[static_cast<size_t>(i)] = entry.result;
        ++m_buttonCount;
    }
    if (m_defaultButton >= m_buttonCount)
        m_defaultButton = 0;

    setWindowTitle(title.isEmpty() ? messageBoxProgramName() : title);

    // Message label: one line per line of the message, as wide as its longest line, within the
    // room the screen has: a longer line is broken, and a message of more lines than the screen
    // holds is shortened in its middle, so that the box, its buttons and the cause at its end
    // always show. A name's bytes that are not UTF-8 show as U+FFFD.
    QString shown = platform::shownName(message);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_message = shown;
    const int labelLeft = kIconLeftTwips + 1000;
    const QSize room = ScreenRoom(*this);
    const int widestLabel = std::max(80, room.width() - twipsToPixels(labelLeft + 1000));
    // Above the label, and below it the gap, the buttons and the margin under them.
    const int besideLabel = twipsToPixels(kLabelTopTwips + 150 + kButtonHeightTwips + (kClientHeightTwips - kButtonTopTwips - kButtonHeightTwips));
    const QFontMetrics metrics(lblMessage->font());
    const qsizetype mostLines = std::max(3, (room.height() - besideLabel) / std::max(1, metrics.lineSpacing()));
    lblMessage->setText(fittedLines(shown, metrics, widestLabel, mostLines).join(u'\n'));
    lblMessage->adjustSize();
    lblMessage->move(twipsToPixels(labelLeft), twipsToPixels(kLabelTopTwips));

    // Width grows with the label and with the buttons; the height stays.
    int widthTwips = kClientWidthTwips;
    const int labelWidthTwips = pixelsToTwips(lblMessage->width());
    if (labelLeft + labelWidthTwips + 1000 > widthTwips)
        widthTwips = labelLeft + labelWidthTwips + 1000;
    if (m_buttonCount * kButtonWidthTwips + 1000 > widthTwips)
        widthTwips = m_buttonCount * kButtonWidthTwips + 1000;
    widthTwips = std::min(widthTwips, std::max(pixelsToTwips(room.width()), m_buttonCount * kButtonWidthTwips + 1000));
    // The height stays unless the message runs into the buttons: then the buttons move below
    // it and the box grows by as much, so a long message is never hidden behind them.
    const int labelBottomTwips = kLabelTopTwips + pixelsToTwips(lblMessage->height());
    const int buttonTopTwips = std::max(kButtonTopTwips, labelBottomTwips + 150);
    const int heightTwips = kClientHeightTwips + (buttonTopTwips - kButtonTopTwips);
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));

    const int w = kButtonWidthTwips;
    int left0 = 0;
    int step = 0;
    switch (m_buttonCount) {
    case 1: left0 = (widthTwips - w) / 2; break;
    case 2: left0 = (widthTwips - (2 * w + 300)) / 2; step = 1800; break;
    default: left0 = (widthTwips - (3 * w + 150)) / 2; step = 1600; break;
    }
    for (int i = 0; i < m_buttonCount; ++i)
        cmdCommand[static_cast<size_t>(i)]->move(twipsToPixels(left0 + i * step), twipsToPixels(buttonTopTwips));

    QPushButton* def = cmdCommand[static_cast<size_t>(m_defaultButton)];
    def->setDefault(true);

    // Centred on the screen's room (without its panels).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.left() + std::max(0, (area.width() - width()) / 2), area.top() + std::max(0, (area.height() - height()) / 2));
    }

    m_pressed = -1;
    if (const MessageBoxHook& hook = messageBoxHookSlot()) {
        m_focusDone = true;
        def->setFocus();
        hook(*this);
    } else if (!gAnswerAtOnce) {
        activateWindow();
        exec();
    }
    if (m_pressed < 0)
        return closeResult();
    return m_results[static_cast<size_t>(m_pressed)];
}

void frmMessageBox::pressButton(int index)
{
    m_pressed = index;
    accept();
}

void AnswerMessageBoxesAtOnce(bool atOnce)
{
    gAnswerAtOnce = atOnce;
    if (!atOnce)
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<frmMessageBox*>(window); box && box->isVisible())
            box->reject();
    }
}

void frmMessageBox::reject()
{
    m_pressed = -1;
    QDialog::reject();
}

void frmMessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_focusDone) {
        m_focusDone = true;
        QPushButton* def = cmdCommand[static_cast<size_t>(m_defaultButton)];
        if (def->isVisible())
            def->setFocus();
    }
}
