/*
 * Joins a picture shared through the resource library with the values that say how this texture
 * shows it. New pictures come in through SetImage, which keeps the reference counts right, while
 * the values are copied, read and written as one block. Normal map and colour variants are looked
 * up in the library first and made only when absent. ApplyParameters and Bind hand picture and
 * values to the GL and need a current context. Records hold the path and the values, so reading
 * one loads the picture again by its path.
 */
#include <GL/glew.h>

#include "graphics/Texture.h"

#include "core/Failure.h"
#include "core/Utility.h"
#include "graphics/Image.h"
#include "core/RecordStream.h"
#include "graphics/ResourceLibrary.h"

#include <QFileInfo>
#include <QPixmap>

#include <cmath>
#include <utility>

namespace Sartorine {

Texture::Texture() { Reset(); }

Texture::Texture(const QString& path, const QString& folder)
{
    Reset();
    LoadImage(path, folder);
}

Texture::Texture(const Texture& source) : Element(), TextureValues()
{
    Reset();
    // The copy shares the picture and counts as one more user of it; SetImage does not accept
    // null, hence the test.
    if (source.image) SetImage(source.image);
    CopyParameters(source);
}

Texture::Texture(const Texture& source, VariantOf) : Element(), TextureValues()
{
    Reset();
    CopyParameters(source);
    const QString path = source.GetFilePath();
    const int strength = source.image ? source.image->normalStrength : 0;
    // An existing map of the source's strength is shared; only without one is the file loaded
    // again. If both fail, the texture keeps the copied values and has no picture.
    int at = Resources().images.Find(path, 2, strength);
    if (at < 0) at = Resources().images.Load(path, true);
    if (at >= 0) SetImage(Resources().images[static_cast<size_t>(at)]);
}

Texture::~Texture()
{
    if (image) image->MinusRefer();
    delete thumbnail_;
}

// Overwrites the pointers without releasing what they held, so it fits only a texture under
// construction.
void Texture::Reset()
{
    image = nullptr;
    thumbnail_ = nullptr;
    thumbnailMade_ = false;
    static_cast<TextureValues&>(*this) = TextureValues();
}

bool SameTextureFile(const QString& a, const QString& b)
{
    if (a == b) return true;
    if (a.isEmpty() || b.isEmpty()) return false;
    const QString work = GetWorkFolder();
    const QString absA = QFileInfo(a).absoluteFilePath();
    const QString absB = QFileInfo(b).absoluteFilePath();
    // Inside the work folder the file name alone decides: a/x.png and b/x.png below it count as
    // the same file. Outside it only equal paths match.
    return absA.startsWith(work) && absB.startsWith(work) && GetFileName(absA) == GetFileName(absB);
}

bool Texture::LoadDecodedImage(const QString& path, FreeImageBitmap decoded)
{
    const int at = Resources().images.AddDecoded(path, std::move(decoded));
    // A failure leaves the former picture and thumbnail in place.
    if (at < 0) return false;
    SetImage(Resources().images[static_cast<size_t>(at)]);
    ForgetThumbnail();
    return true;
}

bool Texture::LoadImage(const QString& path, const QString& folder)
{
    QString found = path;
    // The folder is searched only when the path does not exist as given.
    if (!QFileInfo::exists(found)) FindReferencedFileIn(found, folder);
    const int at = Resources().images.Load(found, false);
    if (at < 0) return false;
    SetImage(Resources().images[static_cast<size_t>(at)]);
    ForgetThumbnail();
    return true;
}

void Texture::SetImage(Image* newImage)
{
    if (!newImage) {
        ST_ASSERT(false);
        return;
    }
    // Counting the new picture before releasing the old one keeps a reassignment of the same
    // picture from passing through 0: a count of 1 goes to 2 and back to 1.
    ++newImage->referenceCount;
    if (image) image->MinusRefer();
    image = newImage;
}

QString Texture::GetFilePath() const { return image ? image->filePath : QString(); }

bool Texture::GetPhysicalSize(float& width, float& height) const
{
    if (!image || image->dotsPerMetre == 0) return false;
    // For example, 3937 dots per metre are 3.937 per millimetre, so 1000 pixels measure about 254
    // mm.
    const float dotsPerMm = static_cast<float>(image->dotsPerMetre) / 1000.0f;
    width = static_cast<float>(image->width) / dotsPerMm;
    height = static_cast<float>(image->height) / dotsPerMm;
    return true;
}

float Texture::ReduceAngle(float degrees)
{
    // Whole turns of the truncated angle, in double so that no float value
    // (not even NaN or a huge one) overflows an integer.
    const double turns = std::trunc(std::trunc(static_cast<double>(degrees)) / 360.0);
    // Keeps the sign and the fraction: 725 loses two turns and gives 5, -725.5 gives -5.5.
    return static_cast<float>(static_cast<double>(degrees) - 360.0 * turns);
}

// Takes over values and thumbnail but not the picture, which the caller sets separately.
void Texture::CopyParameters(const Texture& source)
{
    // Copying onto itself would delete the thumbnail and then read it.
    if (&source == this) return;
    static_cast<TextureValues&>(*this) = source;
    angle = ReduceAngle(source.angle);
    delete thumbnail_;
    // Each texture deletes its own thumbnail, so the pixmap is duplicated, not shared.
    thumbnail_ = source.thumbnail_ ? new QPixmap(*source.thumbnail_) : nullptr;
    thumbnailMade_ = source.thumbnailMade_;
}

QPixmap* Texture::Thumbnail() const
{
    if (!thumbnailMade_) {
        // Set even when no pixmap results, so that an unreadable picture is not tried again at
        // every call. ForgetThumbnail allows a new try and invalidates the pointer handed out
        // here.
        thumbnailMade_ = true;
        thumbnail_ = MakeIconPixmap();
    }
    return thumbnail_;
}

void Texture::ForgetThumbnail()
{
    delete thumbnail_;
    thumbnail_ = nullptr;
    thumbnailMade_ = false;
}

QPixmap* Texture::MakeIconPixmap() const
{
    if (!image) return nullptr;
    QPixmap picture;
    if (!LoadImageToPixmap(picture, image->filePath)) return nullptr;
    // Stretched to 75 x 37 whatever the picture's proportions; the caller owns the result.
    return new QPixmap(picture.scaled(75, 37, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void Texture::ApplyParameters() const
{
    if (!image) {
        // Otherwise the unit would go on drawing with the texture bound before.
        glDisable(GL_TEXTURE_2D);
        return;
    }
    if (image->textureName < 0) return;
    image->UploadPending();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(image->textureName));
    // The GL keeps these settings in the texture object, not in the unit. Textures sharing one
    // picture may differ in them, so they are set again at each use.
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, borderColour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

void Texture::Bind(int unit, const cwc::glShader* program) const
{
    const bool fixedFunctionType = type == 0 || type == 1 || type == 2 || type == 4 || type == 6;
    // The types not listed are drawn only by a shader; without one, the GL state stays as it was.
    if (!program && !fixedFunctionType) return;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    ApplyParameters();
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    // The GL applies the last matrix call first: a coordinate is turned by -angle, then divided by
    // the size. At angle 0 and sizeU 20, a coordinate of 40 becomes 2, two picture widths along.
    glScalef(1.0f / sizeU, 1.0f / sizeV, 1.0f);
    glRotatef(-angle, 0.0f, 0.0f, 1.0f);
    // Later matrix calls expect the modelview matrix; the texture unit, by contrast, stays
    // selected.
    glMatrixMode(GL_MODELVIEW);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

bool Texture::SetNormalMap(int strength)
{
    if (strength < -20 || strength > 20) {
        std::fprintf(stderr, "Error. SetNormalMap in Texture. out of bouds of _intensity: [-20, 20]\n");
        return false;
    }
    const QString path = GetFilePath();
    const int found = Resources().images.Find(path, 2, strength);
    if (found >= 0) {
        SetImage(Resources().images[static_cast<size_t>(found)]);
        Resources().images.ShowVariant(image);
        type = 4;
        return true;
    }
    // The map is written into the picture itself, so it needs a copy that no other texture shows.
    const int at = Resources().images.Load(path, true);
    if (at < 0) {
        std::fprintf(stderr, "Texture::SetNormalMap: the picture cannot be loaded again\n");
        return false;
    }
    Image* fresh = Resources().images[static_cast<size_t>(at)];
    if (!fresh->SetNormalMap(strength)) {
        // The private copy is nobody's: drop it rather than show it.
        Resources().images.Remove(fresh);
        if (!Resources().images.ownsElements) delete fresh;
        return false;
    }
    // The former picture is released only now, so each failure above leaves the texture unchanged.
    SetImage(fresh);
    Resources().images.ShowVariant(fresh);
    type = 4;
    return true;
}

void Texture::SetTextureColor(int intensity, int grayCoefficient)
{
    if (intensity < -50 || intensity > 50 || grayCoefficient < -50 || grayCoefficient > 50) {
        std::fprintf(stderr, "Texture::SetTextureColor: intensity(=%d) or gray coefficient(=%d) is "
                             "out of bounds [-50, 50]\n",
                     intensity, grayCoefficient);
        return;
    }
    const QString path = GetFilePath();
    // Both numbers must match for a variant to be shared. Unlike SetNormalMap, this leaves the
    // type alone.
    const int found = Resources().images.Find(path, 1, intensity, grayCoefficient);
    if (found >= 0) {
        SetImage(Resources().images[static_cast<size_t>(found)]);
        Resources().images.ShowVariant(image);
        return;
    }
    // The variant reads the file itself: the plain picture is not loaded and
    // uploaded first only to be replaced.
    const QFileInfo info(path);
    auto* fresh = new Image;
    fresh->filePath = info.absoluteFilePath();
    if (path.isEmpty() || !info.exists() || !fresh->SetTextureColor(intensity, grayCoefficient)) {
        std::fprintf(stderr, "Texture::SetTextureColor: the picture cannot be loaded again\n");
        // Not in the library yet, so nothing else can refer to it.
        delete fresh;
        return;
    }
    Resources().images.push_back(fresh);
    SetImage(fresh);
    Resources().images.ShowVariant(fresh);
}

void Texture::ReloadImage()
{
    const int at = Resources().images.Load(GetFilePath(), false);
    if (at < 0) {
        std::fprintf(stderr, "Texture::ReloadImage: the picture cannot be loaded again\n");
        return;
    }
    SetImage(Resources().images[static_cast<size_t>(at)]);
}

// ---- Records ----

bool Texture::Write(FILE* file) const
{
    if (!file || !WriteStringToFile(file, GetFilePath())) return false;
    RecordWriter out(file);
    // ReadBinaryFields expects this order: the path, five integers, then nine floats.
    out.WriteI32(type);
    out.WriteI32(wrapS);
    out.WriteI32(wrapT);
    out.WriteI32(minFilter);
    out.WriteI32(magFilter);
    for (float c : borderColour) out.WriteFloat(c);
    out.WriteFloat(spareU);
    out.WriteFloat(spareV);
    out.WriteFloat(sizeU);
    out.WriteFloat(sizeV);
    out.WriteFloat(angle);
    return out.Ok();
}

namespace {

// The record's values into a block of their own, taken over once all of
// them were read.
void Store(TextureValues values, Texture& t)
{
    // Records may hold angles of several turns; the rest of the code gets them reduced as in
    // CopyParameters.
    values.angle = Texture::ReduceAngle(values.angle);
    static_cast<TextureValues&>(t) = values;
}

} // namespace

// On failure the texture's values are untouched, though the path may already have been filled.
bool Texture::ReadBinaryFields(FILE* file, QString& path)
{
    if (!file || !ReadStringFromFile(file, path)) return false;
    RecordReader in(file);
    TextureValues f;
    int32_t ints[5];
    for (int32_t& v : ints)
        if (!in.ReadI32(v)) return false;
    for (float& c : f.borderColour)
        if (!in.ReadFloat(c)) return false;
    if (!in.ReadFloat(f.spareU) || !in.ReadFloat(f.spareV) || !in.ReadFloat(f.sizeU) ||
        !in.ReadFloat(f.sizeV) || !in.ReadFloat(f.angle))
        return false;
    f.type = ints[0];
    f.wrapS = ints[1];
    f.wrapT = ints[2];
    f.minFilter = ints[3];
    f.magFilter = ints[4];
    Store(f, *this);
    return true;
}

bool Texture::ReadTextFields(FILE* file, QString& path)
{
    if (!file) return false;
    ReadQuotedString(file, path);
    TextureValues f;
    const int got = std::fscanf(file, "%d %d %d %d %d %f %f %f %f %f %f %f %f %f\n", &f.type,
                                &f.wrapS, &f.wrapT, &f.minFilter, &f.magFilter, &f.borderColour[0],
                                &f.borderColour[1], &f.borderColour[2], &f.borderColour[3],
                                &f.spareU, &f.spareV, &f.sizeU, &f.sizeV, &f.angle);
    // Five integers and nine floats; a short record changes no values.
    if (got != 14) return false;
    Store(f, *this);
    return true;
}

bool Texture::Read(FILE* file, const QString& folder, unsigned version, bool confined)
{
    QString path;
    // Version 49 is still read as text, 50 and later as binary.
    if (!(version < 50 ? ReadTextFields(file, path) : ReadBinaryFields(file, path))) return false;
    // The material that reads the texture drops it when no picture was had.
    if (!confined) {
        // A picture that fails to load is no read error: the record has been consumed and the file
        // stands at the next one.
        LoadImage(path, folder);
        return true;
    }
    const QString found = ResolveConfinedFile(path, folder);
    // The path is resolved already, so no folder is passed for a further search.
    if (!found.isEmpty()) LoadImage(found, QString());
    return true;
}

bool Texture::ReadUnversioned(FILE* file, const QString& folder)
{
    QString path;
    if (!ReadBinaryFields(file, path)) return false;
    LoadImage(path, folder);
    return true;
}

void Texture::WriteMtl(FILE* file, bool fileNameOnly, std::set<QString>& paths,
                       const std::map<QString, QString>* written) const
{
    const QString path = GetFilePath();
    const auto copy = written ? written->find(path) : std::map<QString, QString>::const_iterator();
    // Without a map the iterator above is only a placeholder; testing the map first keeps it from
    // being compared or dereferenced.
    const bool copied = written && copy != written->end();
    const QString named = copied ? copy->second : path;
    paths.insert(named);
    // Without a slash lastIndexOf gives -1, and the whole name is kept from position 0.
    const QByteArray bare = named.mid(named.lastIndexOf('/') + 1).toLocal8Bit();
    const QByteArray name = fileNameOnly ? bare : named.toLocal8Bit();
    // A copy the export wrote is named alike on every line: a zip holds it
    // under its bare name only.
    const QByteArray whole = copied ? name : path.toLocal8Bit();
    switch (type) {
    case 0:
        std::fprintf(file, "map_Ka %s\n", name.constData());
        std::fprintf(file, "map_Kd %s\n", name.constData());
        break;
    case 2:
        std::fprintf(file, "map_Ka %s\n", name.constData());
        break;
    // Diffuse, specular and opacity maps always name the whole path.
    case 1:
        std::fprintf(file, "map_Kd %s\n", whole.constData());
        break;
    case 3:
        std::fprintf(file, "map_Ks %s\n", whole.constData());
        break;
    case 6:
        std::fprintf(file, "map_d %s\n", whole.constData());
        break;
    // Types without a line here, such as the normal map's 4, still had their path added to the
    // set.
    default:
        break;
    }
}

} // namespace Sartorine
