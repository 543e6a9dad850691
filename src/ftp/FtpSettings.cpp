/*
 * Turns two small key=value files into settings structures and back. Reading goes from raw bytes,
 * capped in size, through text decoding to a line parser that overwrites just the values it
 * recognises; saving builds the whole text in memory and hands it to one shared routine that backs
 * up the old file and then replaces it. The larger file identifies its recorders by the order of
 * their header lines, so reader and writer depend on the same sequence. Because absent keys leave
 * a setting untouched, FTPDataInit has to run before a read if absent keys are to mean the
 * defaults.
 */
#include "ftp/FtpSettings.h"

#include "foundation/SharedState.h"
#include "platform/codepage/CodePage.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/TextFile.h"
#include "platform/vbrt/Vbrt.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Each entry whose "[FTPData]" line is read gets this status in place of the one it had; entries
// the file does not reach keep theirs.
constexpr int32_t kStatusAfterRead = 496;

// An exception from either vb call counts as "no number", so one bad value costs its own line and
// not the rest of the file.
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
    // The name is appended without a separator, so gPath[3] must already end in one.
    return gPath[3] + QStringLiteral("FTPDataSet.ini");
}

QString FtpSettingsBackupPath(const QString& path)
{
    return path + QStringLiteral(".bak");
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
        // Assigning a fresh FtpRecorder below would wipe the last run's outcome, so these values
        // are taken out first and put back after it.
        const int32_t status = entry.Status;
        const int32_t cause = entry.Cause;
        QStringList skipped = std::move(entry.Skipped);
        entry = FtpRecorder{};
        entry.Status = status;
        entry.Cause = cause;
        entry.Skipped = std::move(skipped);
    }
}

std::optional<QByteArray> readSettingsFile(const QString& path)
{
    return platform::readFileUpTo(path, kMaxSettingsFileBytes);
}

bool FTPDataFi(FtpSettings& settings, const QString& path)
{
    const std::optional<QByteArray> content = readSettingsFile(path);
    // Returns before the settings are touched, so a failed read leaves the caller's values whole.
    if (!content)
        return false;
    readFtpDataSet(settings, *content);
    return true;
}

