// The scene's render passes of one frame: shadow map, background, the
// partial physical property pass, lights, opaque and blended objects, floor
// and extras; and the release of the render resources.
#include <GL/glew.h>

#include "scene/SceneGraph.h"

#include "core/Controller.h"
#include "graphics/CPBuffer.h"
#include "graphics/ClothRenderLink.h"
#include "graphics/ClothShape.h"
#include "graphics/FramebufferObject.h"
#include "graphics/Image.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/PartialPhysicalPropertyHelper.h"
#include "graphics/Texture.h"
#include "graphics/glShader.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/FramePasses.h"
#include "scene/Light.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"

#include <GL/glu.h>

#include <QDir>

#include <algorithm>
#include <cmath>
#include <string>

namespace Sartorine {

FramePassWatcher gFramePassWatcher = nullptr;

namespace {

// Draw pass codes of the scene nodes.
constexpr int kBlendedPass = 1;
constexpr int kOpaquePass = 2;
constexpr int kShadowPass = 3;
constexpr int kPropertyPass = 4;
// What a shadow pass draws: everything, or the casters that stand or those
// that move on their own.
constexpr int kAllCasters = 0;
constexpr int kStillCasters = 1;
constexpr int kMovingCasters = 2;

// The shadow camera's box about the avatar, millimetres.
constexpr double kShadowHalfExtent = 1500.0;
constexpr double kShadowNear = 2000.0;
constexpr double kShadowFar = 7000.0;
constexpr int kLargestCopyShadow = 1024;
// The fixed-function lights the programs read (gl_MaxLights).
constexpr int kLitProgramLightSlots = 8;

Vector3 SceneCentre()
{
    Vector3 centre(0.0f, 0.0f, 0.0f);
    if (Drawing().avatarCentre) Drawing().avatarCentre(centre);
    return centre;
}

// The light's box and look-at onto the current matrix.
void MultShadowView(const Light& light)
{
    const Vector3 c = SceneCentre();
    const float* w = light.worldMatrix.Data();
    glOrtho(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent, kShadowHalfExtent,
            kShadowNear, kShadowFar);
    gluLookAt(c.x + w[12], c.y + w[13], c.z + w[14], c.x, c.y, c.z, 0.0, 1.0, 0.0);
}

// Lights are direct children of the root: one walk serves both the lights
// and the shadow light.
template <typename Visit> void ForEachOnLight(Transformer3D* root, Visit visit)
{
    if (!root) return;
    for (Transformer* child : root->children) {
        if (!child || child->kind != KindLight) continue;
        auto* light = static_cast<Light*>(child);
        if (light->enabled) visit(*light);
    }
}

// Every render shape in the tree, hidden ones too.
template <typename Visit> void VisitLitSceneShapes(Transformer3D* node, Visit visit)
{
    if (!node) return;
    for (SceneObject* object : node->sceneObjects)
        if (auto* shape = dynamic_cast<const MatShape*>(object)) visit(*shape);
    for (Transformer* child : node->children)
        if (auto* below = dynamic_cast<Transformer3D*>(child)) VisitLitSceneShapes(below, visit);
}

// The floor's quad (or a part of it, with the texture coordinates the whole
// would give there): white with alpha 0, unlit, its back culled.
void DrawFloorQuad(const float (&corners)[4][3], const float (&uv)[4][2])
{
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glBegin(GL_QUADS);
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
    glNormal3f(0.0f, 1.0f, 0.0f);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2fv(uv[i]);
        glVertex3fv(corners[i]);
    }
    glEnd();
    glPopAttrib();
}

// FNV-1a over the values the shadow pass reads.
struct ShadowKeyHash {
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size)
    {
        const auto* b = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) value = (value ^ b[i]) * 1099511628211ull;
    }
    template <typename T> void Add(const T& v) { Bytes(&v, sizeof v); }
};

// The garment's shapes move while the rest of the scene stands: their part
// of the key is kept apart.
bool MovesOnItsOwn(const MatShape& shape)
{
    return shape.shape && shape.shape->controller &&
           shape.shape->controller->kind == KindClothController;
}

void HashShadowMatShape(ShadowKeyHash& h, MatShape& shape)
{
    h.Add(&shape);
    h.Add(shape.shown);
    h.Add(shape.polygonMode);
    h.Add(shape.textured);
    Shape* s = shape.shape;
    h.Add(s);
    if (!shape.shown || !s) return;
    h.Add(s->positionVersion);
    h.Add(s->topologyVersion);
    h.Add(s->texCoordVersion); // alpha-tested textures cut the shadow
    h.Add(s->GetPositions());
    h.Add(s->GetVertexCount());
    h.Add(s->controller);
    if (s->controller) {
        if (auto* cloth = dynamic_cast<ClothRenderLink*>(s->controller)) h.Add(cloth->DisplayMode());
        if (shape.parent) h.Add(shape.parent->GetMatrix());
    }
    if (auto* cloth = dynamic_cast<ClothShape*>(s)) h.Add(cloth->HasBackSide());
    for (MatMesh* m : shape.meshes) {
        h.Add(m);
        if (!m) continue;
        h.Add(m->visible);
        h.Add(m->drawMode);
        h.Add(m->mesh);
        if (m->mesh) {
            h.Add(m->mesh->positionIndices);
            h.Add(m->mesh->cornerCount);
            h.Add(m->mesh->mode);
        }
        h.Add(m->material);
        if (const Material* mat = m->material) {
            h.Add(mat->diffuse);
            h.Add(mat->transparencyMode);
            for (const Texture* t : mat->textures) h.Add(t);
        }
    }
}

