/*
 * Puts a shape's index lists on screen, answers picks on them and writes them out as OBJ records.
 * A MatShape wraps one Shape and holds a MatMesh per indexed mesh, in the same order; the mesh
 * pairs those indices with a reference-counted Material and a list of texture-coordinate slots
 * that must stay as long as the material's texture list. MatShape::Draw sets matrices, culling and
 * vertex arrays, then each mesh applies its material before drawing. Cloth meshes keep no
 * selection of their own: they look up their pattern or print through the cloth controller and ask
 * that. The export writers return counts with which a caller can carry its numbering from one
 * shape to the next.
 */
#include <GL/glew.h>

#include "graphics/MatShape.h"

#include "core/Controller.h"
#include "core/Failure.h"
#include "core/Matrix4.h"
#include "core/ViewControlSettings.h"
#include "graphics/ClothRenderLink.h"
#include "graphics/ClothShape.h"
#include "graphics/IndexedMesh.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/ShapeBuffers.h"
#include "graphics/Source.h"
#include "graphics/Texture.h"
#include "graphics/glShader.h"
#include "models/ModelText.h"
#include "models/ObjLoader.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/ThickRegion.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"
#include "sewing/SeamLinePair.h"
#include "sewing/StitchProperty.h"
#include "sewing/StitchShape2D.h"

#include <GL/glu.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace Sartorine {

namespace {

// GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_LIGHTING_BIT
constexpr GLbitfield MeshAttributes = 0x46040;

bool ModifierHeld() { return (HeldKeyState & (ViewKeyCtrl | ViewKeyShift)) != 0; }

// Box and lasso selection and pinning: picks only record.
bool AreaToolActive() { return Drawing().IsParticleAreaTool(); }

bool ShadingOn(cwc::glShader* program) { return program && program->CanSetUniforms(); }

// The thick lines whose bands lie on the pattern, in drawing order: the
// first then second seam line of each of the garment's pairs that lies on
// the pattern, then the pattern's own thick lines, then those of each of its
// inner shapes.
template <typename F> void ForEachThickLineOf(ClothRenderLink& cloth, Pattern* pattern, F&& f)
{
    // Callers count, test and draw through this one walk, so they agree on which lines belong to a
    // pattern. A pair that joins the pattern to itself yields both of its seam lines, and f then
    // runs twice for that pair.
    for (SeamLinePair* pair : cloth.SeamPairs()) {
        if (!pair) continue;
        for (SeamLine* line : {&pair->firstLine, &pair->secondLine})
            if (line && line->GetPattern() == pattern) f(*line);
    }
    for (ThickParametricLine* line : pattern->ThickLines)
        if (line) f(*line);
    for (Shape2D* inner : pattern->innerShapes) {
        if (!inner) continue;
        for (ThickParametricLine* line : inner->ThickLines)
            if (line) f(*line);
    }
}

} // namespace

// ---------------------------------------------------------------- MatMesh

MatMesh::MatMesh(MatShape* o, IndexedMesh* m, Material* mat)
{
    // InitDefaults empties texCoordSlots and SetMaterial does not fill it, so a mesh given a
    // material that already has textures needs RebuildTextureSlots before slots and textures
    // match.
    InitDefaults();
    owner = o;
    mesh = m;
    SetMaterial(mat);
}

MatMesh::~MatMesh()
{
    // Gives back the reference that SetMaterial took. The indexed mesh is left alone because its
    // shape owns it.
    if (material) material->MinusRefer();
}

Material* MatMesh::GetMaterial(int) { return material; }

void MatMesh::InitDefaults()
{
    kind = KindMatMesh;
    name = QStringLiteral("Mesh");
    texCoordSlots.clear();
    pickedPoint = Vector3();
    pickedTriangle = -1;
    pickedU = pickedV = 0.0f;
    pickedVertex = -1;
    visible = true;
    drawMode = 0;
    highlighted = false;
}

// Replaces the material and moves this mesh's reference to the new one. A null argument yields a
// fresh Material that is also entered in the resource library, so the mesh has a material after
// the call in either case. The slot list is not touched; a caller whose new material has another
// number of textures has to bring it up to date.
void MatMesh::SetMaterial(Material* newMaterial)
{
    // Taken first, so a mesh given its own material again keeps it alive.
    if (!newMaterial) {
        newMaterial = new Material;
        Resources().materials.push_back(newMaterial);
    }
    ++newMaterial->referenceCount;
    if (material) material->MinusRefer();
    material = newMaterial;
}

// Gives each texture of the material a slot, all set to coordinate set 0. Slots chosen earlier
// through AddTextureSlot are lost.
void MatMesh::RebuildTextureSlots()
{
    if (!material) {
        stAssert(false, "MatShape.cpp", 115);
        return;
    }
    texCoordSlots.assign(material->textures.size(), 0u);
}

// A texture of a type the material already has takes the old one's place, so the number of slots
// stays right without a change here. A new type is accepted only when the mesh has texture
// coordinates to lay it on.
void MatMesh::AddTexture(Texture* texture)
{
    if (!material || !texture) return;
    if (material->FindTextureByType(texture->type)) {
        material->AddOrReplaceTexture(texture);
        return;
    }
    if (!mesh || !mesh->HasTexCoordSets()) return;
    // Texture and slot are appended together to keep the two lists parallel. The library is told
    // last: should the notice come back to this mesh through AddTextureSlot, the sizes already
    // match and no second slot is added.
    ++texture->referenceCount;
    material->textures.push_back(texture);
    texCoordSlots.push_back(0u);
    Resources().NotifyTextureAdded(texture, 0);
}

// Catches up after a texture joined a material that this mesh shares. With 3 textures and 2 slots
// the given slot becomes the third; with 3 and 3 nothing happens, which makes a repeated notice
// harmless. A texture the material does not hold is an assertion failure and adds nothing.
void MatMesh::AddTextureSlot(Texture* texture, int slot)
{
    if (!material || texCoordSlots.size() == material->textures.size()) return;
    for (Texture* t : material->textures) {
        if (t == texture) {
            texCoordSlots.push_back(static_cast<unsigned>(slot));
            return;
        }
    }
    stAssert(false, "MatShape.cpp", 228);
}

void MatMesh::RemoveTexturesOfType(int textureType)
{
    if (!material) return;
    if (texCoordSlots.size() != material->textures.size()) stAssert(false, "MatShape.cpp", 233);
    // The material tells the store once per removed texture, and the store
    // drops that slot on every mesh; telling it here too would drop two.
    material->RemoveTexturesOfType(textureType);
}

// Must run while the texture is still in the material's list, since its place there tells which
// slot to erase: the texture at index 1 takes slot 1 with it. Afterwards the slots are one short
// until the material drops the texture too. Lists that already differ in length are left as they
// are, because the index would then point at a stranger's slot.
void MatMesh::RemoveTextureSlot(int textureType, Texture* texture)
{
    if (!material) return;
    if (texCoordSlots.size() != material->textures.size()) {
        stAssert(false, "MatShape.cpp", 257);
        return;
    }
    for (size_t i = 0; i < material->textures.size(); ++i) {
        Texture* t = material->textures[i];
        if (t == texture && t->type == textureType) {
            texCoordSlots.erase(texCoordSlots.begin() + static_cast<long>(i));
            return;
        }
    }
}

// The indexed mesh's own owner comes first; the MatShape's shape is only the fallback for a mesh
// without one. The two can differ, which SyncedBuffers checks for.
Shape* MatMesh::GetShape() const
{
    if (mesh && mesh->owner) return mesh->owner;
    return owner ? owner->shape : nullptr;
}

// The exact opposite of IsDeformed: true without a shape or controller, and with a controller that
// is neither skin nor cloth.
bool MatMesh::IsFreeObject() const
{
    const Shape* shape = GetShape();
    const Controller* driver = shape ? shape->controller : nullptr;
    return !driver || (driver->kind != KindSkinController && driver->kind != KindClothController);
}

// Null for anything not driven by a cloth controller. Callers read that as "not part of a
// garment", so it is an ordinary answer and not an error.
ClothRenderLink* MatMesh::GetClothRender() const
{
    Shape* s = GetShape();
    if (!s || !s->controller || s->controller->kind != KindClothController) return nullptr;
    return dynamic_cast<ClothRenderLink*>(s->controller);
}

// A skin or cloth controller writes positions that are already in world space. PositionsInFrame
// relies on this answer to leave the node matrix out for them.
bool MatMesh::IsDeformed() const
{
    Shape* s = GetShape();
    if (!s || !s->controller) return false;
    return s->controller->kind == KindSkinController || s->controller->kind == KindClothController;
}

void MatMesh::Deselect()
{
    Element::Deselect();
    ClearPick();
}

// Moves the node above the shape, not this mesh alone, so the node's other content goes along.
// Skin-driven shapes are refused, here and in RotateAboutCenter; cloth-driven ones are passed on
// to the node.
void MatMesh::Translate(const Vector3& offset, bool particlesOnly)
{
    if (!owner || !owner->parent) return;
    Shape* s = GetShape();
    if (s && s->controller && s->controller->kind == KindSkinController) return;
    owner->parent->Translate(offset, particlesOnly);
}

