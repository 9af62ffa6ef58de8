// The OBJ export of MainFrameBase: the garment, avatar and props as one OBJ
// file (or one per recorded frame) with its MTL and the texture pictures
// beside it, optionally zipped. The records of each shape are the render
// shape's own (MatShape); this file orders them and numbers across shapes.
#include <GL/glew.h>

#include "core/frame/MainFrameBase.h"

#include "avatar/DeformableBodyAnimation.h"
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "graphics/Image.h"
#include "graphics/MatShape.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "models/ObjLoader.h"
#include "pattern/pieces/Pattern.h"

#include <QFile>
#include <QFileInfo>
#include <QOpenGLWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

namespace Sartorine {

namespace {

// Raised by DisplaySwitch while the garment's display is switched, and put back when that ends. An
// export that finds the display already in the wanted mode leaves it as it was.
bool gExportingObj = false;

FILE* OpenForWriting(const QString& path)
{
    // Binary mode keeps each newline a single byte on any platform. The result is null when the
    // file can't be opened, which callers must check before writing.
    return std::fopen(QFile::encodeName(path).constData(), "wb");
}

// Closes the file; false when anything written to it was lost.
bool CloseWritten(FILE* file)
{
    // The error flag has to be read before fclose, since the stream is gone afterwards. fclose is
    // checked too because it flushes the last buffered bytes and can fail on a full disk.
    const bool failed = std::ferror(file) != 0;
    return std::fclose(file) == 0 && !failed;
}

// A picture's bare name for the export folder: no folders (of any system), no
// drive letter, no control characters, and the extension "png".
QString ExportPictureName(const QString& recorded)
{
    // For example "C:\tex\denim.v2.jpg" becomes "denim.v2.png". Both separators are searched
    // because a recorded path may come from another system. When neither is found, both searches
    // give -1 and the cut starts at 0, keeping the whole name.
    QString name = recorded;
    name = name.mid(std::max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    QString clean;
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c != ':' && c.unicode() != 0x7f) clean += c;
    const int dot = clean.lastIndexOf('.');
    // A dot at position 0 is not taken for the start of an extension, so ".jpg" becomes ".jpg.png"
    // instead of losing its whole name.
    if (dot > 0) clean.truncate(dot);
    // A path that ends in a separator leaves nothing here, and the picture is then called
    // "texture.png".
    if (clean.isEmpty() || clean == "." || clean == "..") clean = "texture";
    return clean + ".png";
}

// Makes a relative and an absolute spelling of one path comparable as text. The file need not
// exist, and symbolic links are not followed.
QString SamePlaceKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// The MTL and the pictures; the PNG files written go to `pictures`.
bool WriteMtlAndPictures(const QString& path, const std::vector<Material*>& materials, bool zip,
                         std::set<QString>& textures, std::vector<QString>& pictures)
{
    // Only the folder of the path is used, so the pictures land beside the final MTL even when the
    // path is a staged ".part" name.
    const QString folder = QFileInfo(path).absolutePath() + "/";
    // No picture is written over the file a texture was read from.
    std::set<QString> sources;
    std::vector<const Image*> images;
    for (const Material* m : materials) {
        if (!m) continue;
        for (const Texture* t : m->textures) {
            if (!t || !t->image) continue;
            // Source paths are gathered from all images before the first picture is written,
            // including images with a negative texture name, which are not exported themselves. An
            // export into the texture folder therefore can't overwrite a picture still in use.
            if (!t->image->filePath.isEmpty()) sources.insert(SamePlaceKey(t->image->filePath));
            if (t->image->textureName >= 0 &&
                std::find(images.begin(), images.end(), t->image) == images.end())
                images.push_back(t->image);
        }
    }

    bool ok = true;
    // Target names already given out in this call, in lower case, so that "Denim.png" and
    // "denim.png" don't fall on one file where the file system ignores case.
    std::set<QString> taken;
    std::map<QString, QString> written;
    for (const Image* image : images) {
        // Images from different folders can reduce to one name: "a/denim.png" and "b/denim.jpg"
        // both give "denim.png", and the second is written as "denim_1.png". The last four
        // characters cut off in the loop are the ".png" that ExportPictureName appended.
        const QString name = ExportPictureName(image->filePath);
        QString target = folder + name;
        for (int n = 1; taken.count(target.toLower()) || sources.count(SamePlaceKey(target)); ++n)
            target = folder + name.left(name.size() - 4) + QString("_%1.png").arg(n);
        taken.insert(target.toLower());
        // A picture that can't be saved does not stop the others or the MTL, but the function
        // still returns false at the end. The failed picture gets no entry in the map handed to
        // the materials.
        if (!image->SaveGlTextureAsPng(target)) {
            ok = false;
            continue;
        }
        pictures.push_back(target);
        written[image->filePath] = target;
    }

    // The MTL comes after the pictures because the materials need the map from each recorded path
    // to the file actually written, whose name may carry a number.
    FILE* file = OpenForWriting(path);
    if (!file) return false;
    std::fputs("# Vestoria MTL exporter 1.0\n", file);
    for (const Material* m : materials)
        if (m) m->WriteMtl(file, zip, textures, &written);
    // CloseWritten stands first so that the file is closed even when a picture has already failed.
    return CloseWritten(file) && ok;
}

// Files written beside their targets and renamed over them together once
// all are written, so that a failed export keeps earlier files.
class StagedFiles {
public:
    // The name to write the target's content under.
    QString Stage(const QString& target)
    {
        targets_.push_back(target);
        return Part(target);
    }
    // Renames in the order of staging and stops at the first failure, leaving committed_ at the
    // target that failed. With three files and a failure on the second, committed_ is 1, and
    // Discard then removes the first target and the parts of the other two.
    bool Commit()
    {
        for (; committed_ < targets_.size(); ++committed_)
            if (std::rename(QFile::encodeName(Part(targets_[committed_])).constData(),
                            QFile::encodeName(targets_[committed_]).constData()) != 0)
                return false;
        return true;
    }
    // The parts not committed go, and the targets a commit already replaced.
    void Discard()
    {
        for (size_t k = 0; k < targets_.size(); ++k)
            QFile::remove(k < committed_ ? targets_[k] : Part(targets_[k]));
    }

private:
    // The part lies in its target's own folder, so the rename stays within one directory and needs
    // no copying of data.
    static QString Part(const QString& target) { return target + ".part"; }

