// The pattern record of garment files, every form back to the oldest text,
// through the garment reader's own step for it: a refused record leaves the
// document (its elements, lists, library fabrics and pin counter) as it was
// and tells the user; a record that reads holds together.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "files/GarmentPatternReader.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/Pin.h"
#include "support/PatternRecordBytes.h"

#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

void Fill(Pattern& p)
{
    p.name = "Front";
    p.positions = {Vector2(0, 0), Vector2(10, 0), Vector2(0, 10), Vector2(10, 10)};
    p.Mesh2D::vertexCount = 4;
    p.triangles = {0, 1, 2, 2, 1, 3};
    p.Mesh2D::triangleCount = 2;
    p.Mesh3D::vertices.reset(new Vector3[4]());
    p.Mesh3D::vertexCount = 4;
    p.pins.push_back(new Pin(0.5f, Vector2(1, 2), 1, 3, p.id));
    p.ownedPins.elements = p.pins.elements;
    p.ownedPins.ownsElements = true;
    p.annotation = "note";
}

std::string FabricState()
{
    std::string s;
    for (Fabric* f : gLibrary.fabricLibrary) s += std::to_string(f ? f->referenceCount : 0) + ",";
    return s + std::to_string(PinGroupCounter);
}

// A whole text record of an old file (version 47 or later): a square piece
// with its own fabric's values and front material, a mesh of one triangle.
std::string TextRecord(unsigned version)
{
    std::string material = "Material:";
    for (int i = 0; i < 34; ++i) material += " 0.5";
    material += " 770 771 0 0 0 1 0\nTextureCount: 0\n";
    std::string text = "DynamicsProperties: \"Wool\" 3 0.0004 1 2 3 15 0.01 0.9 0.8 0.7 1 0 4.5\n"
                       "Draped: 1\nMeshResolution: 12.5\nVisualThickness: 0.5\n" +
                       material + TextSquareShape(version) +
                       " ShapeCount: 0\nDummyShapeCount: 0\nPrintTextureCount: 0\n";
    if (version >= 48) text += "NotchPointCount: 2\n12 8 17 12 \n";
    text += "InitTextureSize: 500 400\nBoundaryPointCount: 1\n0 1 0.5 \nVertexCount: 3\n"
            "7 0 0 0 0 0 0 1 2 3 8 0 0 0 0 10 0 4 5 6 9 0 0 0 0 0 10 7 8 9 \n"
            "StartTriangleIndex: 0\nTriangleCount: 1\n0 1 2 \n"
            "\"Arrangement\" \"Torso\" 1 0.25 0.5 10 90 1 0\n";
    for (int i = 0; i < 16; ++i) text += i % 5 == 0 ? "1 " : "0 ";
    return text + "\n";
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Pattern pattern;
    Fill(pattern);
    auto* print = new PrintTexture(&pattern, 20, 10, Vector2(5, 5));
    pattern.printTextures->push_back(print);
    pattern.AddChild(print);
    Seed("binary-241", Versioned(241, Written([&](FILE* f) { return pattern.Write(f); })));
    for (unsigned version : {49u, 47u}) Seed("text-" + std::to_string(version), Versioned(version, TextRecord(version)));
    // The old binary layouts, one on each side of their gates.
    const VstTest::PatternRecordBytes old;
    for (unsigned version : {50u, 53u, 58u, 63u, 66u, 70u, 73u, 88u, 201u, 204u, 209u, 213u, 221u, 227u, 238u})
        Seed("binary-" + std::to_string(version), Versioned(version, old.Binary(version)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    const unsigned version = input.TakeU16() % 242;
    {
        InputStream stream(input.data, input.size);
        const DocumentSnapshot before = TakeSnapshot(FabricState());
        const int shown = MessagesShown();
        std::vector<Fabric*> fabrics;
        std::unique_ptr<Pattern> read(ReadGarmentPattern(stream.get(), version, Folder() + "/g.sgm",
                                                         fabrics, 0, 1));
        if (!read) {
            Require(MessagesShown() == shown + 1, "a refused pattern record told the user nothing");
            RequireUnchanged(before, FabricState());
        } else {
            // Every stored corner names a vertex.
            for (uint32_t c : read->triangles)
                Require(c < read->Mesh2D::vertexCount, "a corner past the vertices");
            Fabric* own = version <= 201 ? read->fabric : nullptr;
            read.reset();
            if (own) DeleteUnlistedFabric(own);
        }
    }
    EndInput();
    return 0;
}
