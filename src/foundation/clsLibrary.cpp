/*
 * Keeps the state of the general utility class and the services that rest on it: regional formats,
 * a stopwatch, optional logs and a queue of window messages. The constructor measures the locale
 * once, and the getters later answer from the stored results. A message travels from the sender to
 * the first window with the given title, is caught there by an event filter, numbered into the
 * queue and taken out by number. The window has to be hooked before messages can be queued or
 * pulled, as hooking creates the queue.
 */
#include "foundation/clsLibrary.h"

#include "foundation/Stopwatch.h"
#include "foundation/clsConst.h"
#include "platform/locale/LocaleInfo.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <limits>

// ---------------------------------------------------------------------------------------------
// Shared instances

clsLibrary& gLib()
{
    // Built on the first call, which is also when this instance measures the locale.
    static clsLibrary instance;
    return instance;
}

clsLibrary& gRecordLib()
{
    static clsLibrary instance;
    return instance;
}

// ---------------------------------------------------------------------------------------------
// Small types

LibBytes::LibBytes(std::initializer_list<uint8_t> bytes, int32_t lowerBound) : lower(lowerBound), sized(true)
{
    for (uint8_t b : bytes)
        data.append(static_cast<char>(b));
}

LibBytes LibBytes::withBounds(int32_t lowerBound, int32_t upperBound)
{
    LibBytes b;
    if (upperBound < lowerBound)
        return b;
    b.lower = lowerBound;
    // Widened to 64 bits because the distance between two 32-bit bounds can overflow. Bounds 1 to
    // 4 give 4 bytes.
    b.data = QByteArray(static_cast<qsizetype>(int64_t(upperBound) - lowerBound + 1), '\0');
    b.sized = true;
    return b;
}

LibraryMessageEvent::LibraryMessageEvent(int32_t msg, int32_t w, int32_t l)
    : QEvent(eventType()), message(msg), wParam(w), lParam(l)
{
}