void MatMesh::RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center,
                                bool particlesOnly)
{
    if (!owner || !owner->parent) return;
    Shape* s = GetShape();
    if (s && s->controller && s->controller->kind == KindSkinController) return;
    owner->parent->RotateAboutCenter(axis, angle, center, particlesOnly);
}

namespace {

// Positions of the mesh's shape seen in one frame: world space through the
// owner's node unless the shape is deformed.
struct FramedPositions {
    const Vector3* p = nullptr;
    uint32_t count = 0;
    bool transformed = false;
    Matrix4 world;
    // Transforms at each access and keeps no result, so code that reads a vertex several times
    // should hold the value in a local.
    Vector3 operator[](uint32_t i) const { return transformed ? world.TransformPoint(p[i]) : p[i]; }
};

// Without a shape or positions the count stays 0, and loops over the result simply do not run. The
// cast relies on positions being packed as three floats each, the layout of Vector3.
FramedPositions PositionsInFrame(const MatMesh& m)
{
    FramedPositions f;
    Shape* s = m.GetShape();
    if (!s) return f;
    f.p = reinterpret_cast<const Vector3*>(s->GetPositions());
    f.count = f.p ? s->GetVertexCount() : 0;
    if (!m.IsDeformed() && m.owner && m.owner->parent) {
        f.transformed = true;
        f.world = m.owner->parent->GetMatrix();
    }
    return f;
}

// The mean of the vertices, not the middle of their box: x values 0, 0 and 3 give 1, not 1.5.
// Dense regions therefore pull it towards themselves. The count is tested before the division so
// that an empty mesh does not divide by zero.
Vector3 Centroid(const FramedPositions& f)
{
    Vector3 sum;
    for (uint32_t i = 0; i < f.count; ++i) sum = sum + f[i];
    return f.count ? sum * (1.0f / float(f.count)) : sum;
}

} // namespace

Vector3 MatMesh::GetPosition() { return Centroid(PositionsInFrame(*this)); }

// Distance from the centroid to the farthest vertex, 0 for an empty mesh. The centre is worked out
// once before the loop; calling GetPosition inside it would make the cost quadratic.
float MatMesh::GetBoundingRadius()
{
    const FramedPositions f = PositionsInFrame(*this);
    const Vector3 c = Centroid(f);
    float best = 0.0f;
    for (uint32_t i = 0; i < f.count; ++i) best = std::max(best, (f[i] - c).Length());
    return best;
}

// The alpha is read as opacity in mode 0 and the other way round in mode 2, where 1 means fully
// clear. Both comparisons are exact, so an alpha of 0.01 in mode 0 still draws. A mesh without a
// material counts as visible.
bool MatMesh::IsInvisibleByTransparency() const
{
    if (!material) return false;
    const float opacity = material->diffuse.a;
    return (material->transparencyMode == 0 && opacity == 0.0f) ||
           (material->transparencyMode == 2 && opacity == 1.0f);
}

// The opaque and transparent passes split the meshes between them, so a mesh is drawn in one of
// the two and not in both. Any other pass takes both sorts. Without textures a material's
// transparency is not considered, and only draw mode 1 then sends a mesh to the transparent pass.
bool MatMesh::DrawsInPass(int pass, bool textured) const
{
    if (!visible) return false;
    const bool transparentDraw =
        material && (drawMode == 1 || (textured && material->IsTransparent()));
    if (pass == PassTransparent && !transparentDraw) return false;
    if (pass == PassOpaque && transparentDraw) return false;
    return !IsInvisibleByTransparency();
}

// Pushes the GL attributes only when it returns true. A caller must then end with glPopAttrib, and
// must not pop after false, or the attribute stack goes out of step.
bool MatMesh::BeginDraw(int pass, bool textured)
{
    if (!DrawsInPass(pass, textured)) return false;
    glLoadName(static_cast<GLuint>(id));
    glPushAttrib(MeshAttributes);
    return true;
}

bool MatMesh::UnitsShareCoordinates(int a, int b) const
{
    return mesh && mesh->UnitsShareCoordinates(texCoordSlots, size_t(a), size_t(b));
}

// Passes the same test of shared coordinates that DrawMesh gives Material::Apply, so the units
// noted beforehand and the units bound at the draw are decided alike.
void MatMesh::NoteSampledUnits() const
{
    // The looks without textures (deactivated, frozen, highlighted) sample none.
    if (!material || !visible || highlighted || (drawMode != 0 && drawMode != 2)) return;
    material->NoteSampledUnits([this](int a, int b) { return UnitsShareCoordinates(a, b); });
}

// The material goes first because it sets the textures and colours that the mesh is then drawn
// with. Without a material the texture count is 0 and the mesh draws with the state it finds.
void MatMesh::DrawMesh(bool textured, cwc::glShader* program)
{
    if (material)
        material->Apply(drawMode, highlighted, textured, program,
                        [this](int a, int b) { return UnitsShareCoordinates(a, b); });
    if (mesh)
        mesh->Draw(drawMode, highlighted, textured,
                   material ? static_cast<uint32_t>(material->textures.size()) : 0u, texCoordSlots,
                   SyncedBuffers());
}

// Tells the mesh's draw which buffers are ready. An empty optional makes the mesh sync them
// itself; that is the answer outside a pass, when drawBuffers is reset, and for a mesh of another
// shape, whose buffers these are not. A null pointer inside the optional means something else: the
// pass found no buffers and uses client arrays.
std::optional<ShapeBuffers*> MatMesh::SyncedBuffers() const
{
    if (!owner || !mesh || mesh->owner != owner->shape) return std::nullopt;
    return owner->drawBuffers;
}

void MatMesh::Draw(int pass, unsigned, bool textured, cwc::glShader* program)
{
    if (!BeginDraw(pass, textured)) return;
    DrawMesh(textured, program);
    glPopAttrib();
}

void MatMesh::DrawPickMarker(bool selectedFlag)
{
    (void)selectedFlag;
    if (!visible || !IsSelected() || !mesh) return;
    const bool hasPositions = mesh->positionData != nullptr;
    const bool hasIndices = mesh->positionIndices != nullptr;
    if (!hasPositions) stAssert(false, "MatShape.cpp", 342);
    if (!hasIndices) stAssert(false, "MatShape.cpp", 343);
    // Both pointers are tested and reported separately before leaving, so the log names each one
    // that is missing.
    if (!hasPositions || !hasIndices) return;
    const int tool = Drawing().actionMode3D;
    if (pickedTriangle < 0 || tool == 6 || DrawContext::IsParticleAreaTool(tool)) return;
    glPushAttrib(GL_CURRENT_BIT);
    glColor3f(0.0f, 0.0f, 0.8f);
    glPushMatrix();
    // Worked out anew from the current positions, so the marker stays on the picked spot of the
    // triangle while the cloth moves. The stored pickedPoint would stay where the click was.
    const Vector3 p = GetPickedPoint();
    glTranslatef(p.x, p.y, p.z);
    if (Drawing().SphereList()) {
        glScalef(5.0f, 5.0f, 5.0f);
        glCallList(Drawing().sphereList);
    } else if (Drawing().quadric) {
        gluSphere(Drawing().quadric, 5.0, 10, 10);
    }
    glPopMatrix();
    glPopAttrib();
}

void MatMesh::DrawForPicking(bool)
{
    if (visible && mesh) mesh->DrawPositions();
}

// A plain mesh ignores new texture coordinates; the pattern and print meshes override this.
void MatMesh::SetTextureCoordinates(uint32_t, const float*, const uint32_t*, int, int) {}

// Copies coordinates[map[k]] to corner first + k for count corners. With reversed the second and
// third corner of each triangle trade places, as a back layer with opposite winding needs: k = 0,
// 1, 2 go to corners 0, 2, 1. The failLine argument only labels the assertion.
void MatMesh::WriteTexCoords(uint32_t first, uint32_t count, const float* coordinates,
                             const uint32_t* map, bool reversed, int failLine)
{
    if (!mesh || mesh->texCoordData.empty() || !mesh->texCoordData[0] || !mesh->positionIndices) {
        stAssert(false, "MatShape.cpp", failLine);
        return;
    }
    // Corners past the mesh would index past its lists.
    if (!coordinates || !map || first + count > mesh->cornerCount) {
        ST_ASSERT(false);
        return;
    }
    float* data = mesh->texCoordData[0];
    // The values are written straight into the shape's source, which its buffer objects cannot
    // notice; without this note a later draw could use the coordinates uploaded before.
    if (mesh->owner) mesh->owner->NoteTexCoordsChanged();
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t corner = first + k;
        if (reversed) {
            // The test of k + 1 keeps a cut-off last triangle inside the range: with a count of 5,
            // k = 4 has no partner and stays at its own corner.
            if (k % 3 == 1 && k + 1 < count) ++corner;
            else if (k % 3 == 2) --corner;
        }
        // Coordinates are stored per vertex under the position index, which fits a mesh that uses
        // one index for its attributes. Corners that share a vertex write the same place, and the
        // last one wins.
        const uint32_t at = mesh->positionIndices[corner];
        data[2 * size_t(at)] = coordinates[2 * size_t(map[k])];
        data[2 * size_t(at) + 1] = coordinates[2 * size_t(map[k]) + 1];
    }
}

