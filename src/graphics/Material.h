// Material: the GL surface description a render mesh is drawn with (element
// kind 38): lighting colours, blending and an ordered texture list holding one
// reference on each texture. Reference counted; the document store deletes
// unreferenced materials. GUI thread only.
#pragma once

#include "core/Element.h"

#include <QColor>
#include <QString>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace cwc {
class glShader;
}

namespace Sartorine {

class Texture;

struct Vec4 {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

class Material : public Element {
public:
    Material();
    // Copies the source's values and takes references to its textures.
    Material(const Material& other);
    // Copies the values and the texture list, taking references.
    Material& operator=(const Material& other);
    ~Material() override;

    Material* GetMaterial(int face = 0) override;

    void InitDefaults();
    void CopyFrom(const Material& other);
    void ReleaseTextures();
    // Every parameter and, position by position, the textures' paths and
    // types exactly equal.
    bool IsEqual(const Material& other) const;
    // The first texture of the type, or null.
    Texture* FindTextureByType(int textureType) const;
    // Takes a reference on the texture, which replaces (and releases) the
    // texture of its type; stores the texture's physical size. A colour
    // texture shows desaturated and gets its generated normal map as the
    // material's values say.
    void SetTexture(Texture* texture);
    // Null removes the textures of the type; otherwise SetTexture with the
    // texture's type set to it.
    void SetTextureOfType(Texture* texture, int textureType);
    // Releases the textures of the type (0: all) and purges the document
    // store's unreferenced textures and images. The normal-map mode falls to
    // 0 with the last normal map; true when none is left.
    bool RemoveTexturesOfType(int textureType);
    // Releases every texture, then purges as above.
    void RemoveAllTextures();
    bool HasNoNormalMap() const;
    // Nothing for null or a listed texture; otherwise takes a reference and
    // puts the texture in the place of the first one of its type (released),
    // or at the end. A new colour texture brings the derived textures along.
    void AddOrReplaceTexture(Texture* texture);

    // The colour texture shows its grey-shaded variant (values -50..50);
    // without one only the values are kept.
    void SetDesaturation(int intensity, int brightness);
    void ClearDesaturation(int intensity, int brightness);
    // Makes or renews the normal map generated from the colour texture
    // (strength -20..20); without colour texture it is made when one arrives.
    void GenerateNormalMap(int intensity);
    // Brings the desaturation and the generated normal map in step with a
    // changed colour texture.
    void RefreshDerivedTextures();

    // The file of the last texture whose type is below 9; an empty list is an
    // internal error and gives an empty text.
    QString GetTextureFileName() const;
    // Puts the stitch picture generated from the template (made once per set
    // of values) into the colour texture; nothing without a colour texture,
    // without the template file or when the picture cannot be loaded.
    void ApplyGeneratedStitchImage(const QString& templatePath, float space, float length,
                                   float thickness);
    // The same for the puckering normal maps (values as the generators take
    // them); the derived textures are left as they are.
    void ApplyStitchPuckeringImage(const QString& templatePath, int w, int h, int i, int lines,
                                   float distance, int type);
    void ApplySeamPuckeringImage(const QString& templatePath, int w, int h, int i);

    // The base colour, with the ambient and diffuse colours following it
    // through their factors (clamped to 0..1 and stored so); alphas and the
    // back colours stay. The fabric that shows the material gets a new
    // thumbnail.
    void SetColor(const Vector3& c);
    // GL_FRONT_AND_BACK sets both ambient colours, GL_BACK the back one;
    // other faces change nothing.
    void SetAmbient(int face, const Vec4& colour);
    // A diffuse map without ambient map serves as ambient map too: a copy of
    // it with type 2 is listed in the document store and appended.
    void EnsureAmbientMap();
    // Any texture with an alpha channel, else by the transparency mode with
    // inclusive thresholds; another mode is an internal error (false).
    bool IsTransparent() const;
    // Sets the GL material (for GL_FRONT_AND_BACK), blending, textures and,
    // with a program, the shader hints for one mesh. Draw modes: 0 and 2 the
    // material itself (or the highlight), 1 deactivated, 3 frozen; any other
    // mode sets nothing.
    // `sameCoordinates(i, j)`, when given, says whether units i and j are
    // drawn with the same texture coordinates.
    void Apply(int drawMode, bool highlighted, bool textured, cwc::glShader* program,
               const std::function<bool(int, int)>& sameCoordinates = {}) const;
    // Grows the texture units the lit programs are built for
    // (cwc::PackedTextureUnits) by those a textured draw of the material
    // would give a kind, before any draw: a picture still to be uploaded
    // counts as the picture it becomes.
    void NoteSampledUnits(const std::function<bool(int, int)>& sameCoordinates) const;

