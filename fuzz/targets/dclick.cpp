// The hand-off file of a second start read into the open-file list. The target keeps a QVF and
// a DNF file (D1.QVF, D2.DNF) and a QVF file whose name holds a quote and a line break (D"3<LF>.QVF,
// reached through an escaped name) in its folder, which "%DIR%" in the input names, so hand-offs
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
        fuzz::writeInput(QStringLiteral("D\"3\n.QVF"), qvf.build());
        return true;
    }();
    (void)written;
    QByteArray text = fuzz::inputBytes(data, size);
    text.replace("%DIR%", fuzz::inputFolder().toUtf8());
    // The files left out and the names of a hand-off that cannot be taken are gathered too.
    RefusedFiles refused;
    (void)ReadDClick(fuzz::writeInput(QStringLiteral("D_Click.ini"), text), &refused);
    return 0;
}
