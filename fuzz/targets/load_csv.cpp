// A CSV data file into a trend window by its CSV loader.
#include "FuzzSupport.h"

FUZZ_TARGET(load_csv)
{
    fuzz::loadIntoWindow(fuzz::Load::Csv, {fuzz::writeInput(QStringLiteral("F1.csv"), fuzz::inputBytes(data, size))});
    return 0;
}
