// The pattern list record of garment files (binary from version 50, the text
// frame before): a refused record appends nothing and leaves the document
// and its fabrics as they were; an accepted one holds only twins inside it.
#include "FuzzSupport.h"
#include "FuzzGarment.h"

#include "editor/PatternEditor.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PipingPattern.h"
#include "support/PatternRecordBytes.h"

#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

void Fill(Pattern& p)
{
    p.positions = {Vector2(0, 0), Vector2(10, 0), Vector2(0, 10)};
    p.Mesh2D::vertexCount = 3;
    p.triangles = {0, 1, 2};
    p.Mesh2D::triangleCount = 1;
    p.Mesh3D::vertices.reset(new Vector3[3]());
    p.Mesh3D::vertexCount = 3;
}

std::string FabricState()
{
    std::string s;
    for (Fabric* f : gLibrary.fabricLibrary) s += std::to_string(f ? f->referenceCount : 0) + ",";
    return s;
}

// Two pieces by hand in an older layout, twins where the version keeps them.
std::string OldRecord(unsigned v)
{
    VstTest::Bytes b;
    if (v >= 91) b.I32(0).U32(1).Text(std::string("\x01\0\0\0S", 5));
    b.U32(2);
    const VstTest::PatternRecordBytes piece;
    for (uint32_t kind : {2u, 0u}) {
        if (v >= 221) b.U32(kind);
        if (v >= 221 && kind == 2) b.F32(100).F32(10);
        b.Text(piece.Binary(v));
    }
    if (v >= 238) b.I32(1).I32(0);
    return b.data;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Pattern plain;
    CurvedPattern curved;
    PipingPattern strip;
    strip.length = 200.0f;
    strip.circumference = 8.0f;
    PatternList list;
    for (Pattern* p : {&plain, static_cast<Pattern*>(&curved), static_cast<Pattern*>(&strip)}) {
        Fill(*p);
        list.push_back(p);
    }
    // A model's piece: its own 3D triangles before its pattern record.
    curved.Mesh3D::triangleIndices.reset(new int32_t[3]{2, 0, 1});
    curved.Mesh3D::triangleCount = 1;
    curved.Mesh3D::firstIndices = {1};
    plain.LinkTwin(&strip);
    list.sizeNames = {"S", "M"};
    Seed("binary-241", Versioned(241, Written([&](FILE* f) { return list.Write(f); })));
    for (unsigned version : {90u, 201u, 220u, 237u, 238u})
        Seed("binary-" + std::to_string(version), Versioned(version, OldRecord(version)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input{data, size};
    const unsigned version = input.TakeU16() % 242;
    {
        InputStream stream(input.data, input.size);
        // The editor and what it makes for itself are there before the read.
        PatternEditor editor;
        const DocumentSnapshot before = TakeSnapshot(FabricState());
        PatternList read;
        std::vector<Fabric*> fabrics;
        const QByteArray path = (Folder() + "/g.sgm").toLocal8Bit();
        if (!read.Read(stream.get(), version, &editor, path.constData(), 0, 0, false, fabrics, 0)) {
            Require(read.empty() && fabrics.empty() && editor.children.empty(),
                    "a refused pattern list appended pieces");
            RequireUnchanged(before, FabricState());
        } else {
            for (Pattern* p : read) {
                auto* twin = dynamic_cast<Pattern*>(p->GetTwin());
                Require(!p->twinId || (twin && read.Contains(twin)), "a twin outside the list");
                RequireFinitePattern(*p, "an accepted pattern list holds a non-finite number");
            }
            for (Pattern* p : read) {
                p->DetachFromParent();
                p->referenceCount = 0;
                delete p;
            }
            read.Clear(false);
            for (Fabric* f : fabrics) {
                // Out of both lists without the owning library deleting it:
                // it goes once, with its faces.
                auto& owned = gLibrary.fabricLibrary.elements;
                owned.erase(std::remove(owned.begin(), owned.end(), f), owned.end());
                gLibrary.fabricList.Remove(f);
                DeleteUnlistedFabric(f);
            }
        }
    }
    EndInput();
    return 0;
}