QEvent::Type LibraryMessageEvent::eventType()
{
    // Each registration hands out a new number, so it is done once; the event filter recognises
    // messages by comparing with this same value.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

namespace {

// Puts the messages a hooked window receives into the queue.
class MessageHook : public QObject {
public:
    MessageHook(clsLibrary* owner, QWidget* window) : m_owner(owner), m_window(window)
    {
        if (window)
            window->installEventFilter(this);
    }
    ~MessageHook() override
    {
        // The QPointer turns null when the window is destroyed first, so a dead window is not
        // touched.
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != LibraryMessageEvent::eventType())
            return false;
        const auto* m = static_cast<LibraryMessageEvent*>(event);
        m_owner->pushWMsg(m->message, m->wParam, m->lParam);
        // True ends delivery here: the window itself does not see a message that went into the
        // queue. Other events pass through.
        return true;
    }

private:
    clsLibrary* m_owner;
    QPointer<QWidget> m_window;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

clsLibrary::clsLibrary()
{
    mCustomColors.fill(0xFFFFFF);
    InitColorTable();
    InitLocaleID();
    InitSeparatorCodes();
    InitDateFormats();
    mLangFile = QStringLiteral("JP.TXT");
}

// Members are destroyed in reverse order of declaration, so mHook, the last one, removes its
// filter while the queue still exists.
clsLibrary::~clsLibrary() = default;

void clsLibrary::InitLocaleID()
{
    mLocaleId = platform::userLocale().primaryLanguageCode();
}

// The regional constants measure the separators by formatting 59.4 and 13:04:23 and the date
// order; the codes are kept in decimal.
void clsLibrary::InitSeparatorCodes()
{
    const clsConst locale;
    // Only the first character is kept, as decimal text: "." is stored as "46", and
    // getNDecPointStr turns 46 back into ".".
    mDecPointCode = QString::number(locale.DecimalSeparator().isEmpty() ? u'.' : locale.DecimalSeparator().at(0).unicode());
    mTimeSepCode = QString::number(locale.TimeSeparator().isEmpty() ? u':' : locale.TimeSeparator().at(0).unicode());
}

void clsLibrary::InitDateFormats()
{
    const clsConst locale;
    mDateSep = locale.DateSeparator();
    // The formats keep "/" whatever the locale's separator is; that one is stored apart in
    // mDateSep. Any order other than 0 and 1 is taken as year first.
    switch (locale.DateDisplayOrder()) {
    case 0:
        mLongDateFmt = QStringLiteral("MM/DD/YYYY");
        mShortDateFmt = QStringLiteral("MM/DD/YY");
        break;
    case 1:
        mLongDateFmt = QStringLiteral("DD/MM/YYYY");
        mShortDateFmt = QStringLiteral("DD/MM/YY");
        break;
    default:
        mLongDateFmt = QStringLiteral("YYYY/MM/DD");
        mShortDateFmt = QStringLiteral("YY/MM/DD");
        break;
    }
}

QString clsLibrary::getNDecPointStr() const
{
    return QString(QChar(static_cast<char16_t>(mDecPointCode.toInt())));
}

QString clsLibrary::getNTimeSeparateStr() const
{
    return QString(QChar(static_cast<char16_t>(mTimeSepCode.toInt())));
}

QString clsLibrary::getNDatefmtStr(bool fourDigitYear) const
{
    return fourDigitYear ? mLongDateFmt : mShortDateFmt;
}

// ---------------------------------------------------------------------------------------------
// Byte exchange, timing, system

int16_t clsLibrary::Swap(int16_t value) const
{
    // Unsigned, so that the right shift brings in zeros and not copies of the sign bit: 0x8001
    // gives 0x0180.
    const auto v = static_cast<uint16_t>(value);
    return static_cast<int16_t>(static_cast<uint16_t>((v << 8) | (v >> 8)));
}

// Intervals are differences of the unsigned tick counter, so one that spans a wrap of the
// counter still comes out right.
int32_t clsLibrary::getStopWatch()
{
    const uint32_t now = Stopwatch::tickCount();
    int32_t elapsed = 0;
    if (mWatchStart != 0) {
        // A start of 0xFFFFFFF0 and a present count of 0x10 give 0x20, that is 32 ms.
        elapsed = static_cast<int32_t>(now - mWatchStart);
        mWatchTotal += elapsed;
    }
    mWatchStart = now;
    return elapsed;
}

int32_t clsLibrary::GetIntegrationTime()
{
    // The total is kept in 64 bits and limited here, so a long sum stops at the largest 32-bit
    // value and does not turn negative. The running interval is not included: it is added at the
    // next getStopWatch, whose start stays untouched.
    const int64_t total = std::clamp<int64_t>(mWatchTotal, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    mWatchTotal = 0;
    return static_cast<int32_t>(total);
}

int32_t clsLibrary::win32GetTickCount() const
{
    // Counts from 2,147,483,648 on come out negative, so differences between two results should be
    // taken unsigned.
    return static_cast<int32_t>(Stopwatch::tickCount());
}

void clsLibrary::win32Sleep(int32_t milliseconds) const
{
    // A negative time converted to unsigned would become an enormous wait. The calling thread is
    // blocked, its event loop included.
    if (milliseconds > 0)
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

QString clsLibrary::getWindowsVersion(int32_t& /*code*/) const
{
    return {};
}

QString clsLibrary::getSystemPath()
{
    if (mSystemPath.isEmpty())
        mSystemPath = QStringLiteral("/");
    return mSystemPath;
}

// ---------------------------------------------------------------------------------------------
// Logging

void clsLibrary::setLogs(std::shared_ptr<LibraryLogger> errorLog, std::shared_ptr<LibraryLogger> traceLog)
{
    // Both loggers are replaced together; a null pointer silences that log.
    mErrorLog = std::move(errorLog);
    mTraceLog = std::move(traceLog);
}

void clsLibrary::WriteErrorLog(const QString& text) const
{
    if (mErrorLog)
        mErrorLog->LogWrite(QStringLiteral("[LibraryError]") + text);
}

void clsLibrary::WriteTraceLog(const QString& text) const
{
    if (mTraceLog)
        mTraceLog->LogWrite(QStringLiteral("[LibraryTrace]") + text);
}

// ---------------------------------------------------------------------------------------------
// Message queue

void clsLibrary::hookWindow(QWidget* window)
{
    if (IsIDE())
        return;
    // An existing queue is kept, so messages still waiting survive hooking another window. Only
    // one hook is held: the previous window is no longer watched.
    if (!mMsgQueue)
        mMsgQueue.emplace();
    mHook = std::make_unique<MessageHook>(this, window);
}

void clsLibrary::unhookWindow(QWidget* /*window*/)
{
    if (IsIDE())
        return;
    // The hook goes first, as a message caught without a queue would raise error 91. Waiting
    // messages are dropped, but mMsgCount stays, and numbering goes on from it.
    mHook.reset();
    mMsgQueue.reset();
}

void clsLibrary::pushWMsg(int32_t message, int32_t wParam, int32_t lParam)
{
    if (IsIDE())
        return;
    if (!mMsgQueue)
        vb::raise(91);
    // Numbers taken out plus numbers waiting, plus one: after 3 pulls with 4 and 5 waiting, the
    // next is 6. This keeps the keys free of gaps, which pullWMsg relies on.
    const int32_t number = mMsgCount + static_cast<int32_t>(mMsgQueue->size()) + 1;
    (*mMsgQueue)[number] = {number, message, wParam, lParam};
    WriteTraceLog(QStringLiteral("[WindowMessageRecieve]No:%1uMsg:%2wParam:%3lParam:%4")
                      .arg(number)
                      .arg(message)
                      .arg(wParam)
                      .arg(lParam));
}

int32_t clsLibrary::pullWMsg(int32_t& message, int32_t& wParam, int32_t& lParam)
{
    if (IsIDE())
        return 0;
    if (!mMsgQueue)
        vb::raise(91);
    // Returns before the counter moves; otherwise the next message pushed would get a number that
    // is off by one from the one looked for. The caller's arguments stay unchanged.
    if (mMsgQueue->empty())
        return 0;
    ++mMsgCount;
    const auto it = mMsgQueue->find(mMsgCount);
    if (it == mMsgQueue->end())
        return 0;
    // A copy, because erasing the entry destroys the original.
    const std::array<int32_t, 4> item = it->second;
    mMsgQueue->erase(it);
    message = item[1];
    wParam = item[2];
    lParam = item[3];
    return item[0];
}

void clsLibrary::sendWindowMsg(const QString& windowTitle, int32_t message, int32_t wParam, int32_t lParam)
{
    WriteTraceLog(QStringLiteral("[WindowMessageSend]WindowTitle:%1→uMsg:%2wParam:%3lParam:%4")
                      .arg(windowTitle)
                      .arg(message)
                      .arg(wParam)
                      .arg(lParam));
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == windowTitle) {
            LibraryMessageEvent event(message, wParam, lParam);
            // Delivery is immediate, so the event can live on the stack and a hooked window's
            // message is already queued on return. Qt requires this call to be made on the
            // window's own thread.
            QCoreApplication::sendEvent(w, &event);
            return;
        }
    }
}
