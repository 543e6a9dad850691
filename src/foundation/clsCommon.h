#pragma once
// Program-wide services: the operation mode, help, window stacking, the date and time format
// patterns of the regional settings, and whether two recordings share one interval grid.

#include "platform/vbrt/Vbrt.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class QWidget;

// The help topic of a window, kept as its "helpTopic" property (0: none of its own).
void SetHelpTopic(QWidget* window, int topic);
int HelpTopic(const QWidget* window);

class clsCommon {
public:
    clsCommon();

    // 34 in JX mode, else 0; written once by the start-up.
    int32_t OperationMode() const { return m_operationMode; }
    void setOperationMode(int32_t mode) { m_operationMode = mode; }

    // Opens the help at the topic of the active window (or of the given window when none is
    // active). Nothing happens for Chinese in JX mode.
    void ShowHelp(QWidget* window);

    // insertAfter -1 keeps the window above all others; -2 releases it.
    static void SetWindowPosition(QWidget* window, int32_t insertAfter);

    // Time formats by position 1 to 5; long and short date formats by position 1 to 3, or -1 for
    // the locale's order. Run-time error 9 for any other position.
    QString GetFormattedTime(int32_t position, int32_t hour, int32_t minute, int32_t second) const;
    QString GetTimeFormat(int32_t position) const;
    QString GetFormattedLongDate() const { return {}; }
    QString GetLongDateFormat(int32_t position) const;
    QString GetShortDateFormat(int32_t position) const;
    int32_t getShortDateDisplayOrder() const;

    // Whether two recordings starting at t1 and t2 (sub-second parts ms1, ms2) lie on one grid of
    // the interval (ms). Run-time error 5 for an interval below 1.
    static bool IsReadable(int32_t interval, vb::Date t1, vb::Date t2, int32_t ms1, int32_t ms2);

private:
    int32_t m_operationMode = 0;
    QStringList m_longDateFormats;
    QStringList m_shortDateFormats;
    QStringList m_timeFormats;
};

// The program's one instance, created at start-up right after gConst.
inline std::unique_ptr<clsCommon> gCommon;