// Weights the three corners of the picked triangle by the stored hit: u = 0.2 and v = 0.3 give
// 0.5, 0.2 and 0.3. Current positions are read, so the point follows a deforming mesh. Without a
// picked triangle or without arrays the stored point is returned.
Vector3 MatMesh::GetPickedPoint() const
{
    if (pickedTriangle < 0 || !mesh || !mesh->positionData || !mesh->positionIndices) return pickedPoint;
    const auto* p = reinterpret_cast<const Vector3*>(mesh->positionData);
    const uint32_t* c = mesh->positionIndices + 3 * size_t(pickedTriangle);
    const float w = 1.0f - pickedU - pickedV;
    return p[c[0]] * w + p[c[1]] * pickedU + p[c[2]] * pickedV;
}

// Clears the old pick first, so a miss leaves no triangle behind. The ray's direction is the whole
// span from start to end and is not normalised, hence the ray parameter in hit.z counts in spans
// and not in length. Only triangle lists can be picked.
void MatMesh::Pick(const Vector3& start, const Vector3& end)
{
    ClearPick();
    if (!mesh || mesh->mode != IndexedMesh::TRIANGLE) return;
    // Pattern meshes are picked on their own triangles too: with a back side
    // the back copies follow the front ones, which the particle pick folds.
    Vector3 hit;
    const int t = mesh->PickTriangle(start, end - start, hit);
    // The triangle's last corner must lie inside the index list, since the lines below read three
    // indices from it.
    if (t < 0 || 3 * uint32_t(t) + 2 >= mesh->cornerCount) return;
    pickedTriangle = t;
    pickedU = hit.x;
    pickedV = hit.y;
    // GetPickedPoint reads pickedTriangle, pickedU and pickedV, so these have to be set before
    // this call.
    pickedPoint = GetPickedPoint();
    const uint32_t* c = mesh->positionIndices + 3 * size_t(t);
    pickedVertex = static_cast<int>(c[HeaviestCorner(1.0f - pickedU - pickedV, pickedU, pickedV)]);
}

// Picks the corner nearest in weight: 0.5, 0.2, 0.3 gives 0 and 0.4, 0.4, 0.2 gives 1. A tie
// between the second and third goes to the third, as does a tie of all three weights.
int MatMesh::HeaviestCorner(float w, float u, float v)
{
    // A tie of the first two goes to the second, not past both to the third.
    if (w > u && w > v) return 0;
    if (u >= w && u > v) return 1;
    return 2;
}

// Hands the pick to the garment in terms of the pattern's own triangles. With a back side the mesh
// holds the pattern's n triangles twice, so for n = 100 a hit on triangle 130 becomes 30, and a
// number from 200 on belongs to neither layer and is dropped. A miss is passed on as triangle -1.
// Pick must have run before.
void MatMesh::PickClothParticle()
{
    Shape* s = GetShape();
    if (!s || !s->controller) {
        stAssert(false, "MatShape.cpp", 1454);
        return;
    }
    ClothRenderLink* cloth = GetClothRender();
    if (!cloth) return;
    int t = pickedTriangle;
    auto* clothShape = dynamic_cast<ClothShape*>(s);
    Pattern* pattern = cloth->FindPatternByMatMesh(this);
    if (clothShape && clothShape->HasBackSide() && pattern && t >= 0) {
        const int n = static_cast<int>(pattern->GetTriangleCount());
        if (t >= 2 * n) return;
        if (t >= n) t -= n;
    }
    cloth->SetPickedParticle(this, t, pickedU, pickedV, pickedVertex);
}

// A modifier click on a selected mesh takes it out of the selection; any other click selects it.
// The pick comes last because Deselect clears the picked triangle.
void MatMesh::SelectByPick(const Vector3& start, const Vector3& end, bool, bool)
{
    if (ModifierHeld() && selected) Deselect();
    else Select();
    Pick(start, end);
}

// Estimates how many layers the shader pass lays over each other, so that it can share out their
// weight. It starts at 1 for the pattern, adds one for each puckering region and one for normal
// map modes 1 and 2, and keeps the sum within 2 to 5: three regions and such a map give 5, and
// seven regions also end at 5.
int MatMesh::CountOverlayLayers()
{
    ClothRenderLink* cloth = GetClothRender();
    Pattern* pattern = cloth ? cloth->FindPatternByMatMesh(this) : nullptr;
    if (!pattern || !pattern->shown || !pattern->active) return 2;
    int count = 1;
    ForEachThickLineOf(*cloth, pattern, [&](const ThickParametricLine& line) {
        count += line.CountRegionsOfKind(ThickRegion::StitchPuckering) +
                 line.CountRegionsOfKind(ThickRegion::SeamAllowancePuckering);
    });
    if (material && (material->normalMapMode == 1 || material->normalMapMode == 2)) ++count;
    return std::min(5, std::max(2, count));
}

QString MatMesh::GetMeshTypeText() const { return mesh ? mesh->GetModeName() : QString(); }

// Lists of separate triangles or lines are counted from their corners: 12 corners are 4 triangles
// or 6 lines. Strips, fans and polygons vary in length, so their recorded primitives are counted
// instead.
QString MatMesh::GetElementCountText() const
{
    if (!mesh) return QString();
    if (mesh->mode == IndexedMesh::TRIANGLE) return QString::number(mesh->cornerCount / 3);
    if (mesh->mode == IndexedMesh::LINE) return QString::number(mesh->cornerCount / 2);
    return QString::number(mesh->primitiveCounts.size());
}

// --------------------------------------------------------- PatternMatMesh

Pattern* PatternMatMesh::GetPattern() const
{
    ClothRenderLink* cloth = GetClothRender();
    return cloth ? cloth->FindPatternByMatMesh(const_cast<PatternMatMesh*>(this)) : nullptr;
}

// Selection lives in the pattern, so that selecting the piece elsewhere shows on this mesh without
// copying a flag. Outside a garment the answer is a quiet false, while a garment that does not
// know this mesh is an assertion failure.
bool PatternMatMesh::IsSelected()
{
    if (!GetClothRender()) return false;
    Pattern* pattern = GetPattern();
    if (!pattern) {
        stAssert(false, "MatShape.cpp", 1469);
        return false;
    }
    return pattern->IsSelected();
}

// The test beforehand keeps a piece that is already selected from going through Select again.
void PatternMatMesh::Select()
{
    Pattern* pattern = GetPattern();
    if (pattern && !pattern->IsSelected()) pattern->Select();
}

void PatternMatMesh::Deselect()
{
    if (!GetClothRender()) return;
    Pattern* pattern = GetPattern();
    if (pattern && pattern->IsSelected()) pattern->Deselect();
    ClearPick();
}

void PatternMatMesh::CollectSelected(std::vector<Element*>& out)
{
    if (!GetClothRender()) return;
    Pattern* pattern = GetPattern();
    if (!pattern) {
        stAssert(false, "MatShape.cpp", 1510);
        return;
    }
    pattern->CollectSelected(out);
}

// Unlike the plain mesh, a modifier click on a selected piece only deselects it and records no
// pick. Otherwise the order counts: PickClothParticle passes on what Pick has just stored. Area
// tools leave the selection alone here, as do meshes without a pattern.
void PatternMatMesh::SelectByPick(const Vector3& start, const Vector3& end, bool, bool)
{
    if (!GetClothRender() || !GetPattern() || AreaToolActive()) return;
    if (ModifierHeld() && IsSelected()) {
        Deselect();
        return;
    }
    Select();
    Pick(start, end);
    PickClothParticle();
}

void PatternMatMesh::Draw(int pass, unsigned, bool textured, cwc::glShader* program)
{
    if (!BeginDraw(pass, textured)) return;
    const bool shading = ShadingOn(program);
    if (shading) {
        // The normal map needs a unit below the shadow map's and above the
        // material ones; its mipmaps are built once per frame by the scene.
        const int unit = cwc::NormalMapTextureUnit();
        int width = 0, height = 0;
        // The property layer is used only when its picture is finished, a texture unit is free for
        // it and the viewport size is known. If one is missing the shader is told 0 and shades
        // without the layer. When the layer would hold just the mesh's own normals it is told 2,
        // and no texture has to be bound.
        const bool layer = Drawing().offscreenReady && Drawing().offscreenTexture && unit >= 0 &&
                           Drawing().ViewportSize(width, height);
        if (layer && Drawing().propertyLayerOwn) {
            program->SetUniform1i("bUseNormal", 2);
        } else if (layer) {
            program->SetUniform1i("bUseNormal", 1);
            program->SetUniform1i("normalMapTexture", unit);
            program->SetUniform2f("viewport", float(width), float(height));
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, Drawing().offscreenTexture);
            // Later fixed-function calls act on the active unit and expect it to be unit 0.
            glActiveTexture(GL_TEXTURE0);
        } else {
            program->SetUniform1i("bUseNormal", 0);
        }
    }
    DrawMesh(textured, program);
    // Uniforms belong to the program and are not covered by the attribute stack. Without this
    // reset the next mesh drawn with the same program would still read the layer.
    if (shading) program->SetUniform1i("bUseNormal", 0);
    glPopAttrib();
}

