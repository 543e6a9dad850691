#pragma once
// Helpers for the record tests: private staging, extraction and work folders, and reading little
// endian values out of record bytes.

#include "foundation/SharedState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <random>

namespace datafiles_test {

// Points folder table entries 1 (staging), 2 (extraction) and 3 (work) at fresh folders for the
// lifetime of the object.
class ScopedFolders {
public:
    ScopedFolders()
    {
        for (int i = 1; i <= 3; ++i) {
            m_previous[size_t(i)] = gPath[size_t(i)];
            const QString folder = m_dir.path() + QStringLiteral("/f%1/").arg(i);
            QDir().mkpath(folder);
            gPath[size_t(i)] = folder;
        }
    }
    ~ScopedFolders()
    {
        for (int i = 1; i <= 3; ++i)
            gPath[size_t(i)] = m_previous[size_t(i)];
    }
    static QString staging(const QString& name) { return gPath[1] + name; }
    static QString extraction(const QString& name) { return gPath[2] + name; }
    static QString work(const QString& name) { return gPath[3] + name; }

private:
    QTemporaryDir m_dir;
    std::array<QString, 4> m_previous;
};

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The little-endian value of type T at offset.
template <class T>
T valueAt(const QByteArray& bytes, qsizetype offset)
{
    T v{};
    if (offset >= 0 && offset + qsizetype(sizeof(T)) <= bytes.size())
        std::memcpy(&v, bytes.constData() + offset, sizeof(T));
    return v;
}

// Reproducible bytes that give every field of a record a distinct value.
inline QByteArray patternBytes(qsizetype n, unsigned seed = 7)
{
    std::mt19937 gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char(gen() & 0xFF);
    return b;
}

} // namespace datafiles_test
