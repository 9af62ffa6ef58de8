// The garment file: the writer (MainFrameBase::SaveGarmentFile and the body,
// PatternEditor::WriteGarmentBody), the reader (LoadGarmentFile and the main
// frame's entry), the history and the collider list.
#include "files/GarmentFile.h"

#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/GroundTriangle.h"
#include "core/FileContainer.h"
#include "core/RecordStream.h"
#include "core/STProgressManager.h"
#include "core/STFileInfo.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "files/GarmentFileSession.h"
#include "editor/PatternEditor.h"
#include "editor/SketchEditor.h"
#include "files/GarmentBodyReader.h"
#include "files/GarmentPatternReader.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "sewing/Basting.h"
#include "sewing/Piping.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>

namespace Sartorine {

namespace {

constexpr int32_t kFirstEditorValueVersion = 63;
constexpr int32_t kFirstIdVersion = 61;
constexpr int32_t kFirstHistoryVersion = 41;
constexpr int32_t kFirstBinaryVersion = 50;
constexpr int32_t kFirstSafeVersion = 43;
constexpr int32_t kFirstSketchVersion = 77;
constexpr int32_t kLastTextSolverVersion = 49;
constexpr int32_t kLastUnalignedSeamVersion = 83;
// The least a history record takes, to weigh the count.
constexpr uint64_t kHistoryRecordMinimum = 4;
// Above this a binary header's version is taken for damage.
constexpr int32_t kMostPlausibleVersion = 100000;

QString Tr(const char* text) { return QCoreApplication::translate("Garment", text); }

PatternEditor* EditorOf(MainFrameBase& frame)
{
    View2DBase* view = frame.GetView2D();
    return view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr;
}

// The record a save leaves last: the same author's is counted on, another
// author gets a new one.
void UpdateHistory(std::vector<ClothFileInfo>& history, const PatternEditor* editor)
{
    const QString user = ApplicationUserName();
    // The record stores "test" for an empty name, so that is what compares.
    const QString author = user.isEmpty() ? QStringLiteral("test") : user;
    const int changes = editor ? static_cast<int>(editor->undoStack.size()) : 1;
    if (!history.empty() && history.back().author == author) {
        if (editor) history.back().editCount += changes;
        return;
    }
    ClothFileInfo record;
    record.author = author;
    record.formatVersion = kGarmentFileVersion;
    record.programVersion = VersionInfo::Instance().GetVersionText();
    record.editCount = changes;
    history.push_back(record);
}

// Fields 1 to 5, read into temporaries: the caller takes them only once the
// whole file was read.
struct GarmentHeader {
    int32_t version = 0;
    int32_t editorValue = 0;
    QString id;
    std::vector<ClothFileInfo> history;
};

// False after the refusal's message.
bool ReadHeader(FILE* f, bool gzip, GarmentHeader& h)
{
    RecordReader in(f);
    if (gzip) {
        if (std::fscanf(f, "Sartorine Pattern and Cloth File Format %d\n", &h.version) != 1)
            return RefuseCorruptedGarment();
    } else if (!in.ReadI32(h.version)) {
        return RefuseCorruptedGarment();
    }
    if (h.version < 0) return RefuseCorruptedGarment();
    // A version above this program's is believed only of a header that reads
    // as one: four bytes of anything else (text, noise) make a number far
    // above any version, and such a file is damaged, not newer.
    const bool newer = h.version > kGarmentFileVersion;
    const QString higher = Tr("Failed to load because this file was created in a higher version.");
    if (newer && gzip) {
        // The old form's text line named the kind already.
        ShowMessageBox(higher);
        return false;
    }
    if (newer && h.version > kMostPlausibleVersion) return RefuseCorruptedGarment();
    const int32_t layout = newer ? kGarmentFileVersion : h.version;
    if (layout >= kFirstEditorValueVersion && !in.ReadI32(h.editorValue))
        return RefuseCorruptedGarment();
    if (layout >= kFirstIdVersion && !ReadStringFromFile(f, h.id)) return RefuseCorruptedGarment();
    if (newer) {
        int32_t count = -1;
        if (!in.ReadI32(count) || count < 0 ||
            uint64_t(count) * kHistoryRecordMinimum > StreamBytesLeft(f))
            return RefuseCorruptedGarment();
        ShowMessageBox(higher);
        return false;
    }
    if (h.version < kFirstHistoryVersion) {
        ClothFileInfo first;
        first.author = QStringLiteral("TAV");
        first.editCount = 1;
        h.history.push_back(first);
        return true;
    }
    int32_t count = -1;
    if (h.version < kFirstBinaryVersion) {
        if (std::fscanf(f, "History %d\n", &count) != 1) count = -1;
    } else if (!in.ReadI32(count)) {
        count = -1;
    }
    if (count < 0 || uint64_t(count) * kHistoryRecordMinimum > StreamBytesLeft(f))
        return RefuseCorruptedGarment();
    for (int32_t i = 0; i < count; ++i) {
        ClothFileInfo record;
        if (!record.Read(f, unsigned(h.version))) return RefuseCorruptedGarment();
        if (!record.author.isEmpty()) h.history.push_back(record);
    }
    return true;
}

// The stream to read and what the detection found; removes what it made.
struct GarmentSource {
    QString accessiblePath; // R after a copy was made, else empty
    QString unpacked;       // the container's payload file, else empty
    QString stream;         // the garment stream's path
    QString bodyPath;       // the body's path: its folder holds the textures
    QString pose;           // the pose entry of an archive
    int kind = ContainerPlain;
    bool temporaryStream = false;

