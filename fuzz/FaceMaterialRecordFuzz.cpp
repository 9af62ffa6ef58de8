// A fabric face as garment files hold it (with its material record) and in
// the layout of old fabric files (the first byte picks). A refused record
// leaves the face as it was.
#include "FuzzSupport.h"

#include "sewing/FaceMaterial.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
std::string State(const FaceMaterial& face)
{
    return Written([&](FILE* f) { return face.WriteBinary(f); }) + (face.LockAspectRatio ? "L" : "-");
}
} // namespace

namespace {
// Faces list themselves in the store, which deletes them once unreferenced.
FaceMaterial* NewFace()
{
    auto* face = new FaceMaterial;
    ++face->referenceCount;
    return face;
}
} // namespace

void VstFuzz::WriteSeeds()
{
    FaceMaterial& face = *NewFace();
    face.shininess = 3.0f;
    // A garment face from version 227: the flag byte, then the material.
    const std::string record = State(face);
    Seed("garment-241", std::string(1, '\0') + Versioned(241, std::string(1, '\1') + record));
    // An old fabric face of version 6: the flag, then the unversioned material.
    Seed("old-6", std::string(1, '\1') + Versioned(6, std::string(1, '\0') + record));
    --face.referenceCount;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const bool old = data[0] & 1;
    FaceMaterial& face = *NewFace();
    CheckVersionedRecord(
        data + 1, size - 1,
        [&](FILE* f, unsigned version) {
            return old ? face.ReadOld(f, Folder() + "/", version) : face.Read(f, Folder() + "/", version);
        },
        [&] { return State(face); }, "a refused face record changed the face");
    --face.referenceCount;
    EndInput();
    return 0;
}
