// ColladaLoader: the load sequence, units and up axis, the node tree and the
// instances placed on its nodes, and the clean-up of a refused load.
#include "document/ColladaLoader.h"

#include "avatar/AnimationController.h"
#include "avatar/ArticulatedBodyAnimation.h"
#include "avatar/SkinController.h"
#include "core/Failure.h"
#include "cloth/solver/PerformanceTimer.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "document/ColladaLoaderDom.h"
#include "document/Library.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"
#include "scene/Camera.h"
#include "scene/Joint.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QLoggingCategory>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>

namespace Sartorine {

Q_LOGGING_CATEGORY(lcCollada, "vestoria.collada", QtWarningMsg)

namespace Collada {

void Log(const char* format, ...)
{
    if (!lcCollada().isDebugEnabled()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    size_t n = std::strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == ' ')) text[--n] = '\0';
    qCDebug(lcCollada, "%s", text);
}

daeElement* Child(daeElement* element, const char* name)
{
    if (!element) return nullptr;
    const daeTArray<daeElementRef> children = element->getChildren();
    for (size_t i = 0; i < children.getCount(); ++i)
        if (std::strcmp(children[i]->getElementName(), name) == 0) return children[i];
    return nullptr;
}

daeElement* Resolve(const daeURI& uri) { return uri.getElement(); }

} // namespace Collada

using namespace Collada;

namespace {

void Progress(const char* text, int percent)
{
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QCoreApplication::translate("ColladaLoader", text), percent);
}

// What the resource library and the controller list held before a load, so
// that a refused load takes back exactly what it listed.
struct ListSizes {
    size_t matShapes, shapes, materials, textures, images, controllers;

    static ListSizes Now()
    {
        ResourceLibrary& r = Resources();
        return {r.matShapes.size(), r.shapes.size(), r.materials.size(), r.textures.size(),
                r.images.size(), gLibrary.controllers.size()};
    }

    template <class List> static void TruncateTo(List& list, size_t size)
    {
        while (list.size() > size) list.RemoveAt(list.size() - 1);
    }

    // Render shapes go before the shapes and materials they hold, materials
    // before their textures, textures before their images.
    void Restore() const
    {
        ResourceLibrary& r = Resources();
        TruncateTo(r.matShapes, matShapes);
        TruncateTo(gLibrary.controllers, controllers);
        TruncateTo(r.materials, materials);
        TruncateTo(r.shapes, shapes);
        TruncateTo(r.textures, textures);
        TruncateTo(r.images, images);
    }
};

// A document in UTF-16 (by its byte-order mark or its first '<') as UTF-8
// text declaring that encoding; empty for any other file.
QByteArray Utf8OfUtf16Document(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    const QByteArray head = file.peek(4);
    if (head.size() < 2) return QByteArray();
    const auto b0 = uchar(head[0]), b1 = uchar(head[1]);
    const bool little = (b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0);
    const bool big = (b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<');
    if (!little && !big) return QByteArray();
    QTextCodec* codec = QTextCodec::codecForName(little ? "UTF-16LE" : "UTF-16BE");
    QString text = codec->toUnicode(file.readAll());
    if (!text.isEmpty() && text[0] == QChar(0xFEFF)) text.remove(0, 1);
    static const QRegularExpression declared(QStringLiteral("encoding\\s*=\\s*[\"'][^\"']*[\"']"));
    const int end = text.indexOf(QLatin1String("?>"));
    if (text.startsWith(QLatin1String("<?xml")) && end > 0) {
        QString declaration = text.left(end);
        declaration.replace(declared, QStringLiteral("encoding=\"UTF-8\""));
        text = declaration + text.mid(end);
    }
    return text.toUtf8();
}

// The DOM's XML reader does not come back from some documents that are not
// well-formed: those are refused before it sees them.
bool IsWellFormedXml(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) xml.readNext();
    if (xml.hasError()) Log("%s", xml.errorString().toLocal8Bit().constData());
    return !xml.hasError();
}

