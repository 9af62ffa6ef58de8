// The fabric shape's block of the pattern and graphic records, every form
// back to the oldest: the first byte picks a shared fabric with its index, a
// shared fabric without one, or a private fabric; the version follows. A
// refused block leaves the shape (its block as the writer puts it, and the
// material of its fabric) as it was; a block that reads survives a pick.
#include "FuzzSupport.h"

#include "graphics/Material.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/FabricShape2D.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/FaceMaterial.h"

#include <memory>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string State(FabricShape2D& shape)
{
    std::string front = shape.fabric && shape.fabric->front
                            ? Written([&](FILE* f) { return shape.fabric->front->WriteBinary(f); })
                            : std::string();
    return Written([&](FILE* f) { return shape.WriteBinary(f); }) + front;
}

void Fill(FabricShape2D& shape)
{
    shape.positions = {Vector2(0, 0), Vector2(10, 0), Vector2(0, 10), Vector2(10, 10)};
    shape.Mesh2D::vertexCount = 4;
    shape.triangles = {0, 1, 2, 2, 1, 3};
    shape.Mesh2D::triangleCount = 2;
    shape.textureOffset = Vector2(3, 4);
    shape.grainAngle = 15.0f;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    // A shared fabric the block names by index, and a private one it carries.
    Fabric shared("Shared");
    FabricShape2D plain;
    plain.SetFabric(&shared);
    Fill(plain);
    Seed("shared-241", std::string(1, '\0') + Versioned(241, Written([&](FILE* f) { return plain.WriteBinary(f); })));
    FabricShape2D print(0, 1, 0);
    Fill(print);
    Seed("private-241", std::string(1, '\2') + Versioned(241, Written([&](FILE* f) { return print.WriteBinary(f); })));
    plain.ReleaseFabric();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int form = data[0] % 3;
    {
        Fabric shared("Kept");
        // Shared fabrics on a pattern, which picks over its own positions; a
        // private fabric on a plain shape.
        std::unique_ptr<FabricShape2D> shape;
        if (form == 2) {
            shape = std::make_unique<FabricShape2D>(0, 1, 0);
        } else {
            shape = std::make_unique<Pattern>();
            shape->SetFabric(&shared);
        }
        Fill(*shape);
        bool read = false;
        CheckVersionedRecord(
            data + 1, size - 1,
            [&](FILE* f, unsigned version) {
                read = shape->ReadBinary(f, int(version), Folder() + "/", form == 0);
                return read;
            },
            [&] { return State(*shape); }, "a refused fabric-shape block changed the shape");
        if (read && form != 2) {
            // What was read must hold together for the picking index.
            shape->Mesh3D::vertices.reset(new Vector3[shape->Mesh2D::vertexCount]());
            shape->Mesh3D::vertexCount = shape->Mesh2D::vertexCount;
            Vector3 hit;
            shape->IntersectRay(Vector3(1, 1, 10), Vector3(0, 0, -1), &hit);
        }
        if (form != 2) shape->ReleaseFabric();
    }
    EndInput();
    return 0;
}
