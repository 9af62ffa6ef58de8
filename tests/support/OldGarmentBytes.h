// A garment file of a version from 202 to 216 written by hand: two fabrics
// ("Used", which the one pattern is cut from, and "Unused") with their old
// per-fabric pressure, and the tail of an empty sketch section. For the
// garment file suite and the fuzz seeds of the old layouts.
#pragma once

#include "graphics/Material.h"
#include "support/PatternRecordBytes.h"
#include "support/RecordBytes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace VstTest {

// The fabric record of a garment file of version v (202..224: one flag
// byte, single buckling values; the pressure up to 206, the texture
// transform from 206 to 216).
inline std::string OldGarmentFabric(unsigned v, const std::string& name, float friction, float pressure)
{
    Bytes b;
    b.Str(name).U8(0);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    Sartorine::Material().WriteBinary(out);
    std::fclose(out);
    b.Text(std::string(buffer, size));
    std::free(buffer);
    b.Str("").I32(0);
    for (int i = 0; i < 7; ++i) b.F32(0.5f);
    b.F32(0.3f).F32(friction).F32(0.2f); // buckling ratio, friction, buckling stiffness
    if (v <= 206) b.F32(pressure);
    if (v >= 206 && v <= 216) b.F32(500).F32(400).F32(0);
    return b.data;
}

inline std::string OldGarmentFile(unsigned v)
{
    Bytes b;
    b.I32(int32_t(v)).I32(0).Str("old").I32(0);
    b.I32(2).Text(OldGarmentFabric(v, "Used", 0.41f, 0.25f)).Text(OldGarmentFabric(v, "Unused", 0.42f, 0.5f));
    b.I32(0).I32(0).U32(1); // size index, no size names, one pattern
    PatternRecordBytes piece; // on the file's first fabric
    b.Text(piece.Binary(v));
    b.I32(0).I32(0);        // seam pairs, sub-layers
    b.U8(0).I32(0).I32(-1); // no size data, no sketches
    return b.data;
}

} // namespace VstTest
