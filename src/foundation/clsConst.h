#pragma once
// Fixed limits of the program and the separators and date order of the user's regional
// settings, read once at start-up.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class clsConst {
public:
    clsConst();

    int32_t BackGroundColor() const { return m_backGroundColor; }
    int16_t MaximumDisplayCount() const { return m_maximumDisplayCount; }
    int32_t MaximumAlarmCount() const { return m_maximumAlarmCount; }
    // A smaller limit of points per window, for the fuzz targets (they explore the same code on
    // windows that stay small).
    void setMaximumAlarmCount(int32_t points) { m_maximumAlarmCount = points; }
    int16_t MaximumAlarmLevel() const { return m_maximumAlarmLevel; }
    // 0 month-day-year, 1 day-month-year, 2 year-month-day.
    int32_t DateDisplayOrder() const { return m_dateDisplayOrder; }
    QString DecimalSeparator() const { return m_decimalSeparator; }
    QString TimeSeparator() const { return m_timeSeparator; }
    QString DateSeparator() const { return m_dateSeparator; }
    // The number format with index decimals (0 to 4); run-time error 9 outside.
    QString DecimalFormat(int32_t index) const { return FixedPattern(index); }
    // The same patterns without an instance.
    static QString FixedPattern(int32_t decimals);

private:
    void InitLocaleInfo();

    int32_t m_localeId = 0x0400;
    int16_t m_maximumDisplayCount = 10;
    int32_t m_backGroundColor = 0xE1FFFF;
    int32_t m_maximumAlarmCount = 3600000;
    int16_t m_maximumAlarmLevel = 4;
    int32_t m_dateDisplayOrder = 0;
    QString m_decimalSeparator;
    QString m_dateSeparator;
    QString m_timeSeparator;
};

// The program's one instance, created at start-up before gCommon.
inline std::unique_ptr<clsConst> gConst;
