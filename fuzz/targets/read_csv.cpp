// The CSV reader on its own: the input as a CSV data file read as the CSV loader reads it (start
// and interval, tags and units, every data row split into fields, each cell's number and alarm
// code, the comment section's texts, every record with its quoted fields), without a trend window.
#include "FuzzSupport.h"

#include "datafiles/clsCSV.h"

#include <vector>

FUZZ_TARGET(read_csv)
{
    const QString path = fuzz::writeInput(QStringLiteral("F1.csv"), fuzz::inputBytes(data, size));
    try {
        clsCSV csv;
        csv.SetFileName(path);
        csv.FileOpenCSV();
        if (csv.GetSTimeCSV() == vb::Date(-1.0))
            return 0;
        csv.GetIntervalCSV();
        for (int32_t k = 1; k <= std::min<int32_t>(csv.GetChCount(), 16); ++k) {
            csv.GetTagName(k);
            csv.GetUnitName(k);
        }
        csv.Rewind();
        QByteArrayView line;
        std::vector<QByteArrayView> fields;
        int rows = 0;
        while (csv.nextLine(line) && rows++ < 2000) {
            clsCSV::splitFields(line, fields);
            for (size_t f = 0; f < fields.size() && f < 16; ++f) {
                double value = 0;
                if (!clsCSV::cellNumber(fields[f], value) && fields[f].size() < 64)
                    clsCSV::AlmDataCnv(csv.decode(fields[f]));
            }
        }
        // The header and the comment section as records: quoted fields across line ends.
        csv.Rewind();
        int records = 0;
        while (csv.nextRecord(line) && records++ < 2000)
            csv.recordFields(line.first(std::min<qsizetype>(line.size(), 4096)));
        csv.Rewind();
        csv.GetDataCSV();
        csv.FileCloseCSV();
    } catch (const vb::Error&) {
        // The reader's own refusals (no file, too large, past the end, a time that is no time).
    }
    return 0;
}
