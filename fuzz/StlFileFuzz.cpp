// STL files, ASCII or binary (told by their size) or neither: any input must
// load or be refused with a message, without a crash or a failed check; a loaded mesh must be one the shape builder
// takes, with finite positions.
#include "FuzzSupport.h"

#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "models/StlLoader.h"

#include <cmath>
#include <cstring>

#include <omp.h>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string Facet(const char* a, const char* b, const char* c, const char* end = "\n")
{
    std::string f = std::string(" facet normal 0 0 1") + end + "  outer loop" + end;
    for (const char* v : {a, b, c}) f += std::string("   vertex ") + v + end;
    return f + "  endloop" + end + " endfacet" + end;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Seed("named.stl", "solid part1\n" + Facet("0 0 0", "1 0 0", "0 1 0") +
                          Facet("1 0 0", "1 1 0", "0 1 0") + "endsolid part1");
    Seed("crlf-exponents.stl", "solid\r\n" +
                                   Facet("-0.000000e+00 0 0", "1.0e+01 0 0", "0 1E1 0", "\r\n") +
                                   "endsolid\r\nsolid b\r\n" +
                                   Facet("5 5 5", "6 5 5", "5 6 5", "\r\n") + "endsolid b\r\n");
    Seed("binary.stl", std::string("solid binary") + std::string(68, '\0') +
                           std::string("\x01\0\0\0", 4) + std::string(50, '\0'));
    // Told binary by their size, whatever the header says.
    std::string header = "Binary STL output from a modeller";
    header.resize(80, ' ');
    Seed("binary-text-header.stl",
         header + std::string("\x02\0\0\0", 4) + std::string(100, '\x3f'));
    std::string solidHeader = "solid part " + Facet("0 0 0", "1 0 0", "0 1 0");
    solidHeader.resize(80);
    Seed("binary-solid-header.stl", solidHeader + std::string(4, '\0'));
    const std::string two =
        "solid u\r\n" + Facet("0 0 0", "1 0 0", "0 1 0", "\r\n") + "endsolid u\r\n";
    Seed("utf16le.stl", Utf16WithMark(two, true));
    Seed("utf16be.stl", Utf16WithMark(two, false));
    Seed("no-solid.stl", Facet("0 0 0", "1 0 0", "0 1 0"));
    Seed("no-facet.stl", "solid empty\nendsolid empty\n");
    // Auto Scale on a model far from the origin: its unit may carry it past
    // the float range.
    // Two positions one float apart as written become one at ten times.
    Seed("scale-weld.stl", "solid w\n" + Facet("1.70000029 0 0", "1.70000041 0 0", "0 1 0") +
                               Facet("0 1 0", "1.70000041 0 0", "0 0 1") + "endsolid w\n");
    // Stretches of a read on threads start at facet lines; a word run on
    // to one, a loop that one splits.
    std::string many;
    for (int i = 0; i < 12; ++i) many += Facet("0 0 0", i % 2 ? "1 0 0" : "2 0 0", "0 1 0");
    Seed("stretches.stl", "solid s\n" + many + "f\n" + many +
                              " facet normal 0 0 1\n outer loop\n vertex 9 9 9\n" + many +
                              "endsolid s\n");
    // Stretches read by a team smaller than their count, a refusal in a
    // middle one while later ones are still being read.
    Seed("late-refusal-stretches.stl", "solid r\n" + many + many +
                                           " facet normal 0 0 1\n outer loop\n vertex 1e99 0 0\n" +
                                           many + many + "endsolid r\n");
    Seed("far-small.stl", "solid far\n" + Facet("3e38 0 0", "3e38 1 0", "3e38 0 1") + "endsolid far\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("input.stl", data, size);
    // The file read ahead for the import options: a length or nothing, and
    // the load that takes it.
    const DocumentSnapshot before = TakeSnapshot();
    {
        StlFileContent ahead = StlLoader::ReadFile(path);
        const double extent = ahead.Extent();
        Require(std::isfinite(extent) && extent >= 0.0, "the size read ahead is no length");
        StlLoader loader(std::move(ahead), 10.0f, size % 2 == 1, 0, size % 3 == 1 ? 2 : 1,
                         size % 3 == 1 ? 1 : 2, false, false, size % 5 == 1);
        if (!loader.success) {
            RequireUnchanged(before);
        } else {
            RequireFinite(loader.mesh.positions, "an accepted file gave a non-finite position");
            RequireFinite(loader.normals, "an accepted file gave a non-finite normal");
            if (!loader.mesh.positions.empty()) {
                Require(Shape::IsBuildable(loader.mesh),
                        "an accepted file that the shape builder refuses");
                auto* object = new MatShape(loader.mesh);
                Resources().matShapes.push_back(object);
                // Welded and made triangles as a body's skin takes it:
                // every corner still names a vertex.
                if (Shape* shape = object->shape) {
                    shape->OptimizeGeometry();
                    Require(shape->GetVertexCount() <= loader.mesh.positions.size(),
                            "the weld made more vertices than positions");
                    for (size_t m = 0; m < shape->meshes.size(); ++m) {
                        IndexedMesh* mesh = shape->meshes[m];
                        Require(mesh->Triangulate(), "a facet mesh did not make triangles");
                        for (uint32_t k = 0; k < mesh->cornerCount; ++k)
                            Require(mesh->positionIndices[k] < shape->GetVertexCount(),
                                    "a welded corner names no vertex");
                    }
                }
            }
        }
    }
    {
        // Read in stretches on threads, the content of the whole read.
        const StlFileContent whole = StlLoader::ReadFile(path, 1);
        // More stretches than the team has threads when the input says so.
        const int team = omp_get_max_threads();
        if (size % 2 == 0) omp_set_num_threads(1);
        const StlFileContent parts = StlLoader::ReadFile(path, size % 2 == 0 ? 5 : 3);
        omp_set_num_threads(team);
        auto same = [](const std::vector<Vector3>& a, const std::vector<Vector3>& b) {
            return a.size() == b.size() &&
                   (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)) == 0);
        };
        Require(whole.success == parts.success && whole.refused == parts.refused,
                "a read in stretches succeeds or refuses otherwise than the whole read");
        if (whole.success)
            Require(same(whole.mesh.positions, parts.mesh.positions) &&
                        same(whole.normals, parts.normals) &&
                        whole.mesh.groups[0].corners == parts.mesh.groups[0].corners &&
                        whole.mesh.groups[0].polygonSizes == parts.mesh.groups[0].polygonSizes,
                    "a read in stretches gives another mesh than the whole read");
    }
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
