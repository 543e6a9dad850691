#pragma once
// Whether the times a window record ("TrndParaSet.sys") gives are those of a window: a start time
// on a day the program's dates hold, an interval between its points, and steps of its time-axis
// labels and grid that the label settings can set. The dates, texts and label steps of every
// point of such a window can be made; an archive whose record gives other times is damaged, and
// is named so before anything but its records is read, as one whose counts are not those of its
// data table (ArchiveRecordFitsTable).

struct TrndParaHead;

// A start time of a whole day from 100-01-01 to 9999-12-31 (the dates the program reads, adds to
// and converts; a finite number), an interval of a millisecond or more (as every file that loads
// has), and label and grid steps of 0 (automatic, none) or more points.
bool ArchiveRecordTimesShown(const TrndParaHead& head);