// Nodes and objects as Transformer3D::Draw walks them in the shadow pass,
// the shapes that move on their own into moving, the rest into still;
// false at an object whose drawing cannot be described.
bool HashShadowNode(ShadowKeyHash& still, ShadowKeyHash& moving, Transformer* node)
{
    still.Add(node);
    auto* n = dynamic_cast<Transformer3D*>(node);
    if (!n) return false;
    // The camera moves with every turn of the view and draws nothing there.
    if (n->kind == KindCamera && n->children.empty() && n->sceneObjects.empty()) return true;
    still.Add(n->shown);
    still.Add(n->displayList);
    // A compiled list draws in the colour passes only.
    if (!n->shown || n->displayList != 0) return true;
    still.Add(n->worldMatrix);
    still.Add(n->showMarker);
    if (n->kind == KindLight) {
        const auto* light = static_cast<const Light*>(n);
        still.Add(light->enabled);
        still.Add(light->castsShadow);
    }
    for (Transformer* child : n->children)
        if (child && !HashShadowNode(still, moving, child)) return false;
    for (SceneObject* object : n->sceneObjects) {
        if (!object) continue;
        if (auto* shape = dynamic_cast<MatShape*>(object)) {
            if (MovesOnItsOwn(*shape)) {
                // Where it hangs is the still part's: a moved node redraws
                // the whole map.
                still.Add(shape);
                moving.Add(n);
                HashShadowMatShape(moving, *shape);
            } else {
                HashShadowMatShape(still, *shape);
            }
            continue;
        }
        // Draws nothing.
        if (dynamic_cast<SimulationProperties*>(object)) continue;
        // The wind's gizmo draws only while shown.
        if (object->kind == KindWindController && !object->shown) continue;
        return false;
    }
    return true;
}

// Whether the property pass would store only the garment's own normals:
// every object it draws is a garment shape saying so (see
// MatShape::PropertyPassStoresOwnNormals).
bool PropertyPassStoresOwnNormals(Transformer* node)
{
    auto* n = dynamic_cast<Transformer3D*>(node);
    if (!n) return false;
    if (!n->shown || n->displayList != 0) return true;
    // A light's gizmo draws in every pass but the blended one.
    if (n->kind == KindLight) return false;
    for (Transformer* child : n->children)
        if (child && !PropertyPassStoresOwnNormals(child)) return false;
    for (SceneObject* object : n->sceneObjects) {
        if (!object) continue;
        if (auto* shape = dynamic_cast<MatShape*>(object)) {
            if (!shape->PropertyPassStoresOwnNormals()) return false;
            continue;
        }
        if (dynamic_cast<SimulationProperties*>(object)) continue;
        if (object->kind == KindWindController && !object->shown) continue;
        return false;
    }
    return true;
}

// The shadow pass of the scene's render shapes as Transformer3D::Draw walks
// it, but only of those that move on their own (moving) or only of the
// others. Only for a scene HashShadowNode could describe: its markers draw
// no depth there.
void DrawShadowCasters(Transformer* node, bool moving)
{
    auto* n = dynamic_cast<Transformer3D*>(node);
    if (!n || !n->shown || n->displayList != 0) return;
    for (Transformer* child : n->children)
        if (child) DrawShadowCasters(child, moving);
    glPushMatrix();
    glMultMatrixf(n->worldMatrix.Data());
    for (SceneObject* object : n->sceneObjects) {
        if (!object) continue;
        auto* shape = dynamic_cast<MatShape*>(object);
        if ((shape && MovesOnItsOwn(*shape)) == moving) object->Draw(kShadowPass, nullptr);
    }
    glPopMatrix();
}

// A world box, empty until something is added.
struct WorldBox {
    Vector3 low{1e30f, 1e30f, 1e30f};
    Vector3 high{-1e30f, -1e30f, -1e30f};
    bool Empty() const { return low.x > high.x; }
    void Add(const Vector3& q)
    {
        low = {std::min(low.x, q.x), std::min(low.y, q.y), std::min(low.z, q.z)};
        high = {std::max(high.x, q.x), std::max(high.y, q.y), std::max(high.z, q.z)};
    }
};

