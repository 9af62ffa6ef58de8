// The DOM side of ColladaLoader, shared by its source files only: the DOM
// document, the tables keyed by element address (borrowed pointers, cleared
// after every load) and the readers of each kind of element.
#pragma once

#include "core/Matrix4.h"
#include "document/ColladaLoader.h"

#include <dae.h>
#include <dom/domCOLLADA.h>
#include <dom/domConstants.h>
#include <dom/domAnimation.h>
#include <dom/domChannel.h>
#include <dom/domSampler.h>
#include <dom/domController.h>
#include <dom/domSkin.h>
#include <dom/domEffect.h>
#include <dom/domProfile_COMMON.h>
#include <dom/domCommon_color_or_texture_type.h>
#include <dom/domCommon_float_or_param_type.h>
#include <dom/domCommon_transparent_type.h>
#include <dom/domCommon_newparam_type.h>
#include <dom/domFx_sampler2D_common.h>
#include <dom/domFx_surface_common.h>
#include <dom/domFx_surface_init_common.h>
#include <dom/domFx_surface_init_from_common.h>
#include <dom/domImage.h>
#include <dom/domMaterial.h>
#include <dom/domInstance_effect.h>
#include <dom/domGeometry.h>
#include <dom/domMesh.h>
#include <dom/domSource.h>
#include <dom/domAccessor.h>
#include <dom/domVertices.h>
#include <dom/domTriangles.h>
#include <dom/domLines.h>
#include <dom/domTristrips.h>
#include <dom/domTrifans.h>
#include <dom/domLinestrips.h>
#include <dom/domPolygons.h>
#include <dom/domPolylist.h>
#include <dom/domP.h>
#include <dom/domNode.h>
#include <dom/domVisual_scene.h>
#include <dom/domInstance_node.h>
#include <dom/domInstance_geometry.h>
#include <dom/domInstance_controller.h>
#include <dom/domInstance_material.h>
#include <dom/domBind_material.h>
#include <dom/domTranslate.h>
#include <dom/domRotate.h>
#include <dom/domScale.h>
#include <dom/domMatrix.h>
#include <dom/domSkew.h>
#include <dom/domExtra.h>
#include <dom/domTechnique.h>
#include <dom/domAsset.h>
#include <dom/domInputLocal.h>
#include <dom/domInputLocalOffset.h>
#include <dom/domName_array.h>
#include <dom/domIDREF_array.h>
#include <dom/domFloat_array.h>
#include <dae/daeSIDResolver.h>
#include <dae/daeIDRef.h>
#include <dae/daeErrorHandler.h>

#include <QString>

#include <cstdarg>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Sartorine {

class ArticulatedBodyAnimation;
class IndexedMesh;
class MatShape;
class Material;
class Shape;
class SkinController;
class Source;
class Texture;
class Transformer3D;
class TransformerAnimation;

namespace Collada {
using namespace ColladaDOM141;

// The loader's diagnostics: the "vestoria.collada" debug category, off by
// default.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The first child element of that name, or null.
daeElement* Child(daeElement* element, const char* name);
// The element a URI leads to, or null.
daeElement* Resolve(const daeURI& uri);
template <class T> T* ResolveAs(const daeURI& uri) { return daeSafeCast<T>(Resolve(uri)); }

} // namespace Collada

// The values of a DOM number list, or of the copy the loader read in its
// place (see ColladaLoader::Impl::shadowFloats).
template <class T> struct ValueSpan {
    const T* values = nullptr;
    size_t count = 0;
    size_t getCount() const { return count; }
    const T& operator[](size_t i) const { return values[i]; }
};
using FloatSpan = ValueSpan<ColladaDOM141::domFloat>;
using UIntSpan = ValueSpan<ColladaDOM141::domUint>;
using IntSpan = ValueSpan<ColladaDOM141::domInt>;

