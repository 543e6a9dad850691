#pragma once
// The longest comment text a window keeps, shared by every reader of comments (recorder files,
// CSV files) and by the comment list. Nothing here fails.

#include <QtGlobal>

namespace datafiles {

// In characters: as long as the longest text a user gives a label, far beyond the few dozen a
// recorder writes into a comment. Every reader of a comment takes no more than this (a recorder
// file's comment is cut to it, a CSV file's longer comment line is left out and named), so a
// window's comments, their labels and the list's export stay in proportion to their number, and
// the export of any window reopens whole.
constexpr qsizetype kCommentTextMost = 4096;

} // namespace datafiles
