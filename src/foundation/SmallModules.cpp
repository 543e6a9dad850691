/*
 * Small stateless helpers that do not call one another: the last part of a path, the user's name,
 * colour channels, a file test and a float decoder.
 */
#include "foundation/SmallModules.h"

#include "platform/vbrt/Vbrt.h"

#include <QFileInfo>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

QString Path::GetFileName(const QString& path)
{
    // Only "/" separates folders: "\" is a character of a name like any other.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString Environment::UserName()
{
    // The effective user's account entry comes first; USER is read only when that gives no name.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// For example 0xFF8040 splits into red 0x40 = 64, green 0x80 = 128 and blue 0xFF = 255.
int16_t Color::R(int32_t colour) { return static_cast<int16_t>(colour & 0x0000FF); }
int16_t Color::G(int32_t colour) { return static_cast<int16_t>((colour & 0x00FF00) >> 8); }
int16_t Color::B(int32_t colour) { return static_cast<int16_t>((colour & 0xFF0000) >> 16); }

bool File::Exists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

float ms2ieee::BytesToSingle(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        vb::raise(9);
    // Shifting from byte 3 down to byte 0 makes the result independent of the host's byte order:
    // 00 00 80 3F gives 0x3F800000, which is 1.0.
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i)
        bits = (bits << 8) | static_cast<uint8_t>(bytes[i]);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
