/*
 * Turns the entries of a remote folder into grid rows, and reads the kind of a row back from the
 * picture it shows. MakeFileList picks a picture for an entry, formats its size and date and
 * writes the row; remotePictureOfRow later compares the cell's image with those handed out by
 * remotePictureImage. That round trip depends on the pictures differing from one another. They are
 * kept in a static table, filled kind by kind on first use.
 */
#include "ftp/FtpListing.h"

#include "foundation/Language.h"
#include "foundation/ProgramIcons.h"
#include "foundation/clsCommon.h"
#include "platform/grid/Grid.h"
#include "platform/vbrt/Vbrt.h"

#include <QIcon>

#include <array>
#include <cmath>

using platform::CellType;
using platform::Grid;
using platform::GridRange;

namespace {

// Indexed by the value of RemotePicture, so the order has to follow the enum; slot 0 (None) is not
// looked up.
const std::array<const char*, 6> kPictureNames = {"", "ftp_folder", "ftp_file", "ftp_up", "ftp_recorderfile", "ftp_qvfile"};

} // namespace

QImage remotePictureImage(RemotePicture picture)
{
    static std::array<QImage, 6> images;
    const auto index = size_t(picture);
    if (index == 0 || index >= images.size())
        return QImage();
    if (images[index].isNull()) {
        images[index] = ProgramIcon(QString::fromLatin1(kPictureNames[index])).pixmap(16, 16).toImage();
        if (images[index].isNull()) {
            // Without the icon engine the rows must still be told apart.
            QImage fallback(16, 16, QImage::Format_ARGB32);
            // The hue moves 60 degrees per kind, from 60 for Folder to 300 for QvFile, so that
            // remotePictureOfRow can still tell the images apart.
            fallback.fill(QColor::fromHsv(int(index) * 60, 160, 200));
            images[index] = fallback;
        }
    }
    return images[index];
}

RemotePicture remotePictureFor(const FtpDirEntry& entry)
{
    if (entry.FileType == 16)
        return RemotePicture::Folder;
    // Upper case makes "a.dnf" match ".DNF"; a name shorter than four characters is compared
    // whole.
    const QString end = entry.FileName.right(4).toUpper();
    if (end == QLatin1String(".DNF") || end == QLatin1String(".PRM"))
        return RemotePicture::RecorderFile;
    if (end == QLatin1String(".QVF") || end == QLatin1String(".QVS"))
        return RemotePicture::QvFile;
    return RemotePicture::File;
}

RemotePicture remotePictureOfRow(const Grid& grid, int row)
{
    const CellType& type = grid.cellType(1, row);
    if (type.kind != platform::CellKind::Picture)
        return RemotePicture::None;
    for (int p = 1; p <= 5; ++p) {
        if (type.image == remotePictureImage(RemotePicture(p)))
            return RemotePicture(p);
    }
    return RemotePicture::None;
}

QString remoteSizeText(double bytes)
{
    // Rounding comes before the test, so 1023.6 becomes 1024 and shows as "1KB"; 1536 also gives
    // "1KB", because the part of a kilobyte is cut off.
    const double size = std::round(bytes);
    if (size >= 1024)
        return vb::Format(std::floor(size / 1024), QStringLiteral("#,##0")) + QStringLiteral("KB");
    return vb::Format(size, QStringLiteral("#,##0")) + QStringLiteral("B");
}

QString remoteDateText(const QDateTime& when)
{
    if (!when.isValid())
        return QString();
    return vb::Format(vb::Date::fromDateAndTime(when.date(), when.time()),
                      gCommon->GetLongDateFormat(-1) + QLatin1Char(' ') + gCommon->GetTimeFormat(2));
}

void MakeFileList(Grid& grid, const std::vector<FtpDirEntry>& entries, bool atRoot)
{
    grid.setRedraw(false);
    grid.reset();
    grid.setMaxCols(0);
    grid.setMaxRows(0);
    grid.setRowHeadersShown(false);
    grid.setAreaColor(0xFFFFFF);
    grid.setLocked(GridRange::all(), true);
    grid.setMaxCols(4);
    grid.setText(1, 0, QStringLiteral(" "));
    grid.setText(2, 0, GetLangText(218));
    grid.setText(3, 0, GetLangText(219));
    grid.setText(4, 0, GetLangText(220));
    // One row more than there are entries: row 1 is the up-entry, so entry 0 stands in row 2.
    grid.setMaxRows(int(entries.size()) + 1);
    // ftpForm::sendSelected recognises the root by this exact text.
    if (atRoot)
        grid.setText(1, 1, QStringLiteral(". "));
    else
        grid.setCellType({1, 1}, CellType::picture(remotePictureImage(RemotePicture::Up)));
    int row = 1;
    for (const FtpDirEntry& entry : entries) {
        ++row;
        grid.setCellType({1, row}, CellType::picture(remotePictureImage(remotePictureFor(entry))));
        grid.setText(2, row, entry.FileName);
        if (entry.FileType != 16) {
            grid.setText(3, row, remoteSizeText(entry.FileSize));
            grid.setText(4, row, remoteDateText(entry.FileDate));
            grid.setHAlign(GridRange::block(3, row, 4, row), platform::HAlign::Right);
        }
    }
    grid.setBorder(GridRange::all(), platform::CellBorder{platform::CellBorder::AllSides, 0xC0C0C0});
    for (int col = 1; col <= 4; ++col)
        grid.fitColWidthToText(col);
    grid.setColWidth(1, std::max(grid.colWidth(1), 3.0));
    grid.setRedraw(true);
}
