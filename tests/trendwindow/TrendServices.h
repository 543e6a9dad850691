#pragma once
// gConst and gCommon built under a chosen locale for the lifetime of the object, as the start-up
// builds them.

#include "foundation/clsCommon.h"
#include "foundation/clsConst.h"
#include "platform/locale/LocaleInfo.h"

struct TrendServices {
    explicit TrendServices(const char* locale = "en_US")
        : scoped(platform::LocaleInfo::fromName(QString::fromLatin1(locale)))
    {
        gConst = std::make_unique<clsConst>();
        gCommon = std::make_unique<clsCommon>();
    }
    ~TrendServices()
    {
        gCommon.reset();
        gConst.reset();
    }
    platform::ScopedUserLocale scoped;
};
