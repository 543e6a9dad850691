#pragma once
// The one sequence every load of a trend window runs (binary recorder files, WZM record files, a
// CSV file, an analysis archive), which each loader fills in with its steps. In order: the window
// is locked behind its progress window, what the old data left (file properties, batch
// information) is forgotten, the steps read the files and fill the window's tables, the graph is
// built, the step after the build runs, the window shows the data (progress window gone, controls
// and caption set, unlocked), and the finishing step runs.
//
// On failure: a step that fails returns Refused or Cancelled, having noted its message (if any)
// with frmScrollTime::LoadRefused. The sequence then closes the progress window, shows that
// message naming the file that was being read (or the load's files) and ends the load: a failed
// read leaves the window as it was or empty, as the loader's steps declare; a failure from the
// fill onwards always leaves it empty (its tables were being replaced), and a cancelled one also
// forgets the slot's message files.

#include "trendwindow/BinaryLoader.h"

#include <functional>

struct LoadSteps {
    // What a read that fails leaves of the window. A loader that reads into a value of its own
    // and fills the window only once everything was read leaves it as it was; a loader that reads
    // straight into the window's tables leaves it empty.
    enum class FailedRead { LeavesWindow, EmptiesWindow };
    FailedRead failedRead = FailedRead::EmptiesWindow;
    // The progress window has a Cancel button, which the steps look at as they go.
    bool cancellable = true;
    // After the build, channels whose scale no file set take the range of their values.
    bool scalesFromData = true;
    // The files the load reads: the message of a refusal names them (a step that reads them one
    // by one names the one it reads, frmScrollTime::LoadReading).
    QStringList files;

    // Reads the files (required).
    std::function<LoadResult()> read;
    // Puts what was read into the window's tables (none for a loader that reads into them).
    std::function<LoadResult()> fill;
    // After the graph build, before the window shows the data.
    std::function<LoadResult()> afterBuild;
    // Once the window shows the data: logs, closing messages.
    std::function<void()> finish;
    // On every failed end, before the window is ended: what the loader forgets.
    std::function<void()> failed;
};