// The COLLADA DOM of one loader. Setting one up registers the whole element
// library (a sixth of a body's open): a loader's is cleared and kept for
// the next loader when it goes. GUI thread.
class PooledDae {
public:
    PooledDae();
    ~PooledDae();
    PooledDae(const PooledDae&) = delete;
    PooledDae& operator=(const PooledDae&) = delete;
    DAE& Get() { return *dae_; }

private:
    std::unique_ptr<DAE> dae_;
};

struct ColladaLoader::Impl {
    explicit Impl(ColladaLoader& owner) : loader(owner), dae(pooledDae.Get()) {}

    ColladaLoader& loader;
    // Given back after every member below has let go of its elements.
    PooledDae pooledDae;
    DAE& dae;
    ColladaDOM141::domCOLLADA* document = nullptr;
    QString path;
    float unitFactor = 1000.0f; // scale x 1000: document lengths to millimetres

    std::unordered_map<const daeElement*, Source*> sourceTable;
    std::unordered_map<const daeElement*, int> sourceIndexTable;
    std::unordered_map<const daeElement*, Shape*> shapeTable;
    // A node's transformers in the order built: one copy for each time the
    // node is instanced (joints and animation channels find their node
    // here).
    std::unordered_map<const daeElement*, std::vector<Transformer3D*>> nodeTable;
    // The transformer built under a transformer for its <node> or
    // <instance_node> element: every instance of a node is a copy of its
    // own, and the instances its content makes go onto that copy.
    struct ChildKey {
        const Transformer3D* parent;
        const daeElement* element;
        bool operator==(const ChildKey& o) const
        {
            return parent == o.parent && element == o.element;
        }
    };
    struct ChildKeyHash {
        size_t operator()(const ChildKey& k) const
        {
            return std::hash<const void*>()(k.parent) * 31u ^ std::hash<const void*>()(k.element);
        }
    };
    std::unordered_map<ChildKey, Transformer3D*, ChildKeyHash> childTable;
    // Shapes already placed on a render shape of this load.
    std::unordered_set<const Shape*> placedShapes;
    bool createSkins = false;
    std::unordered_map<const daeElement*, SkinController*> controllerTable;
    std::unordered_map<const daeElement*, Material*> materialTable;
    // Node names to nodes, made when a joint is first looked up by name.
    std::unordered_map<std::string, const daeElement*> nodesByName;
    // Shapes in the order built, for the optimisation pass.
    std::vector<Shape*> shapesBuilt;
    ColladaDOM141::domInstance_effect* currentInstanceEffect = nullptr;
    ColladaDOM141::domEffect* currentEffect = nullptr;
    ArticulatedBodyAnimation* animation = nullptr;

    void ClearTables();

    // The DOM reads every number with a formatted scan of its own; the long
    // number lists of geometries, controllers and animations (<float_array>,
    // <p>, <vcount>, <v>) are read here before it sees the text, and the DOM
    // is handed a mark and the list's place in these copies instead.
    std::vector<std::vector<ColladaDOM141::domFloat>> shadowFloats;
    std::vector<std::vector<ColladaDOM141::domUint>> shadowUInts;
    std::vector<std::vector<ColladaDOM141::domInt>> shadowInts;
    QByteArray ShadowNumberLists(const QByteArray& text);
    FloatSpan FloatsOf(const ColladaDOM141::domListOfFloats& list) const;
    UIntSpan UIntsOf(const ColladaDOM141::domListOfUInts& list) const;
    IntSpan IntsOf(const ColladaDOM141::domListOfInts& list) const;

    // Scene (ColladaLoader.cpp).
    Transformer3D* CreateTransformerHierarchy(ColladaDOM141::domVisual_scene* scene);
    Transformer3D* CreateTransformer(ColladaDOM141::domNode* node);
    void CreateVisualScene(ColladaDOM141::domVisual_scene* scene);
    void CreateNodeInstances(ColladaDOM141::domNode* node, Transformer3D* transformer, int depth);
    // The node's copy nearest to `near` (the one with the deepest ancestor
    // in common: the copy in the same instance); the first without `near`.
    Transformer3D* NodeOf(const daeElement* node, const Transformer3D* near = nullptr) const;
    void AddChildNode(Transformer3D* parent, const daeElement* element, Transformer3D* child);
    Transformer3D* ChildNode(const Transformer3D* parent, const daeElement* element) const;
    // Row-major values to a column-major matrix, translation in millimetres.
    Matrix4 ReadMatrix(const double* values) const;