bool IsWellFormedXml(const QString& path, const QByteArray& text)
{
    if (!text.isEmpty()) {
        QXmlStreamReader xml(text);
        return IsWellFormedXml(xml);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader xml(&file);
    return IsWellFormedXml(xml);
}

void DeleteTree(Transformer3D* root)
{
    if (!root) return;
    root->DeleteChildrenRecursive();
    root->DetachFromParent();
    delete root;
}

// The DOM's own complaints about a document go to the loader's log, not to
// the standard streams.
class QuietDomErrors : public daeErrorHandler {
public:
    void handleError(daeString message) override { Log("%s", message); }
    void handleWarning(daeString message) override { Log("%s", message); }
};

} // namespace

ColladaLoader::ColladaLoader() : impl_(std::make_unique<Impl>(*this))
{
    static QuietDomErrors quiet;
    daeErrorHandler::setErrorHandler(&quiet);
}

ColladaLoader::~ColladaLoader() { impl_->ClearTables(); }

void ColladaLoader::Impl::ClearTables()
{
    sourceTable.clear();
    sourceIndexTable.clear();
    shapeTable.clear();
    nodeTable.clear();
    controllerTable.clear();
    materialTable.clear();
    nodesByName.clear();
    shapesBuilt.clear();
    currentInstanceEffect = nullptr;
    currentEffect = nullptr;
    visualScene = nullptr;
    nodeDepth = 0;
    nodePath.clear();
    nodeVisits = instanceVisits = 0;
    rawImagesScanned = false;
    rawImageReferences.clear();
}

