// The three vertex-cache readers on a mesh of four vertices; the first byte
// chooses the format (0 Maya cache with a fixed description, 1 PC2, 2 MDD)
// and the rest is the cache file. A refused cache adds no animation; an
// accepted one holds finite times and is removed again.
#include "FuzzSupport.h"

#include "avatar/AnimationController.h"
#include "avatar/DeformableBodyAnimation.h"
#include "cloth/solver/InteractiveMesh.h"
#include "files/VertexCacheReaders.h"
#include "scene/SceneGraph.h"

#include <cstring>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// One mesh serves every input: it is built on the first call and kept for the life of the process,
// so its four vertices must match the point count the seeds write.
InteractiveMesh& Target()
{
    static InteractiveMesh* mesh = [] {
        auto* m = new InteractiveMesh;
        Vector3 positions[4];
        m->Setup(4, positions, 0, nullptr);
        return m;
    }();
    return *mesh;
}

// For big-endian output, byte i of the value goes to place 3 - i: U32(40, true) gives 00 00 00 28,
// U32(40, false) gives 28 00 00 00.
std::string U32(uint32_t v, bool big)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[size_t(big ? 3 - i : i)] = char((v >> (8 * i)) & 0xff);
    return s;
}
std::string F32(float f, bool big)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return U32(u, big);
}
// Vertex v lies at (v, 1, 2): 4 vertices of 3 floats make the 48 bytes that the Maya seed declares
// after "FVCA".
std::string Frame(bool big)
{
    std::string s;
    for (int v = 0; v < 4; ++v) s += F32(float(v), big) + F32(1, big) + F32(2, big);
    return s;
}

// A range of 0 to 500 at 250 per frame means times 0, 250 and 500, the three blocks the Maya seed
// writes.
const char kDescription[] =
    "<Autodesk_Cache_File><time Range=\"0-500\"/><cacheTimePerFrame TimePerFrame=\"250\"/>"
    "</Autodesk_Cache_File>";

} // namespace

void VstFuzz::WriteSeeds()
{
    // The 40 counts "CACH" (4 bytes) and three chunks of 12. The explicit string length keeps the
    // zero byte after "0.1".
    std::string mc = "FOR4" + U32(40, true) + "CACH" + "VRSN" + U32(4, true) + std::string("0.1\0", 4) +
                     "STIM" + U32(4, true) + U32(0, true) + "ETIM" + U32(4, true) + U32(500, true);
    // The channel name declares its 5 characters but occupies 8 bytes, padded to a multiple of
    // four.
    for (uint32_t t : {0u, 250u, 500u})
        mc += "FOR4" + U32(0, true) + "MYCH" + "TIME" + U32(4, true) + U32(t, true) + "CHNM" +
              U32(5, true) + std::string("shape\0\0\0", 8) + "SIZE" + U32(4, true) + U32(4, true) +
              "FVCA" + U32(48, true) + Frame(true);
    Seed("maya", std::string(1, '\0') + mc);
    std::string pc2 = std::string("POINTCACHE2\0", 12) + U32(1, false) + U32(4, false) +
                      F32(0, false) + F32(1, false) + U32(2, false) + Frame(false) + Frame(false);
    Seed("pc2", std::string(1, '\1') + pc2);
    // Big-endian, unlike PC2. Three position blocks follow the two times.
    std::string mdd = U32(2, true) + U32(4, true) + F32(0, true) + F32(0.5f, true) + Frame(true) +
                      Frame(true) + Frame(true);
    Seed("mdd", std::string(1, '\2') + mdd);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    AnimationController& c = gLibrary.MainAnimation();
    c.ClearAnimations();
    SceneGraph scene;
    InteractiveMesh& mesh = Target();
    // Any byte picks a format: 5 gives MDD with the last import argument true, 2 gives MDD with it
    // false.
    const int kind = data[0] % 3;
    const QString name = kind == 0 ? QStringLiteral("input.mc")
                                   : kind == 1 ? QStringLiteral("input.pc2") : QStringLiteral("input.mdd");
    const QString path = WriteInput(name, data + 1, size - 1);
    if (kind == 0) {
        // The description must be on disk before the import, under the cache's base name; the
        // length leaves out the string's terminator.
        WriteInput(QStringLiteral("input.xml"), reinterpret_cast<const uint8_t*>(kDescription),
                   sizeof kDescription - 1);
        ImportMayaCache(scene, path, &mesh, 1, 0, 1, 2, false, false, false, 1);
    } else if (kind == 1) {
        ImportPointCache2(scene, path, &mesh, 1, 2, 1, 0, true, false, false, 0);
    } else {
        ImportMddCache(scene, path, &mesh, 1, 0, 1, 2, false, false, true, 1, (data[0] & 4) != 0);
    }
    // The list was emptied before the import, so this counts only what the current input added;
    // none is fine too.
    Require(c.instances.size() <= 1, "a cache added more than one animation");
    for (const AnimationInstance& i : c.instances)
        if (auto* d = dynamic_cast<DeformableBodyAnimation*>(i.animation))
            RequireFinite(d->frameTimes.data(), d->frameTimes.size(),
                          "an accepted cache holds a non-finite time");
    // The controller and file path belong to the library and outlast this call, so both are reset
    // before the next input.
    c.ClearAnimations();
    gLibrary.animationFile.SetFilePath(QStringLiteral("NULL"));
    EndInput();
    return 0;
}