void readFtpDataSet(FtpSettings& settings, const QByteArray& content)
{
    const QStringList lines = platform::decodeTextFile(content).split(u'\n');
    // The order here must match the `numbers` array below: the index found in this list picks the
    // target field.
    static const QStringList kNumberKeys = {QStringLiteral("FileReadFlg"), QStringLiteral("AutoReadFlg"),
                                            QStringLiteral("Retry"),       QStringLiteral("Wait"),
                                            QStringLiteral("RegularH"),    QStringLiteral("RegularM"),
                                            QStringLiteral("Port")};
    // Paired by position with the `fields` array below; a key added or moved here needs the same
    // change there.
    static const QStringList kEntryKeys = {QStringLiteral("Tag"),   QStringLiteral("IPAddress"),
                                           QStringLiteral("Password"), QStringLiteral("QVDir"),
                                           QStringLiteral("PCDir"), QStringLiteral("Time")};
    static const QString kEntryStart = QStringLiteral("[FTPData]");
    int entry = 0;
    // A line that cannot be taken in is passed over: the lines after it keep their values.
    for (QString line : lines) {
        // Only the CR is removed, not blanks: an address such as "   .   .   .   " and a password
        // with blanks at its ends must come back as written.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The first "=" splits the line, so "Password=a=b" gives the value "a=b".
        const qsizetype equals = line.indexOf(u'=');
        if (line.isEmpty() || equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        // The number after "[FTPData]=" is ignored; the count of these lines decides the entry. A
        // third such line opens entry 3 even if it reads "[FTPData]=7".
        if (key == kEntryStart) {
            // Past the 30th entry the entry keys have nowhere to go.
            if (++entry <= FtpSettings::kRecorders)
                settings.entry(entry).Status = kStatusAfterRead;
            continue;
        }
        if (const qsizetype field = kEntryKeys.indexOf(key); field >= 0) {
            if (entry == 0 || entry > FtpSettings::kRecorders)
                continue;
            FtpRecorder& recorder = settings.entry(entry);
            QString* const fields[] = {&recorder.Tag, &recorder.IPAddress, &recorder.Password,
                                       &recorder.QVDir, &recorder.PCDir, &recorder.Time};
            *fields[field] = value;
            continue;
        }
        const qsizetype number = kNumberKeys.indexOf(key);
        if (number < 0)
            continue;
        const std::optional<int32_t> value32 = numberOf(value);
        if (!value32)
            continue;
        int32_t* const numbers[] = {&settings.FileReadFlg, &settings.AutoReadFlg, &settings.Retry, &settings.Wait,
                                    &settings.RegularH,    &settings.RegularM,    &settings.Port};
        *numbers[number] = *value32;
    }
    // Values another program or a hand edit put out of range are brought back into it.
    settings.Retry = std::clamp(settings.Retry, 0, 20);
    settings.Wait = std::clamp(settings.Wait, 0, 10);
    settings.RegularH = std::clamp(settings.RegularH, 0, 23);
    settings.RegularM = std::clamp(settings.RegularM, 0, 59);
    // An unusable port falls back to the default instead of the nearest limit: Retry=25 becomes
    // 20, but Port=70000 becomes 21, not 65535.
    if (settings.Port < 1 || settings.Port > 65535)
        settings.Port = FtpSettings::kDefaultPort;
}

namespace {

// Replaces the settings file with `text`, readable by its owner only, after keeping the file it
// replaces as its backup; false (the old file and the old backup kept) when either cannot be
// written.
bool replaceSettingsFile(const QString& path, const QString& text)
{
    platform::AtomicWriteOptions options;
    // The same options serve both writes, since the backup holds the same passwords as the file.
    options.mode = 0600;
    if (QFileInfo::exists(path)) {
        // The backup is made first, from the bytes still in place. If they cannot be read, or the
        // backup cannot be written, the function returns before the settings file is touched.
        const std::optional<QByteArray> old = readSettingsFile(path);
        if (!old)
            return false;
        if (!platform::writeFileAtomic(
                FtpSettingsBackupPath(path), [&old](QIODevice& device) { return device.write(*old) == old->size(); }, options))
            return false;
    }
    const QByteArray bytes = platform::encodeTextFile(text);
    return platform::writeFileAtomic(
        path, [&bytes](QIODevice& device) { return device.write(bytes) == bytes.size(); }, options);
}

} // namespace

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
    // Empty entries are written too, because the reader counts headers: leaving out an empty entry
    // 3 would bring entry 4 back as entry 3.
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
    return replaceSettingsFile(path, text);
}

FtpManagerSettings parseFtpSetIni(const QByteArray& content)
{
    FtpManagerSettings settings;
    for (const QString& raw : platform::decodeTextFile(content).split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // Upper case on both sides of the comparison is what lets the "IPaddress" key written by
        // writeFtpSetIni match here.
        const QString key = line.left(equals).trimmed().toUpper();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("IPADDRESS")) {
            settings.address = value;
        } else if (key == QLatin1String("PASSNAME")) {
            settings.folder = value;
        } else if (key == QLatin1String("PORT")) {
            bool ok = false;
            const int port = value.toInt(&ok);
            // A rejected port leaves the value held so far: "PORT=2121" followed by "PORT=0" gives
            // 2121, and "PORT=0" alone gives 21.
            if (ok && port >= 1 && port <= 65535)
                settings.port = port;
        }
    }
    return settings;
}

bool writeFtpSetIni(const FtpManagerSettings& settings, const QString& path)
{
    QString text = QStringLiteral("IPaddress=") + settings.address + QStringLiteral("\r\nPASSNAME=") + settings.folder +
                   QStringLiteral("\r\n");
    // Leaving the line out is enough for port 21, because parseFtpSetIni starts from a fresh
    // structure holding that default.
    if (settings.port != FtpSettings::kDefaultPort)
        text += QStringLiteral("PORT=%1\r\n").arg(settings.port);
    return replaceSettingsFile(path, text);
}
