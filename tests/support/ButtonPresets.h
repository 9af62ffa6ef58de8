// Button head and button hole preset files built from their parts, for the
// data tool's default presets, the suites and the fuzz seeds: the binary
// description entry, a small button model (a disc above its origin with its
// tie points below it), pictures, and the archive in a container or bare.
#pragma once

#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "support/PngBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace VstTest {

struct ButtonDescription {
    int32_t version = 1;
    std::string name = "Basic Button";
    int32_t type = 0;
    float scale = 1.0f;
    std::string thumbnail = "thumbnail.png";
    std::string model = "button.obj";
    std::string holeImage = "NULL"; // written for holes only
};

inline void AppendBytes(std::string& out, const void* p, size_t n)
{
    out.append(static_cast<const char*>(p), n);
}

inline void AppendStreamString(std::string& out, const std::string& s)
{
    const int32_t n = int32_t(s.size());
    AppendBytes(out, &n, 4);
    out += s;
}

// The description entry's bytes (little-endian, as the machines we run on).
inline std::string DescriptionBytes(const ButtonDescription& d, bool hole)
{
    std::string b;
    AppendBytes(b, &d.version, 4);
    AppendStreamString(b, d.name);
    AppendBytes(b, &d.type, 4);
    AppendBytes(b, &d.scale, 4);
    AppendStreamString(b, d.thumbnail);
    AppendStreamString(b, d.model);
    if (hole) AppendStreamString(b, d.holeImage);
    return b;
}

// A disc of the radius at the height, as an octagon fan, in the group; the
// faces' vertex numbers start after `before` vertices. A material disc
// carries texture coordinates too (numbered from 1).
inline std::string DiscObj(const char* group, float radius, float y, int before, const char* material)
{
    std::string s = "g " + std::string(group) + "\n";
    if (material) s += std::string("usemtl ") + material + "\n";
    s += "v 0 " + std::to_string(y) + " 0\n";
    if (material) s += "vt 0.5 0.5\n";
    for (int i = 0; i < 8; ++i) {
        const double a = i * 3.14159265358979 / 4.0;
        s += "v " + std::to_string(radius * std::cos(a)) + " " + std::to_string(y) + " " +
             std::to_string(radius * std::sin(a)) + "\n";
        if (material)
            s += "vt " + std::to_string(0.5 + 0.5 * std::cos(a)) + " " + std::to_string(0.5 + 0.5 * std::sin(a)) +
                 "\n";
    }
    auto corner = [&](int k) {
        const std::string v = std::to_string(before + k);
        return material ? v + "/" + std::to_string(k) : v;
    };
    // Wound so that the disc faces up (+y).
    for (int i = 0; i < 8; ++i) s += "f " + corner(1) + " " + corner(2 + (i + 1) % 8) + " " + corner(2 + i) + "\n";
    return s;
}

// The small button: a simulation disc 1 mm above the origin, its three tie
// points 1 mm below it, and a render disc with the material.
inline std::string BasicButtonObj()
{
    std::string s = "mtllib button.mtl\n";
    s += DiscObj("SIM_MESH", 6.0f, 1.0f, 0, nullptr);
    s += "g SIM_BIND\nv 3 -1 0\nv -3 -1 0\nv 0 -1 3\nf 10 11 12\n";
    s += DiscObj("button", 6.0f, 1.0f, 12, "ButtonMaterial");
    return s;
}

inline std::string BasicButtonMtl()
{
    return "newmtl ButtonMaterial\nKa 0.1 0.1 0.1\nKd 0.8 0.75 0.6\nKs 0.2 0.2 0.2\nNs 20\nd 1\n";
}

// Writes the files (bare name -> bytes) into work, packs them into a zip at
// path and, for a kind of 0 or more, wraps it in a container of that kind.
// False when any step failed.
inline bool WriteButtonPreset(const QString& path, const QString& work,
                              const std::map<std::string, std::string>& files, int32_t kind)
{
    if (!QDir().mkpath(work)) return false;
    std::set<QString> paths;
    for (const auto& f : files) {
        const QString file = work + "/" + QString::fromStdString(f.first);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(f.second.data(), qint64(f.second.size())) != qint64(f.second.size()))
            return false;
        paths.insert(file);
    }
    if (!Sartorine::CreateZipArchive(path, paths)) return false;
    for (const QString& p : paths) QFile::remove(p);
    if (kind < 0) return true;
    Sartorine::FileContainer container(path, Sartorine::StorageWholeFile, kind, QStringLiteral("w"));
    container.thumbnail = std::make_unique<QPixmap>(2, 2);
    container.thumbnail->fill(Qt::white);
    return container.TakePayloadFromFile(path) && container.Save();
}

// The files of the default presets: a head with its model and thumbnail,
// a hole with its image as well.
inline std::map<std::string, std::string> DefaultButtonFiles(bool hole)
{
    ButtonDescription d;
    d.name = hole ? "Basic Button Hole" : "Basic Button";
    if (hole) d.holeImage = "hole.png";
    std::map<std::string, std::string> files{
        {hole ? "testButtonHole.bnd" : "BasicButtonHeadStyle.bnd", DescriptionBytes(d, hole)},
        {"thumbnail.png", PngBytes(37, 37, qRgb(200, 190, 160))},
        {"button.obj", BasicButtonObj()},
        {"button.mtl", BasicButtonMtl()}};
    if (hole) files["hole.png"] = PngBytes(40, 16, qRgb(40, 40, 40));
    return files;
}

} // namespace VstTest
