// A COLLADA document read with skins, as the avatar loaders read bodies, and
// the unit its head states, as the import options read it. A
// refused document leaves the library's lists (render shapes, shapes,
// materials, textures, images, controllers, the motion's animations) and the
// document as they were; a taken one yields finite skins, and its tree and
// animation are removed again.
#include "FuzzSupport.h"

#include "avatar/AnimationController.h"
#include "avatar/SkinController.h"
#include "document/ColladaLoader.h"
#include "document/Library.h"
#include "graphics/ResourceLibrary.h"
#include "scene/Transformer3D.h"
#include "support/ColladaBuilder.h"

#include <QCoreApplication>
#include <QFile>

#include <cmath>
#include <string>
#include <vector>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

std::string Lists()
{
    ResourceLibrary& r = Resources();
    std::string out;
    for (size_t n : {r.matShapes.size(), r.shapes.size(), r.materials.size(), r.textures.size(), r.images.size(),
                     gLibrary.controllers.size(), gLibrary.avatarMotion.instances.size()})
        out += std::to_string(n) + ",";
    return out;
}

void CollectSkins(Transformer3D* node, std::vector<SkinController*>& out)
{
    for (Controller* c : node->controllers)
        if (auto* s = dynamic_cast<SkinController*>(c)) out.push_back(s);
    for (Transformer* child : node->children)
        if (auto* n = dynamic_cast<Transformer3D*>(child)) CollectSkins(n, out);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    using VstTest::ColladaDocument;
    using VstTest::FloatSource;
    Seed("body", VstTest::ColladaBody(5, 6, 4, 4, 3).Text());
    Seed("body-z-up", VstTest::ColladaBody(4, 5, 3, 2, 0).Text("Z_UP"));
    // UTF-16 by its mark, and by its first '<' without one.
    const std::string small = VstTest::ColladaBody(2, 3, 2, 2, 0).Text();
    Seed("body-utf16le", Utf16WithMark(small, true));
    Seed("body-utf16be-unmarked", Utf16WithMark(small, false).substr(2));
    const std::string triangle =
        "<library_geometries><geometry id=\"g\"><mesh>" + FloatSource("pos", {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, 3) +
        FloatSource("uv", {0, 0, 1, 0, 0, 1, 1, 1}, 2) +
        "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
        "<polylist count=\"2\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#uv\" offset=\"1\" set=\"0\"/><vcount>3 3</vcount>"
        "<p>0 0 1 1 2 2 1 1 3 3 2 2</p></polylist>"
        "<tristrips count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><p>0 1 2 3</p></tristrips>"
        "</mesh></geometry></library_geometries>";
    Seed("polylist-strips", ColladaDocument(triangle, "<node name=\"n\"><translate>0 1 0</translate>"
                                                      "<rotate>0 0 1 30</rotate><instance_geometry url=\"#g\"/></node>",
                                            "X_UP", 0.0254));
    Seed("unit-centimetre", ColladaDocument(triangle, "<node name=\"n\"><instance_geometry url=\"#g\"/></node>",
                                            "Y_UP", 0.01));
    Seed("unit-negative", ColladaDocument(triangle, "<node name=\"n\"><instance_geometry url=\"#g\"/></node>",
                                          "Y_UP", -2.5));
    Seed("material", ColladaDocument(VstTest::TexturedMaterial("m", "file:///C:/tex%20a.png") + triangle,
                                     "<node name=\"n\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
                                     "<instance_material symbol=\"s\" target=\"#m\"/></technique_common></bind_material>"
                                     "</instance_geometry></node>"));
    // A primitive without symbol taking the one material bound, a material
    // named by its id only.
    std::string unnamed = VstTest::TexturedMaterial("m", "t.png") + triangle;
    unnamed.replace(unnamed.find(" name=\"m\""), 9, "");
    Seed("unnamed-symbol-material",
         ColladaDocument(
             unnamed,
             "<node name=\"n\"><instance_geometry url=\"#g\"><bind_material><technique_common>"
             "<instance_material symbol=\"s\" target=\"#m\"/></technique_common>"
             "</bind_material></instance_geometry></node>"));
    // Ids with blanks, referenced as written and escaped; a node instanced
    // twice, each copy placed apart.
    std::string spaced =
        ColladaDocument(triangle + "<library_nodes><node id=\"leaf a\" "
                                   "name=\"leaf\"><instance_geometry url=\"#g\"/></node>"
                                   "<node id=\"leaf b\"/></library_nodes>",
                        "<node name=\"one\"><instance_node url=\"#leaf a\"/></node><node "
                        "name=\"two\"><translate>1 0 0</translate>"
                        "<instance_node url=\"#leaf%20a\"/></node>");
    spaced.replace(spaced.find("id=\"Scene\""), 10, "id=\"Array Test 001\"");
    spaced.replace(spaced.find("url=\"#Scene\""), 12, "url=\"#Array Test 001\"");
    Seed("spaced-ids-instances", spaced);
    // Nodes at the reader's depth bound and one past it.
    for (const auto& row : {std::make_pair("512-levels", 509), std::make_pair("513-levels", 510)}) {
        std::string open, close;
        for (int i = 0; i < row.second; ++i) open += "<node name=\"n\">", close += "</node>";
        Seed(row.first, ColladaDocument("", open + close));
    }
    // A body as another program writes it (Z up, a skin with points of no
    // influence, an image beside it that is not there).
    QFile blender(QCoreApplication::applicationDirPath() +
                  QStringLiteral("/" VST_FUZZ_TESTS_REL "/models/data/blender-3.4-coarse-body-eye.dae"));
    if (!blender.open(QIODevice::ReadOnly)) Fail("the Blender body of the models suite's data is missing");
    Seed("blender-body", blender.readAll().toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("body.dae", data, size);
    // The unit the import options start at, read from the document's head.
    const double meter = ColladaLoader::ReadUnitMeter(path);
    Require(std::isfinite(meter) && meter >= 0.0, "the document's unit is a usable number");
    const DocumentSnapshot before = TakeSnapshot(Lists());
    {
        ColladaLoader loader;
        Transformer3D* root = loader.Load(path, true, 1.0f, false);
        if (!root) {
            RequireUnchanged(before, Lists());
        } else {
            std::vector<SkinController*> skins;
            CollectSkins(root, skins);
            for (SkinController* skin : skins) {
                skin->ApplySkinning(true, 0.0f);
                if (skin->ready) RequireFinite(skin->positions, "a skinned position");
            }
            root->DeleteChildrenRecursive();
            root->DetachFromParent();
            delete root;
            gLibrary.avatarMotion.ClearAnimations();
        }
    }
    EndInput();
    return 0;
}