// The world boxes of the shadow pass's geometry, walked as HashShadowNode
// walks it: the shapes that move on their own into moving, the others into
// still (skipped, and their vertices not read, without withStill); false at
// anything else that draws there.
bool BoundShadowCasters(Transformer* node, WorldBox& still, WorldBox& moving, bool withStill)
{
    auto* n = dynamic_cast<Transformer3D*>(node);
    if (!n) return false;
    if (n->kind == KindCamera && n->children.empty() && n->sceneObjects.empty()) return true;
    if (!n->shown || n->displayList != 0) return true;
    // A shown light draws its gizmo.
    if (n->kind == KindLight) return false;
    for (Transformer* child : n->children)
        if (child && !BoundShadowCasters(child, still, moving, withStill)) return false;
    for (SceneObject* object : n->sceneObjects) {
        if (!object) continue;
        if (auto* shape = dynamic_cast<MatShape*>(object)) {
            Shape* s = shape->shape;
            if (!shape->shown || !s) continue;
            const bool own = MovesOnItsOwn(*shape);
            if (!own && !withStill) continue;
            WorldBox& box = own ? moving : still;
            const float* p = s->GetPositions();
            const uint32_t count = p ? s->GetVertexCount() : 0;
            // A deformed shape's positions are in its parent node's frame.
            const bool inner = s->controller && shape->parent;
            const Matrix4 innerMatrix = inner ? shape->parent->GetMatrix() : Matrix4();
            for (uint32_t v = 0; v < count; ++v) {
                Vector3 q(p[3 * v], p[3 * v + 1], p[3 * v + 2]);
                if (inner) q = innerMatrix.TransformPoint(q);
                box.Add(n->worldMatrix.TransformPoint(q));
            }
            continue;
        }
        if (dynamic_cast<SimulationProperties*>(object)) continue;
        if (object->kind == KindWindController && !object->shown) continue;
        return false;
    }
    return true;
}

// The texels of a map of that size a world box covers seen from the light
// (as MultShadowView looks), with a margin of two texels for the
// rasterizer's rounding: x0, y0, x1, y1 with x1 and y1 past the end, clamped
// to the map. False when the light looks straight down its up vector.
bool ShadowTexelRect(const Light& light, const Vector3& centre, const WorldBox& box, int width,
                     int height, int (&rect)[4])
{
    const float* w = light.worldMatrix.Data();
    const Vector3 eye(centre.x + w[12], centre.y + w[13], centre.z + w[14]);
    Vector3 forward = centre - eye;
    if (NormalizeVec3(forward) <= 0.0f) return false;
    Vector3 side = forward.Cross(Vector3(0.0f, 1.0f, 0.0f));
    if (NormalizeVec3(side) <= 1e-6f) return false;
    const Vector3 up = side.Cross(forward);
    if (box.Empty()) {
        rect[0] = rect[1] = rect[2] = rect[3] = 0;
        return true;
    }
    double x0 = 1e30, x1 = -1e30, y0 = 1e30, y1 = -1e30;
    for (int k = 0; k < 8; ++k) {
        const Vector3 p(k & 1 ? box.high.x : box.low.x, k & 2 ? box.high.y : box.low.y,
                        k & 4 ? box.high.z : box.low.z);
        const Vector3 d = p - eye;
        const double x = (double(d.Dot(side)) / kShadowHalfExtent + 1.0) * 0.5 * width;
        const double y = (double(d.Dot(up)) / kShadowHalfExtent + 1.0) * 0.5 * height;
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    const auto clampTo = [](double v, int size) {
        return int(std::max(0.0, std::min(double(size), v)));
    };
    rect[0] = clampTo(std::floor(x0) - 2.0, width);
    rect[1] = clampTo(std::floor(y0) - 2.0, height);
    rect[2] = clampTo(std::ceil(x1) + 2.0, width);
    rect[3] = clampTo(std::ceil(y1) + 2.0, height);
    if (rect[2] <= rect[0] || rect[3] <= rect[1]) rect[0] = rect[1] = rect[2] = rect[3] = 0;
    return true;
}

} // namespace

uint64_t SceneGraph::ShadowSceneKey(const Light& light, bool& known, uint64_t* stillKey) const
{
    ShadowKeyHash still;
    ShadowKeyHash moving;
    still.Add(light.worldMatrix);
    const Vector3 c = SceneCentre();
    still.Add(c);
    still.Add(shadowDepthTexture);
    still.Add(shadowMapWidth);
    still.Add(shadowMapHeight);
    still.Add(shadowFramebuffer);
    still.Add(shadowPBuffer);
    still.Add(floorShown);
    still.Add(floorHeight);
    still.Add(floorHalfWidth);
    still.Add(floorNearZ);
    still.Add(floorFarZ);
    known = root && HashShadowNode(still, moving, root);
    if (stillKey) *stillKey = still.value;
    still.Add(moving.value);
    return still.value;
}

int SceneGraph::ViewShadowSize(float pixelMillimetres, int limit)
{
    constexpr int kSmallestViewShadow = 64;
    if (limit <= kSmallestViewShadow) return limit;
    if (!(pixelMillimetres > 0.0f)) return limit;
    const double wanted = 3.0 * kShadowHalfExtent / double(pixelMillimetres);
    int size = kSmallestViewShadow;
    while (size < limit && double(size) < wanted) size *= 2;
    return std::min(size, limit);
}

float SceneGraph::CentrePixelMillimetres() const
{
    const int rows = frameHeight > 0 ? frameHeight : (camera ? camera->viewport[3] : 0);
    if (!camera || rows <= 0) return 0.0f;
    if (camera->projectionMode == ProjectionOrthoKeepWidth ||
        camera->projectionMode == ProjectionOrthoKeepHeight)
        return 2.0f * camera->halfHeight / float(rows);
    const float depth = camera->DistanceToEye(SceneCentre());
    const float nearHeight =
        camera->projectionMode == ProjectionFrustum
            ? camera->frustumTop - camera->frustumBottom
            : 2.0f * camera->nearDistance *
                  std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
    if (!(camera->nearDistance > 0.0f)) return 0.0f;
    return std::fabs(nearHeight) / camera->nearDistance * depth / float(rows);
}

