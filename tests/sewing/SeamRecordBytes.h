// Hand-made seam pair records in the layout of a given garment file
// version: the nested look, stretch and mesh records with only the fields
// that version has.
#pragma once

#include "SewingTestHelpers.h"

#include "graphics/Material.h"
#include "pattern/seams/SeamLine.h"

#include <cstdint>
#include <string>

namespace SeamRecordTest {

using namespace Sartorine;
using SewingTest::Append;
using SewingTest::AppendText;
using SewingTest::Written;

// A material without textures; files before 203 end it before the five
// shading values.
inline std::string MaterialBytes(unsigned version)
{
    std::string b = Written([](FILE* f) { return Material().WriteBinary(f); });
    if (version < 203) b.resize(b.size() - 20);
    return b;
}

// A stitch look of a garment file (newer layout) in the fields of its version.
inline std::string LookBytes(unsigned version, float offset)
{
    std::string b;
    if (version >= 212) AppendText(b, "Pick Stitch");
    b += MaterialBytes(version);
    AppendText(b, "Basic");
    Append<float>(b, offset);
    Append<float>(b, 0.3f);
    Append<float>(b, 3.0f);
    if (version >= 215) Append<float>(b, 0.3f);
    Append<uint8_t>(b, 0);
    if (version >= 212) {
        Append<float>(b, 0.0f);
        if (version >= 216) Append<int32_t>(b, 1);
        if (version >= 218) Append<uint8_t>(b, 0);
        for (int i = 0; i < 18; ++i) Append<int32_t>(b, 0);
    }
    if (version >= 228) {
        Append<float>(b, 6.35f);
        Append<uint8_t>(b, 0);
    }
    return b;
}

// A stretch on pattern `pattern` (depth 1) from line a to line b.
inline std::string StretchBytes(uint32_t pattern, uint32_t a, uint32_t b)
{
    std::string s;
    Append<uint32_t>(s, 1);
    Append<uint32_t>(s, pattern);
    for (float c : {1.0f, 0.0f, 0.0f}) Append<float>(s, c);
    Append<uint32_t>(s, a);
    Append<uint32_t>(s, b);
    Append<float>(s, 0.25f);
    Append<float>(s, 0.75f);
    Append<uint8_t>(s, 1);
    return s;
}

// A mesh of one triangle (vertices 0 1 2), or an empty one.
inline std::string MeshBytes(unsigned version, bool triangle)
{
    std::string s;
    const uint32_t n = triangle ? 3 : 0;
    Append<uint32_t>(s, n);
    Append<uint32_t>(s, triangle ? (version <= 57 ? 3u : 1u) : 0u);
    if (triangle)
        for (uint32_t v : {0u, 1u, 2u}) Append<uint32_t>(s, v);
    if (version >= 239) Append<uint32_t>(s, 0);
    for (uint32_t i = 0; i < n * 2; ++i) Append<float>(s, 0.5f);
    if (version < 227)
        for (int i = 0; i < 8; ++i) Append<float>(s, 0.0f);
    for (uint32_t i = 0; i < n; ++i) {
        Append<float>(s, float(i));
        Append<float>(s, float(i % 2));
    }
    return s;
}

// A stitch shape pair on patterns 0 and 1; sides only above version 81.
inline std::string StitchPairBytes(unsigned version, bool meshes, float offset = 5.0f)
{
    std::string b = LookBytes(version, offset);
    if (version > 81)
        for (uint32_t p : {0u, 1u}) b += StretchBytes(p, 0, 1) + MeshBytes(version, meshes);
    Append<float>(b, 0.25f);
    Append<float>(b, 0.75f);
    return b;
}

// A seam line record of the version (binary from 50): the stretch, its
// mesh vertex indices from 32, the thick-line part from 228 with its style
// from 230.
inline std::string SeamLineBytes(const SeamLine& seam, unsigned version)
{
    std::string b = Written([&](FILE* f) { return seam.Write(f); });
    if (version < 230) b.erase(b.size() - 8, 4);
    if (version < 228) b.resize(b.size() - 7);
    return b;
}

} // namespace SeamRecordTest
