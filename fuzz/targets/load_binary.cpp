// A recorder family's full decode into a trend window: the input's parts (fuzz::splitParts) as
// the files of one file set, loaded by the window's binary loader. One target per family:
//   load_qvf, load_dnf  the files with the extension QVF, DNF;
//   load_yq             the first input byte picks Y7F (even) or P8F in operation mode 34 (odd),
//                       the files follow;
//   load_zp             the first part is a ZP data file, the others the window's ZP message
//                       files.
#include "FuzzSupport.h"

#include "datafiles/FileKind.h"
#include "foundation/clsCommon.h"

namespace {

int loadFamily(const QString& family, const uint8_t* data, size_t size)
{
    QString extension = family;
    if (family == u"YQ") {
        if (size < 1)
            return 0;
        extension = data[0] % 2 ? QStringLiteral("P8F") : QStringLiteral("Y7F");
        ++data;
        --size;
    }
    gCommon->setOperationMode(extension == u"P8F" ? datafiles::kJxOperationMode : 0);
    const std::vector<QByteArray> parts = fuzz::splitParts(fuzz::inputBytes(data, size));
    QStringList files;
    QStringList messages;
    for (size_t i = 0; i < parts.size() && i < 4; ++i) {
        if (family == u"ZP")
            (i == 0 ? files : messages) << fuzz::writeInput(QStringLiteral("F%1.%2").arg(i + 1).arg(i == 0 ? "ZPD" : "MSG"), parts[i]);
        else
            files << fuzz::writeInput(QStringLiteral("F%1.").arg(i + 1) + extension, parts[i]);
    }
    fuzz::loadIntoWindow(fuzz::Load::Binary, files, messages);
    return 0;
}

} // namespace

FUZZ_TARGET(load_qvf) { return loadFamily(QStringLiteral("QVF"), data, size); }
FUZZ_TARGET(load_dnf) { return loadFamily(QStringLiteral("DNF"), data, size); }
FUZZ_TARGET(load_yq) { return loadFamily(QStringLiteral("YQ"), data, size); }
FUZZ_TARGET(load_zp) { return loadFamily(QStringLiteral("ZP"), data, size); }
