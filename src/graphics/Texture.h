// Texture: one use of an image by a material (its role, sampling and physical
// size). Holds one reference on its image from the document store's image
// list; materials hold references on the texture, and the store deletes it
// once nobody does. GUI thread, GL context current for loading.
#pragma once

#include "core/Element.h"
#include "core/FreeImageBitmap.h"

#include <QString>

#include <cstdio>
#include <map>
#include <set>
#include <type_traits>

class QPixmap;

namespace cwc {
class glShader;
}

namespace Sartorine {

class Image;

// The texture's plain record values with their defaults: resetting and
// copying are one assignment, and a reader fills a block of its own and takes
// it over only once the whole record was read.
struct TextureValues {
    float sizeU = 1.0f;
    float sizeV = 1.0f;
    int type = 0;
    int wrapS = 10497;     // GL_REPEAT
    int wrapT = 10497;
    int minFilter = 9987;  // GL_LINEAR_MIPMAP_LINEAR
    int magFilter = 9729;  // GL_LINEAR
    float borderColour[4] = {0, 0, 0, 0};
    float spareU = 0.0f;
    float spareV = 0.0f;
    float angle = 0.0f;
};
static_assert(std::is_trivially_copyable_v<TextureValues>);

class Texture : public Element, public TextureValues {
public:
    // Tag of the constructor that gives the copy a private image of its own.
    enum VariantOf { Variant };

    Texture();
    // Loads the file through the image list; a file missing at the path is
    // looked for in the folder. The texture exists even when loading failed
    // (no image): callers test for that.
    Texture(const QString& path, const QString& folder);
    // Same image (shared) and parameters.
    Texture(const Texture& source);
    // Same parameters and a picture of the source's file that other textures
    // do not show, ready to be turned into a normal map.
    Texture(const Texture& source, VariantOf);
    Texture& operator=(const Texture&) = delete;
    ~Texture() override;

    void Reset();
    bool LoadImage(const QString& path, const QString& folder);
    // The image of the file from its pixels decoded already, a new one.
    bool LoadDecodedImage(const QString& path, FreeImageBitmap decoded);
    void SetImage(Image* newImage);
    QString GetFilePath() const;
    // Width and height in millimetres from the image's pixels and resolution;
    // false (size unchanged) without an image.
    bool GetPhysicalSize(float& width, float& height) const;
    // Everything but the image; the thumbnail becomes a copy of the source's
    // (or is made again when asked, the source having made none).
    void CopyParameters(const Texture& source);
    // A 75 x 37 preview of the picture, owned by the caller; null without one.
    QPixmap* MakeIconPixmap() const;
    // The texture's preview, made the first time it is asked for: a picture
    // is decoded once at its load, for its GL texture, and again only for a
    // list or page that shows it. Null without a picture.
    QPixmap* Thumbnail() const;
    // The picture changed: the preview is made again at the next asking.
    void ForgetThumbnail();

    // Enables and binds the image's GL texture on the active unit with the
    // sampling values; without image texturing is switched off there.
    void ApplyParameters() const;
    // Binds on GL_TEXTURE0 + unit with the texture matrix of the physical
    // size and angle, modulating. Without a program, types other than 0, 1,
    // 2, 4 and 6 (specular maps) touch no GL state.
    void Bind(int unit, const cwc::glShader* program) const;

    // Variants of the picture shared through the image list. Out-of-range
    // values, and a file that cannot be read again, leave the texture as it
    // was (a line on the error stream); SetNormalMap then gives false.
    bool SetNormalMap(int strength);      // -20..20; type becomes 4
    void SetTextureColor(int intensity, int grayCoefficient); // each -50..50
    // Back to the plain picture of the file; kept when it cannot be loaded.
    void ReloadImage();

    // Texture record: text form below version 50, binary from 50. The
    // readers give false, the texture unchanged, on a short or damaged
    // record; a picture that cannot be found leaves it without image (true).
    // With confined set the stored name only reaches a file inside the
    // folder or the application's Model/ tree (ResolveConfinedFile).
    bool Write(FILE* file) const;
    bool Read(FILE* file, const QString& folder, unsigned version, bool confined = false);
    bool ReadUnversioned(FILE* file, const QString& folder);
    // MTL map lines by type; the whole path always goes into paths. When
    // `written` maps the texture's path to a copy the export wrote, every
    // line names that copy (its bare name with fileNameOnly) and the copy
    // goes into paths instead.
    void WriteMtl(FILE* file, bool fileNameOnly, std::set<QString>& paths,
                  const std::map<QString, QString>* written = nullptr) const;

    // Degrees less whole turns of the integer part: 725.5 gives 5.5, -370
    // gives -10.
    static float ReduceAngle(float degrees);

    Image* image = nullptr;

private:
    mutable QPixmap* thumbnail_ = nullptr;
    mutable bool thumbnailMade_ = false;

    bool ReadBinaryFields(FILE* file, QString& path);
    bool ReadTextFields(FILE* file, QString& path);
};

// Two texture files name the same picture: equal paths, or copies unpacked
// into the work folder (from preset and garment files) with the same file name.
bool SameTextureFile(const QString& a, const QString& b);

} // namespace Sartorine