Transformer3D* ColladaLoader::Load(const QString& path, bool createSkins, float scaleFactor,
                                   bool accessoryMode)
{
    Impl& d = *impl_;
    root = nullptr;
    authoringToolFlag = 0;
    unitName = QStringLiteral("meter");
    scale = 1.0f;
    upAxis = 1;
    parseSeconds = buildSeconds = 0.0;
    d.path = path;
    folder = QFileInfo(path).absolutePath() + "/";
    Log("Start Collada File (%s) Loading\n", path.toLocal8Bit().constData());
    Progress("Reading Collada .dae File", 2);

    const ListSizes before = ListSizes::Now();
    // A refusal: the document and the tables go, and so does everything the
    // load listed.
    auto refuse = [&](Transformer3D* tree) -> Transformer3D* {
        DeleteTree(tree);
        delete d.animation;
        d.animation = nullptr;
        before.Restore();
        d.dae.clear();
        d.document = nullptr;
        d.ClearTables();
        root = nullptr;
        return nullptr;
    };

    PerformanceTimer clock;
    const std::string file = path.toLocal8Bit().toStdString();
    // A document this loader holds already is used as it is.
    d.document = d.dae.getRoot141(file);
    if (!d.document) {
        const QByteArray utf8 = Utf8OfUtf16Document(path);
        if (!IsWellFormedXml(path, utf8)) {
            Log("Load failed in COLLADA DOM\n");
            return refuse(nullptr);
        }
        d.document = utf8.isEmpty() ? d.dae.open141(file) : d.dae.openFromMemory141(file, utf8.constData());
    }
    parseSeconds = clock.Lap();
    Progress("Reading Collada .dae File", 20);
    if (!d.document) {
        Log("Load failed in COLLADA DOM\n");
        return refuse(nullptr);
    }
    domCOLLADA* dom = d.document;
    domCOLLADA::domSceneRef scene = dom->getScene();
    if (!scene || !scene->getInstance_visual_scene()) {
        Log("No scene found! \n");
        return refuse(nullptr);
    }

    if (domAssetRef asset = dom->getAsset()) {
        for (size_t i = 0; i < asset->getContributor_array().getCount(); ++i) {
            domAsset::domContributor* c = asset->getContributor_array()[i];
            if (c->getAuthoring_tool() && c->getAuthoring_tool()->getValue() &&
                std::strncmp(c->getAuthoring_tool()->getValue(), "Google SketchUp", 15) == 0)
                authoringToolFlag = 1;
        }
        if (asset->getUnit() && asset->getUnit()->getMeter() != 0.0)
            scale = static_cast<float>(asset->getUnit()->getMeter());
        if (asset->getUp_axis()) upAxis = static_cast<int>(asset->getUp_axis()->getValue());
    }
    scale *= scaleFactor;
    d.unitFactor = scale * 1000.0f;

    d.visualScene = ResolveAs<domVisual_scene>(scene->getInstance_visual_scene()->getUrl());
    if (!d.visualScene) {
        Log("Unable to locate visual scene!");
        return refuse(nullptr);
    }

    Progress("Loading Materials", 40);
    for (size_t l = 0; l < dom->getLibrary_materials_array().getCount(); ++l) {
        const domMaterial_Array& materials = dom->getLibrary_materials_array()[l]->getMaterial_array();
        const size_t n = materials.getCount();
        for (size_t k = 0; k < n; ++k) {
            d.LoadMaterial(materials[k]);
            Progress("Loading Materials", static_cast<int>(float(k) / float(n) * 10.0f + 40.0f));
        }
    }
    Progress("Loading Shapes", 50);
    Log("Start Shape Creation\n");
    for (size_t l = 0; l < dom->getLibrary_geometries_array().getCount(); ++l) {
        const domGeometry_Array& geometries = dom->getLibrary_geometries_array()[l]->getGeometry_array();
        for (size_t k = 0; k < geometries.getCount(); ++k) d.CreateShape(geometries[k]);
    }
    Log("Finish Shape Creation\n");
    Progress("Loading Transformers", 55);
    root = d.CreateTransformerHierarchy(d.visualScene);
    Progress("Loading Controllers", 60);
    Log("Start Controller Creation\n");
    for (size_t l = 0; l < dom->getLibrary_controllers_array().getCount(); ++l) {
        const domController_Array& controllers = dom->getLibrary_controllers_array()[l]->getController_array();
        for (size_t k = 0; k < controllers.getCount(); ++k) d.CreateController(controllers[k]);
    }
    Log("Finish Controller Creation\n");
    const domLibrary_animations_Array& animations = dom->getLibrary_animations_array();
    if (animations.getCount() > 0 && animations[0]->getAnimation_array().getCount() > 0) {
        d.animation = new ArticulatedBodyAnimation(QFileInfo(path).fileName());
        for (size_t l = 0; l < animations.getCount(); ++l)
            for (size_t k = 0; k < animations[l]->getAnimation_array().getCount(); ++k)
                d.CreateAnimation(animations[l]->getAnimation_array()[k]);
    }
    Progress("Constructing SceneGraph", 70);
    d.CreateVisualScene(d.visualScene);

    if (root && (upAxis == 0 || upAxis == 2)) {
        Matrix4 r;
        if (upAxis == 2)
            AxisAngleToMatrix4(r, -1.5707964f, Vector3(1.0f, 0.0f, 0.0f));
        else
            AxisAngleToMatrix4(r, 1.5707964f, Vector3(0.0f, 0.0f, 1.0f));
        root->SetLocalMatrix(root->localMatrix.Multiply(r));
    }
    if (root && createSkins && !d.SkinStep(accessoryMode)) return refuse(root);
    if (!root) {
        // A scene without nodes: the one message the user gets, and the
        // library as it was.
        refuse(nullptr);
        // The address is the setting's, as for every other request for a file.
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("ColladaLoader", text);
        };
        const QString address = SupportAddress().trimmed();
        ShowMessageBoxOfKind(
            SupportRequestMessage(tr("Failed to load the COLLADA file."),
                                  tr(" In order to solve this problem quickly, please send us the "
                                     "file at "),
                                  tr("The file holds no scene with nodes.")) +
                (address.isEmpty() ? QString() : QStringLiteral(".")),
            2);
        return nullptr;
    }

    Progress("Optimizing Geometry", 0);
    for (Shape* shape : d.shapesBuilt) {
        shape->OptimizeGeometry();
        shape->TriangulateAll();
    }
    if (d.animation) {
        d.AddConstantAnimations();
        // Registered only now that nothing can refuse the load.
        AnimationController& motion = gLibrary.avatarMotion;
        motion.AddAnimation(d.animation, -d.animation->startTime, true);
        motion.currentTime = motion.startTime;
        d.animation = nullptr;
    }

    d.dae.clear();
    d.document = nullptr;
    d.ClearTables();
    buildSeconds = clock.Lap();
    return root;
}