// Loads the pattern's id over the mesh id that MatShape::DrawForPicking has loaded, so a hit on
// the cloth names the piece.
void PatternMatMesh::DrawForPicking(bool)
{
    ClothRenderLink* cloth = CurrentClothRender();
    if (!cloth) {
        stAssert(false, "MatShape.cpp", 1330);
        return;
    }
    // An unknown pattern loads the mesh's own id, which selects nothing.
    Pattern* pattern = cloth->FindPatternByMatMesh(this);
    glLoadName(static_cast<GLuint>(pattern ? pattern->id : id));
    if (visible && mesh) mesh->DrawPositions();
}

// Faces 0 and 2 keep the corner order of the map; any other face is written with reversed winding.
void PatternMatMesh::SetTextureCoordinates(uint32_t count, const float* coordinates,
                                           const uint32_t* map, int face, int)
{
    WriteTexCoords(0, count, coordinates, map, face != 0 && face != 2, 996);
}

// True when the shader pass would add nothing to this mesh's own normals. A mesh that pass does
// not draw counts as true. Transparency, a texture of type 4 while textures are on, or a thick
// line region on the pattern makes it false. The conditions mirror DrawShaderPass: a new kind of
// region drawn there has to be added to the list here as well.
bool PatternMatMesh::PropertyLayerIsOwnNormal(bool textured) const
{
    if (!visible || IsInvisibleByTransparency()) return true;
    ClothRenderLink* cloth = GetClothRender();
    if (!cloth) return true;
    if (material) {
        if (drawMode == 1 || (textured && material->IsTransparent())) return false;
        if (textured)
            for (const Texture* t : material->textures)
                if (t && t->type == 4) return false;
    }
    Pattern* pattern = cloth->FindPatternByMatMesh(const_cast<PatternMatMesh*>(this));
    if (!pattern || !pattern->shown || !pattern->active) return true;
    bool regions = false;
    ForEachThickLineOf(*cloth, pattern, [&](const ThickParametricLine& line) {
        for (int32_t kind : {ThickRegion::SeamAllowancePuckering, ThickRegion::SeamAllowanceBand,
                             ThickRegion::StitchPuckering})
            regions = regions || line.CountRegionsOfKind(kind) > 0;
    });
    return !regions;
}

