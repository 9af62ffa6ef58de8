// Material: the accessor pairs the material page and the parameter undo
// record edit a material through, with the derived state kept in step.
#include "graphics/Material.h"

#include "graphics/ResourceLibrary.h"
#include "graphics/Texture.h"

#include <algorithm>
#include <cmath>

namespace Sartorine {

namespace {

// A channel as a byte: a file's value may be any finite float, and 255
// times it need not be an integer at all.
int MaterialChannel(float c) { return c > 0.0f ? (c < 1.0f ? int(c * 255.0f) : 255) : 0; }
float MaterialUnit(int c) { return float(c) / 255.0f; }

// Alpha is fixed at 255, so the colour getters never carry the opacity, which GetOpacity reads
// from diffuse. Channels truncate: 0.5 times 255 is 127.5 and shows as 127.
QColor MaterialColour(float r, float g, float b)
{
    return QColor(MaterialChannel(r), MaterialChannel(g), MaterialChannel(b), 255);
}

Vec4 OpaqueColour(const QColor& c)
{
    Vec4 v;
    v.r = MaterialUnit(c.red());
    v.g = MaterialUnit(c.green());
    v.b = MaterialUnit(c.blue());
    v.a = 1.0f;
    return v;
}

} // namespace

QColor Material::GetBaseColor() const { return MaterialColour(color.x, color.y, color.z); }

void Material::SetBaseColor(QColor c)
{
    SetColor(Vector3(MaterialUnit(c.red()), MaterialUnit(c.green()), MaterialUnit(c.blue())));
}

int Material::GetAmbientIntensity() const { return MaterialChannel(ambientFactor); }

// Ambient is the base colour scaled by the factor, so an ambient colour set directly is
// overwritten. With value 51 the factor is 0.2, and a base red of 0.5 gives an ambient red of 0.1.
// Alpha stays as it was.
void Material::SetAmbientIntensity(int value)
{
    ambientFactor = std::clamp(MaterialUnit(value), 0.0f, 1.0f);
    ambient.r = color.x * ambientFactor;
    ambient.g = color.y * ambientFactor;
    ambient.b = color.z * ambientFactor;
}

int Material::GetDiffuseIntensity() const { return MaterialChannel(diffuseFactor); }

void Material::SetDiffuseIntensity(int value)
{
    diffuseFactor = std::clamp(MaterialUnit(value), 0.0f, 1.0f);
    diffuse.r = color.x * diffuseFactor;
    diffuse.g = color.y * diffuseFactor;
    diffuse.b = color.z * diffuseFactor;
}

QColor Material::GetAmbientColor() const { return MaterialColour(ambient.r, ambient.g, ambient.b); }

// Leaves ambientFactor alone, so the next SetAmbientIntensity starts again from the base colour,
// not from this one.
void Material::SetAmbientColor(QColor c)
{
    const Vec4 v = OpaqueColour(c);
    ambient = v;
    backAmbient = v;
}

QColor Material::GetDiffuseColor() const { return MaterialColour(diffuse.r, diffuse.g, diffuse.b); }

void Material::SetDiffuseColor(QColor c)
{
    const Vec4 v = OpaqueColour(c);
    // Channels are copied one by one because diffuse.a holds the opacity; assigning the whole of v
    // would put the material back to 100 percent.
    for (Vec4* d : {&diffuse, &backDiffuse}) {
        d->r = v.r;
        d->g = v.g;
        d->b = v.b;
    }
}

QColor Material::GetSpecularColor() const { return MaterialColour(specular.r, specular.g, specular.b); }

void Material::SetSpecularColor(QColor c)
{
    specular = OpaqueColour(c);
    backSpecular = specular;
}

QColor Material::GetEmissionColor() const { return MaterialColour(emission.r, emission.g, emission.b); }

void Material::SetEmissionColor(QColor c)
{
    emission = OpaqueColour(c);
    backEmission = emission;
}

void Material::SetEmission(const Vec4& value)
{
    emission = value;
    backEmission = value;
}

int Material::GetShininess() const { return int(shininess); }

void Material::SetShininess(int value)
{
    const float x = std::clamp(float(value), 1.0f, 128.0f);
    shininess = x;
    backShininess = x;
}

// Rounds rather than truncates: 29 is stored as roughly 0.28999999, and times 100 that would
// truncate to 28.
int Material::GetOpacity() const { return int(std::lround(double(diffuse.a) * 100.0)); }

void Material::SetOpacity(int value) { diffuse.a = float(value) * 0.01f; }

void Material::SetDesaturated(bool on)
{
    if (FindTextureByType(0)) {
        if (on) SetDesaturation(shadowIntensity, shadowBrightness);
        else ClearDesaturation(shadowIntensity, shadowBrightness);
    } else {
        desaturated = on;
    }
    RefreshFabricThumbnail();
}

// The value is stored even while desaturation is off, so the next SetDesaturated(true) passes it
// on. The texture is reworked at once only when the flag is set and a colour texture (type 0)
// exists.
void Material::SetShadowIntensity(int value)
{
    shadowIntensity = value;
    if (desaturated && FindTextureByType(0)) SetDesaturation(shadowIntensity, shadowBrightness);
}

void Material::SetShadowBrightness(int value)
{
    shadowBrightness = value;
    if (desaturated && FindTextureByType(0)) SetDesaturation(shadowIntensity, shadowBrightness);
}

// normalMapMode is 0 for no normal map, 1 for one generated from the colour texture and 2 for one
// taken from an image. Each setter here stores the mode before it calls RefreshDerivedTextures.
// Switching off also drops the textures of type 4.
void Material::SetNormalBump(bool on)
{
    if (on) {
        normalMapMode = 1;
        RefreshDerivedTextures();
        return;
    }
    normalMapMode = 0;
    if (!HasNoNormalMap()) RemoveTexturesOfType(4);
}

// A query the page runs on every refresh: it must not throw away the
// chosen image. The normal maps go with the colour texture where that is
// removed (RemoveTexturesOfType(0) takes every texture).
bool Material::IsNormalMapGenerated() const { return FindTextureByType(0) && normalMapMode == 1; }

bool Material::IsNormalMapFromImage() const
{
    return normalMapMode == 2 && (FindTextureByType(0) || FindTextureByType(4));
}

void Material::LoadRememberedNormalMap()
{
    Texture* colour = FindTextureByType(0);
    // With no path remembered, or with the colour texture's own file as the path, the current maps
    // stay as they are. A file that fails to load below removes the type 4 map instead.
    if (normalMapImagePath.isEmpty() || (colour && normalMapImagePath == colour->GetFilePath())) return;
    if (Texture* image = Resources().AddTextureFromFile(normalMapImagePath, QString())) {
        image->type = 4;
        AddOrReplaceTexture(image);
    } else {
        RemoveTexturesOfType(4);
    }
}

void Material::SetNormalMapGenerated(bool on)
{
    if (!FindTextureByType(0)) return;
    if (on) {
        const Texture* normal = FindTextureByType(4);
        // The path is read before the refresh, while the current map can still be found. Going
        // from an image map of a.png to a generated one remembers a.png, and switching back
        // reloads it through LoadRememberedNormalMap.
        normalMapImagePath = normal ? normal->GetFilePath() : QString();
        normalMapMode = 1;
        RefreshDerivedTextures();
        return;
    }
    normalMapMode = 2;
    RefreshDerivedTextures();
    LoadRememberedNormalMap();
}

void Material::SetNormalMapFromImage(bool on)
{
    const bool colour = FindTextureByType(0) != nullptr;
    // Without a colour texture only the mode of a map held can change.
    if (!colour && !FindTextureByType(4)) return;
    if (on) {
        if (!colour) {
            normalMapMode = 2;
            return;
        }
        // The old map goes without its path being stored: the image that comes back is the one
        // normalMapImagePath already names.
        RemoveTexturesOfType(4);
        normalMapMode = 2;
        RefreshDerivedTextures();
        LoadRememberedNormalMap();
        return;
    }
    const Texture* normal = FindTextureByType(4);
    normalMapImagePath = normal ? normal->GetFilePath() : QString();
    normalMapMode = 1;
    RefreshDerivedTextures();
}

// The value is kept in any mode, but a map is regenerated only in mode 1 and while there is one; a
// map from an image is not touched.
void Material::SetNormalMapIntensity(int value)
{
    normalMapIntensity = value;
    if (!HasNoNormalMap() && normalMapMode == 1) GenerateNormalMap(value);
}

void Material::SetMapOfType(Texture* texture, int textureType)
{
    // Clearing one map leaves the colour texture and the other maps.
    if (!texture) {
        RemoveTexturesOfType(textureType);
        return;
    }
    // AddOrReplaceTexture gets no type argument, so the texture has to carry it before the call.
    texture->type = textureType;
    AddOrReplaceTexture(texture);
}

} // namespace Sartorine