Matrix4 ColladaLoader::Impl::ReadMatrix(const double* v) const
{
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[c * 4 + r] = static_cast<float>(v[r * 4 + c]);
    m[12] *= unitFactor;
    m[13] *= unitFactor;
    m[14] *= unitFactor;
    return m;
}

Transformer3D* ColladaLoader::Impl::NodeOf(const daeElement* node) const
{
    const auto it = nodeTable.find(node);
    return it == nodeTable.end() ? nullptr : it->second;
}

Transformer3D* ColladaLoader::Impl::CreateTransformerHierarchy(domVisual_scene* scene)
{
    Log("#Start Transformer Hierarchy Creation\n");
    if (scene->getNode_array().getCount() == 0) {
        Log("#Nodes not found in Visual Scene\n");
        return nullptr;
    }
    auto* top = new Transformer3D(QStringLiteral("Collada Root"));
    for (size_t i = 0; i < scene->getNode_array().getCount(); ++i)
        top->AddChild(CreateTransformer(scene->getNode_array()[i]));
    Log("#Finish Transformer Hierarchy Creation\n");
    return top;
}

namespace {

// Nodes instanced inside themselves (directly or further down) would never
// end; a document that deep is refused node by node.
constexpr int kMaxNodeDepth = 256;
// Nodes instanced twice at every level multiply: the walks stop there.
constexpr size_t kMaxNodeVisits = size_t(1) << 16;

} // namespace

Transformer3D* ColladaLoader::Impl::CreateTransformer(domNode* node)
{
    if (nodeDepth >= kMaxNodeDepth || nodeVisits >= kMaxNodeVisits) return nullptr;
    ++nodeVisits;
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } guard(nodeDepth);
    nodePath.push_back(node);
    struct Leave {
        std::vector<const domNode*>& path;
        ~Leave() { path.pop_back(); }
    } leave{nodePath};

    Transformer3D* t =
        node->getType() == NODETYPE_JOINT ? new Joint() : new Transformer3D();
    if (node->getName())
        t->name = QString::fromUtf8(node->getName());
    else if (node->getId())
        t->name = QString::fromUtf8(node->getId());
    else if (node->getSid())
        t->name = QString::fromUtf8(node->getSid());
    if (t->name.isEmpty()) t->name = QStringLiteral("noName_%1").arg(t->id);

    const daeElementRefArray& contents = node->getContents();
    for (size_t i = 0; i < contents.getCount(); ++i) {
        daeElement* e = contents[i];
        const daeInt type = e->typeID();
        Matrix4 m;
        bool transform = false;
        if (type == domTranslate::ID()) {
            const domFloat3& v = static_cast<domTranslate*>(e)->getValue();
            if (v.getCount() == 3) {
                m[12] = float(v[0]) * unitFactor;
                m[13] = float(v[1]) * unitFactor;
                m[14] = float(v[2]) * unitFactor;
                transform = true;
            } else {
                Log("Data is wrong size for translate\n");
            }
        } else if (type == domRotate::ID()) {
            const domFloat4& v = static_cast<domRotate*>(e)->getValue();
            if (v.getCount() == 4) {
                AxisAngleToMatrix4(m, float(v[3]) * 3.1415927f / 180.0f,
                                   Vector3(float(v[0]), float(v[1]), float(v[2])));
                transform = true;
            } else {
                Log("Data is wrong size for rotate\n");
            }
        } else if (type == domScale::ID()) {
            const domFloat3& v = static_cast<domScale*>(e)->getValue();
            if (v.getCount() == 3) {
                m[0] = float(v[0]);
                m[5] = float(v[1]);
                m[10] = float(v[2]);
                transform = true;
            } else {
                Log("Data is wrong size for scale\n");
            }
        } else if (type == domMatrix::ID()) {
            const domFloat4x4& v = static_cast<domMatrix*>(e)->getValue();
            if (v.getCount() == 16) {
                m = ReadMatrix(&v[0]);
                transform = true;
            }
        } else if (type == domSkew::ID()) {
            Log("Skew matrix not supported yet\n");
        } else if (type == domInstance_node::ID()) {
            auto* target = ResolveAs<domNode>(static_cast<domInstance_node*>(e)->getUrl());
            if (!target)
                Log(" Failed to locate instance node\n");
            else if (std::find(nodePath.begin(), nodePath.end(), target) != nodePath.end())
                Log(" A node instanced inside itself\n");
            else
                t->AddChild(CreateTransformer(target));
        } else if (type == domNode::ID()) {
            t->AddChild(CreateTransformer(static_cast<domNode*>(e)));
        }
        if (transform) {
            t->poseLayers.push_back(m);
            t->SetLocalMatrix(t->localMatrix.Multiply(m));
        }
    }
    nodeTable[node] = t;
    return t;
}

