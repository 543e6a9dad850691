#pragma once
// What the loader timing programs need around a trend window: the application on the offscreen
// platform, message boxes printed and closed, a program folder with a language table, the
// services under a locale, work folders and a folder for the generated files.

#include "fixtures/FoundationFixtures.h"
#include "fixtures/RecorderFiles.h"
#include "foundation/Message.h"

#include <QApplication>
#include <QLabel>
#include <cstdio>
#include <sys/resource.h>

namespace bench {

inline int& offscreen(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

// Message boxes are printed and closed instead of waiting for a click.
inline void printMessageBoxes()
{
    setMessageBoxHook([](frmMessageBox& box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.lblMessage->text()));
        box.reject();
    });
}

struct LoaderBench {
    LoaderBench(int& argc, char** argv, const char* locale) : app(offscreen(argc), argv), services(locale)
    {
        printMessageBoxes();
    }

    // Peak resident memory of the process so far, in MB.
    static double peakMb()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024.0;
    }

    QApplication app;
    fixtures::ScopedProgramFolder program;
    bool languageTable = (program.writeFile(QStringLiteral("langQV.txt"), fixtures::tagLanguageTable(600)), true);
    fixtures::ServicesUnder services;
    fixtures::ScopedWorkFolders work;
    fixtures::RecorderFolder folder;
};

} // namespace bench