int SceneGraph::CopyPathShadowSize(int width, int height)
{
    const int side = std::min(width, height);
    int size = 1;
    while (size * 2 <= side && size * 2 <= kLargestCopyShadow) size *= 2;
    return side >= 1 ? size : 1;
}

Light* SceneGraph::FindShadowLight() const
{
    Light* found = nullptr;
    ForEachOnLight(root, [&](Light& light) {
        if (!found && light.castsShadow) found = &light;
    });
    return found;
}

void SceneGraph::SetUpProgramUniforms(cwc::glShader* program)
{
    if (!program) return;
    program->SetUniform1i(cwc::UniformUseLight, 1);
    program->SetUniform1i(cwc::UniformDoubleSided, doubleSidedLighting ? 1 : 0);
    cwc::EncodeTextureUnitsInFog(program, 0, nullptr);
    program->SetShadowMapUniforms(ShadowsDrawn());
}

void SceneGraph::SetProgramSamplers(cwc::glShader* program)
{
    // Samplers left at unit 0 would share it, and a shadow sampler beside a
    // plain one on a unit fails every draw.
    const int samplers[] = {cwc::UniformTexture0, cwc::UniformTexture1, cwc::UniformTexture2,
                            cwc::UniformTexture3};
    for (int unit = 0; unit < 4; ++unit) program->SetUniform1i(samplers[unit], unit);
    program->SetUniform1i(cwc::UniformShadowMap, cwc::ShadowSamplerUnit());
    program->SetUniform1i(cwc::UniformNormalMapTexture, cwc::NormalMapSamplerUnit());
}

void SceneGraph::FitLitProgramsToLights()
{
    int count = 0;
    // Bit i: slot i holds a point light (as UpdateLightUniforms applies them).
    int points = 0;
    ForEachOnLight(root, [&](Light& light) {
        if (count < kLitProgramLightSlots && !light.directional) points |= 1 << count;
        ++count;
    });
    count = std::min(count, kLitProgramLightSlots);
    // The property buffer is read only by a mesh whose layer the pass drew.
    const DrawContext* drawing = InstalledDrawing();
    const bool layerRead = !drawing || (drawing->offscreenReady && !drawing->propertyLayerOwn);
    const bool keyKept = count == litProgramLights && points == litProgramPointLights &&
                         layerRead == litProgramReadsLayer;
    if (keyKept && cwc::PackedTextureUnits() == litProgramTextureUnits) return;
    // A build takes the units the scene's materials will sample too: learnt
    // from the draws alone, the frame that brings the first lights and
    // textured body would build twice. A unit no draw gave a kind yet still
    // has the frame drawn again (LitProgramsMissTextureUnits).
    bool anyShape = false;
    VisitLitSceneShapes(root, [&](const MatShape& shape) {
        anyShape = true;
        shape.NoteSampledUnits();
    });
    // With neither a light nor a shape (the window's frames before the
    // start-up project is in) the loading's programs, built for any light
    // and unit, draw alike: the fit waits for what it is fitted to.
    if (litProgramLights < 0 && count == 0 && !anyShape) {
        for (cwc::glShader* program : {mainProgram, cartoonProgram}) {
            if (!program) continue;
            program->Use();
            SetProgramSamplers(program);
            program->Disable();
        }
        return;
    }
    const int units = cwc::PackedTextureUnits();
    litProgramLights = count;
    litProgramPointLights = points;
    litProgramReadsLayer = layerRead;
    litProgramTextureUnits = units;
    ++litProgramBuilds;
    // Which slots are point lights and whether the normal map is read are
    // known here: the software renderers run both sides of a branch on a
    // uniform, so the side no fragment takes is left out of the program.
    std::string isPoint = "false";
    for (int i = 0; i < count; ++i)
        if (points & (1 << i)) isPoint += " || (i) == " + std::to_string(i);
    const std::string defines = "#define LIGHT_SLOTS " + std::to_string(count) +
                                "\n#define LIGHT_IS_POINT(i) (" + isPoint +
                                ")\n#define PROPERTY_LAYER " + (layerRead ? "1" : "0") +
                                "\n#define TEXTURE_UNITS " + std::to_string(units) + "\n";
    for (cwc::glShader* program : {mainProgram, cartoonProgram}) {
        if (!program) continue;
        program->RebuildFragment(defines);
        program->Use();
        SetUpProgramUniforms(program);
        SetProgramSamplers(program);
        program->Disable();
    }
}

bool SceneGraph::LitProgramsMissTextureUnits() const
{
    return litProgramLights >= 0 && cwc::PackedTextureUnits() > litProgramTextureUnits;
}

void SceneGraph::UpdateLightUniforms()
{
    int applied = 0;
    int shadowIndex = -1;
    // The shadow pass looks from the first shadow-casting light, so the
    // shaders darken by that one.
    ForEachOnLight(root, [&](Light& light) {
        if (shadowIndex < 0 && light.castsShadow) shadowIndex = applied;
        light.Apply(applied++);
    });
    if (currentProgram) {
        currentProgram->SetUniform1i(cwc::UniformLightCount, std::min(applied, kLitProgramLightSlots));
        currentProgram->SetUniform1i(cwc::UniformShadowLightIndex, shadowIndex);
    }
}