// Draws the pattern and then its seam and stitch bands into the property layer. The pattern
// replaces what the target holds, the bands are added on top with a smaller weight. A program must
// be bound; without one, or outside a garment, nothing is drawn.
void PatternMatMesh::DrawShaderPass(int, unsigned, bool textured, cwc::glShader* program)
{
    if (!visible || IsInvisibleByTransparency() || !program) return;
    ClothRenderLink* cloth = GetClothRender();
    if (!cloth) return;
    glLoadName(static_cast<GLuint>(id));
    glPushAttrib(MeshAttributes);
    const bool shading = ShadingOn(program);
    if (shading) {
        program->SetUniform1i("blendMode", 0);
        program->SetUniform1i("bUseBumpMap", 0);
    }
    if (material) material->Apply(drawMode, highlighted, textured, program);
    // A destination factor of zero makes the pattern overwrite the target's colour, scaled by
    // source alpha, while the alpha channel is stored unscaled.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ZERO, GL_ONE, GL_ZERO);
    // PropertyPassStoresOwnNormals works with the same rule, culling in display mode 0 only; the
    // two must be changed together.
    const bool cull = cloth->DisplayMode() == 0;
    if (cull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    const int layers = CountOverlayLayers();
    program->SetUniform1f("currentAlpha", 0.4f);
    // The bump map's unit takes the pattern's placement as the lit pass
    // gives it; the bands drawn over the pattern have no bump map.
    const bool bump = textured && material && !material->HasNoNormalMap();
    if (mesh)
        mesh->DrawSingleTexture(drawMode, highlighted, textured, texCoordSlots, SyncedBuffers(),
                                bump ? cwc::PropertyBumpMapUnit + 1 : 1);
    if (shading && bump) program->SetUniform1i("bUseBumpMap", 0);
    // From here on colours add up instead of replacing each other, so overlapping bands strengthen
    // the relief.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
    // The remaining 0.6 is shared among the layers: 2 layers give each band 0.3, 5 layers give it
    // 0.12.
    program->SetUniform1f("currentAlpha", 0.6f / float(layers));
    Pattern* pattern = cloth->FindPatternByMatMesh(this);
    if (pattern && pattern->shown && pattern->active) {
        if (shading) program->SetUniform1i("blendMode", 1);
        // Seam allowances are drawn for all lines first and stitch puckering in a second walk with
        // the larger offset, 1.7 against 1.1. Stitches thus come after the allowances of each line
        // and not just of their own.
        float offset = 1.1f;
        ForEachThickLineOf(*cloth, pattern, [&](const ThickParametricLine& line) {
            line.DrawRegions3D(program, cull, ThickRegion::SeamAllowancePuckering, offset);
            line.DrawRegions3D(program, cull, ThickRegion::SeamAllowanceBand, offset);
        });
        offset = 1.7f;
        ForEachThickLineOf(*cloth, pattern, [&](const ThickParametricLine& line) {
            line.DrawRegions3D(program, cull, ThickRegion::StitchPuckering, offset);
        });
    }
    // The bands leave an offset and a blend mode in the program, and popping attributes does not
    // restore uniforms.
    if (shading) {
        program->SetPositionOffset(0.0f);
        program->SetUniform1i("blendMode", 0);
    }
    glPopAttrib();
}

// ---------------------------------------------------- PrintOverlayMatMesh

PrintTexture* PrintOverlayMatMesh::GetPrint() const
{
    ClothRenderLink* cloth = GetClothRender();
    return cloth ? cloth->FindPrintItemByOverlayMesh(const_cast<PrintOverlayMatMesh*>(this)) : nullptr;
}

bool PrintOverlayMatMesh::IsSelected()
{
    PrintTexture* print = GetPrint();
    return print && print->IsSelected();
}

void PrintOverlayMatMesh::Select()
{
    PrintTexture* print = GetPrint();
    if (print && !print->IsSelected()) print->Select();
}

void PrintOverlayMatMesh::Deselect()
{
    if (!GetClothRender()) return;
    PrintTexture* print = GetPrint();
    if (print && print->IsSelected()) print->Deselect();
    ClearPick();
}

void PrintOverlayMatMesh::CollectSelected(std::vector<Element*>& out)
{
    if (PrintTexture* print = GetPrint()) print->CollectSelected(out);
}

void PrintOverlayMatMesh::SelectByPick(const Vector3& start, const Vector3& end, bool, bool)
{
    if (ModifierHeld() && IsSelected()) Deselect();
    else Select();
    Pick(start, end);
}

// Loads the overlay's own id. A culled polygon makes no hit in GL's selection mode, so a print can
// be picked only from its front.
void PrintOverlayMatMesh::DrawForPicking(bool)
{
    if (!visible || !mesh) return;
    glLoadName(static_cast<GLuint>(id));
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    mesh->DrawPositions();
    glPopAttrib();
}

// Chooses the layers by mode. Modes 0, 1 and 4 fill one layer in map order. Mode 3 fills two, the
// second reversed and placed right behind the first: with a count of 300 the corners 0 to 299 are
// the front and 300 to 599 the back. Other values write nothing.
void PrintOverlayMatMesh::SetTextureCoordinates(uint32_t count, const float* coordinates,
                                                const uint32_t* map, int, int mode)
{
    switch (mode) {
    case 0:
    case 1:
    case 4:
        WriteTexCoords(0, count, coordinates, map, false, 794);
        break;
    case 3:
        WriteTexCoords(0, count, coordinates, map, false, 794);
        WriteTexCoords(count, count, coordinates, map, true, 794);
        break;
    case 2:
    case 5:
        // Shown on the back only: the back layer's winding.
        WriteTexCoords(0, count, coordinates, map, true, 794);
        break;
    default:
        break;
    }
}

// --------------------------------------------------------------- MatShape

MatShape::MatShape(Shape* s) : shape(s)
{
    kind = KindMatShape;
    name = QStringLiteral("Shape");
    if (shape) ++shape->referenceCount;
}

MatShape::MatShape(bool cloth, bool print, Shape* s, const std::vector<Material*>* materials)
    : MatShape(s)
{
    if (!shape) {
        ST_ASSERT(false);
        return;
    }
    // AppendMeshes reads the material at each mesh's index, so a list of another length would be
    // read past its end or give meshes the wrong look.
    if (materials && materials->size() != shape->meshes.size()) {
        ST_ASSERT(false);
        return;
    }
    AppendMeshes(cloth, print, materials);
}

MatShape::MatShape(const StlMesh& stl) : MatShape(Shape::FromStl(stl))
{
    if (!shape) {
        ST_ASSERT(false);
        return;
    }
    // FromStl handed over a new shape; the reference taken above is the
    // only one.
    Resources().shapes.push_back(shape);
    // Without a material list each mesh gets a new default material from SetMaterial.
    AppendMeshes(false, false, nullptr);
}

namespace {

// The reader's group behind each indexed mesh the shape builds from it: all
// groups, or only the ordinary ones when compact.
std::vector<const ObjMesh*> GroupsOfMeshes(const ObjLoader& obj, bool compact)
{
    std::vector<const ObjMesh*> groups;
    for (const ObjMesh& g : obj.groups)
        if (!compact || g.role == ObjMesh::DisplayRole) groups.push_back(&g);
    return groups;
}

} // namespace

MatShape::MatShape(const ObjLoader& obj, int option) : MatShape(Shape::FromObj(obj, option != 0))
{
    if (!shape) {
        ST_ASSERT(false);
        return;
    }
    // FromObj handed over a new shape; the reference taken above is the
    // only one.
    Resources().shapes.push_back(shape);
    std::vector<Material*> made;
    made.reserve(obj.mtlLoader.materials.size());
    // One material per record, in the file's order, so that a group's materialIndex can be used
    // directly as an index into made.
    for (const MtlMaterial& record : obj.mtlLoader.materials)
        made.push_back(Resources().CreateMaterialWithTexture(record, false));
    const std::vector<const ObjMesh*> groups = GroupsOfMeshes(obj, option != 0);
    // Unequal lengths mean that group i is not mesh i. The shape then stays without meshes instead
    // of wearing materials at random.
    if (groups.size() != shape->meshes.size()) {
        ST_ASSERT(false);
        return;
    }
    std::vector<Material*> materials(groups.size(), nullptr);
    for (size_t i = 0; i < groups.size(); ++i) {
        // An index past the list names no material either.
        const int m = groups[i]->materialIndex;
        // A group without a usable index keeps null here, which becomes a default material in
        // SetMaterial.
        if (m >= 0 && size_t(m) < made.size()) materials[i] = made[size_t(m)];
    }
    AppendMeshes(false, false, &materials);
    // The materials came with their textures, so the new meshes' empty slot lists are filled now.
    RebuildTextureSlots();
}

MatShape::~MatShape()
{
    // The meshes are cleared while the shape is still held, since they point to indexed meshes
    // that the shape owns.
    meshes.Clear(false);
    if (shape) shape->MinusRefer();
}

// Keeps mesh i at place i of the shape's list. The flag print matters only together with cloth: an
// ordinary shape gets plain meshes whatever print says. A call gives one class to all meshes it
// adds, which lets other methods judge the shape by its first mesh.
void MatShape::AppendMeshes(bool cloth, bool print, const std::vector<Material*>* materials)
{
    for (size_t i = 0; i < shape->meshes.size(); ++i) {
        IndexedMesh* m = shape->meshes[i];
        Material* mat = materials ? (*materials)[i] : nullptr;
        MatMesh* mesh = nullptr;
        if (!cloth) mesh = new MatMesh(this, m, mat);
        else if (print) mesh = new PrintOverlayMatMesh(this, m, mat);
        else mesh = new PatternMatMesh(this, m, mat);
        meshes.push_back(mesh);
    }
}

Element* MatShape::FindById(int wanted)
{
    if (wanted == id) return this;
    for (MatMesh* m : meshes)
        if (m)
            if (Element* e = m->FindById(wanted)) return e;
    return nullptr;
}

void MatShape::CollectSelected(std::vector<Element*>& out)
{
    if (IsSelected()) out.push_back(this);
    for (MatMesh* m : meshes)
        if (m) m->CollectSelected(out);
}

MatMesh* MatShape::GetMatShape(int index)
{
    // A negative index becomes the largest unsigned number, which fails the range test in
    // GetMatMesh. With a single mesh the index is not looked at, so -1 still returns that mesh.
    const unsigned i = index < 0 ? ~0u : static_cast<unsigned>(index);
    return GetMatMesh(&i);
}

// The index counts only for a shape with several meshes that is not a print overlay; there a null
// pointer or an index past the end gives null. In the other cases the first mesh is returned,
// whatever the index. An empty shape is an assertion failure.
MatMesh* MatShape::GetMatMesh(const unsigned* index)
{
    if (meshes.empty()) {
        ST_ASSERT(false);
        return nullptr;
    }
    if (meshes.size() == 1) return meshes[0];
    if (IsClothRenderShape() && dynamic_cast<PrintOverlayMatMesh*>(meshes[0])) return meshes[0];
    if (!index || *index >= meshes.size()) return nullptr;
    return meshes[*index];
}

void MatShape::RebuildTextureSlots()
{
    for (MatMesh* m : meshes)
        if (m) m->RebuildTextureSlots();
}

int MatShape::SetDrawMode(int mode)
{
    for (MatMesh* m : meshes)
        if (m) m->drawMode = mode;
    return static_cast<int>(meshes.size());
}

void MatShape::SetHighlighted(int value)
{
    for (MatMesh* m : meshes)
        if (m) m->highlighted = value != 0;
}

// Does nothing unless the shape is a print overlay. The first mesh decides, as AppendMeshes makes
// them of one class.
void MatShape::FollowClothAsOverlay(PatternList& patterns, int side, bool flag)
{
    if (!shape || meshes.empty() || !dynamic_cast<PrintOverlayMatMesh*>(meshes[0])) return;
    auto* cloth = dynamic_cast<ClothShape*>(shape);
    shape->FollowCloth(patterns, side, cloth ? cloth->perVertexValues.get() : nullptr, flag);
}

// True when the property pass would store just this shape's own normals, or does not draw it at
// all. A single pattern mesh with more to show makes the whole shape false.
bool MatShape::PropertyPassStoresOwnNormals()
{
    if (!shown || polygonMode == 0 || !shape) return true;
    auto* cloth = dynamic_cast<ClothShape*>(shape);
    if (!cloth) return true; // not drawn in that pass
    bool patterns = false;
    for (MatMesh* m : meshes) {
        auto* p = dynamic_cast<PatternMatMesh*>(m);
        if (!p) continue;
        patterns = true;
        if (!p->PropertyLayerIsOwnNormal(textured)) return false;
    }
    if (!patterns) return true;
    // The property pass culls back faces in display mode 0 only; the lit
    // pass culls them when the shape has its back side.
    auto* link = shape->controller && shape->controller->kind == KindClothController
                     ? dynamic_cast<ClothRenderLink*>(shape->controller)
                     : nullptr;
    const bool propertyCulls = link && link->DisplayMode() == 0;
    // The property pass must also show the same faces as the lit pass. Display mode 0 with a back
    // side culls in both and passes; display mode 1 with a back side culls only in the lit pass
    // and fails. Line or point drawing fails as well.
    return polygonMode == GL_FILL && propertyCulls == cloth->HasBackSide();
}

bool MatShape::IsClothRenderShape() const
{
    if (meshes.empty() || !meshes[0] || !meshes[0]->mesh) return false;
    Shape* s = meshes[0]->mesh->owner;
    return s && s->controller && s->controller->kind == KindClothController;
}

bool MatShape::IsPrint()
{
    if (meshes.empty()) return false;
    const unsigned zero = 0;
    return dynamic_cast<PrintOverlayMatMesh*>(GetMatMesh(&zero)) != nullptr;
}

// A controller writes world positions, yet the shape is drawn under its node's matrix, which would
// place it a second time. Multiplying by the inverse cancels the node's share and leaves the view.
// The parameter is written only on true; an identity matrix returns false, so the needless push is
// saved.
bool MatShape::NodeMatrixToTakeOut(Matrix4& inverse) const
{
    if (!shape || !shape->controller) return false;
    if (!parent) {
        ST_ASSERT(false);
        return false;
    }
    const Matrix4 world = parent->GetMatrix();
    if (world == Matrix4::Identity()) return false;
    inverse = InvertMatrix4(world);
    return true;
}

// The result must be kept: glPopMatrix is due after true and only then.
bool MatShape::PushNodeMatrix()
{
    Matrix4 inverse;
    if (!NodeMatrixToTakeOut(inverse)) return false;
    glPushMatrix();
    glMultMatrixf(inverse.m);
    return true;
}

namespace {

ClothRenderLink* ControllerOfShape(Shape* s)
{
    if (!s || !s->controller || s->controller->kind != KindClothController) return nullptr;
    return dynamic_cast<ClothRenderLink*>(s->controller);
}

// 0 shows both sides, 1 culls back faces and any other value culls front faces, the codes that
// CullingOfSide returns.
void SetCulling(int cull)
{
    if (cull == 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(cull == 1 ? GL_BACK : GL_FRONT);
}

// Culling for the visible side of an overlay: 0 both sides (none), 1 the
// front (back faces culled), any other the back (front faces culled).
int CullingOfSide(int side) { return side == 0 ? 0 : side == 1 ? 1 : 2; }

// Culling by the side the overlay's 2D owner shows; owners without a side
// of their own show both.
int OwnerCulling(ClothShape& s)
{
    // The first owner found decides, in the order print, stitch shape, thick line region.
    if (PrintTexture* print = s.GetPrintTexture()) return CullingOfSide(print->side);
    if (StitchShape2D* stitch = s.GetStitchShape()) {
        // A stitch shape without a look shows the front, as its texture
        // coordinates assume.
        const StitchProperty* look = stitch->GetStitchProperty();
        return CullingOfSide(look ? look->face : 1);
    }
    if (ThickRegion* region = s.GetThickRegion()) return CullingOfSide(region->GetVisibleSide());
    return 0;
}

// From the shape's buffer objects when there are any (returned, synced for
// the meshes' draws), else from its arrays.
ShapeBuffers* BindShapeArrays(Shape& s, bool colours)
{
    // Sets the array pointers for the meshes of one pass. Client state is changed without being
    // saved, so the caller has to push the client attributes first. With buffers BindSource
    // supplies the pointer argument for the bound buffer, otherwise the arrays themselves are
    // used.
    ShapeBuffers* gpu = ShapeBuffers::Use(&s);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, ShapeBuffers::BindSource(gpu, s.positionSource, s.GetPositions()));
    if (float* n = s.GetNormals()) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, ShapeBuffers::BindSource(gpu, s.normalSource, n));
    }
    if (colours && s.colorSource >= 0 && size_t(s.colorSource) < s.sources.size() &&
        s.sources[size_t(s.colorSource)] && s.sources[size_t(s.colorSource)]->data) {
        Source* c = s.sources[size_t(s.colorSource)];
        glEnableClientState(GL_COLOR_ARRAY);
        // Sources with a stride of 4 carry alpha; any other stride is read as three components.
        glColorPointer(c->stride == 4 ? 4 : 3, GL_FLOAT, 0,
                       ShapeBuffers::BindSource(gpu, s.colorSource, c->data));
    }
    // Each pointer call has already taken note of its buffer, so unbinding does not disturb it. A
    // buffer left bound would turn the next client pointer into an offset.
    if (gpu) ShapeBuffers::UnbindArray();
    return gpu;
}

} // namespace

