/*
 * Answers two separate questions about a file's leading bytes: whether a chosen file type accepts
 * them, looked up in one rule table, and which header layout they name, found by a chain of
 * comparisons. CheckFileKind joins the reading and the table lookup, while HeaderKindOf takes a
 * code already read. Neither side consults the other, so a new code has to be entered in both.
 */
#include "datafiles/FileKind.h"

#include "datafiles/ByteReader.h"
#include "foundation/clsCommon.h"

#include <QStringList>

#include <algorithm>

namespace datafiles {

namespace {

struct CodeRule {
    int16_t fileType;
    int compared; // characters compared; 0 = any file
    QStringList codes;
};

const CodeRule* ruleOf(int16_t fileType)
{
    // Static storage keeps the returned pointer valid after the call.
    static const CodeRule rules[] = {
        {FileTypeQVF, 3, {"QV2", "VU3", "Q3S", "Q2S"}},
        {FileTypeQVB, 0, {}},
        {FileTypeDNF, 4, {"DN30", "DN31", "DN10"}},
        {FileTypeZP, 4, {"ZP00", "ZP01", "ZP10", "ZP11"}},
        {FileTypeY7F, 3, {"YQ5"}},
        {FileTypeCSV, 0, {}},
        {FileTypeWZM, 0, {}},
        {FileTypeP8F, 3, {"RT4", "RV4", "WT4", "WV4"}},
        {FileTypeZPMessage, 4, {"ZP0M", "ZP1M"}},
    };
    for (const auto& r : rules)
        if (r.fileType == fileType)
            return &r;
    return nullptr;
}

} // namespace

QString FileExtension(const QString& path)
{
    // No dot is looked for: "run1.qvf" and "run1qvf" both give "QVF".
    return path.right(3).toUpper();
}

std::optional<QString> ReadFileCode(const QString& path)
{
    const FileFields file(path);
    if (!file.isOpen())
        return std::nullopt;
    // A failed read becomes an empty code, so a missing value means only that the file did not
    // open.
    return file.section(0, 4).latin1(0, std::min<int64_t>(4, file.length())).value_or(QString());
}

bool IsCodeOfFileType(const QString& code, int16_t fileType)
{
    const CodeRule* rule = ruleOf(fileType);
    if (!rule)
        return false;
    // Must come before the list test, since these rules have empty lists that would match nothing.
    if (rule->compared == 0)
        return true;
    // A shorter file never matches: its code is shorter than the characters compared.
    return code.size() >= rule->compared && rule->codes.contains(code.left(rule->compared));
}

bool CheckFileKind(const QString& path, int16_t fileType)
{
    const auto code = ReadFileCode(path);
    return code && IsCodeOfFileType(*code, fileType);
}

HeaderKind HeaderKindOf(const QString& code, int32_t operationMode)
{
    const QString four = code.left(4);
    const QString three = code.left(3);
    if (four == u"ZP00" || four == u"ZP01")
        return HeaderKindZP6;
    if (four == u"ZP10" || four == u"ZP11")
        return HeaderKindZP12;
    if (four == u"DN30" || four == u"DN31" || four == u"DN10")
        return HeaderKindDN;
    // The mode swaps the accepted codes: in mode 34 "YQ5" falls through to QV, and in other modes
    // "RT4" does.
    if (operationMode == kJxOperationMode) {
        if (three == u"RT4" || three == u"RV4" || three == u"WT4" || three == u"WV4")
            return HeaderKindYQ;
    } else if (three == u"YQ5") {
        return HeaderKindYQ;
    }
    return HeaderKindQV;
}

int32_t CurrentOperationMode()
{
    return gCommon ? gCommon->OperationMode() : 0;
}

} // namespace datafiles