void SceneGraph::DrawFloor()
{
    if (!floorShown) return;
    const float w = floorHalfWidth;
    const float corners[4][3] = {{-w, floorHeight, floorNearZ},
                                 {w, floorHeight, floorNearZ},
                                 {w, floorHeight, floorFarZ},
                                 {-w, floorHeight, floorFarZ}};
    const float uv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    DrawFloorQuad(corners, uv);
}

bool SceneGraph::DrawFloorUnderShadowMap(const Light& light)
{
    if (!floorShown) return true;
    // The shadow camera's box (a little larger) cast along its view onto the
    // floor plane; outside it the map's border leaves the floor lit.
    const Vector3 c = SceneCentre();
    const float* w = light.worldMatrix.Data();
    Vector3 forward = Vector3(-w[12], -w[13], -w[14]);
    if (NormalizeVec3(forward) <= 0.0f || std::abs(forward.y) < 1e-3f) return false;
    Vector3 right = forward.Cross(Vector3(0.0f, 1.0f, 0.0f));
    if (NormalizeVec3(right) <= 0.0f) return false;
    const Vector3 up = right.Cross(forward);
    const float half = float(kShadowHalfExtent) * 1.02f;
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    float corners[4][3];
    float uv[4][2];
    const float fw = floorHalfWidth;
    const float depth = floorNearZ - floorFarZ;
    if (fw <= 0.0f || depth <= 0.0f) return false;
    // Tighter when the map's geometry is known: the floor rectangle under
    // the casters' box cast along the light (a margin for the map's texels).
    Vector3 onFloor[4];
    if (shadowCastersBounded && shadowCasterLow[0] <= shadowCasterHigh[0]) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (int k = 0; k < 8; ++k) {
            const Vector3 p(k & 1 ? shadowCasterHigh[0] : shadowCasterLow[0],
                            k & 2 ? shadowCasterHigh[1] : shadowCasterLow[1],
                            k & 4 ? shadowCasterHigh[2] : shadowCasterLow[2]);
            const Vector3 q = p + forward * ((floorHeight - p.y) / forward.y);
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            z0 = std::min(z0, q.z), z1 = std::max(z1, q.z);
        }
        const float margin = 0.02f * float(kShadowHalfExtent);
        x0 -= margin, x1 += margin, z0 -= margin, z1 += margin;
        onFloor[0] = {x0, floorHeight, z1};
        onFloor[1] = {x1, floorHeight, z1};
        onFloor[2] = {x1, floorHeight, z0};
        onFloor[3] = {x0, floorHeight, z0};
    } else {
        for (int i = 0; i < 4; ++i) {
            const Vector3 p = c + right * (signs[i][0] * half) + up * (signs[i][1] * half);
            onFloor[i] = p + forward * ((floorHeight - p.y) / forward.y);
        }
    }
    for (int i = 0; i < 4; ++i) {
        const Vector3 q = onFloor[i];
        // A part reaching past the floor's own edge: the whole floor.
        if (std::abs(q.x) > fw || q.z > floorNearZ || q.z < floorFarZ) return false;
        corners[i][0] = q.x;
        corners[i][1] = floorHeight;
        corners[i][2] = q.z;
        uv[i][0] = (q.x + fw) / (2.0f * fw);
        uv[i][1] = (floorNearZ - q.z) / depth;
    }
    // The floor's own turn (counter-clockwise seen from above), so that its
    // culling keeps the same side.
    float area = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float* a = corners[i];
        const float* b = corners[(i + 1) % 4];
        area += a[0] * b[2] - b[0] * a[2];
    }
    if (area > 0.0f) {
        std::swap(corners[1], corners[3]);
        std::swap(uv[1], uv[3]);
    }
    DrawFloorQuad(corners, uv);
    return true;
}

