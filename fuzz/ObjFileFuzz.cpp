// OBJ files with an MTL beside them: the input holds the OBJ, then, after a
// marker line, the MTL. Any input must load or be refused with a message,
// without a crash or a failed check; a loaded model must be one the shape
// builders take, with finite values, and must triangulate.
#include "FuzzSupport.h"

#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "models/ModelExtent.h"
#include "models/ObjLoader.h"

#include <QFile>

#include <cmath>
#include <cstdio>
#include <set>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// The leading line feed belongs to the marker. WithMtl therefore adds nothing to either half, and
// the split in the fuzz target gives both back byte for byte, provided the OBJ has no marker of
// its own.
const std::string kMarker = "\n#MTL\n";

std::string WithMtl(const std::string& obj, const std::string& mtl) { return obj + kMarker + mtl; }

const std::string kQuad = "v 0 0 0\nv 100 0 0\nv 100 50 0\nv 0 50 0\n";

// A prop as the program's OBJ export writes it, with its MTL.
std::string ExportedProp()
{
    // The loader serves as a plain holder of records here, filled by hand without reading a file.
    ObjLoader records;
    records.vertices = {{0, 0, 0}, {100, 0, 0}, {100, 50, 0}, {0, 50, 0}};
    records.normals = {{0, 0, 1}};
    records.texCoords = {{0, 0}, {1, 0}, {1, 0.5f}, {0, 0.5f}};
    ObjMesh mesh;
    // Indices count from 0 here, while OBJ text counts from 1. The quad is cut along corners 0 and
    // 2 into two triangles, so six indices go with two faces.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.normalIndices = {0, 0, 0, 0, 0, 0};
    mesh.texCoordIndices = {0, 1, 2, 0, 2, 3};
    mesh.faces.resize(2);
    records.groups.push_back(mesh);
    auto* prop = new MatShape(records, 0);
    prop->name = "prop";
    // The list keeps the prop after this function returns, also when a file below cannot be
    // opened.
    Resources().matShapes.push_back(prop);
    const QString objPath = Folder() + "/exported.obj", mtlPath = Folder() + "/exported.mtl";
    FILE* obj = std::fopen(QFile::encodeName(objPath).constData(), "wb");
    FILE* mtl = std::fopen(QFile::encodeName(mtlPath).constData(), "wb");
    // If just one of the two files opened, it is closed before leaving. The seed is then an empty
    // string.
    if (!obj || !mtl) {
        if (obj) std::fclose(obj);
        if (mtl) std::fclose(mtl);
        return std::string();
    }
    // The header names input.mtl, not exported.mtl, because that is the name under which the fuzz
    // target writes the MTL half.
    std::fputs("# exported\nmtllib input.mtl\n", obj);
    const ObjAxisMap axes;
    prop->WriteObjVertices(obj, axes);
    prop->WriteObjNormals(obj, axes);
    prop->WriteObjTexCoords(obj);
    prop->WriteObjFaces(obj, 0, 0, 0);
    // One set is passed to each WriteMtl call, so it carries over from mesh to mesh.
    std::set<QString> textures;
    for (const MatMesh* m : prop->meshes)
        if (m && m->material) m->material->WriteMtl(mtl, false, textures);
    // Both streams must be closed before FileBytes reads the files, since buffered text may not
    // have reached them yet.
    std::fclose(obj);
    std::fclose(mtl);
    return WithMtl(FileBytes(objPath), FileBytes(mtlPath));
}

} // namespace

