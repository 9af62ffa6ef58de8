// ColladaLoader: materials from the common profile of their effects, the
// textures of their image maps, and the binding of materials to meshes.
#include <GL/glew.h>

#include "core/Utility.h"
#include "document/ColladaLoaderDom.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/Texture.h"

#include <GL/gl.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace Sartorine {

using namespace Collada;

namespace {

// Turns a COLLADA material into a Material with colours, blending and textures, then puts such
// materials on the meshes of a shape. LoadMaterial resolves the effect and holds it in
// currentEffect and currentInstanceEffect while ReadProfileCommon walks the shading channels;
// CreateTexture and ResolveParam depend on that state and give up when currentEffect is null.
// Finished materials land in materialTable, where BindMaterial looks them up, so loading has to
// come before binding. A colour channel that cannot be read leaves the material's earlier value in
// place, and a texture that fails to load is logged and skipped without ending the material.
constexpr int kEmission = 0x1600;
constexpr int kAmbient = 0x1200;
constexpr int kDiffuse = 0x1201;
constexpr int kSpecular = 0x1202;

// Attributes absent from the document arrive as null, so null on either side counts as different,
// even when both are null.
bool Same(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// Accepts colours with fewer than four components: missing red, green or blue become 0 and missing
// alpha becomes 1, so a list of "0.5 0.5" reads as (0.5, 0.5, 0, 1).
Vec4 ColorOf(const domFx_color_common& c)
{
    Vec4 v;
    v.r = c.getCount() > 0 ? float(c[0]) : 0.0f;
    v.g = c.getCount() > 1 ? float(c[1]) : 0.0f;
    v.b = c.getCount() > 2 ? float(c[2]) : 0.0f;
    v.a = c.getCount() > 3 ? float(c[3]) : 1.0f;
    return v;
}

// The last "amount" of a MAX3D technique in the texture's <extra>, else 1.
float TextureAmount(domCommon_color_or_texture_type::domTexture* texture)
{
    float k = 1.0f;
    domExtra* extra = texture->getExtra();
    if (!extra) return k;
    for (size_t i = 0; i < extra->getTechnique_array().getCount(); ++i) {
        domTechnique* technique = extra->getTechnique_array()[i];
        if (!Same(technique->getProfile(), "MAX3D")) continue;
        const daeTArray<daeElementRef> children = technique->getChildren();
        for (size_t c = 0; c < children.getCount(); ++c) {
            if (std::strcmp(children[c]->getElementName(), "amount") != 0) continue;
            std::istringstream in(children[c]->getCharData());
            float value = 0.0f;
            // Text that is not a number leaves k alone, so an unreadable amount cannot wipe out
            // one read before it.
            if (in >> value) k = value;
        }
    }
    return k;
}

// NONE is treated like WRAP, and a value without a case of its own, clamp included, takes the
// default.
int WrapMode(int value)
{
    switch (value) {
    case FX_SAMPLER_WRAP_COMMON_NONE:
    case FX_SAMPLER_WRAP_COMMON_WRAP: return 0x2901;
    case FX_SAMPLER_WRAP_COMMON_MIRROR: return 0x8370;
    case FX_SAMPLER_WRAP_COMMON_BORDER: return 0x812D;
    default: return 0x2900;
    }
}

int FilterMode(int value, bool magnification)
{
    switch (value) {
    // NONE is the one value whose result depends on the direction: minification gets a mipmapped
    // filter, while magnification gets GL_LINEAR because OpenGL accepts no mipmap filter there.
    case FX_SAMPLER_FILTER_COMMON_NONE: return magnification ? GL_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    case FX_SAMPLER_FILTER_COMMON_NEAREST: return GL_NEAREST;
    case FX_SAMPLER_FILTER_COMMON_LINEAR: return GL_LINEAR;
    case FX_SAMPLER_FILTER_COMMON_NEAREST_MIPMAP_NEAREST: return GL_NEAREST_MIPMAP_NEAREST;
    case FX_SAMPLER_FILTER_COMMON_LINEAR_MIPMAP_NEAREST: return GL_LINEAR_MIPMAP_NEAREST;
    case FX_SAMPLER_FILTER_COMMON_NEAREST_MIPMAP_LINEAR: return GL_NEAREST_MIPMAP_LINEAR;
    case FX_SAMPLER_FILTER_COMMON_LINEAR_MIPMAP_LINEAR: return GL_LINEAR_MIPMAP_LINEAR;
    default: return GL_LINEAR;
    }
}

// The count goes up together with the push, so it stays in step with the lists that hold the
// texture. Adding to material->textures by hand would break that.
void Attach(Material* material, Texture* texture)
{
    ++texture->referenceCount;
    material->textures.push_back(texture);
}

// The two blend factors are the same ones ReadTransparency sets for an RGB_ZERO texture; what
// tells the two states apart is transparencyMode, 0 here and 1 there.
void BlendingOff(Material* m)
{
    m->blendSource = 770;
    m->blendDestination = 771;
    m->transparencyMode = 0;
}

} // namespace

// Returns null only when the effect cannot be resolved, before a Material exists. After that the
// material is registered even if its effect holds no usable profile, in which case it keeps its
// default look.
Material* ColladaLoader::Impl::LoadMaterial(domMaterial* element)
{
    currentInstanceEffect = element->getInstance_effect();
    currentEffect = currentInstanceEffect ? ResolveAs<domEffect>(currentInstanceEffect->getUrl()) : nullptr;
    if (!currentEffect) {
        Log(" Failed to locate effect\n ");
        return nullptr;
    }
    auto* material = new Material;
    // Named as a node is: by its name, else by its id.
    material->name = WrittenName(element, element->getName());
    if (material->name.isEmpty())
        material->name = QString::fromUtf8(element->getId() ? element->getId() : "");
    bool common = false;
    for (size_t i = 0; i < currentEffect->getFx_profile_abstract_array().getCount(); ++i) {
        auto* profile = daeSafeCast<domProfile_COMMON>(currentEffect->getFx_profile_abstract_array()[i]);
        if (!profile) {
            Log(" Unsupported effect profile\n ");
        } else if (common) {
            // The first common profile wins. Reading a second one into the same material would mix
            // its channels and attach its textures on top of the first.
            Log("Effect already has a profile_COMMON. Skipping this one\n");
        } else {
            common = true;
            ReadProfileCommon(profile, material);
        }
    }
    material->EnsureAmbientMap();
    materialTable[element] = material;
    ResourceLibrary& resources = Resources();
    // Deselecting the others before the new material is pushed and selected leaves the one just
    // loaded as the selected material. Null entries in the list are tolerated.
    for (Material* m : resources.materials)
        if (m) m->Deselect();
    resources.materials.push_back(material);
    material->Select();
    // The effect pointers are valid for this one material; clearing them makes later parameter and
    // texture lookups fail rather than search the wrong effect.
    currentInstanceEffect = nullptr;
    currentEffect = nullptr;
    return material;
}

void ColladaLoader::Impl::ReadProfileCommon(domProfile_COMMON* profile, Material* material)
{
    domProfile_COMMON::domTechnique* technique = profile->getTechnique();
    if (!technique) return;
    daeElement* shading = technique->getBlinn();
    int kind = 0; // 0 blinn, 1 phong, 2 lambert, 3 constant
    // The comma keeps both assignments under the same if, so kind changes only while no earlier
    // model was found. With a lambert element alone, shading goes null, null, lambert and kind
    // ends at 2.
    if (!shading) shading = technique->getPhong(), kind = 1;
    if (!shading) shading = technique->getLambert(), kind = 2;
    if (!shading) shading = technique->getConstant(), kind = 3;
    if (!shading) return;
    ReadColorChannel(Child(shading, "emission"), kEmission, material);
    // The kinds are ordered from the richest model to the plainest, which lets a simple comparison
    // pick the channels: constant has emission only, lambert adds ambient and diffuse, and phong
    // and blinn add specular and shininess.
    if (kind <= 2) {
        ReadColorChannel(Child(shading, "ambient"), kAmbient, material);
        ReadColorChannel(Child(shading, "diffuse"), kDiffuse, material);
    }
    if (kind <= 1) {
        ReadColorChannel(Child(shading, "specular"), kSpecular, material);
        auto* shininess = daeSafeCast<domCommon_float_or_param_type>(Child(shading, "shininess"));
        // Only a literal float is read. Shininess given through a param leaves the material's
        // default.
        if (shininess && shininess->getFloat()) {
            float s = float(shininess->getFloat()->getValue());
            if (kind == 0) {
                // Blinn values run the other way from the exponent: 0.25 becomes (1 - 0.25) * 128
                // = 96, while 1 becomes 0 and is lifted to 1. Phong values are already exponents
                // and are just limited, so 20 stays 20, 200 becomes 128 and 0 becomes 1.
                s = (1.0f - std::clamp(s, 0.0f, 1.0f)) * 128.0f;
                if (s == 0.0f) s = 1.0f;
            } else {
                s = s <= 0.0f ? 1.0f : std::min(s, 128.0f);
            }
            material->shininess = material->backShininess = s;
        }
    }
    ReadTransparency(Child(shading, "transparent"), Child(shading, "transparency"), material);
}

// A channel holds a colour, a param or a texture. The first two end in the same switch and return;
// a texture instead replaces the channel's colour with a grey taken from its amount. A missing
// element fails the cast and changes nothing.
void ColladaLoader::Impl::ReadColorChannel(daeElement* element, int channel, Material* m)
{
    auto* e = daeSafeCast<domCommon_color_or_texture_type>(element);
    if (!e) return;
    Vec4 c;
    bool colour = false;
    if (e->getColor()) {
        c = ColorOf(e->getColor()->getValue());
        colour = true;
    } else if (e->getParam()) {
        float v[4];
        // A param that does not resolve to four floats ends the channel here, so the uninitialised
        // v is not read.
        if (!e->getParam()->getRef() || !ResolveFloat4Param(e->getParam()->getRef(), v)) return;
        c = Vec4{v[0], v[1], v[2], v[3]};
        colour = true;
    }
    if (colour) {
        switch (channel) {
        case kEmission: m->emission = m->backEmission = c; break;
        case kAmbient: m->SetAmbient(GL_FRONT_AND_BACK, c); break;
        case kDiffuse:
            // Alpha is left out on purpose of order: opacity is kept in diffuse.a and belongs to
            // ReadTransparency, so a diffuse colour must not overwrite it.
            m->diffuse.r = m->backDiffuse.r = c.r;
            m->diffuse.g = m->backDiffuse.g = c.g;
            m->diffuse.b = m->backDiffuse.b = c.b;
            break;
        case kSpecular: m->specular = m->backSpecular = c; break;
        default: break;
        }
        return;
    }
    domCommon_color_or_texture_type::domTexture* texture = e->getTexture();
    if (!texture) {
        if (channel == kAmbient) Log(" Unsupported parameter in Ambient channel\n");
        return;
    }
    const int type = channel == kEmission ? 8 : channel == kAmbient ? 2 : channel == kDiffuse ? 1 : 3;
    Texture* t = CreateTexture(texture, type);
    // An emission texture is created but not attached, and the emission colour stays as it was.
    if (!t || channel == kEmission) return;
    Attach(m, t);
    const float k = TextureAmount(texture);
    if (channel == kAmbient) m->SetAmbient(GL_FRONT_AND_BACK, Vec4{k, k, k, k});
    if (channel == kDiffuse) {
        // The amount scales the picture through the channel's colour: an amount of 0.5 gives
        // diffuse (0.5, 0.5, 0.5), and no amount gives white, which leaves the picture unchanged
        // when multiplied. Alpha is again left to ReadTransparency.
        m->diffuse.r = m->diffuse.g = m->diffuse.b = k;
        m->backDiffuse.r = m->backDiffuse.g = m->backDiffuse.b = k;
    }
    if (channel == kSpecular) m->specular = m->backSpecular = Vec4{k, k, k, k};
}

// Folds the transparent colour, the transparency factor and the opaque mode into either a plain
// opacity in diffuse.a or a per-channel blend. Modes other than RGB_ZERO all take the alpha route.
// With neither element present, the material's blend state is not touched.
void ColladaLoader::Impl::ReadTransparency(daeElement* transparentElement, daeElement* transparencyElement,
                                           Material* m)
{
    auto* transparent = daeSafeCast<domCommon_transparent_type>(transparentElement);
    auto* transparency = daeSafeCast<domCommon_float_or_param_type>(transparencyElement);
    if (!transparent && !transparency) return;
    const bool rgbZero = transparent && transparent->getOpaque() == FX_OPAQUE_ENUM_RGB_ZERO;
    if (transparent && transparent->getTexture()) {
        Texture* t = CreateTexture(transparent->getTexture(), 6);
        // If the picture cannot be loaded the material keeps its current opacity; the transparency
        // factor is not consulted as a substitute.
        if (!t) return;
        Attach(m, t);
        if (rgbZero) {
            m->blendSource = 770;
            m->blendDestination = 771;
            m->transparencyMode = 1;
            m->transparentColor = Vec4{1.0f, 1.0f, 1.0f, 1.0f};
        } else {
            BlendingOff(m);
            m->diffuse.a = 1.0f;
        }
        return;
    }
    // These defaults mean opaque in both modes: the alpha route yields 1 * 1 = 1, and the RGB_ZERO
    // route sees black and also ends with alpha 1.
    Vec4 c{0.0f, 0.0f, 0.0f, 1.0f};
    if (transparent && transparent->getColor()) {
        c = ColorOf(transparent->getColor()->getValue());
    } else if (transparent && transparent->getParam() && transparent->getParam()->getRef()) {
        float v[4];
        if (ResolveFloat4Param(transparent->getParam()->getRef(), v)) c = Vec4{v[0], v[1], v[2], v[3]};
    }
    float t = 1.0f;
    if (transparency) {
        bool read = false;
        if (transparency->getFloat()) {
            t = float(transparency->getFloat()->getValue());
            read = true;
        } else if (transparency->getParam() && transparency->getParam()->getRef()) {
            read = ResolveFloatParam(transparency->getParam()->getRef(), t);
            // A failed numeric read stores 0 in t, which the alpha route would turn into a fully
            // invisible material, so the default is put back.
            if (!read) t = 1.0f;
        }
        // Files marked by this flag have the factor inverted, so 0.25 becomes 0.75. The test on
        // read protects the default: inverting an unread 1 would make the material vanish.
        if (read && loader.authoringToolFlag) t = 1.0f - t;
    }
    if (!rgbZero) {
        BlendingOff(m);
        // For example, a factor of 0.5 with a colour alpha of 0.8 gives an opacity of 0.4.
        m->diffuse.a = t * c.a;
        return;
    }
    const float r = t * c.r, g = t * c.g, b = t * c.b;
    // In RGB_ZERO mode, 0 is opaque and 1 is clear, the reverse of diffuse.a. The two uniform
    // extremes are therefore turned into ordinary alpha, and only values in between or differing
    // by channel need constant-colour blending.
    if (r > 0.9999f && g > 0.9999f && b > 0.9999f) {
        BlendingOff(m);
        m->diffuse.a = 0.0f;
    } else if (r < 0.0001f && g < 0.0001f && b < 0.0001f) {
        BlendingOff(m);
        m->diffuse.a = 1.0f;
    } else {
        m->blendSource = 0x8002;      // GL_ONE_MINUS_CONSTANT_COLOR
        m->blendDestination = 0x8001; // GL_CONSTANT_COLOR
        m->transparencyMode = 1;
        // Alpha holds the weighted brightness of the colour. With t = 0.5 and c = (1, 0.5, 0), the
        // channels are (0.5, 0.25, 0) and alpha is 0.5 * (0.212671 + 0.35758), about 0.285.
        m->transparentColor = Vec4{r, g, b, t * (0.212671f * c.r + 0.71516f * c.g + 0.072169f * c.b)};
    }
}

QString ColladaLoader::Impl::TextureFile(const std::string& initFrom) const
{
    // Only pictures inside the document's folder are read: a relative
    // reference below it, or the bare file name of an absolute one.
    QString text = QString::fromUtf8(initFrom.c_str()).trimmed();
    // The scheme must have at least two characters, so the drive letter in "C:\maps\a.png" is not
    // taken for one.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
    const QRegularExpressionMatch match = scheme.match(text);
    if (match.hasMatch()) {
        if (match.captured(1).compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return QString();
        text = text.mid(5);
        if (text.startsWith(QLatin1String("//"))) {
            // The authority: empty or "localhost" for this machine; another
            // machine's path is only looked for by name.
            const int slash = text.indexOf('/', 2);
            text = slash < 0 ? QString() : text.mid(slash);
        }
        // "/C:/..." is a drive path.
        if (text.size() > 2 && text[0] == '/' && text[2] == ':') text = text.mid(1);
    }
    // Decoding has to precede the slash replacement and the folder test: an escaped backslash or
    // slash must already be a real separator when the path is judged.
    text = QUrl::fromPercentEncoding(text.toUtf8());
    text.replace('\\', '/');
    if (text.isEmpty()) return QString();
    const QString home = QDir::cleanPath(loader.folder);
    // An absolute path that lies inside the document's folder is made relative, so its subfolders
    // are kept for the lookup that follows.
    if (text.startsWith('/') && IsPathInsideFolder(text, home))
        text = QDir(home).relativeFilePath(QDir::cleanPath(text));
    return ResolveConfinedFile(text, loader.folder);
}

std::string ColladaLoader::Impl::RawImageReference(const std::string& id)
{
    // The DOM keeps no text of a reference that is no URI (a native Windows
    // path with backslashes): such documents are scanned once more for it.
    if (!rawImagesScanned) {
        // Set before the file is opened, so a file that cannot be opened is tried once and not
        // again for each image.
        rawImagesScanned = true;
        QFile in(path);
        if (in.open(QIODevice::ReadOnly)) {
            QXmlStreamReader xml(&in);
            std::string current;
            while (!xml.atEnd()) {
                // readNextStartElement also returns false at a closing tag, so false means "go on"
                // here; atEnd ends the loop, on a parse error too.
                if (!xml.readNextStartElement()) continue;
                if (xml.name() == QLatin1String("image")) {
                    current = xml.attributes().value(QLatin1String("id")).toString().toStdString();
                } else if (xml.name() == QLatin1String("init_from") && !current.empty()) {
                    rawImageReferences[current] = xml.readElementText().trimmed().toStdString();
                    // Clearing the id ties it to the first init_from after the image, so later
                    // ones, such as those inside effect surfaces, do not replace its text.
                    current.clear();
                }
            }
        }
    }
    const auto it = rawImageReferences.find(id);
    return it == rawImageReferences.end() ? std::string() : it->second;
}

// Follows the texture's name to an image in one of three ways: straight to an image, through a
// sampler2D param whose source names a surface param, or by id across the database. Each success
// makes a new Texture, registers it in the shared resources and leaves attaching it to the caller;
// each failure logs and returns null.
Texture* ColladaLoader::Impl::CreateTexture(domCommon_color_or_texture_type::domTexture* element, int type)
{
    Log("Create Texture \n");
    if (!element->getTexture() || !currentEffect) return nullptr;
    const std::string name = element->getTexture();
    domImage* image = nullptr;
    domFx_sampler2D_common* sampler = nullptr;
    daeElement* found = daeSIDResolver(currentEffect, name.c_str()).getElement();
    // The resolver tries the name as an element id first.
    if (daeSafeCast<domImage>(found)) {
        image = daeSafeCast<domImage>(found);
        // sampler stays null on this path, so the texture keeps its default wrap modes, filters
        // and border.
        Log("Direct image link found. Data is incorrect but will continue to load texture\n");
    } else if (found) {
        daeElement* s = Child(found, "sampler2D");
        sampler = daeSafeCast<domFx_sampler2D_common>(s);
        if (!sampler) {
            Log("Wrong newparam type. Expected sampler2D\n");
            return nullptr;
        }
        if (!sampler->getSource() || !sampler->getSource()->getValue()) {
            Log("Could not locate newparam for source\n");
            return nullptr;
        }
        daeElement* surfaceParam = daeSIDResolver(currentEffect, sampler->getSource()->getValue()).getElement();
        auto* surface = daeSafeCast<domFx_surface_common>(Child(surfaceParam, "surface"));
        if (!surface) {
            Log(surfaceParam ? "Wrong newparam type. Expected surface\n" : "Could not locate newparam for source\n");
            return nullptr;
        }
        domFx_surface_init_common* init = surface->getFx_surface_init_common();
        if (init && init->getInit_from_array().getCount() > 0)
            image = daeSafeCast<domImage>(init->getInit_from_array()[0]->getValue().getElement());
    } else {
        std::vector<daeElement*> matches = dae.getDatabase()->idLookup(name);
        // The assignment inside the condition resets image to null for a match of another type, so
        // after the loop it is either an image or null.
        for (daeElement* e : matches)
            if ((image = daeSafeCast<domImage>(e))) break;
        if (image) Log("Direct image link found. Data is incorrect but will continue to load texture\n");
    }
    if (!image || !image->getInit_from()) {
        Log("Could not locate image for texture\n");
        return nullptr;
    }
    std::string reference = image->getInit_from()->getValue().originalStr();
    if (reference.empty() && image->getId()) reference = RawImageReference(image->getId());
    const QString file = TextureFile(reference);
    if (file.isEmpty()) {
        Log("Only images with a \"file\" scheme URI are supported in this version\n");
        return nullptr;
    }
    auto* texture = new Texture;
    // Loading comes before registration, so on failure nothing else points to the texture and it
    // can be deleted at once.
    if (!texture->LoadImage(file, loader.folder)) {
        Log("Error: texture creation (%s)\n", file.toLocal8Bit().constData());
        delete texture;
        return nullptr;
    }
    texture->type = type;
    // The name is the texcoord symbol, not a file name: BindMaterial compares it with the semantic
    // of each vertex input to choose the coordinate set.
    texture->name = QString::fromUtf8(element->getTexcoord() ? element->getTexcoord() : "");
    if (sampler) {
        if (sampler->getWrap_s()) texture->wrapS = WrapMode(sampler->getWrap_s()->getValue());
        if (sampler->getWrap_t()) texture->wrapT = WrapMode(sampler->getWrap_t()->getValue());
        if (sampler->getMinfilter()) texture->minFilter = FilterMode(sampler->getMinfilter()->getValue(), false);
        if (sampler->getMagfilter()) texture->magFilter = FilterMode(sampler->getMagfilter()->getValue(), true);
        if (sampler->getBorder_color()) {
            const domFx_color_common& c = sampler->getBorder_color()->getValue();
            for (size_t i = 0; i < 4 && i < c.getCount(); ++i) texture->borderColour[i] = float(c[i]);
        }
    }
    Resources().textures.push_back(texture);
    Log("Texture Creation OK (%s)\n", file.toLocal8Bit().constData());
    return texture;
}

namespace {

// The value of the wanted kind held by a newparam or setparam, if any.
bool ParamValue(daeElement* holder, bool four, float* out)
{
    daeElement* value = Child(holder, four ? "float4" : "float");
    if (!value) return false;
    std::istringstream in(value->getCharData());
    for (int i = 0; i < (four ? 4 : 1); ++i)
        if (!(in >> out[i])) return false;
    return true;
}

} // namespace

static bool ResolveParam(ColladaLoader::Impl& d, const std::string& ref, bool four, float* out)
{
    if (!d.currentEffect) return false;
    // The leading "./" makes the search start at the effect, so an element elsewhere whose id
    // equals the ref is not picked up.
    daeElement* found = daeSIDResolver(d.currentEffect, ("./" + ref).c_str()).getElement();
    if (!found) return false;
    if (d.currentInstanceEffect) {
        const auto& setparams = d.currentInstanceEffect->getSetparam_array();
        // An instance's setparam overrides the effect's own newparam, but only for a ref that the
        // effect resolves. A setparam of another type, such as float where float4 is wanted, is
        // passed over and the newparam is used.
        for (size_t i = 0; i < setparams.getCount(); ++i)
            if (Same(setparams[i]->getRef(), ref.c_str()) && ParamValue(setparams[i], four, out)) return true;
    }
    return std::strcmp(found->getElementName(), "newparam") == 0 && ParamValue(found, four, out);
}

bool ColladaLoader::Impl::ResolveFloat4Param(const std::string& ref, float out[4])
{
    return ResolveParam(*this, ref, true, out);
}

bool ColladaLoader::Impl::ResolveFloatParam(const std::string& ref, float& out)
{
    return ResolveParam(*this, ref, false, &out);
}

// Each bound material is matched to meshes by symbol. When two entries share a symbol the later
// one replaces the earlier, slots included. An entry whose material was not loaded is skipped, and
// its meshes keep what they had.
void ColladaLoader::Impl::BindMaterial(domBind_material* binding, MatShape* object)
{
    domBind_material::domTechnique_common* technique = binding->getTechnique_common();
    if (!technique) {
        Log("No COMMON technique for bind_material\n");
        return;
    }
    Shape* shape = object->shape;
    if (!shape) return;
    const domInstance_material_Array& instances = technique->getInstance_material_array();
    // A primitive that names no symbol takes the one material bound, if
    // only one is.
    const bool single = instances.getCount() == 1;
    for (size_t i = 0; i < instances.getCount(); ++i) {
        domInstance_material* instance = instances[i];
        auto* element = ResolveAs<domMaterial>(instance->getTarget());
        const auto it = element ? materialTable.find(element) : materialTable.end();
        if (it == materialTable.end()) {
            Log(" Failed to locate material\n ");
            continue;
        }
        Material* material = it->second;
        const QString symbol = QString::fromUtf8(instance->getSymbol() ? instance->getSymbol() : "");
        for (size_t m = 0; m < shape->meshes.size(); ++m) {
            IndexedMesh* mesh = shape->meshes[m];
            if (mesh->materialName != symbol && !(single && mesh->materialName.isEmpty())) continue;
            unsigned index = unsigned(m);
            MatMesh* target = object->GetMatMesh(&index);
            // The slot returned must belong to this very mesh; otherwise the material would be put
            // on a neighbour.
            if (!target || target->mesh != mesh) continue;
            target->SetMaterial(material);
            target->texCoordSlots.clear();
            // texCoordSlots runs parallel to material->textures, one entry per texture in the same
            // order, so an entry is pushed even when no input matches, with slot 0.
            for (const Texture* texture : material->textures) {
                unsigned h = 0;
                const auto& inputs = instance->getBind_vertex_input_array();
                for (size_t b = 0; b < inputs.getCount(); ++b) {
                    if (!Same(inputs[b]->getInput_semantic(), "TEXCOORD") ||
                        QString::fromUtf8(inputs[b]->getSemantic() ? inputs[b]->getSemantic() : "") != texture->name)
                        continue;
                    const auto& sets = mesh->texCoordSets;
                    // The slot is a position in the mesh's list, not the set number from the file:
                    // with sets {1, 3}, input set 3 gives slot 1. A set the mesh lacks leaves h as
                    // it was.
                    const auto at = std::find(sets.begin(), sets.end(), int32_t(inputs[b]->getInput_set()));
                    if (at != sets.end()) h = unsigned(at - sets.begin());
                }
                target->texCoordSlots.push_back(h);
            }
        }
    }
}

} // namespace Sartorine
