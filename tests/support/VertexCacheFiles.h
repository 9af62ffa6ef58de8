// Readers of the vertex caches the exports write, independent of the
// program's own cache readers: the header fields and every frame's
// positions of a PC2, an MDD or a Maya cache (IFF data plus its XML
// description). A file that does not parse gives ok false.
#pragma once

#include "core/Vector3.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace VstTest {

struct CacheFile {
    bool ok = false;
    int32_t frameCount = 0;  // as the header says
    int32_t vertexCount = 0; // N
    std::vector<float> times;   // MDD frame times; Maya tick times
    float startFrame = 0.0f;    // PC2
    float sampleRate = 0.0f;    // PC2
    int32_t startTick = 0, endTick = 0; // Maya
    std::string channel;        // Maya, without its zero byte
    std::vector<std::vector<Sartorine::Vector3>> frames; // as many as the file holds
};

class CacheBytes {
public:
    CacheBytes(const QString& path, bool big) : big_(big)
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) bytes_ = f.readAll();
    }
    bool Has(int n) const { return at_ + n <= bytes_.size(); }
    bool AtEnd() const { return at_ == bytes_.size(); }
    uint32_t U()
    {
        if (!Has(4)) {
            bad_ = true;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const uint32_t b = uint8_t(bytes_[at_ + i]);
            v |= big_ ? b << (8 * (3 - i)) : b << (8 * i);
        }
        at_ += 4;
        return v;
    }
    int32_t I() { return int32_t(U()); }
    float F()
    {
        const uint32_t u = U();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    std::string Text(int n)
    {
        if (!Has(n)) {
            bad_ = true;
            return std::string();
        }
        std::string s(bytes_.constData() + at_, size_t(n));
        at_ += n;
        return s;
    }
    std::vector<Sartorine::Vector3> Frame(int32_t n)
    {
        std::vector<Sartorine::Vector3> out;
        for (int32_t v = 0; v < n && !bad_; ++v) {
            const float x = F(), y = F(), z = F();
            out.emplace_back(x, y, z);
        }
        return out;
    }
    bool Bad() const { return bad_; }

private:
    QByteArray bytes_;
    int at_ = 0;
    bool big_;
    bool bad_ = false;
};

inline CacheFile ReadPc2(const QString& path)
{
    CacheFile c;
    CacheBytes b(path, false);
    if (b.Text(12) != std::string("POINTCACHE2\0", 12) || b.I() != 1) return c;
    c.vertexCount = b.I();
    c.startFrame = b.F();
    c.sampleRate = b.F();
    c.frameCount = b.I();
    while (!b.Bad() && !b.AtEnd()) c.frames.push_back(b.Frame(c.vertexCount));
    c.ok = !b.Bad();
    return c;
}

inline CacheFile ReadMdd(const QString& path)
{
    CacheFile c;
    CacheBytes b(path, true);
    c.frameCount = b.I();
    c.vertexCount = b.I();
    for (int32_t i = 0; i < c.frameCount && !b.Bad(); ++i) c.times.push_back(b.F());
    while (!b.Bad() && !b.AtEnd()) c.frames.push_back(b.Frame(c.vertexCount));
    c.ok = !b.Bad();
    return c;
}

// The IFF data; every block's sizes are checked against what it holds.
inline CacheFile ReadMaya(const QString& path)
{
    CacheFile c;
    CacheBytes b(path, true);
    if (b.Text(4) != "FOR4" || b.U() != 40 || b.Text(4) != "CACH" || b.Text(4) != "VRSN" ||
        b.U() != 4 || b.Text(4) != std::string("0.1\0", 4) || b.Text(4) != "STIM" || b.U() != 4)
        return c;
    c.startTick = b.I();
    if (b.Text(4) != "ETIM" || b.U() != 4) return c;
    c.endTick = b.I();
    while (!b.Bad() && !b.AtEnd()) {
        if (b.Text(4) != "FOR4") return c;
        const uint32_t size = b.U();
        if (b.Text(4) != "MYCH" || b.Text(4) != "TIME" || b.U() != 4) return c;
        c.times.push_back(float(b.I()));
        if (b.Text(4) != "CHNM") return c;
        const uint32_t named = b.U();
        const std::string name = b.Text(int(named));
        const uint32_t padding = (4 - named % 4) % 4;
        if (b.Text(int(padding)) != std::string(padding, '\0')) return c;
        if (name.empty() || name.back() != '\0') return c;
        c.channel = name.substr(0, name.size() - 1);
        if (b.Text(4) != "SIZE" || b.U() != 4) return c;
        c.vertexCount = b.I();
        if (b.Text(4) != "FVCA" || b.U() != uint32_t(12 * c.vertexCount)) return c;
        if (size != 44 + named + padding + 12 * uint32_t(c.vertexCount)) return c;
        c.frames.push_back(b.Frame(c.vertexCount));
    }
    c.frameCount = int32_t(c.frames.size());
    c.ok = !b.Bad();
    return c;
}

} // namespace VstTest