// Draws the shape in one pass. State is pushed in the order matrix, attributes, client attributes
// and popped in reverse, so an early return belongs above the first push. The shader pass has its
// own path.
void MatShape::Draw(int pass, cwc::glShader* program)
{
    if (!shown || polygonMode == 0 || !shape) return;
    if (pass == PassShader) {
        if (program) DrawShaderPass(program);
        return;
    }
    ClothRenderLink* cloth = ControllerOfShape(shape);
    const bool print = IsPrint();
    // Prints cast no shadow of their own and are left out in display mode 2.
    if (print && (pass == PassShadowDepth || (cloth && cloth->DisplayMode() == 2))) return;
    auto* clothShape = dynamic_cast<ClothShape*>(shape);
    if (print && !clothShape) {
        ST_ASSERT(false);
        return;
    }

    const bool pushed = PushNodeMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    if (print) {
        // Lifts the print off the cloth to keep the two from fighting over depth. With a program
        // the offset grows with overlayRank, 1 for rank 0 and 3 for rank 2, so stacked prints keep
        // their order; without one a fixed polygon offset serves.
        if (program) program->SetPositionOffset(overlayRank + 1.0f);
        else {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-2.5f, -10.0f);
        }
        // Thick display shows the front; otherwise the 2D owner's visible
        // side decides, and an owner without one shows both sides.
        SetCulling(cloth && cloth->DisplayMode() == 0 ? 1 : OwnerCulling(*clothShape));
        glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    } else if (polygonMode == GL_FILL) {
        // A shape with a back side has separate triangles for it, so back faces can go. Without
        // one both sides of the same triangles must stay visible.
        SetCulling(clothShape && clothShape->HasBackSide() ? 1 : 0);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    } else {
        // Back faces are culled, so setting the polygon mode for front faces is enough.
        SetCulling(1);
        glPolygonMode(GL_FRONT, polygonMode);
    }
    // SyncedBuffers hands this to each mesh, which saves every one of them its own sync. It holds
    // only until the reset after the loop.
    drawBuffers = BindShapeArrays(*shape, true);

    Material* front = nullptr;
    Material* back = nullptr;
    // In display mode 1 a piece may wear another fabric on its back. A missing back material falls
    // back to the front one, and the mesh is then drawn once.
    if (cloth && cloth->DisplayMode() == 1) {
        Pattern* pattern = cloth->FindPatternByMatShape(this);
        if (pattern && pattern->GetFabric()) {
            front = pattern->GetMaterial(0);
            back = pattern->GetMaterial(1);
            if (!back) back = front;
        }
    }
    const bool doubleSided = front && back && front != back;

    for (MatMesh* m : meshes) {
        if (!m) continue;
        // The texture matrix is not part of the attributes pushed above, so each mesh gets its own
        // identity matrix and its placement does not carry over to the next mesh.
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        if (doubleSided) {
            // Two draws of the same triangles: front faces with the front material, then back
            // faces with the back one. Afterwards the mesh is given the front material again, so
            // picking and later passes find it. SetCulling changes state, hence the inner push.
            glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
            SetCulling(1);
            m->Draw(pass, polygonMode, textured, program);
            m->SetMaterial(back);
            SetCulling(2);
            m->Draw(pass, polygonMode, textured, program);
            m->SetMaterial(front);
            glPopAttrib();
        } else {
            m->Draw(pass, polygonMode, textured, program);
        }
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }

    drawBuffers.reset();
    // A uniform outlives the attribute stack; what is drawn next would otherwise be shifted like
    // this print.
    if (print && program) program->SetPositionOffset(0.0f);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopClientAttrib();
    glPopAttrib();
    if (pushed) glPopMatrix();
}

// Leaves out what Draw would not draw, and shapes shown without textures, which sample no unit.
void MatShape::NoteSampledUnits() const
{
    if (!shown || polygonMode == 0 || !shape || !textured) return;
    for (const MatMesh* m : meshes)
        if (m) m->NoteSampledUnits();
}

// Only pattern meshes take part, so a print overlay draws nothing here. Culling starts off and
// each mesh turns it on for itself when its display mode asks for it. Vertex colours are not
// bound, as the colours of this pass are values for the layer.
void MatShape::DrawShaderPass(cwc::glShader* program)
{
    if (!dynamic_cast<ClothShape*>(shape)) return;
    const bool pushed = PushNodeMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT_AND_BACK, polygonMode);
    drawBuffers = BindShapeArrays(*shape, false);
    for (MatMesh* m : meshes)
        if (auto* p = dynamic_cast<PatternMatMesh*>(m))
            p->DrawShaderPass(PassShader, polygonMode, textured, program);
    drawBuffers.reset();
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopClientAttrib();
    glPopAttrib();
    if (pushed) glPopMatrix();
}

void MatShape::DrawPickMarkers(bool a, void*, bool)
{
    if (!shown) return;
    const bool pushed = PushNodeMatrix();
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_POINT);
    glPolygonOffset(-2.5f, -10.0f);
    glLineWidth(2.0f);
    glPointSize(4.0f);
    // Texturing is switched per unit, and the glDisable above reached only the active one. A unit
    // left on would tint the markers.
    for (int unit = 0; unit < cwc::TextureUnitCount; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
    }
    glActiveTexture(GL_TEXTURE0);
    for (MatMesh* m : meshes)
        if (m) m->DrawPickMarker(a);
    glPopAttrib();
    if (pushed) glPopMatrix();
}

void MatShape::DrawForPicking(bool flag)
{
    if (!shown) return;
    if (!shape) {
        ST_ASSERT(false);
        return;
    }
    // With the flag set the caller's matrix is used as it is; otherwise the node's share is taken
    // out as in Draw, so that picks meet the shape where it is seen.
    const bool pushed = !flag && PushNodeMatrix();
    for (MatMesh* m : meshes) {
        if (!m || !m->material) {
            ST_ASSERT(false);
            continue;
        }
        // Invisible meshes and those in draw mode 2 make no hits, so a click reaches what lies
        // behind them.
        if (m->IsInvisibleByTransparency() || m->drawMode == 2) continue;
        glLoadName(static_cast<GLuint>(m->id));
        m->DrawForPicking(flag);
    }
    if (pushed) glPopMatrix();
}

namespace {

// out = a x b, 4 x 4 column-major.
void MultiplyColumnMajor(const double* a, const double* b, double* out)
{
    // The element of row r and column c is at 4 * c + r. The output is written while the inputs
    // are still being read, so out must be neither a nor b.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a[4 * k + r] * b[4 * c + k];
            out[4 * c + r] = sum;
        }
}

// The conditions of DrawForPicking plus visibility and an indexed mesh, gathered in one test
// without assertions.
bool DrawnPlain(const MatMesh* m)
{
    return m && m->material && !m->IsInvisibleByTransparency() && m->drawMode != 2 && m->visible &&
           m->mesh;
}

} // namespace

// Draws through the indexed mesh directly, so the names and the culling of the meshes' own
// DrawForPicking do not come into play.
void MatShape::DrawPlainGeometry(bool flag)
{
    if (!shown || !shape) return;
    const bool pushed = !flag && PushNodeMatrix();
    for (MatMesh* m : meshes)
        if (DrawnPlain(m)) m->mesh->DrawPositions();
    if (pushed) glPopMatrix();
}

void MatShape::DrawPlainEdges(const double* projection, const double* modelView,
                              const double* region)
{
    if (!shown || !shape) return;
    double placed[16], clip[16];
    Matrix4 inverse;
    // The inverse is needed here as numbers as well as on the GL stack, so it is fetched first and
    // PushNodeMatrix then applies it.
    const bool pushed = NodeMatrixToTakeOut(inverse) && PushNodeMatrix();
    if (pushed) {
        double inverseD[16];
        std::copy(inverse.m, inverse.m + 16, inverseD);
        // DrawFrontEdges decides on the processor which faces look at the viewer, so clip must
        // contain the same inverse that GL has just been given. The result goes to a separate
        // array and the pointer is moved there; the caller's matrix is not changed.
        MultiplyColumnMajor(modelView, inverseD, placed);
        modelView = placed;
    }
    MultiplyColumnMajor(projection, modelView, clip);
    for (MatMesh* m : meshes) {
        // False means that nothing was drawn, so GL's line mode for front faces can take over
        // without drawing an edge twice. Back faces keep the fill mode that the caller set.
        if (!DrawnPlain(m) || m->mesh->DrawFrontEdges(clip, region)) continue;
        glPushAttrib(GL_POLYGON_BIT);
        glPolygonMode(GL_FRONT, GL_LINE);
        m->mesh->DrawPositions();
        glPopAttrib();
    }
    if (pushed) glPopMatrix();
}

