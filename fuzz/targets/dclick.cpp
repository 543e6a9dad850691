// The hand-off file of a second start read into the open-file list. The target keeps a QVF and
// a DNF file (D1.QVF, D2.DNF) in its folder, which "%DIR%" in the input names, so hand-offs
// can name files that pass their header check.
#include "FuzzSupport.h"

#include "fixtures/RecorderFiles.h"

#include "workspace/OpenFileSet.h"

FUZZ_TARGET(dclick)
{
    static const bool written = [] {
        fixtures::QvfFile qvf;
        qvf.channels = {{.tag = "T1"}};
        qvf.samples = {{{.code = 1}}, {{.code = 2}}};
        fixtures::DnfFile dnf;
        dnf.masks = {0x0001, 0, 0, 0, 0};
        dnf.records = {{1}, {2}};
        fuzz::writeInput(QStringLiteral("D1.QVF"), qvf.build());
        fuzz::writeInput(QStringLiteral("D2.DNF"), dnf.build());
        return true;
    }();
    (void)written;
    QByteArray text = fuzz::inputBytes(data, size);
    text.replace("%DIR%", fuzz::inputFolder().toUtf8());
    (void)ReadDClick(fuzz::writeInput(QStringLiteral("D_Click.ini"), text));
    return 0;
}
