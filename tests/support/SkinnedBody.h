// A small skinned avatar body built in code, for the avatar, cloth and drape
// suites and the benchmarks: a Joint skeleton (pelvis, spine, neck, two legs,
// identity rest rotations), a closed capped tube in mm with outward normals
// and its soles at y = 0 in a Shape with one TRIANGLE mesh under the node
// "bodyShape_skin", and its skin controller filled through InitFromShape with
// one to three normalised influences per vertex. Also a 2 x 2 grid of bodies
// for the joint blend and a box accessory that follows the skin through an
// ACC map. Elements go into the document store's lists, which delete them
// once the tree is gone. Depends only on the core library.
#pragma once

#include "avatar/Body.h"
#include "core/Vector3.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Sartorine {
class Joint;
class MatShape;
class Shape;
class SkinController;
class Transformer3D;
} // namespace Sartorine

namespace VstTest {

// The model loader's steps: an "Avatar" root under the scene root when
// there is none, the model under it, the skeleton root, the id lists, the
// rest pose and the main skin.
void PutModelIntoAvatar(Sartorine::Transformer3D* model);

class SkinnedBody {
public:
    static constexpr float kRadius = 150.0f;
    static constexpr float kHeight = 1700.0f;
    enum JointIndex { Pelvis, Spine, Neck, LeftLeg, RightLeg, JointCount };

    // Segments around and rings up the tube: 12 x 12 gives 288 triangles for
    // unit tests, 64 x 100 about 12,700 for drape tests, 250 x 200 exactly
    // 100,000 triangles (50,002 vertices) for the benchmarks.
    explicit SkinnedBody(int segments = 12, int rings = 12);
    // Clears the avatar when the body was loaded into it, else deletes the
    // model's tree; the store then deletes the unreferenced elements.
    ~SkinnedBody();
    SkinnedBody(const SkinnedBody&) = delete;
    SkinnedBody& operator=(const SkinnedBody&) = delete;

    // PutModelIntoAvatar, then the skin follows its joints.
    void LoadIntoAvatar();

    // The 2 x 2 grid of sampled bodies, [row: To Neck 1300, 1500][column:
    // Shoulder Width 300, 380], with 11 lengths, 17 fatnesses, the five
    // joints under the skeleton's names and one position per skin vertex.
    std::vector<std::vector<Sartorine::Body>> MakeBodyGrid() const;

    struct Accessory {
        Sartorine::Transformer3D* model = nullptr; // "Shoe", accessory flag set
        Sartorine::Transformer3D* node = nullptr;  // "shoeShape_skin"
        Sartorine::Shape* shape = nullptr;
        Sartorine::MatShape* renderShape = nullptr;
        Sartorine::SkinController* skin = nullptr;
        // Per vertex, as the ACC map states them.
        std::vector<uint32_t> triangles;
        std::vector<Sartorine::Vector3> coordinates; // a, b, signed distance c (mm)
    };
    // A box around the soles, cut into subdivisions x subdivisions squares a
    // face (6 (s+1)^2 vertices), hung under the avatar root (LoadIntoAvatar
    // first). Vertices within 10 mm of the skin follow it, the others the
    // left leg. Not bound yet.
    Accessory AddBoxAccessory(int subdivisions = 2);
    // The accessory's ACC map, naming nodeName for every record.
    static void WriteAccessoryMap(const Accessory& accessory, const QString& path,
                                  const QString& nodeName = QStringLiteral("bodyShape_skin"));
    // The accessory loader's steps: accessory mode, the map, the local
    // positions in the left leg's frame, the rigid binding. False when the
    // map was refused.
    bool BindAccessory(Accessory& accessory, const QString& mapPath);

    int segments;
    int rings;
    Sartorine::Transformer3D* model = nullptr; // "Body"
    Sartorine::Joint* joints[JointCount] = {};
    Sartorine::Transformer3D* skinNode = nullptr; // "bodyShape_skin"
    Sartorine::Shape* shape = nullptr;
    Sartorine::MatShape* renderShape = nullptr;
    Sartorine::SkinController* skin = nullptr;
    std::vector<Sartorine::Vector3> restPositions;
    std::vector<uint32_t> triangles; // three per triangle

private:
    bool loaded_ = false;
};

} // namespace VstTest
