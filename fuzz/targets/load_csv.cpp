// A CSV data file into a trend window by its CSV loader.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::startProgram();
    fuzz::loadIntoWindow(fuzz::Load::Csv, {fuzz::writeInput(QStringLiteral("F1.csv"), fuzz::inputBytes(data, size))});
    return 0;
}
