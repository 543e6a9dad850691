// A grid file (the archive's value list, comment table and circular pages) read into a sheet.
#include "FuzzSupport.h"

#include "platform/grid/GridFile.h"
#include "platform/grid/GridSheet.h"

FUZZ_TARGET(grid_file)
{
    platform::GridSheet sheet;
    const QString path = fuzz::writeInput(QStringLiteral("grid.ss2"), fuzz::inputBytes(data, size));
    if (platform::loadGridFile(sheet, path)) {
        // A sheet that was read can be written again.
        platform::saveGridFile(sheet, fuzz::inputFolder() + QStringLiteral("again.ss2"), false);
    }
    return 0;
}