void VstFuzz::WriteSeeds()
{
    const std::string mtl =
        "newmtl front\nKa 0.2 0.2 0.2\nKd 0.8 0.1 0.1\nKs 0 0 0\nNs 10\nillum 2\nd 1\n"
        "map_Kd -s 1 1 1 front.png\nnewmtl back\nTr 0.5\nTf 0 0 0\nmap_d C:\\maps\\b.png\n";
    // Negative numbers count back from the latest entry: with four vertices, -1 is vertex 4 and -3
    // is vertex 2. Both forms of index are in this seed.
    Seed("attributes.txt",
         WithMtl(
             "# exported\nmtllib input.mtl\n" + kQuad +
                 "vt 0 0\nvt 1 0\nvt 1 0.5\nvt 0 0.5\nvn 0 0 1\ng front\nusemtl front\ns 1\n"
                 "f 1/1/1 2/2/1 3/3/1 4/4/1\ng back\nusemtl back\nf -1/-1/-1 -2/-2/-1 -3/-3/-1\n",
             mtl));
    Seed("assimp-style.txt", WithMtl("mtllib input.mtl\n" + kQuad +
                                         "vt 0 0 0\nvn 0 0 1\nusemtl front\nf  1/1/1 2/1/1 3/1/1\n",
                                     "newmtl front\nillum 1\n"));
    // A byte order mark, mixed line ends, a face continued over a backslash and a normal index
    // without a vn line. There is no marker, so the MTL half is empty.
    Seed("groups.txt", "\xEF\xBB\xBF" + kQuad +
                           "g sim_mesh\r\nf 1 2 3\r\ng sim_bind\r\nf 1 3 4\r\n"
                           "g  shown\r\nf 1//1 2//1 \\\r\n3//1\r\nvp 1 1\no x\nl 1 2\n");
    // Lines end in a bare CR. One face has five corners, the other names vertex 1 twice, and the
    // last line has no end.
    Seed("ngon-cr.txt", "v 0 0 0\rv 1 0 0\rv 2 1 0\rv 1 2 0\rv 0 1 0\rf 1 2 3 4 5\rf 1 1 2 3");
    Seed("refused.txt", kQuad + "f 1 2 9\n");
    // UTF-16 by its mark, the OBJ and its MTL alike.
    const std::string obj16 = "mtllib input.mtl\r\n" + kQuad +
                              "vt 0 0\r\nusemtl R\xC3\xBC\x63ken\r\nf 1/1 2/1 3/1 4/1\r\n";
    // The c is written as an escape of its own so that it does not join the hex digits before it.
    // The name matches the usemtl line of the OBJ.
    const std::string mtl16 = "newmtl R\xC3\xBC\x63ken\r\nKd 1 0.5 0\r\nKs 0\r\n";
    // Each half gets its own mark because the halves become separate files. The marker between
    // them stays in single bytes, as the search for it works on bytes.
    Seed("utf16le.txt", WithMtl(Utf16WithMark(obj16, true), Utf16WithMark(mtl16, true)));
    Seed("utf16be.txt", WithMtl(Utf16WithMark(obj16, false), Utf16WithMark(mtl16, false)));
    // A concave face of many corners, cut within its outline.
    std::string star, face = "f";
    for (int i = 0; i < 24; ++i) {
        // Corners lie 15 degrees apart in the plane y = 5, even ones at radius 100 and odd ones at
        // 30. Corner 0 is (100, 5, 0), corner 1 about (29, 5, 7.8).
        const double angle = 6.283185307 * i / 24, r = i % 2 ? 30.0 : 100.0;
        star += "v " + std::to_string(r * std::cos(angle)) + " 5 " +
                std::to_string(r * std::sin(angle)) + "\n";
        face += " " + std::to_string(i + 1);
    }
    // The second face repeats 9 side by side and comes back to 1 at its end, which gives edges of
    // no length.
    Seed("concave.txt", star + face + "\nf 1 3 5 7 9 9 11 1\n");
    Seed("exported.txt", ExportedProp());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first marker splits the input. For an 8 byte OBJ, at is 8 and the MTL starts at 14.
    // Without a marker at is npos, and substr takes the whole input as the OBJ.
    const size_t at = bytes.find(kMarker);
    const std::string obj = bytes.substr(0, at);
    const std::string mtl =
        at == std::string::npos ? std::string() : bytes.substr(at + kMarker.size());
    const QString path =
        WriteInput("input.obj", reinterpret_cast<const uint8_t*>(obj.data()), obj.size());
    // Written even when empty, so that the MTL beside the OBJ belongs to this input and not to an
    // earlier one.
    WriteInput("input.mtl", reinterpret_cast<const uint8_t*>(mtl.data()), mtl.size());
    // The options come from the size, so an input repeats with the same ones. Size 31 turns on all
    // three, size 30 none.
    const bool readGroups = size % 2 == 1, mirrored = size % 3 == 1, guessUnit = size % 5 == 1;
    // The size read ahead for the import options: a length or nothing.
    const double extent = ModelExtent::OfObjFile(path);
    Require(std::isfinite(extent) && extent >= 0.0, "the size read ahead is no length");
    const DocumentSnapshot before = TakeSnapshot();
    // Kept outside the scope because the comparison with the snapshot has to wait until the loader
    // is gone.
    bool refused = false;
    {
        ObjLoader loader(path, 0.1f, true, guessUnit, 0, mirrored ? 2 : 1, mirrored ? 1 : 2, false,
                         false, false, readGroups);
        refused = !loader.success;
        if (!refused) {
            RequireFinite(loader.vertices, "an accepted file gave a non-finite position");
            RequireFinite(loader.normals, "an accepted file gave a non-finite normal");
            RequireFinite(loader.texCoords,
                          "an accepted file gave a non-finite texture coordinate");
            // The builders are tried before FinishMeshes is called below, on the meshes as loading
            // left them.
            Require(Shape::IsBuildable(loader, false),
                    "an accepted file that the shape builder refuses");
            auto* render = new MatShape(loader, 0);
            Resources().matShapes.push_back(render);
            if (Shape::IsBuildable(loader, true))
                Resources().matShapes.push_back(new MatShape(loader, 1));
            // After this each face must stand for one triangle: a quad ends as two faces with six
            // indices.
            Require(loader.FinishMeshes(), "an accepted file that does not triangulate");
            for (const ObjMesh& m : loader.groups)
                Require(m.indices.size() == 3 * m.faces.size(),
                        "triangulated faces of other sizes");
        }
    }
    // The loader's own materials are gone with it.
    if (refused) RequireUnchanged(before);
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