void SceneGraph::DrawBackground()
{
    if (!backgroundShown || !camera) return;
    MarkFramePass(FramePass::Background, true);
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    // An opaque picture replaces the cleared frame whatever the blending and
    // the alpha and depth tests do (the quad lies at the near plane over a
    // cleared depth): without them llvmpipe fills it in about half the time.
    const Image* picture = backgroundTexture ? backgroundTexture->image : nullptr;
    if (!backgroundTexture || (picture && picture->bitsPerPixel != 32)) {
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_DEPTH_TEST);
    }
    if (backgroundTexture) {
        glEnable(GL_TEXTURE_2D);
        backgroundTexture->Bind(0, nullptr);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    float left = -camera->halfWidth, right = camera->halfWidth;
    float bottom = -camera->halfHeight, top = camera->halfHeight;
    if (camera->projectionMode == ProjectionFrustum) {
        left = camera->frustumLeft;
        right = camera->frustumRight;
        bottom = camera->frustumBottom;
        top = camera->frustumTop;
    }
    const float z = -(camera->nearDistance + 0.0001f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(left, bottom, z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(right, bottom, z);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(right, top, z);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(left, top, z);
    glEnd();
    glPopAttrib();
    MarkFramePass(FramePass::Background, false);
}

void SceneGraph::RenderShadowMap()
{
    const Light* light = FindShadowLight();
    if (!light) return;
    MarkFramePass(FramePass::Shadow, true);
    const bool pbuffer = !shadowFramebuffer && shadowPBuffer && shadowPBuffer->created;
    const auto resizeMap = [this](int size) {
        shadowMapWidth = shadowMapHeight = size;
        glBindTexture(GL_TEXTURE_2D, shadowDepthTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    };
    if (!shadowFramebuffer && !pbuffer && frameWidth > 0 && frameHeight > 0) {
        // The copy path reads the window's depth: the map must fit in it.
        const int size = CopyPathShadowSize(frameWidth, frameHeight);
        if (size != shadowMapWidth || size != shadowMapHeight) resizeMap(size);
    }
    if (shadowFramebuffer && shadowMapLimit > 0) {
        const int size = shadowMapFollowsView
                             ? ViewShadowSize(CentrePixelMillimetres(), shadowMapLimit)
                             : shadowMapLimit;
        if (size != shadowMapWidth || size != shadowMapHeight) {
            // The framebuffer keeps the texture; the still key holds the
            // size, so the kept map is drawn again whole.
            resizeMap(size);
            keptShadowValid = false;
        }
    }
    // A still scene keeps the map it drew last.
    bool known = false;
    uint64_t stillKey = 0;
    const uint64_t key = ShadowSceneKey(*light, known, &stillKey);
    if (known && keptShadowValid && key == keptShadowKey) {
        MarkFramePass(FramePass::Shadow, false);
        return;
    }
    // Only the garment moved: outside the texels it covered and covers now
    // the map holds what a fresh one would (depth is the nearest fragment,
    // whatever the order), so only those are drawn again.
    const Vector3 c = SceneCentre();
    WorldBox still, moving;
    int own[4] = {0, 0, 0, 0}; // the garment's texels now
    int rect[4] = {0, 0, shadowMapWidth, shadowMapHeight};
    const bool part = shadowMapPartsAllowed && known && keptShadowValid && keptMovingTexelsKnown &&
                      stillKey == keptShadowStillKey &&
                      BoundShadowCasters(root, still, moving, false) &&
                      ShadowTexelRect(*light, c, moving, shadowMapWidth, shadowMapHeight, own);
    if (part) {
        const int* kept = keptMovingTexels;
        if (own[2] <= own[0])
            std::copy(kept, kept + 4, rect);
        else if (kept[2] <= kept[0])
            std::copy(own, own + 4, rect);
        else
            rect[0] = std::min(own[0], kept[0]), rect[1] = std::min(own[1], kept[1]),
            rect[2] = std::max(own[2], kept[2]), rect[3] = std::max(own[3], kept[3]);
        still.low = Vector3(keptStillLow[0], keptStillLow[1], keptStillLow[2]);
        still.high = Vector3(keptStillHigh[0], keptStillHigh[1], keptStillHigh[2]);
    } else {
        still = moving = WorldBox();
        shadowCastersBounded = root && BoundShadowCasters(root, still, moving, true);
        keptMovingTexelsKnown =
            shadowCastersBounded &&
            ShadowTexelRect(*light, c, moving, shadowMapWidth, shadowMapHeight, own);
        const float lows[3] = {still.low.x, still.low.y, still.low.z};
        const float highs[3] = {still.high.x, still.high.y, still.high.z};
        std::copy(lows, lows + 3, keptStillLow);
        std::copy(highs, highs + 3, keptStillHigh);
    }
    keptShadowKey = key;
    keptShadowStillKey = stillKey;
    keptShadowValid = known;
    std::copy(own, own + 4, keptMovingTexels);
    WorldBox all = still;
    if (!moving.Empty()) all.Add(moving.low), all.Add(moving.high);
    const float lows[3] = {all.low.x, all.low.y, all.low.z};
    const float highs[3] = {all.high.x, all.high.y, all.high.z};
    std::copy(lows, lows + 3, shadowCasterLow);
    std::copy(highs, highs + 3, shadowCasterHigh);
    // Nothing of the garment was or is in the map: it stays as it is.
    if (part && rect[2] <= rect[0]) {
        MarkFramePass(FramePass::Shadow, false);
        return;
    }
    ++shadowMapDraws;
    if (part) ++shadowMapPartDraws;
    // With a framebuffer target the still casters' own depth is kept beside
    // the map: a part copies its texels back and draws only the garment.
    const bool stillFits = stillShadowFramebuffer && stillShadowWidth == shadowMapWidth &&
                           stillShadowHeight == shadowMapHeight;
    const bool overStill = part && shadowFramebuffer && GLEW_ARB_copy_image && !stillShadowFailed &&
                           (stillFits || MakeStillShadowTarget());
    const float* w = light->worldMatrix.Data();
    // Into the target (none: the current drawable, the pbuffer's or the
    // window's), over the part's texels only when scissored.
    const auto drawPass = [&](const FramebufferObject* target, bool scissored, bool clear,
                              int casters) {
        if (target) target->Bind();
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT |
                     GL_DEPTH_BUFFER_BIT | GL_SCISSOR_BIT);
        glDisable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.1f);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.5f, 10.0f);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        if (scissored) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        if (clear) {
            glClearDepth(1.0);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        glViewport(0, 0, shadowMapWidth, shadowMapHeight);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent, kShadowHalfExtent,
                kShadowNear, kShadowFar);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(c.x + w[12], c.y + w[13], c.z + w[14], c.x, c.y, c.z, 0.0, 1.0, 0.0);
        if (casters != kMovingCasters) DrawFloor();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        if (casters == kAllCasters)
            root->Draw(kShadowPass, nullptr);
        else
            DrawShadowCasters(root, casters == kMovingCasters);
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glPopAttrib();
    };
    if (overStill) {
        if (!stillShadowValid || stillShadowKey != stillKey) {
            drawPass(stillShadowFramebuffer, false, true, kStillCasters);
            stillShadowKey = stillKey;
            stillShadowValid = true;
        }
        glCopyImageSubData(stillShadowTexture, GL_TEXTURE_2D, 0, rect[0], rect[1], 0,
                           shadowDepthTexture, GL_TEXTURE_2D, 0, rect[0], rect[1], 0,
                           rect[2] - rect[0], rect[3] - rect[1], 1);
        drawPass(shadowFramebuffer, true, false, kMovingCasters);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(frameTarget));
        cwc::CheckGLError(__FILE__, __LINE__);
        MarkFramePass(FramePass::Shadow, false);
        return;
    }
    if (pbuffer) shadowPBuffer->MakeCurrent();
    drawPass(shadowFramebuffer, part, true, kAllCasters);
    if (shadowFramebuffer) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(frameTarget));
    } else if (pbuffer) {
        shadowPBuffer->RestoreCurrent();
    } else {
        glActiveTexture(GLenum(GL_TEXTURE0 + shadowTextureUnit));
        glBindTexture(GL_TEXTURE_2D, shadowDepthTexture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, rect[0], rect[1], rect[0], rect[1], rect[2] - rect[0],
                            rect[3] - rect[1]);
        glActiveTexture(GL_TEXTURE0);
    }
    cwc::CheckGLError(__FILE__, __LINE__);
    MarkFramePass(FramePass::Shadow, false);
}

