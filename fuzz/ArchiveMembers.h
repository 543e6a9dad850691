#pragma once
// The members of an analysis archive as the archive fuzz target and the seed writer lay them out:
// part n of an input is member n of this list. Writing an archive that cannot be written
// returns false.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace fuzz {

inline const QStringList kArchiveMembers = {
    QStringLiteral("TrndParaSet.sys"), QStringLiteral("FileHeader.sys"), QStringLiteral("SaveParaData.sys"),
    QStringLiteral("AlmStyle.sys"),    QStringLiteral("PenData.sys"),    QStringLiteral("BatchInfo.sys"),
    QStringLiteral("chart2d1_0.oc2"),  QStringLiteral("chart2d1_1.oc2"), QStringLiteral("sprd1.ss2"),
    QStringLiteral("sprd2.ss2"),       QStringLiteral("Message.ss2"),    QStringLiteral("crlData.sys"),
    QStringLiteral("ViewShown.ini"),   QStringLiteral("WideNumbers.sys")};

// Writes the parts as the members of a new archive at path, stored without compression; empty
// parts and parts past the list are left out.
bool writeArchive(const QString& path, const std::vector<QByteArray>& parts);

} // namespace fuzz