// Appends to both lists together, so shapes[i] and names[i] belong to the same piece. Pieces
// without a render shape are missing from both, and a position here is therefore not the piece's
// index in the garment.
void CollectMatShapesOfPatterns(PatternList& patterns, std::vector<MatShape*>& shapes,
                                std::vector<QString>& names)
{
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        if (MatShape* s = pattern->GetRenderShape()) {
            shapes.push_back(s);
            names.push_back(pattern->name);
        }
    }
}

void CollectMatShapesOfPatterns(PrintTextureList& prints, std::vector<MatShape*>& shapes,
                                std::vector<QString>& names)
{
    for (PrintTexture* print : prints) {
        if (!print) continue;
        if (MatShape* s = print->GetRenderShape()) {
            shapes.push_back(s);
            names.push_back(print->name);
        }
    }
}

} // namespace Sartorine

// ---- OBJ records of the export -------------------------------------------

namespace Sartorine {

namespace {

// One "v" or "vn" line of v mapped by the axes; positions are scaled.
void WriteMapped(FILE* file, const char* keyword, const float* v, const ObjAxisMap& map,
                 bool position)
{
    float out[3];
    map.Apply(v, out, position);
    ModelText::WriteFixedRecord(file, keyword, out, 3);
}

// The flags or numbers of one pattern's vertices, by vertex index, from the
// garment-wide map (its keys of one pattern lie together).
template <class T>
std::vector<T> PatternEntries(const std::map<MatShape::ObjVertexKey, T>& map, int pattern,
                              uint32_t count, T missing)
{
    // Turns the part of the map that belongs to one pattern into a plain array. The keys sort by
    // pattern first, so the walk starts at its first vertex and stops where the pattern changes.
    // Keys (2, 0) and (2, 3) with a count of 5 fill places 0 and 3; the others keep the value
    // missing.
    std::vector<T> out(count, missing);
    for (auto it = map.lower_bound({pattern, 0}); it != map.end() && it->first.first == pattern;
         ++it)
        if (it->first.second < count) out[it->first.second] = it->second;
    return out;
}

// Writes corners as vertex/texture/normal with the vertex number used for the normal too, so
// normals must have been written in step with vertices. The numbers are expected 1-based. With
// reverse the corners 7, 8, 9 come out as 9, 8, 7, each with its own texture number.
void WriteFace(FILE* file, const uint32_t* v, const uint32_t* t, int n, bool reverse)
{
    // A sequence writes these lines for every frame: no format parsing.
    char line[16 + 4 * 40];
    // A corner takes at most 33 characters, a space, three numbers of up to 10 digits and two
    // slashes, so four corners need 132 of the 176 bytes.
    char* out = line;
    // The digits never reach the last byte, so every separator fits.
    char* const stop = line + sizeof line - 1;
    *out++ = 'f';
    n = std::min(n, 4);
    for (int i = 0; i < n; ++i) {
        const int k = reverse ? n - 1 - i : i;
        *out++ = ' ';
        out = std::to_chars(out, stop, v[k]).ptr;
        *out++ = '/';
        out = std::to_chars(out, stop, t[k]).ptr;
        *out++ = '/';
        out = std::to_chars(out, stop, v[k]).ptr;
    }
    *out++ = '\n';
    std::fwrite(line, 1, size_t(out - line), file);
}

// The garment pattern whose render shape this is, or null.
Pattern* PatternOfRenderShape(const MatShape& render)
{
    if (render.meshes.empty() || !render.meshes[0] || !render.shape) return nullptr;
    ClothRenderLink* cloth = render.meshes[0]->GetClothRender();
    return cloth ? cloth->FindPatternByMatShape(const_cast<MatShape*>(&render)) : nullptr;
}

// A piece's or print's texture coordinates (mm of its texture frame) as the
// 3D view lays the picture on them: less the texture origin, turned by the
// grain and the colour texture's own angle, in repeats of that texture's
// size. Another program then shows the picture as often and as turned as
// the program does.
class PictureCoordinates {
public:
    // Adds the angle of the placement to that of the texture. The texture of type 0 is preferred,
    // with the material's first texture as a substitute.
    PictureCoordinates(Pattern* pattern, const PrintTexture* print, const Material* material)
    {
        float angle = 0.0f;
        IndexedMesh::TexturePlacement(pattern, print, angle, origin_);
        const Texture* t = material ? material->FindTextureByType(0) : nullptr;
        if (!t && material && !material->textures.empty()) t = material->textures[0];
        if (t) {
            angle += t->angle;
            // A size of zero or one that is not finite keeps the default 1, since the coordinates
            // are divided by it.
            if (t->sizeU != 0.0f && std::isfinite(t->sizeU)) sizeU_ = t->sizeU;
            if (t->sizeV != 0.0f && std::isfinite(t->sizeV)) sizeV_ = t->sizeV;
        }
        const double r = double(angle) * M_PI / 180.0;
        // Quarter turns exact, so that no coordinate comes out as -0.
        cos_ = float(std::cos(r));
        sin_ = float(std::sin(r));
        if (std::abs(cos_) < 1e-7f) cos_ = 0.0f;
        if (std::abs(sin_) < 1e-7f) sin_ = 0.0f;
    }
    void operator()(const Vector2& c, float uv[2]) const
    {
        // With origin (10, 0), an angle of 90 degrees and a size of 50 by 50, the point (10, 25)
        // becomes x = 0 and y = 25 and then (0.5, 0).
        const float x = c.x - origin_.x, y = c.y - origin_.y;
        uv[0] = (cos_ * x + sin_ * y) / sizeU_;
        uv[1] = (cos_ * y - sin_ * x) / sizeV_;
    }

private:
    Vector2 origin_;
    float cos_ = 1.0f, sin_ = 0.0f;
    float sizeU_ = 1.0f, sizeV_ = 1.0f;
};

} // namespace

// Writes the garment's vertices as the simulation mesh has them, or the render shape's own in mode
// 1, and returns the number of lines. Only vertices marked in written get a line, so the face
// numbers must come from a numbering made with the same marks. A given frame replaces the
// pattern's positions and must hold vertexCount entries.
int MatShape::WriteObjPatternVertices(FILE* file, int geometryMode,
                                      const std::map<ObjVertexKey, uint8_t>& written,
                                      const ObjAxisMap& map, const Vector3* frame) const
{
    const Pattern* pattern = PatternOfRenderShape(*this);
    if (!pattern) return 0;
    if (geometryMode == 1) return WriteObjVertices(file, map);
    const uint32_t n = pattern->Mesh3D::vertexCount;
    const Vector3* positions = frame ? frame : pattern->Mesh3D::vertices.get();
    if (!positions) return 0;
    const std::vector<uint8_t> flags = PatternEntries<uint8_t>(written, pattern->listIndex, n, 0);
    int lines = 0;
    for (uint32_t v = 0; v < n; ++v) {
        if (!flags[v]) continue;
        const float p[3] = {positions[v].x, positions[v].y, positions[v].z};
        WriteMapped(file, "v", p, map, true);
        ++lines;
    }
    return lines;
}

// Skips the same vertices as WriteObjPatternVertices, because faces use one number for vertex and
// normal. For the same reason a vertex without a normal gets (0, 0, 1) instead of no line.
int MatShape::WriteObjPatternNormals(FILE* file, int geometryMode,
                                     const std::vector<Vector3>& normals,
                                     const std::map<ObjVertexKey, uint8_t>& written,
                                     const ObjAxisMap& map) const
{
    const Pattern* pattern = PatternOfRenderShape(*this);
    if (!pattern) return 0;
    if (geometryMode == 1) return WriteObjNormals(file, map);
    const uint32_t n = pattern->Mesh3D::vertexCount;
    const std::vector<uint8_t> flags = PatternEntries<uint8_t>(written, pattern->listIndex, n, 0);
    int lines = 0;
    for (uint32_t v = 0; v < n; ++v) {
        if (!flags[v]) continue;
        const Vector3 q = v < normals.size() ? normals[v] : Vector3(0.0f, 0.0f, 1.0f);
        const float a[3] = {q.x, q.y, q.z};
        WriteMapped(file, "vn", a, map, false);
        ++lines;
    }
    return lines;
}

// Writes a line for each vertex, marked or not, since faces number texture coordinates by the
// pattern's own vertex index. Welded vertices can so keep different coordinates on either side of
// a seam.
int MatShape::WriteObjPatternTexCoords(FILE* file, int geometryMode, bool unifiedUV,
                                       const Vector2& boxMin, const Vector2& boxMax) const
{
    Pattern* pattern = PatternOfRenderShape(*this);
    if (!pattern) return 0;
    const uint32_t n = geometryMode == 1 ? shape->GetVertexCount() : pattern->Mesh3D::vertexCount;
    const std::vector<Vector2>& positions = pattern->Mesh2D::positions;
    const std::vector<Vector2>& coordinates = pattern->Mesh2D::textureCoordinates;
    // One divisor for both directions keeps the pieces' proportions, with a margin of 15 around
    // the box. For a box from (0, 0) to (170, 70) it is 200, and the point (85, 35) becomes (0.5,
    // 0.25).
    const float g = std::max(boxMax.x - boxMin.x, boxMax.y - boxMin.y) + 30.0f;
    const PictureCoordinates picture(pattern, nullptr, pattern->GetMaterial(0));
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t v = i;
        if (geometryMode == 1) {
            const int32_t m = i < shape->clothVertexMap.size() ? shape->clothVertexMap[i] : -1;
            // A render vertex without a pattern vertex gets an index that fails both range tests
            // below. It is then written as (0, 0), which keeps the line count right.
            v = m >= 0 ? uint32_t(m) : UINT32_MAX;
        }
        float uv[2] = {0.0f, 0.0f};
        if (unifiedUV && v < positions.size()) {
            uv[0] = (positions[v].x - (boxMin.x - 15.0f)) / g;
            uv[1] = (positions[v].y - (boxMin.y - 15.0f)) / g;
        } else if (!unifiedUV && v < coordinates.size()) {
            picture(coordinates[v], uv);
        }
        ModelText::WriteFixedRecord(file, "vt", uv, 2);
    }
    return int(n);
}

