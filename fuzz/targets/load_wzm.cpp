// WZM record files into a trend window by its record loader: the input's parts
// (fuzz::splitParts) as the files of one file set.
#include "FuzzSupport.h"

FUZZ_TARGET(load_wzm)
{
    const std::vector<QByteArray> parts = fuzz::splitParts(fuzz::inputBytes(data, size));
    QStringList files;
    for (size_t i = 0; i < parts.size() && i < 4; ++i)
        files << fuzz::writeInput(QStringLiteral("F%1.WZM").arg(i + 1), parts[i]);
    fuzz::loadIntoWindow(fuzz::Load::Records, files);
    return 0;
}