    // Material record: text below file version 50, binary from 50; the
    // writer always writes the newest layout. Pictures no longer at their
    // recorded paths are looked for in the folder, and textures whose picture
    // cannot be had are dropped. The readers give false, the material
    // unchanged, on a short or damaged record.
    // With confinedTextures the pictures' stored names reach no file outside
    // the folder or the application's Model/ tree.
    bool WriteBinary(FILE* file) const;
    bool Read(FILE* file, const QString& folder, unsigned version, bool confinedTextures = false);
    // The binary record with every block, as in fabric files.
    bool ReadUnversioned(FILE* file, const QString& folder);
    // MTL lines of the material and its textures; their whole paths go into
    // paths (see Texture::WriteMtl for `written`). Numbers ignore the
    // process locale.
    void WriteMtl(FILE* file, bool fileNameOnly, std::set<QString>& paths,
                  const std::map<QString, QString>* written = nullptr) const;

    // The material page's accessor pairs (MaterialAccessors.cpp). Colours
    // read as trunc(c x 255) per channel with alpha 255 and are stored as
    // c / 255, so every channel value 0..255 reads back unchanged.
    QColor GetBaseColor() const;
    void SetBaseColor(QColor c);
    // 0..255 against the base colour; the factor is clamped to 0..1 and the
    // colour's red, green and blue follow it (alphas and back colours stay).
    int GetAmbientIntensity() const;
    void SetAmbientIntensity(int value);
    int GetDiffuseIntensity() const;
    void SetDiffuseIntensity(int value);
    // Both faces' ambient colour with alpha 1.
    QColor GetAmbientColor() const;
    void SetAmbientColor(QColor c);
    // Red, green and blue of both diffuse colours; the opacity stays.
    QColor GetDiffuseColor() const;
    void SetDiffuseColor(QColor c);
    // Both faces with alpha 1.
    QColor GetSpecularColor() const;
    void SetSpecularColor(QColor c);
    QColor GetEmissionColor() const;
    void SetEmissionColor(QColor c);
    // Both faces, clamped to 1..128.
    int GetShininess() const;
    void SetShininess(int value);
    // The front diffuse alpha in percent, rounded.
    int GetOpacity() const;
    void SetOpacity(int value);
    // With a colour texture it shows desaturated at the stored shadow
    // values; without one only the flag is kept. The fabric showing the
    // material gets a new thumbnail.
    bool IsDesaturated() const { return desaturated; }
    void SetDesaturated(bool on);
    // Stored, and shown at once while the colour texture is desaturated.
    int GetShadowIntensity() const { return shadowIntensity; }
    void SetShadowIntensity(int value);
    int GetShadowBrightness() const { return shadowBrightness; }
    void SetShadowBrightness(int value);
    // Normal map: mode 1 generated from the colour texture, 2 from the
    // image at normalMapImagePath, which the radio pair keeps while the
    // generated map is shown. The queries change nothing and answer false
    // without a colour texture; the setters do nothing without one.
    bool HasNormalBump() const { return normalMapMode == 1 || normalMapMode == 2; }
    void SetNormalBump(bool on);
    bool IsNormalMapGenerated() const;
    void SetNormalMapGenerated(bool on);
    int GetNormalMapIntensity() const { return normalMapIntensity; }
    void SetNormalMapIntensity(int value);
    bool IsNormalMapFromImage() const;
    void SetNormalMapFromImage(bool on);
    // Texture maps of types 1, 2 and 3; null removes that type's textures.
    Texture* GetDiffuseMap() const { return FindTextureByType(1); }
    void SetDiffuseMap(Texture* texture) { SetMapOfType(texture, 1); }
    Texture* GetAmbientMap() const { return FindTextureByType(2); }
    void SetAmbientMap(Texture* texture) { SetMapOfType(texture, 2); }
    Texture* GetSpecularMap() const { return FindTextureByType(3); }
    void SetSpecularMap(Texture* texture) { SetMapOfType(texture, 3); }
    // The undoable colour changes.
    Vector3 GetColor() const { return color; }
    Vec4 GetEmission() const { return emission; }
    void SetEmission(const Vec4& value);

    Vector3 color;
    Vec4 ambient;
    Vec4 backAmbient;
    float ambientFactor = 0.0f;
    Vec4 diffuse;
    Vec4 backDiffuse;
    float diffuseFactor = 0.0f;
    Vec4 specular;
    Vec4 backSpecular;
    Vec4 emission;
    Vec4 backEmission;
    float shininess = 0.0f;
    float backShininess = 0.0f;
    int blendSource = 0;
    int blendDestination = 0;
    Vec4 transparentColor;
    int transparencyMode = 0;
    std::vector<Texture*> textures;
    QString normalMapImagePath;
    int normalMapMode = 0;
    int normalMapIntensity = 0;
    bool desaturated = false;
    int shadowIntensity = 0;
    int shadowBrightness = 0;

private:
    void SetMapOfType(Texture* texture, int textureType);
    // The remembered normal-map image as the normal map, or no normal map
    // when it cannot be loaded; nothing without a path or with the colour
    // texture's own.
    void LoadRememberedNormalMap();
    // The fabric that shows the material as a face renews its thumbnail.
    void RefreshFabricThumbnail();
    bool ReadRecord(FILE* file, const QString& folder, unsigned version, bool unversioned,
                    bool confinedTextures);
};

} // namespace Sartorine