bool SceneGraph::MakeStillShadowTarget()
{
    ReleaseStillShadowTarget();
    const int width = shadowMapWidth, height = shadowMapHeight;
    glGenTextures(1, &stillShadowTexture);
    glBindTexture(GL_TEXTURE_2D, stillShadowTexture);
    // As the map's own texture, so that texels copy across unchanged.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    stillShadowFramebuffer = new FramebufferObject;
    stillShadowFramebuffer->Bind();
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    stillShadowFramebuffer->AttachTexture(GL_TEXTURE_2D, stillShadowTexture,
                                          GL_DEPTH_ATTACHMENT_EXT, 0);
    const bool complete =
        glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(frameTarget));
    // Out of memory, say: the part is drawn in the map alone, as without it.
    if (!complete) {
        ReleaseStillShadowTarget();
        while (glGetError() != GL_NO_ERROR) {
        }
        stillShadowFailed = true;
        return false;
    }
    stillShadowWidth = width;
    stillShadowHeight = height;
    return true;
}

void SceneGraph::ReleaseStillShadowTarget()
{
    delete stillShadowFramebuffer;
    stillShadowFramebuffer = nullptr;
    if (stillShadowTexture != 0) glDeleteTextures(1, &stillShadowTexture);
    stillShadowTexture = 0;
    stillShadowValid = false;
    stillShadowWidth = stillShadowHeight = 0;
}

bool SceneGraph::SetupShadowTexture(bool stereo, bool leftEye)
{
    const Light* light = FindShadowLight();
    if (!light || !camera) return false;
    glActiveTexture(GLenum(GL_TEXTURE0 + shadowTextureUnit));
    const float planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum generate[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                                GL_TEXTURE_GEN_Q};
    for (int i = 0; i < 4; ++i) {
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coords[i], GL_EYE_PLANE, planes[i]);
        glEnable(generate[i]);
    }
    glEnable(GL_TEXTURE_2D);

    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(0.5f, 0.5f, 0.5f);
    glScalef(0.5f, 0.5f, 0.5f);
    MultShadowView(*light);
    const Matrix4 cameraToWorld = stereo ? camera->GetEyeView(leftEye) : camera->GetCameraToWorld();
    glMultMatrixf(cameraToWorld.Data());
    glMatrixMode(GL_MODELVIEW);

    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture);
    if (shadowPBuffer && shadowPBuffer->created) shadowPBuffer->BindDepthTexture();
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void SceneGraph::UpdatePartialPropertyBuffer()
{
    auto publish = [this] {
        if (DrawContext* drawing = InstalledDrawing()) {
            drawing->offscreenReady = partialPropertyBuffer && partialPropertyBuffer->complete;
            drawing->offscreenTexture =
                partialPropertyBuffer ? partialPropertyBuffer->colorTexture : 0;
        }
    };
    if (!partialPropertyProgram) {
        if (partialPropertyBuffer) partialPropertyBuffer->complete = false;
        publish();
        return;
    }
    if (!camera) return;
    const int width = camera->viewport[2];
    const int height = camera->viewport[3];
    if (partialPropertyBuffer && width == partialBufferWidth && height == partialBufferHeight)
        return;
    partialBufferWidth = width;
    partialBufferHeight = height;
    delete partialPropertyBuffer;
    partialPropertyBuffer = new PartialPhysicalPropertyHelper(width, height, 1, sampleCount, true);
    ++partialBufferBuilds;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(frameTarget));
    publish();
}

