// The ACC map of an accessory, read against an avatar with two skins (two
// triangles each) under nodes "bodyShape_skin" and "hair_skin". A refused map
// leaves the accessory's lists as they were; a taken one names triangles
// inside their skins.
#include "FuzzSupport.h"

#include "avatar/SkinController.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"

#include <tuple>
#include <vector>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// Builds a 10 by 10 square split along its diagonal, so triangle 0 is corners 0, 1, 2 and triangle
// 1 is corners 0, 2, 3. The skin hangs under a node of its own because a map's records give a node
// name and a triangle number.
SkinController* AddSkin(Transformer3D* root, const QString& nodeName)
{
    auto* node = new Transformer3D(nodeName);
    root->AddChild(node);
    auto* skin = new SkinController;
    const Vector3 p[4] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const uint32_t faces[6] = {0, 1, 2, 0, 2, 3};
    skin->Initialize(4, p, 2, faces);
    node->AddController(skin);
    return skin;
}

// Built once; the avatar stays for the whole run.
void EnsureAvatar()
{
    // The root doubles as the "already built" flag, so it is set last, when both skins hang under
    // it.
    if (gLibrary.avatar.root) return;
    auto* root = new Transformer3D("Avatar");
    AddSkin(root, "bodyShape_skin");
    AddSkin(root, "hair_skin");
    gLibrary.avatar.root = root;
}

std::string Map(const std::vector<std::tuple<const char*, int, float, float, float>>& records,
                const char* afterCount = "|^^|")
{
    QString text = QString::asprintf("VertexCount: %d%s", int(records.size()), afterCount);
    for (const auto& r : records)
        text += QString::asprintf("%s %d %f %f %f|^^|", std::get<0>(r), std::get<1>(r), std::get<2>(r),
                                  std::get<3>(r), std::get<4>(r));
    return text.toStdString();
}

// Flattens the four lists into one string for comparing before and after. Coordinates go in as raw
// bytes, so the comparison is exact to the bit and a NaN equals itself.
std::string State(const SkinController& s)
{
    std::string out = s.accessoryNodeNames.join("/").toStdString() + "|";
    for (uint32_t t : s.accessoryTriangles) out += std::to_string(t) + ",";
    for (int32_t id : s.accessoryControllerIds) out += std::to_string(id) + ",";
    out.append(reinterpret_cast<const char*>(s.accessoryCoordinates.data()),
               s.accessoryCoordinates.size() * sizeof(Vector3));
    return out;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Seed("two-skins", Map({{"bodyShape_skin", 0, 0.25f, 0.25f, 2.0f},
                           {"hair_skin", 1, 0.5f, 0.125f, 12.5f},
                           {"bodyShape_skin", 1, 0.1f, 0.8f, -1.0f}}));
    // The avatar built here has no node "LeftFoot", so this seed mixes a record without a skin
    // with one that has its skin.
    Seed("skipped", Map({{"LeftFoot", 0, 0.0f, 0.0f, 0.0f}, {"bodyShape_skin", 1, 0.3f, 0.3f, 9.5f}}));
    // The count line as the map maker ends it.
    Seed("newline", Map({{"bodyShape_skin", 0, 0.25f, 0.25f, 2.0f}, {"hair_skin", 1, 0.5f, 0.1f, 1.0f}},
                        "\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    EnsureAvatar();
    SkinController accessory;
    // One entry goes into each list, so they start parallel and not empty. With empty lists, a
    // reader that cleared them before refusing would go unnoticed.
    accessory.accessoryNodeNames = QStringList{"kept"};
    accessory.accessoryTriangles = {7};
    accessory.accessoryCoordinates = {Vector3(1, 2, 3)};
    accessory.accessoryControllerIds = {-1};
    const std::string before = State(accessory);
    const QString path = WriteInput("shoe.acc", data, size);
    if (!accessory.ReadAccessoryMap(path)) {
        if (State(accessory) != before) Fail("a refused ACC map changed the lists");
    } else {
        Require(accessory.accessoryTriangles.size() == accessory.accessoryControllerIds.size() &&
                    accessory.accessoryCoordinates.size() == accessory.accessoryTriangles.size() &&
                    size_t(accessory.accessoryNodeNames.size()) == accessory.accessoryTriangles.size(),
                "the ACC lists are not parallel");
        // Starts past the slot that was preset with 7, which would fail this bound: each skin has
        // just triangles 0 and 1.
        for (size_t j = 1; j < accessory.accessoryTriangles.size(); ++j)
            Require(accessory.accessoryTriangles[j] < 2, "a triangle outside its skin was taken");
    }
    return 0;
}