    // Geometry (ColladaGeometry.cpp).
    Shape* CreateShape(ColladaDOM141::domGeometry* geometry);
    Source* ReadSource(ColladaDOM141::domSource* source);
    Shape* FindGeometryShape(ColladaDOM141::domInstance_geometry* instance);
    struct PrimitiveInput;
    void ReadPrimitive(const char* kind, int mode,
                       const ColladaDOM141::domInputLocalOffset_Array& inputs,
                       const std::vector<UIntSpan>& lists, const UIntSpan* vcount,
                       daeString material, Shape* shape);

    // Materials (ColladaMaterials.cpp).
    Material* LoadMaterial(ColladaDOM141::domMaterial* material);
    void ReadProfileCommon(ColladaDOM141::domProfile_COMMON* profile, Material* material);
    void ReadColorChannel(daeElement* element, int channel, Material* material);
    void ReadTransparency(daeElement* transparent, daeElement* transparency, Material* material);
    Texture* CreateTexture(ColladaDOM141::domCommon_color_or_texture_type::domTexture* texture, int type);
    bool ResolveFloat4Param(const std::string& ref, float out[4]);
    bool ResolveFloatParam(const std::string& ref, float& out);
    void BindMaterial(ColladaDOM141::domBind_material* binding, MatShape* object);
    QString TextureFile(const std::string& initFrom) const;
    std::string RawImageReference(const std::string& id);
    bool rawImagesScanned = false;
    std::map<std::string, std::string> rawImageReferences;
    // The ids the file writes whose first word is that word, in document
    // order (the DOM keeps only the first word of an id with blanks).
    const std::vector<std::string>& WrittenIds(const std::string& firstWord);
    bool writtenIdsScanned = false;
    std::unordered_map<std::string, std::vector<std::string>> writtenIds;
    // The name the file writes for a node or material (the DOM keeps only
    // the first word of a name with blanks); the DOM's name when the two
    // cannot be matched. The written names come from the number-list pass,
    // by tag in document order (a name not read there: "\x01").
    QString WrittenName(const daeElement* element, const char* domName);
    std::unordered_map<std::string, std::vector<std::string>> writtenNames;
    std::unordered_map<std::string, bool> namesWithBlanks;
    std::unordered_map<std::string, std::unordered_map<const daeElement*, size_t>> domOrder;

    // Skins (ColladaSkins.cpp).
    SkinController* CreateController(ColladaDOM141::domController* controller);
    SkinController* CreateSkinController(ColladaDOM141::domController* controller,
                                         ColladaDOM141::domSkin* skin, Shape* shape);
    SkinController* FindController(ColladaDOM141::domInstance_controller* instance);
    // The skin's joints and skeleton roots: of each node, the copy in the
    // same instance as `near`, the node that instances the controller.
    void BindJoints(ColladaDOM141::domInstance_controller* instance, SkinController* skin,
                    const Transformer3D* near, ColladaDOM141::domVisual_scene* scene);
    // False when the load is to end with null (accessory refusals).
    bool SkinStep(bool accessoryMode);

    // Animation (ColladaAnimation.cpp).
    void CreateAnimation(ColladaDOM141::domAnimation* element);
    // The channel's animation of each copy of its node, in the copies'
    // order; none when the channel cannot be read.
    std::vector<TransformerAnimation*> CreateTransformerAnimation(ColladaDOM141::domChannel* channel);
    void AddConstantAnimations();

    ColladaDOM141::domVisual_scene* visualScene = nullptr;
    int nodeDepth = 0;
    // The nodes being built or walked, outermost first: no node is
    // instanced inside itself.
    std::vector<const ColladaDOM141::domNode*> nodePath;
    size_t nodeVisits = 0;
    size_t instanceVisits = 0;
};

} // namespace Sartorine
