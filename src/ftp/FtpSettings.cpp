#include "ftp/FtpSettings.h"

#include "foundation/SharedState.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/vbrt/Vbrt.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

constexpr int32_t kStatusAfterRead = 496;

std::optional<int32_t> numberOf(const QString& text)
{
    try {
        if (!vb::IsNumeric(text))
            return std::nullopt;
        return vb::CLng(text);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

QString FtpSettingsPath()
{
    return gPath[3] + QStringLiteral("FTPDataSet.ini");
}

void FTPDataInit(FtpSettings& settings)
{
    settings.FileReadFlg = 0;
    settings.AutoReadFlg = 0;
    settings.RegularH = 0;
    settings.RegularM = 0;
    settings.Retry = 3;
    settings.Wait = 1;
    settings.Port = FtpSettings::kDefaultPort;
    for (FtpRecorder& entry : settings.entries) {
        const int32_t status = entry.Status;
        entry = FtpRecorder{};
        entry.Status = status;
    }
}

bool FTPDataFi(FtpSettings& settings, const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = platform::decodeTextFile(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    static const QStringList kNumberKeys = {QStringLiteral("FileReadFlg"), QStringLiteral("AutoReadFlg"),
                                            QStringLiteral("Retry"),       QStringLiteral("Wait"),
                                            QStringLiteral("RegularH"),    QStringLiteral("RegularM"),
                                            QStringLiteral("Port")};
    static const QStringList kEntryKeys = {QStringLiteral("Tag"),   QStringLiteral("IPAddress"),
                                           QStringLiteral("Password"), QStringLiteral("QVDir"),
                                           QStringLiteral("PCDir"), QStringLiteral("Time")};
    static const QString kEntryStart = QStringLiteral("[FTPData]");
    int entry = 0;
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        const qsizetype equals = line.indexOf(u'=');
        const QString key = equals < 0 ? line : line.left(equals);
        const bool known = kNumberKeys.contains(key) || kEntryKeys.contains(key) || key == kEntryStart;
        if (!known)
            continue;
        if (equals < 0)
            break;
        const QString value = line.mid(equals + 1);
        if (key == kEntryStart) {
            if (++entry > FtpSettings::kRecorders)
                break;
            settings.entry(entry).Status = kStatusAfterRead;
            continue;
        }
        if (kEntryKeys.contains(key)) {
            if (entry == 0)
                break;
            FtpRecorder& recorder = settings.entry(entry);
            QString* const fields[] = {&recorder.Tag, &recorder.IPAddress, &recorder.Password,
                                       &recorder.QVDir, &recorder.PCDir, &recorder.Time};
            *fields[kEntryKeys.indexOf(key)] = value;
            continue;
        }
        const std::optional<int32_t> number = numberOf(value);
        if (!number)
            break;
        int32_t* const numbers[] = {&settings.FileReadFlg, &settings.AutoReadFlg, &settings.Retry, &settings.Wait,
                                    &settings.RegularH,    &settings.RegularM,    &settings.Port};
        *numbers[kNumberKeys.indexOf(key)] = *number;
    }
    // Values another program or a hand edit put out of range are brought back into it.
    settings.Retry = std::clamp(settings.Retry, 0, 20);
    settings.Wait = std::clamp(settings.Wait, 0, 10);
    settings.RegularH = std::clamp(settings.RegularH, 0, 23);
    settings.RegularM = std::clamp(settings.RegularM, 0, 59);
    if (settings.Port < 1 || settings.Port > 65535)
        settings.Port = FtpSettings::kDefaultPort;
    return true;
}

bool FTPDataFo(const FtpSettings& settings, const QString& path)
{
    QString text;
    const auto add = [&text](const QString& key, const QString& value) { text += key + u'=' + value + QStringLiteral("\r\n"); };
    add(QStringLiteral("FileReadFlg"), QString::number(settings.FileReadFlg));
    add(QStringLiteral("AutoReadFlg"), QString::number(settings.AutoReadFlg));
    add(QStringLiteral("Retry"), QString::number(settings.Retry));
    add(QStringLiteral("Wait"), QString::number(settings.Wait));
    add(QStringLiteral("RegularH"), QString::number(settings.RegularH));
    add(QStringLiteral("RegularM"), QString::number(settings.RegularM));
    if (settings.Port != FtpSettings::kDefaultPort)
        add(QStringLiteral("Port"), QString::number(settings.Port));
    for (int k = 1; k <= FtpSettings::kRecorders; ++k) {
        const FtpRecorder& entry = settings.entry(k);
        add(QStringLiteral("[FTPData]"), QString::number(k));
        add(QStringLiteral("Tag"), entry.Tag);
        add(QStringLiteral("IPAddress"), entry.IPAddress);
        add(QStringLiteral("Password"), entry.Password);
        add(QStringLiteral("QVDir"), entry.QVDir);
        add(QStringLiteral("PCDir"), entry.PCDir);
        add(QStringLiteral("Time"), entry.Time);
    }
    const QByteArray bytes = platform::encodeTextFile(text);
    platform::AtomicWriteOptions options;
    options.mode = 0600;
    return platform::writeFileAtomic(
        path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, options);
}