void ColladaLoader::Impl::CreateVisualScene(domVisual_scene* scene)
{
    Log("#Start Visual Scene Creation\n");
    for (size_t i = 0; i < scene->getNode_array().getCount(); ++i)
        CreateNodeInstances(scene->getNode_array()[i], 0);
    Log("#Finish Visual Scene Creation\n");
}

void ColladaLoader::Impl::CreateNodeInstances(domNode* node, int depth)
{
    if (depth >= kMaxNodeDepth || instanceVisits >= kMaxNodeVisits) return;
    ++instanceVisits;
    Transformer3D* t = NodeOf(node);
    if (!t) {
        Log("Transformer not found in TransforerMap\n");
        return;
    }
    nodePath.push_back(node);
    struct Leave {
        std::vector<const domNode*>& path;
        ~Leave() { path.pop_back(); }
    } leave{nodePath};
    const QString shapeName = QString::fromLocal8Bit(node->getName() ? node->getName() : "") +
                              QStringLiteral("_Shape");
    ResourceLibrary& resources = Resources();
    const daeElementRefArray& contents = node->getContents();
    for (size_t i = 0; i < contents.getCount(); ++i) {
        daeElement* e = contents[i];
        const daeInt type = e->typeID();
        if (type == domInstance_geometry::ID()) {
            auto* instance = static_cast<domInstance_geometry*>(e);
            Shape* shape = FindGeometryShape(instance);
            if (!shape) continue;
            auto* object = new MatShape(false, false, shape);
            object->name = shapeName;
            if (instance->getBind_material()) BindMaterial(instance->getBind_material(), object);
            t->AddSceneObject(object);
            resources.matShapes.push_back(object);
        } else if (type == domInstance_controller::ID()) {
            auto* instance = static_cast<domInstance_controller*>(e);
            SkinController* skin = FindController(instance);
            if (!skin || skin->GetKind() != 7 || !skin->renderShape) continue;
            auto* object = new MatShape(false, false, skin->renderShape);
            object->name = shapeName;
            if (instance->getBind_material()) BindMaterial(instance->getBind_material(), object);
            t->AddController(skin);
            t->AddSceneObject(object);
            resources.matShapes.push_back(object);
            BindJoints(instance, skin, visualScene);
        } else if (type == domInstance_node::ID()) {
            auto* target = ResolveAs<domNode>(static_cast<domInstance_node*>(e)->getUrl());
            if (target && std::find(nodePath.begin(), nodePath.end(), target) == nodePath.end())
                CreateNodeInstances(target, depth + 1);
        } else if (type == domNode::ID()) {
            CreateNodeInstances(static_cast<domNode*>(e), depth + 1);
        }
    }
}

} // namespace Sartorine