    std::vector<QString> targets_;
    // Count of targets already renamed into place. Entries of targets_ below it exist under their
    // final names, the rest under their part names.
    size_t committed_ = 0;
};

// Restores the garment's display, if the export switched it, when it ends
// in any way.
class DisplaySwitch {
public:
    explicit DisplaySwitch(MainFrameBase& frame) : frame_(frame) {}
    // A copy would restore the display a second time from its own destructor.
    DisplaySwitch(const DisplaySwitch&) = delete;
    DisplaySwitch& operator=(const DisplaySwitch&) = delete;
    ~DisplaySwitch() { Restore(); }

    void Switch(ClothController& cloth, bool thick)
    {
        // A non-null cloth_ marks the switch as made, and without it Restore does nothing. The
        // controller is not owned and must outlive this object.
        cloth_ = &cloth;
        // The mode and both flags have to be kept before they are changed below. Mode 0 is the
        // thick display, as Restore and ExportObj both treat it.
        keptMode_ = cloth.displayMode;
        View3DBase* view = frame_.GetView3D();
        keptViewFlag_ = view && view->exportFlag;
        if (view) view->exportFlag = true;
        keptGlobalFlag_ = gExportingObj;
        gExportingObj = true;
        if (thick)
            frame_.SetClothThick();
        else
            frame_.SetClothTexture();
    }

private:
    void Restore()
    {
        if (!cloth_) return;
        frame_.ResetViewInteraction();
        // The window's switches rebuild the render shapes; the kept mode is
        // put back over the one they set.
        if (keptMode_ == 0)
            frame_.SetClothThick();
        else
            frame_.SetClothTexture();
        cloth_->displayMode = keptMode_;
        if (View3DBase* view = frame_.GetView3D()) {
            view->RequestRedraw(true);
            view->exportFlag = keptViewFlag_;
        }
        gExportingObj = keptGlobalFlag_;
        // Disarms the object, so that another Restore would change nothing.
        cloth_ = nullptr;
    }