    ~GarmentSource()
    {
        if (temporaryStream && !stream.isEmpty()) QFile::remove(stream);
        if (!pose.isEmpty()) QFile::remove(pose);
        if (!accessiblePath.isEmpty()) DeleteFolderRecursively(QFileInfo(accessiblePath).absolutePath());
    }
};

// Steps before the stream is read: copy, container, kind. False after the
// message.
bool OpenSource(const QString& path, GarmentSource& src)
{
    QString r = path;
    QString copy;
    if (MakeAccessibleCopy(path, copy)) {
        src.accessiblePath = copy;
        r = copy;
    }
    bool fresh = true;
    {
        FileContainer container(r, StorageWholeFile, FileKindZpac, QStringLiteral("r"));
        if (container.headerValid) {
            QByteArray payload;
            const QString z = MakeUniqueTempFilePath(r);
            QFile out(z);
            if (!container.ReadPayload(payload) || !out.open(QIODevice::WriteOnly) ||
                out.write(payload) != payload.size()) {
                out.remove();
                ShowMessageBox(Tr("Failed to load ZPac file"));
                return false;
            }
            out.close();
            src.unpacked = z;
            r = z;
            fresh = false;
        }
    }
    QString temp;
    MakeTempFilePath(r, temp);
    QStringList entries;
    QString folder;
    int kind = ContainerPlain;
    const bool detected = UnpackContainerFile(r, temp, kind, entries, folder, fresh);
    src.kind = kind;
    if (!detected) {
        if (kind == ContainerGzip)
            ShowMessageBox(Tr("Failed to load Pac file"));
        else if (kind == ContainerZip)
            ShowMessageBox(Tr("Failed to load ZPac file"));
        else if (kind == ContainerRefused)
            ShowMessageBox(Tr("This feature is not available in the current version."));
        else
            ShowMessageBox(Tr("Failed to load file"));
        for (const QString& e : entries) QFile::remove(e);
        return false;
    }
    if (kind == ContainerGzip) {
        src.stream = temp;
        src.temporaryStream = true;
        src.bodyPath = src.accessiblePath.isEmpty() ? r : path;
    } else if (kind == ContainerZip) {
        for (const QString& e : entries) {
            if (e.right(4).compare(QLatin1String(".pac"), Qt::CaseInsensitive) == 0) src.stream = e;
            if (e.right(4).compare(QLatin1String(".pos"), Qt::CaseInsensitive) == 0) src.pose = e;
        }
        // An archive that holds no garment is not one.
        if (src.stream.isEmpty()) {
            for (const QString& e : entries) QFile::remove(e);
            src.pose.clear();
            ShowMessageBox(Tr("Failed to load ZPac file"));
            return false;
        }
        src.temporaryStream = true;
        QString dir;
        GetDirectoryWithSlash(src.stream, dir);
        src.bodyPath = dir + QFileInfo(r).fileName();
    } else {
        src.stream = r;
        src.bodyPath = src.accessiblePath.isEmpty() ? r : path;
    }
    return true;
}

// Sketch layers keep the camera they are given; one that outlives them,
// made with the program rather than by the first read that needs it (a
// refused file would otherwise leave a new element behind).
Camera gFallbackCamera;

Camera* SceneCamera(SceneGraph* scene)
{
    if (scene && scene->camera) return scene->camera;
    return &gFallbackCamera;
}

// The controller's render shapes built anew, its node under the scene's
// root.
void AttachRenderShapes(ClothController& cloth, SceneGraph* scene, int32_t version)
{
    Transformer3D* node = cloth.RebuildRenderShapes(version >= kFirstSafeVersion);
    Transformer3D* root = scene ? scene->root : nullptr;
    if (root && node && !node->parent) root->AddChild(node);
}

// The pose step of a packed garment.
void LoadExtractedPose(const GarmentSource& src, bool loadPoseAndSize, bool poseWithoutAsking)
{
    Avatar* avatar = CurrentAvatar();
    if (src.pose.isEmpty() || !QFile::exists(src.pose) || !loadPoseAndSize || !avatar || !avatar->root)
        return;
    if (poseWithoutAsking) {
        FileSession()->PoseFileRecord().SetFilePath(src.pose);
        avatar->LoadPoseFile(src.pose, false, true, 0, false);
        return;
    }
    // The window asks for the pose type and loads the pose with it.
    MainFrameBase* frame = MainFrame();
    const int type = frame ? frame->AskPoseType(src.pose) : 2;
    if (type == 0 || type == 1) {
        FileSession()->PoseFileRecord().SetFilePath(src.pose);
        frame->LoadPoseOfType(src.pose, type);
    }
}

} // namespace

std::vector<ClothFileInfo>& GarmentHistory()
{
    static std::vector<ClothFileInfo> history;
    return history;
}

QString& GarmentIdText()
{
    static QString id = QStringLiteral("Default");
    return id;
}

QString& ApplicationUserName()
{
    static QString name;
    return name;
}

std::vector<Mesh*>& CollectColliders(SceneGraph*, std::vector<Mesh*>& list)
{
    if (GarmentFileSession* session = FileSession()) list.push_back(session->Ground());
    Avatar* avatar = CurrentAvatar();
    if (Transformer3D* root = avatar ? avatar->root : nullptr) {
        std::vector<SkinController*> skins;
        CollectSkinControllers(root, skins);
        for (SkinController* s : skins)
            if (s) list.push_back(s);
    }
    return list;
}

bool PatternEditor::WriteGarmentBody(FILE* f, const QString&)
{
    RenumberChildren();
    savedUndoIndex = currentUndoIndex;
    patterns.UpdateIndices();
    for (size_t i = 0; i < seamLinePairs.size(); ++i)
        if (seamLinePairs[i]) seamLinePairs[i]->listIndex = int32_t(i);
    bool ok = patterns.Write(f) && seamLinePairs.Write(f);
    RecordWriter out(f);
    out.WriteI32(int32_t(subLayers.size()));
    for (const SubLayer& s : subLayers) ok = ok && s.Write(f);
    out.WriteI32(int32_t(pipings.size()));
    for (const Piping* p : pipings) ok = ok && p && p->Write(f);
    out.WriteI32(int32_t(bastings.size()));
    for (const Basting* b : bastings) ok = ok && b && Basting::WriteWithKind(f, *b);
    out.WriteI32(int32_t(basePolylines.size()));
    for (ParametricBasePolyline* p : basePolylines) ok = ok && p && p->WriteBinary(f);
    return ok && out.Ok();
}

bool MainFrameBase::SaveGarmentFile(const QString& path)
{
    PatternEditor* editor = EditorOf(*this);
    GarmentFileSession* session = FileSession();
    if (!editor || !session) return false;
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb+");
    if (!f) return false;
    ShowStoreProgress(Tr("Saving Cloth File"), 1);
    RecordWriter out(f);
    out.WriteI32(kGarmentFileVersion);
    out.WriteI32(editor->editorFileValue);
    bool ok = out.Ok() && WriteStringToFile(f, GarmentIdText());

    std::vector<ClothFileInfo>& history = GarmentHistory();
    UpdateHistory(history, editor);
    out.WriteI32(int32_t(history.size()));
    for (ClothFileInfo& record : history) ok = ok && record.Write(f);

    ok = ok && out.Ok() && session->WriteFabrics(f) && session->WriteSewingStyles(f);
    ok = ok && editor->WriteGarmentBody(f, path);
    ShowStoreProgress(50);

    Avatar* avatar = CurrentAvatar();
    const bool sized = avatar && avatar->HasValidBodySpaceData();
    out.WriteBool(sized);
    if (sized) {
        std::vector<float> values;
        avatar->CollectSizeData(values);
        out.WriteI32(int32_t(values.size()));
        for (float v : values) out.WriteFloat(v);
    }
    if (auto* sketch = dynamic_cast<SketchEditor*>(session->CurrentSketch()))
        UpdateSketchThumbnail(sketch);
    ok = ok && out.Ok() && session->WriteSketchEditors(f);
    // A full disk shows at the flush of the last bytes.
    ok = std::fflush(f) == 0 && !std::ferror(f) && ok;
    return std::fclose(f) == 0 && ok;
}

bool LoadGarmentFile(SceneGraph* scene, const QString& path, PatternEditor* editor, bool merge,
                     std::vector<ClothFileInfo>* history, QString* garmentIdText,
                     bool loadPoseAndSize, bool poseWithoutAsking, bool, bool keepGarmentPathUnrecorded)
{
    GarmentFileSession* session = FileSession();
    if (!editor || !session) return false;
    GarmentSource src;
    if (!OpenSource(path, src)) return false;
    ShowStoreProgress(Tr("Loading Cloth"), 1);

    FILE* f = std::fopen(QFile::encodeName(src.stream).constData(), "rb");
    if (!f) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> closer(f, &std::fclose);

    GarmentHeader header;
    if (!ReadHeader(f, src.kind == ContainerGzip, header)) return false;
    if (header.version < kFirstSafeVersion)
        ShowMessageBox(Tr("This file was created in very initial version. For safety drape again "
                          "patterns using \"Initilalize Pattern Arrangement\" function if they "
                          "include inner shapes like pockets or buttons."));

    std::vector<Mesh*> colliders;
    if (ClothController* current = session->CurrentCloth())
        colliders = current->colliders;
    else
        CollectColliders(scene, colliders);

    GarmentBodyRead body(editor, merge);
    if (!body.Read(f, unsigned(header.version), src.bodyPath)) return RefuseCorruptedGarment();
    ShowStoreProgress(40);

    // A merge adds to the garment as 3D shows it: an open garment not in
    // step with its cloth (or without one) is synchronised first.
    if (merge && !editor->syncFlag && !editor->patterns.empty()) session->SyncGarmentBeforeMerge();

    // The controller block and the sketch section; a damaged one refuses
    // the whole file.
    ClothController* existing = session->CurrentCloth();
    const bool mergeIntoExisting = merge && existing;
    const bool buildsController = mergeIntoExisting || !body.Items().patterns.empty();

    // Old text files name the solver before its block; a file that ends
    // with its garment body has neither.
    if (header.version <= kLastTextSolverVersion) {
        char marker[16] = {};
        const int got = std::fscanf(f, " %15s\n", marker);
        const bool ended = got == EOF && !buildsController;
        if (!ended && (got != 1 || std::strcmp(marker, "DeforSartor") != 0))
            return RefuseCorruptedGarment();
    }
    std::unique_ptr<ClothController> built;
    uint8_t sizeDataMissing = 0;
    Avatar* avatar = CurrentAvatar();
    const std::vector<float> sizeBefore = avatar ? avatar->currentSizeValues : std::vector<float>();
    if (buildsController) {
        bool ok = false;
        built = std::make_unique<ClothController>(
            f, uint32_t(header.version), body.Items(), colliders,
            session->SolverProperties(),
            mergeIntoExisting ? static_cast<const ClothControllerDisplayState&>(*existing)
                              : session->ClothDisplay(),
            uint8_t(mergeIntoExisting ? 0 : loadPoseAndSize), sizeDataMissing, ok);
        if (!ok) {
            delete built->renderNode;
            built->renderNode = nullptr;
            return RefuseCorruptedGarment();
        }
        ShowStoreProgress(70);
        const bool sketches = header.version < kFirstSketchVersion ||
                              session->ReadSketchEditors(f, unsigned(header.version),
                                                         SceneCamera(scene), merge);
        if (!sketches) {
            // The size values the block gave the avatar go back.
            if (avatar && sizeBefore.size() >= 25) avatar->ApplySizeData(sizeBefore);
            delete built->renderNode;
            built->renderNode = nullptr;
            return RefuseCorruptedGarment();
        }
    }

    // Read whole: from here the file's garment is taken.
    body.Commit();
    if (history) *history = header.history;
    if (garmentIdText) *garmentIdText = header.id;
    if (!merge) editor->editorFileValue = header.editorValue;

    if (built && mergeIntoExisting) {
        session->DropGarmentAnimations();
        existing->AppendItems(*built);
        existing->RebuildVertexJoins(false);
        for (Pattern* p : body.AddedPatterns()) p->clothController = existing;
        // The merged patterns' seams and stitches show with them.
        AttachRenderShapes(*existing, scene, header.version);
        delete built->renderNode;
        built->renderNode = nullptr;
        built.reset();
    } else if (built && merge) {
        // No cloth to add to: the block was read for its checks and size
        // data; the cloth is made of the whole merged garment.
        delete built->renderNode;
        built->renderNode = nullptr;
        built = std::make_unique<ClothController>(*editor, colliders, &session->SolverProperties(),
                                                  uint8_t(0), session->ClothDisplay());
    }
    if (built) {
        // Clearing the document's editor already let the old one go.
        if (ClothController* old = session->CurrentCloth()) session->RemoveCloth(old);
        ClothController* c = built.release();
        session->AddCloth(c);
        Transformer3D* root = scene ? scene->root : nullptr;
        if (root) root->AddController(c);
        c->RebuildVertexJoins(false);
        AttachRenderShapes(*c, scene, header.version);
        const int mode = session->ClothDisplay().displayMode;
        if (mode >= 5 && mode <= 7) session->SetMapKind(mode - 5);
    }
    if (sizeDataMissing && avatar && avatar->root)
        ShowMessageBox(Tr("Can't fit the garment to the avatar since the Avatar Size Data is not "
                          "loaded. Please load the Avatar Size Data first to fit the garment."));

    ShowStoreProgress(90);
    if (header.version <= kLastUnalignedSeamVersion) editor->UpgradeLegacySeamLinePairs();
    if (!merge)
        session->GarmentFileRecord().SetFilePath(keepGarmentPathUnrecorded ? QStringLiteral("NULL") : path);
    closer.reset();
    if (ClothController* c = session->CurrentCloth()) c->ResetSimulationData();
    if (MainFrameBase* frame = MainFrame())
        if (View3DBase* view = frame->GetView3D()) view->SetActionMode(0);

    LoadExtractedPose(src, loadPoseAndSize, poseWithoutAsking);
    if (MainFrameBase* frame = MainFrame()) frame->RefreshFabricList();
    ShowStoreProgress(Tr("Completed"), 100);
    return true;
}

bool CheckGarmentFile(const QString& path)
{
    GarmentSource src;
    if (!OpenSource(path, src)) return false;
    FILE* f = std::fopen(QFile::encodeName(src.stream).constData(), "rb");
    if (!f) return RefuseCorruptedGarment();
    std::unique_ptr<FILE, int (*)(FILE*)> closer(f, &std::fclose);
    GarmentHeader header;
    return ReadHeader(f, src.kind == ContainerGzip, header);
}

bool MainFrameBase::LoadGarmentFile(const QString& path, bool merge, bool loadPoseAndSize,
                                    bool poseWithoutAsking)
{
    View3DBase* view3D = GetView3D();
    PatternEditor* editor = EditorOf(*this);
    if (!view3D || !GetView2D() || !FileSession()) return false;
    UnlockAllShapes();
    FileSession()->StopMainAnimation();
    const bool loaded = Sartorine::LoadGarmentFile(dynamic_cast<SceneGraph*>(view3D), path, editor,
                                                   merge, &GarmentHistory(), &GarmentIdText(),
                                                   loadPoseAndSize, poseWithoutAsking, false, false);
    if (loaded && !merge) SetCurrentFileName(QFileInfo(path).fileName());
    return loaded;
}

} // namespace Sartorine