// Writes the pattern's quads when their list is complete, otherwise its triangles. The numbers in
// the map are 0-based and may be shared by several vertices welded into one. The returned count
// includes the group, smoothing and material lines.
int MatShape::WriteObjPatternFaces(FILE* file, const std::map<ObjVertexKey, uint32_t>& numbers,
                                   uint32_t texCoordOffset, bool reverseWinding, bool noGroup) const
{
    Pattern* pattern = PatternOfRenderShape(*this);
    if (!pattern) return 0;
    int lines = 0;
    if (!noGroup) {
        std::fprintf(file, "g %s\n", name.toLocal8Bit().constData());
        ++lines;
    }
    std::fputs("s 1\n", file);
    Material* material = pattern->GetMaterial(0);
    std::fprintf(file, "usemtl %s\n", material ? material->name.toLocal8Bit().constData() : "");
    lines += 2;

    const uint32_t n = pattern->Mesh3D::vertexCount;
    const std::vector<uint32_t> number =
        PatternEntries<uint32_t>(numbers, pattern->listIndex, n, UINT32_MAX);
    // Corners in order, each kept unless its welded vertex is already there.
    auto face = [&](const uint32_t* corners, int count) {
        uint32_t v[4], t[4];
        int kept = 0;
        for (int c = 0; c < count; ++c) {
            const uint32_t k = corners[c];
            // One corner without a number drops the whole face, as it would point at a vertex that
            // was not written.
            if (k >= n || number[k] == UINT32_MAX) return;
            const uint32_t welded = number[k] + 1;
            // Welding can make corners coincide: a quad numbered 5, 5, 8, 9 shrinks to the
            // triangle 5, 8, 9, and a face with fewer than three different corners is left out.
            if (std::find(v, v + kept, welded) != v + kept) continue;
            v[kept] = welded;
            // The texture number follows the pattern vertex k and not the welded vertex.
            t[kept++] = texCoordOffset + k + 1;
        }
        if (kept < 3) return;
        WriteFace(file, v, t, kept == 4 ? 4 : 3, reverseWinding);
        ++lines;
    };
    if (pattern->quadCount > 0 && pattern->quads.size() >= 4 * size_t(pattern->quadCount)) {
        for (uint32_t q = 0; q < pattern->quadCount; ++q) face(&pattern->quads[4 * size_t(q)], 4);
    } else if (const int32_t* triangles = pattern->GetTriangleIndices()) {
        for (uint32_t k = 0; k < pattern->GetTriangleCount(); ++k) {
            const int32_t* c = triangles + 3 * size_t(k);
            // Negative indices are dropped before the cast, which would turn them into huge
            // numbers.
            if (c[0] < 0 || c[1] < 0 || c[2] < 0) continue;
            // A triangle whose welded corners are not three goes.
            const uint32_t corners[3] = {uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2])};
            face(corners, 3);
        }
    }
    return lines;
}

// Writes the render shape's vertices in world space. A shape without a controller is placed by its
// node's matrix; positions under a controller are already in place and are written as they are.
int MatShape::WriteObjVertices(FILE* file, const ObjAxisMap& map) const
{
    if (meshes.empty() || !shape) return 0;
    const float* positions = shape->GetPositions();
    const uint32_t n = shape->GetVertexCount();
    if (!positions) return 0;
    const float* normals = shape->GetNormals();
    const bool lift = normals && dynamic_cast<PrintOverlayMatMesh*>(meshes[0]) != nullptr;
    const bool placed = !shape->controller && parent;
    const Matrix4 world = placed ? parent->GetMatrix() : Matrix4();
    for (uint32_t v = 0; v < n; ++v) {
        float p[3] = {positions[3 * size_t(v)], positions[3 * size_t(v) + 1],
                      positions[3 * size_t(v) + 2]};
        if (placed) {
            const float* m = world.m;
            const float x = p[0], y = p[1], z = p[2];
            // The matrix is column-major, so its translation is in elements 12 to 14.
            p[0] = m[0] * x + m[4] * y + m[8] * z + m[12];
            p[1] = m[1] * x + m[5] * y + m[9] * z + m[13];
            p[2] = m[2] * x + m[6] * y + m[10] * z + m[14];
        }
        // A print sits just above the cloth it lies on.
        if (lift)
            for (int k = 0; k < 3; ++k) p[k] += 0.1f * normals[3 * size_t(v) + size_t(k)];
        WriteMapped(file, "v", p, map, true);
    }
    return int(n);
}

// Needs a source of three floats per normal and returns 0 for any other layout. The count comes
// from the source itself.
int MatShape::WriteObjNormals(FILE* file, const ObjAxisMap& map) const
{
    if (meshes.empty() || !shape || shape->normalSource < 0 ||
        size_t(shape->normalSource) >= shape->sources.size())
        return 0;
    const Source* source = shape->sources[size_t(shape->normalSource)];
    if (!source || !source->data || source->stride != 3) return 0;
    for (uint32_t v = 0; v < source->count; ++v)
        WriteMapped(file, "vn", source->data + 3 * size_t(v), map, false);
    return int(source->count);
}

// Writes the first usable coordinate source among the meshes and stops there, so the shape's faces
// have to share that source. Returns 0 when no mesh has one, and the caller then has no "vt" lines
// to count.
int MatShape::WriteObjTexCoords(FILE* file) const
{
    if (meshes.empty() || !shape) return 0;
    for (const MatMesh* m : meshes) {
        if (!m || !m->mesh || m->mesh->texCoordSources.empty()) continue;
        const int32_t s = m->mesh->texCoordSources[0];
        if (s < 0 || size_t(s) >= shape->sources.size() || !shape->sources[size_t(s)]) continue;
        const Source* source = shape->sources[size_t(s)];
        if (source->stride != 2 || !source->data) continue;
        // A print's own fabric coordinates stand in for its mesh's.
        ClothRenderLink* cloth = CurrentClothRender();
        const PrintTexture* print =
            cloth ? cloth->FindPrintItemByOverlayMesh(const_cast<MatMesh*>(m)) : nullptr;
        // The sizes must agree because the print's coordinates are read with the source's vertex
        // index.
        const bool own = print && print->Mesh2D::textureCoordinates.size() == source->count;
        std::optional<PictureCoordinates> picture;
        if (own) picture.emplace(nullptr, print, const_cast<PrintTexture*>(print)->GetMaterial(0));
        for (uint32_t v = 0; v < source->count; ++v) {
            float uv[2] = {source->data[2 * size_t(v)], source->data[2 * size_t(v) + 1]};
            if (own) (*picture)(print->Mesh2D::textureCoordinates[v], uv);
            ModelText::WriteFixedRecord(file, "vt", uv, 2);
        }
        return int(source->count);
    }
    return 0;
}

// The three offsets are the numbers of "v", "vn" and "vt" lines written before this shape. The
// meshes share one shape's sources, so they all use the same offsets.
int MatShape::WriteObjFaces(FILE* file, uint32_t vertexOffset, uint32_t normalOffset,
                            uint32_t texCoordOffset) const
{
    if (meshes.empty() || !shape) return 0;
    std::fprintf(file, "g %s\n", name.toLocal8Bit().constData());
    int lines = 1;
    for (size_t i = 0; i < meshes.size(); ++i) {
        const MatMesh* m = meshes[i];
        if (!m || !m->mesh) continue;
        // Smoothing groups are numbered by place in the list, so a skipped mesh leaves a gap and
        // does not shift the others.
        std::fprintf(file, "s %d\n", int(i + 1));
        std::fprintf(file, "usemtl %s\n",
                     m->material ? m->material->name.toLocal8Bit().constData() : "");
        lines += 2;
        m->mesh->WriteObjFaces(file, vertexOffset, normalOffset, texCoordOffset);
    }
    return lines;
}

} // namespace Sartorine
