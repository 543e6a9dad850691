// The sample list window opened from its trend window: rows, texts, colours and tips, ranges,
// the link to the chart, hints and the copy popup.
#include "SampleListSupport.h"

#include "platform/chart/Chart.h"
#include "platform/grid/Grid.h"

#include <QLabel>

using namespace views_test;

TEST_F(SampleListTest, DumpForLook)
{
    load();
    frmItiran* l = openList();
    ASSERT_NE(l, nullptr);
    for (int r = 0; r <= 3; ++r) {
        QStringList cells;
        for (int c = 0; c <= l->vaSpread1->maxCols(); ++c)
            cells << l->vaSpread1->text(c, r);
        qDebug() << cells;
    }
    const QString path = out.filePath(QStringLiteral("a.csv"));
    exportTo(8, path);
    qDebug().noquote() << read(path);
    for (const auto& m : messages.shown())
        qDebug() << m.text;
}
