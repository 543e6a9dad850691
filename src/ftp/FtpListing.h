#pragma once
// The listing of a remote folder as the FTP windows show it (the remote-folder browser and the
// FTP file manager): a grid of four columns (picture, name, size, date) whose first row is the
// up-entry (or an empty-looking row at the server's root), then the entries in the server's order.
// The pictures tell the rows apart: folder, other file, up-entry, recorder file (".DNF",
// ".PRM"), QV file (".QVF", ".QVS").

#include "ftp/McWinFTP.h"

#include <QImage>
#include <QString>

#include <vector>

namespace platform {
class Grid;
}

enum class RemotePicture { None = 0, Folder = 1, File = 2, Up = 3, RecorderFile = 4, QvFile = 5 };

// The 16 x 16 picture of a kind.
QImage remotePictureImage(RemotePicture picture);
// The picture of a listing entry.
RemotePicture remotePictureFor(const FtpDirEntry& entry);
// The picture shown in column 1 of a listing row (None for a row without one).
RemotePicture remotePictureOfRow(const platform::Grid& grid, int row);
// "1,023B" below 1024 bytes, else whole kilobytes: "1KB", "2,000KB" (thousands separators of
// the locale).
QString remoteSizeText(double bytes);
// The date and time of an entry as the listing shows it.
QString remoteDateText(const QDateTime& when);
// Fills `grid` with the listing (headers, up-entry row, one row per entry, column widths).
void MakeFileList(platform::Grid& grid, const std::vector<FtpDirEntry>& entries, bool atRoot);