    MainFrameBase& frame_;
    ClothController* cloth_ = nullptr;
    int keptMode_ = 1;
    bool keptViewFlag_ = false;
    bool keptGlobalFlag_ = false;
};

// The MTL writer reads the pictures back from the 3D view's GL context.
void MakeViewContextCurrent(MainFrameBase& frame)
{
    // With no 3D view, or a view whose widget is not a QOpenGLWidget, the current context is left
    // as it is.
    if (View3DBase* view = frame.GetView3D())
        if (auto* widget = qobject_cast<QOpenGLWidget*>(static_cast<QWidget*>(view->GetWidget())))
            widget->makeCurrent();
}

} // namespace

bool MainFrameBase::IsExportingObj() { return gExportingObj; }

// Gathers each material once, in the order in which the shapes first use it. The pointers still
// belong to the meshes' side, so the list is good only as long as those materials exist.
void MainFrameBase::CollectExportMaterials(const std::vector<MatShape*>& objects,
                                           std::vector<Material*>& materials)
{
    materials.clear();
    std::set<const Material*> seen;
    for (const MatShape* shape : objects) {
        if (!shape) continue;
        for (const MatMesh* mesh : shape->meshes) {
            if (!mesh) continue;
            if (!mesh->material) {
                // A mesh without a material is reported in the assertion and then skipped, and the
                // remaining meshes are still gathered.
                ST_ASSERT(false);
                continue;
            }
            if (seen.insert(mesh->material).second) materials.push_back(mesh->material);
        }
    }
}

// Writes straight to the path, without staging, and drops the list of pictures written. A caller
// that must clean up after a failure needs WriteMtlAndPictures instead.
bool MainFrameBase::WriteMtlFile(const QString& path, const std::vector<Material*>& materials,
                                 bool zipWithTextures, std::set<QString>& textures)
{
    std::vector<QString> pictures;
    return WriteMtlAndPictures(path, materials, zipWithTextures, textures, pictures);
}

// Writes one OBJ from the current shapes or, with framePositions, from one recorded frame that
// holds the positions of the patterns one after another. The file goes directly to the path, so
// callers pass a staged name and discard it when this returns false.
bool MainFrameBase::WriteObjFile(const QString& path, const QString& mtlName,
                                 const std::vector<MatShape*>& objects,
                                 const Vector3* framePositions, float scale, int weldMode,
                                 int thickness, bool unifiedUV, int axisX, int axisY, int axisZ,
                                 bool invertX, bool invertY, bool invertZ, bool singleObject)
{
    ClothController* cloth = gLibrary.currentClothController;
    // Garment shapes first, each group in list order.
    std::vector<MatShape*> garment, others;
    // Runs parallel to garment: patterns[k] is the pattern of garment[k], and the lambdas below
    // rely on that.
    std::vector<Pattern*> patterns;
    for (MatShape* shape : objects) {
        if (!shape) continue;
        Pattern* pattern =
            cloth && shape->IsClothRenderShape() ? cloth->FindPatternByMatShape(shape) : nullptr;
        // A garment shape for which no pattern is found is written with the avatar and props, from
        // its own render data.
        if (pattern) {
            garment.push_back(shape);
            patterns.push_back(pattern);
        } else {
            others.push_back(shape);
        }
    }

    FILE* file = OpenForWriting(path);
    if (!file) return false;
    std::fputs("# Vestoria OBJ exporter 1.2\n", file);
    // The MTL is named without a folder, so readers look for it beside the OBJ.
    std::fprintf(file, "mtllib %s\n", mtlName.toLocal8Bit().constData());

    const ObjAxisMap map(axisX, axisY, axisZ, invertX, invertY, invertZ, scale);
    const bool reverse = ObjLoader::Mirrors(axisX, axisY, axisZ, invertX, invertY, invertZ);
    // A recorded frame holds the simulated vertices only, so a sequence
    // writes the thin garment whatever the thickness asked.
    const int geometryMode = thickness == 1 && !framePositions ? 1 : 0;

    // The vertex numbers cover the whole garment, and flags tells which vertices get a record of
    // their own. Both stay empty when no garment shape is exported.
    std::map<MatShape::ObjVertexKey, uint32_t> numbers;
    std::map<MatShape::ObjVertexKey, uint8_t> flags;
    std::vector<std::vector<Vector3>> normals;
    std::vector<size_t> frameStart;
    Vector2 boxMin, boxMax;
    if (cloth && !garment.empty()) {
        cloth->BuildExportVertexMap(patterns, numbers, flags, weldMode != 0);
        // A frame's normals are those of its own shape.
        if (geometryMode == 0) cloth->ComputeExportNormals(patterns, normals, framePositions);
        cloth->patterns.GetBoundingBox2D(boxMin, boxMax);
        // Start of each pattern within a recorded frame. Patterns of 100 and 50 vertices with a
        // null entry between them give 0, 100, 100; the null entry keeps its place so that the
        // starts still line up with list positions.
        size_t at = 0;
        for (const Pattern* p : cloth->patterns) {
            frameStart.push_back(at);
            at += p ? p->Mesh3D::vertexCount : 0;
        }
    }
    // normalsOf returns a reference, so the empty result must outlive the call.
    static const std::vector<Vector3> kNoNormals;
    auto normalsOf = [&](const Pattern* p) -> const std::vector<Vector3>& {
        const size_t i = size_t(p->listIndex);
        return p->listIndex >= 0 && i < normals.size() ? normals[i] : kNoNormals;
    };
    // Null tells the shape to use its current positions. The index is checked for being negative
    // because its unsigned copy would otherwise be huge.
    auto frameOf = [&](const Pattern* p) -> const Vector3* {
        const size_t i = size_t(p->listIndex);
        return framePositions && p->listIndex >= 0 && i < frameStart.size()
                   ? framePositions + frameStart[i]
                   : nullptr;
    };

    // Running counts of written records: each shape's offsets.
    uint32_t v = 0, vn = 0, vt = 0;
    struct Offsets {
        uint32_t v, vn, vt;
    };
    std::vector<Offsets> garmentOffsets(garment.size()), otherOffsets(others.size());
    // OBJ numbers its records across the whole file, so the count before a shape is saved as its
    // offset before its own records are added. If the first shape writes 8 vertices, the second
    // has offset 8 and its first vertex is number 9 in the file.
    auto vertices = [&](size_t k, bool isGarment) {
        if (isGarment) {
            garmentOffsets[k].v = v;
            v += uint32_t(garment[k]->WriteObjPatternVertices(file, geometryMode, flags, map,
                                                              frameOf(patterns[k])));
        } else {
            otherOffsets[k].v = v;
            v += uint32_t(others[k]->WriteObjVertices(file, map));
        }
    };
    auto normalLines = [&](size_t k, bool isGarment) {
        if (isGarment) {
            garmentOffsets[k].vn = vn;
            vn += uint32_t(garment[k]->WriteObjPatternNormals(file, geometryMode,
                                                              normalsOf(patterns[k]), flags, map));
        } else {
            otherOffsets[k].vn = vn;
            vn += uint32_t(others[k]->WriteObjNormals(file, map));
        }
    };
    auto texCoords = [&](size_t k, bool isGarment) {
        if (isGarment) {
            garmentOffsets[k].vt = vt;
            vt += uint32_t(garment[k]->WriteObjPatternTexCoords(file, geometryMode, unifiedUV,
                                                                boxMin, boxMax));
        } else {
            otherOffsets[k].vt = vt;
            vt += uint32_t(others[k]->WriteObjTexCoords(file));
        }
    };
    auto faces = [&](size_t k, bool isGarment) {
        // Faces of the thin garment take vertex numbers from the shared map, because a welded
        // vertex may have been written by another pattern. They need an offset for texture
        // coordinates alone, while thick garment shapes and the others use all three offsets.
        if (isGarment && geometryMode == 0) {
            garment[k]->WriteObjPatternFaces(file, numbers, garmentOffsets[k].vt, reverse,
                                             singleObject);
        } else {
            const Offsets& o = isGarment ? garmentOffsets[k] : otherOffsets[k];
            (isGarment ? garment[k] : others[k])->WriteObjFaces(file, o.v, o.vn, o.vt);
        }
    };
    // The garment must come first: its shared numbers carry no offset and so count from the top of
    // the file.
    auto eachShape = [&](auto&& write) {
        for (size_t k = 0; k < garment.size(); ++k) write(k, true);
        for (size_t k = 0; k < others.size(); ++k) write(k, false);
    };
    // When welding or writing a single object, a face may refer to a vertex of another pattern, so
    // all vertices, normals and texture coordinates are written before any face. Otherwise each
    // shape's records stay together.
    if (weldMode != 0 || singleObject) {
        eachShape(vertices);
        eachShape(normalLines);
        eachShape(texCoords);
        eachShape(faces);
    } else {
        eachShape([&](size_t k, bool isGarment) {
            vertices(k, isGarment);
            normalLines(k, isGarment);
            texCoords(k, isGarment);
            faces(k, isGarment);
        });
    }
    if (cloth) cloth->patterns.UpdateIndices();
    return CloseWritten(file);
}

// Plays the tracks from start to end and stores the garment's vertices at each step in a new
// animation, which the caller owns. Returns null, before anything is allocated, when there are no
// tracks or no garment, or when a track doesn't animate the garment's mesh.
DeformableBodyAnimation* MainFrameBase::RecordClothAnimation(const std::vector<Animation*>& tracks,
                                                             float start, float end)
{
    ClothController* cloth = gLibrary.currentClothController;
    if (tracks.empty() || !cloth) return nullptr;
    for (const Animation* track : tracks) {
        const auto* d = dynamic_cast<const DeformableBodyAnimation*>(track);
        if (!d || d->target != cloth->AnimatedMesh()) {
            ST_ASSERT(false);
            return nullptr;
        }
    }
    auto* recorded = new DeformableBodyAnimation("tmpAni", cloth->AnimatedMesh());
    // The frames hold the patterns' vertices in mesh order.
    recorded->framesInMeshOrder = true;
    int vertexCount = 0;
    for (const Pattern* p : cloth->patterns)
        vertexCount += p && p->vertices ? int(p->Mesh3D::vertexCount) : 0;
    recorded->vertexCount = vertexCount;
    // A rate of 0 counts as 1, which keeps the division below defined.
    const unsigned rate = std::max(gLibrary.clothAnimation.framesPerSecond, 1u);
    const float step = 1.0f / float(rate);
    // The step is added in single precision, so the last time can land just past the end; the
    // margin keeps that frame. From 0 to 1 at 30 frames per second this gives 31 frames, both ends
    // included.
    for (float t = start; t <= end + 1e-5f; t += step) {
        bool applied = false;
        // Two loops, so that no target is reset between the work of two tracks on the same mesh.
        for (Animation* track : tracks) track->ApplyFrame(t, step, applied);
        for (Animation* track : tracks) track->ResetTarget();
        recorded->frameTimes.push_back(t);
        if (recorded->tempStream) cloth->WriteFrameVertices(recorded->tempStream);
    }
    // The frames are read back later through this same stream, and C requires a flush or a seek
    // between writing and reading.
    if (recorded->tempStream) std::fflush(recorded->tempStream);
    if (!recorded->frameTimes.empty()) {
        recorded->startTime = recorded->frameTimes.front();
        recorded->endTime = recorded->frameTimes.back();
    }
    return recorded;
}

// Writes the mesh that a vertex cache will move. On success frameIndices gives, for each vertex
// record of the OBJ, its position in a recorded frame, and shapes holds the render shapes written;
// after a failure both are empty.
bool MainFrameBase::WriteCacheMeshFiles(const QString& path, DeformableBodyAnimation* animation,
                                        float scale, int weldMode, bool unifiedUV, int axisX,
                                        int axisY, int axisZ, bool invertX, bool invertY,
                                        bool invertZ, bool singleObject, bool zipWithTextures,
                                        std::vector<uint32_t>& frameIndices,
                                        std::vector<MatShape*>& shapes)
{
    frameIndices.clear();
    shapes.clear();
    ClothController* cloth = gLibrary.currentClothController;
    if (!animation || animation->frameTimes.empty() || !animation->tempStream || !cloth)
        return false;
    std::vector<Pattern*> patterns;
    size_t garmentVertices = 0;
    for (Pattern* p : cloth->patterns) {
        if (!p) continue;
        garmentVertices += p->Mesh3D::vertexCount;
        if (MatShape* render = p->GetRenderShape()) {
            shapes.push_back(render);
            patterns.push_back(p);
        }
    }
    // The offsets below hold only if the garment has as many vertices as the recording; with
    // another count, frame positions would go to the wrong patterns.
    if (animation->vertexCount < 0 || size_t(animation->vertexCount) != garmentVertices) {
        ST_ASSERT(false);
        shapes.clear();
        return false;
    }
    if (shapes.empty()) return false;

    // A frame holds every pattern's vertices, pattern after pattern; the
    // map's keys come in that order.
    std::map<MatShape::ObjVertexKey, uint32_t> numbers;
    std::map<MatShape::ObjVertexKey, uint8_t> flags;
    cloth->BuildExportVertexMap(patterns, numbers, flags, weldMode != 0);
    std::vector<uint32_t> frameStart;
    uint32_t at = 0;
    for (const Pattern* p : cloth->patterns) {
        frameStart.push_back(at);
        at += p ? p->Mesh3D::vertexCount : 0;
    }
    // With patterns of 100 and 50 vertices, vertex 7 of the second has key (1, 7) and becomes
    // index 107. Vertices whose flag is zero get no record in the file and so no index.
    for (const auto& [key, written] : flags)
        if (written && key.first >= 0 && size_t(key.first) < frameStart.size())
            frameIndices.push_back(frameStart[size_t(key.first)] + key.second);

    const QString objPath = ReplaceFileExtension(path, "obj");
    const QString mtlPath = ReplaceFileExtension(path, "mtl");
    std::vector<Material*> materials;
    CollectExportMaterials(shapes, materials);
    MakeViewContextCurrent(*this);
    std::set<QString> textures;
    std::vector<QString> pictures;
    StagedFiles staged;
    // Thin whatever was asked: the cache moves the simulated vertices.
    bool ok = WriteObjFile(staged.Stage(objPath), QFileInfo(mtlPath).fileName(), shapes, nullptr,
                           scale, weldMode, 0, unifiedUV, axisX, axisY, axisZ, invertX, invertY,
                           invertZ, singleObject) &&
              WriteMtlAndPictures(staged.Stage(mtlPath), materials, zipWithTextures, textures,
                                  pictures) &&
              staged.Commit();
    // Zipping needs the final names and so follows the commit. If it fails, Discard removes the
    // committed files as well, because all of them count as committed.
    if (ok && zipWithTextures) ok = ZipAndRemoveExportFiles(objPath, mtlPath, textures);
    if (!ok) {
        staged.Discard();
        for (const QString& f : pictures) QFile::remove(f);
        frameIndices.clear();
        shapes.clear();
    }
    return ok;
}

// Takes the shape list by value because it is edited here: switching the display replaces the
// garment's shapes, and a sequence drops everything else.
bool MainFrameBase::ExportObj(const QString& path, std::vector<MatShape*> objects,
                              DeformableBodyAnimation* animation, int firstFrame, int lastFrame,
                              float scale, int weldMode, int thickness, bool unifiedUV, int axisX,
                              int axisY, int axisZ, bool invertX, bool invertY, bool invertZ,
                              bool singleObject, bool zipWithTextures)
{
    ClothController* cloth = gLibrary.currentClothController;
    // Created before the first return, so that the display comes back on every way out, and after
    // the files are written from the switched shapes.
    DisplaySwitch display(*this);
    const bool wantThick = thickness == 1 && !animation;
    // True when the display is thick but thin is wanted, or the reverse. A sequence wants thin
    // whatever the thickness asked.
    if (cloth && (cloth->displayMode == 0) != wantThick) {
        // The old garment shapes must leave the list before the switch, which rebuilds them;
        // afterwards these pointers could no longer be asked what they are.
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [](MatShape* s) { return !s || s->IsClothRenderShape(); }),
                      objects.end());
        display.Switch(*cloth, wantThick);
        std::vector<QString> names;
        for (Pattern* p : cloth->patterns) {
            if (!p) continue;
            if (MatShape* render = p->GetRenderShape()) objects.push_back(render);
            p->ThickLines.CollectThickRegionSceneObjects(objects, names);
        }
    }
    // A sequence holds the garment only.
    if (animation) {
        objects.clear();
        if (cloth)
            for (Pattern* p : cloth->patterns)
                if (MatShape* render = p ? p->GetRenderShape() : nullptr) objects.push_back(render);
    }
    // Nothing to export counts as success, and no file is written.
    if (objects.empty()) return true;

    ShowStoreProgress("Exporting OBJ", 0);
    const QString mtlPath = ReplaceFileExtension(path, "mtl");
    const QString mtlName = QFileInfo(mtlPath).fileName();
    std::vector<Material*> materials;
    // Gathered after the display switch, so that the materials are those of the shapes that will
    // be written.
    CollectExportMaterials(objects, materials);
    MakeViewContextCurrent(*this);

    StagedFiles staged;
    std::vector<QString> frames;
    bool ok = true;
    if (!animation) {
        ShowStoreProgress(90);
        ok = WriteObjFile(staged.Stage(path), mtlName, objects, nullptr, scale, weldMode,
                          thickness, unifiedUV, axisX, axisY, axisZ, invertX, invertY, invertZ,
                          singleObject);
    } else {
        size_t garmentVertices = 0;
        if (cloth)
            for (const Pattern* p : cloth->patterns)
                garmentVertices += p ? p->Mesh3D::vertexCount : 0;
        const int vertexCount = animation->vertexCount;
        ok = vertexCount >= 0 && size_t(vertexCount) == garmentVertices && animation->tempStream;
        ST_ASSERT(ok);
        // Nothing past the recording is read.
        const int last = std::min(lastFrame, int(animation->frameTimes.size()) - 1);
        // A negative count has already cleared ok, but the buffer is still built, and the
        // unclamped value would turn into an enormous size.
        std::vector<Vector3> frame(size_t(std::max(vertexCount, 0)));
        for (int i = firstFrame; ok && i <= last; ++i) {
            // Frames are numbered from 1 with seven digits: frame 0 of "shirt.obj" goes to
            // "shirt_0000001.obj". The path must end in a dot and a three-letter extension, since
            // exactly four characters are split off.
            const QString framePath = path.left(path.size() - 4) +
                                      QString("_%1").arg(i + 1, 7, 10, QChar('0')) + path.right(4);
            ShowStoreProgress((i - firstFrame) * 90 / (last - firstFrame + 1));
            // Each vertex takes 12 bytes. The product is formed in off_t because it soon outgrows
            // an int: frame 2000 of 100000 vertices starts at byte 2400000000.
            const off_t at = off_t(i) * off_t(vertexCount) * 12;
            ok = fseeko(animation->tempStream, at, SEEK_SET) == 0 &&
                 std::fread(frame.data(), 12, frame.size(), animation->tempStream) == frame.size();
            if (!ok) break;
            // The final name is kept, not the staged one, because the archive is made after the
            // commit.
            frames.push_back(framePath);
            ok = WriteObjFile(staged.Stage(framePath), mtlName, objects, frame.data(), scale,
                              weldMode, thickness, unifiedUV, axisX, axisY, axisZ, invertX,
                              invertY, invertZ, singleObject);
        }
    }

    std::set<QString> textures;
    std::vector<QString> pictures;
    if (ok) {
        ShowStoreProgress("Exporting MTL", 90);
        ok = WriteMtlAndPictures(staged.Stage(mtlPath), materials, zipWithTextures, textures,
                                 pictures);
    }
    // After any failure the commit is skipped, so files from an earlier export are still untouched
    // at this point.
    ok = ok && staged.Commit();
    if (ok && zipWithTextures) {
        // The frames of a sequence go into the archive with the pictures.
        std::set<QString> packed = textures;
        packed.insert(frames.begin(), frames.end());
        ok = ZipAndRemoveExportFiles(path, mtlPath, packed);
        if (ok)
            for (const QString& f : frames) QFile::remove(f);
    }
    if (!ok) {
        // Discard knows the staged files but not the pictures, which were written directly under
        // their final names and are removed separately.
        staged.Discard();
        for (const QString& f : pictures) QFile::remove(f);
        ShowMessageBox(QString("Failed to export OBJ file: %1").arg(path));
    }
    return ok;
}

} // namespace Sartorine