void SceneGraph::DrawSceneObjects()
{
    FitLitProgramsToLights();
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    cwc::glShader* program = currentProgram;
    if (program) {
        program->Use();
        SetUpProgramUniforms(program);
    }
    UpdateLightUniforms();
    MarkFramePass(FramePass::Opaque, true);
    root->Draw(kOpaquePass, program);
    if (program) {
        program->SetUniform1i(cwc::UniformUseLight, 0);
        cwc::EncodeTextureUnitsInFog(program, 0, nullptr);
    }
    // The lit program shows of the floor only the shadow on it: without
    // shadows each of its fragments is transparent and alpha-tested away,
    // and with them only the part under the shadow map can darken.
    if (!program) {
        DrawFloor();
    } else if (ShadowsDrawn()) {
        const Light* light = FindShadowLight();
        if (!light || !floorClippedToShadowMap || !DrawFloorUnderShadowMap(*light)) DrawFloor();
    }
    MarkFramePass(FramePass::Opaque, false);
    if (program) program->SetUniform1i(cwc::UniformUseLight, 1);
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    MarkFramePass(FramePass::Blended, true);
    root->Draw(kBlendedPass, program);
    MarkFramePass(FramePass::Blended, false);
    glPopAttrib();
    if (program) program->Disable();
    MarkFramePass(FramePass::Extras, true);
    root->DrawWithMatrix(cartoon, camera ? &camera->localMatrix : nullptr, program != nullptr);
    MarkFramePass(FramePass::Extras, false);
    glPopAttrib();
}

void SceneGraph::RenderMainPass(float width, float height, bool stereo, bool leftEye)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
    if (stereo) {
        if (leftEye)
            glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        else
            glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    camera->SetViewport(0, 0, int(width), int(height));
    camera->ApplyProjection(true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (ShadowsDrawn()) SetupShadowTexture(stereo, leftEye);
    camera->ApplyViewMatrix(stereo, leftEye, true);
    UpdatePartialPropertyBuffer();

    PartialPhysicalPropertyHelper* buffer = partialPropertyBuffer;
    const bool propertyPass = buffer && buffer->complete && partialPropertyProgram;
    // A pass that would store only the garment's own normals is left to the
    // lit program; a debug dump still draws it.
    const bool ownLayer = propertyPass && !(dumpPending && !dumpFolder.isEmpty()) && root &&
                          PropertyPassStoresOwnNormals(root);
    if (DrawContext* drawing = InstalledDrawing()) drawing->propertyLayerOwn = ownLayer;
    if (propertyPass && !ownLayer) {
        ++propertyPassDraws;
        MarkFramePass(FramePass::Partial, true);
        partialPropertyProgram->Use();
        buffer->BindForDrawing();
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
        glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
        root->Draw(kPropertyPass, partialPropertyProgram);
        glPopAttrib();
        buffer->Resolve();
        partialPropertyProgram->Disable();
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        // The pattern meshes sample the buffer as a mipmapped normal map:
        // built once per frame, not per draw.
        glBindTexture(GL_TEXTURE_2D, buffer->colorTexture);
        glGenerateMipmapEXT(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(frameTarget));
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        if (dumpPending && !dumpFolder.isEmpty()) {
            buffer->SaveToImage(QDir(dumpFolder).filePath(QStringLiteral("test.png")));
            glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(frameTarget));
            dumpPending = false;
        }
        cwc::CheckGLError(__FILE__, __LINE__);
        MarkFramePass(FramePass::Partial, false);
    }

    DrawSceneObjects();
    cwc::CheckGLError(__FILE__, __LINE__);

    if (ShadowsDrawn()) {
        glActiveTexture(GLenum(GL_TEXTURE0 + shadowTextureUnit));
        glDisable(GL_TEXTURE_2D);
        if (shadowPBuffer && shadowPBuffer->created) shadowPBuffer->ReleaseDepthTexture();
        glActiveTexture(GL_TEXTURE0);
    }
    glPopAttrib();
}

void SceneGraph::ReleaseRenderResources()
{
    // What was published of this scene's resources goes with them.
    if (DrawContext* drawing = InstalledDrawing();
        drawing && shaderManager && drawing->shaderManager == shaderManager) {
        drawing->shaderManager = nullptr;
        drawing->currentShader = nullptr;
        drawing->partialPropertyProgram = nullptr;
        drawing->overlayProgram = nullptr;
        drawing->shadersReady = false;
    }
    if (DrawContext* drawing = InstalledDrawing();
        drawing && partialPropertyBuffer &&
        drawing->offscreenTexture == partialPropertyBuffer->colorTexture) {
        drawing->offscreenReady = false;
        drawing->offscreenTexture = 0;
    }
    delete shaderManager;
    shaderManager = nullptr;
    currentProgram = mainProgram = cartoonProgram = partialPropertyProgram = nullptr;
    delete shadowFramebuffer;
    shadowFramebuffer = nullptr;
    delete shadowPBuffer;
    shadowPBuffer = nullptr;
    shadowMapLimit = 0;
    delete partialPropertyBuffer;
    partialPropertyBuffer = nullptr;
    if (shadowDepthTexture != 0) glDeleteTextures(1, &shadowDepthTexture);
    shadowDepthTexture = 0;
    ReleaseStillShadowTarget();
    stillShadowFailed = false;
    keptShadowValid = false;
    shadowCastersBounded = false;
    litProgramLights = -1;
    litProgramPointLights = -1;
}

} // namespace Sartorine
