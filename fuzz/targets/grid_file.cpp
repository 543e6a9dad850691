// A grid file (the archive's value list, comment table and circular pages): its head, then the
// file read into a sheet.
#include "FuzzSupport.h"

#include "platform/grid/GridFile.h"
#include "platform/grid/GridSheet.h"

FUZZ_TARGET(grid_file)
{
    platform::GridSheet sheet;
    const QByteArray bytes = fuzz::inputBytes(data, size);
    // What the head tells before the file is read (the archive's bounds of its grid members).
    (void)platform::gridFileHead(bytes.left(platform::kGridFileHeadBytes));
    const QString path = fuzz::writeInput(QStringLiteral("grid.ss2"), bytes);
    if (platform::loadGridFile(sheet, path)) {
        // A sheet that was read can be written again.
        platform::saveGridFile(sheet, fuzz::inputFolder() + QStringLiteral("again.ss2"), false);
    }
    return 0;
}
