// Vestoria: the open commands: the open slots, the kind's dialog and start
// folder, the three opens by a given path and the open dispatcher with the
// steps of the kinds whose loaders are there.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/avatareditor/DialogPosFileLoad.h"
#include "app/dialogs/DialogImportOBJ.h"
#include "app/dialogs/FileDialog.h"
#include "app/mainwindow/FileKindDialogs.h"
#include "cloth/solver/SkinMesh.h"
#include "core/DialogMessageBox.h"
#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "document/AvatarLoadingSupport.h"
#include "document/ColladaLoader.h"
#include "document/FbxLoader.h"
#include "document/Library.h"
#include "document/LibraryArrangementFiles.h"
#include "editor/ClothItems.h"
#include "editor/PatternEditor.h"
#include "files/AnimationFiles.h"
#include "files/GarmentFile.h"
#include "files/VertexCacheReaders.h"
#include "models/BvhMotion.h"
#include "models/ObjLoader.h"
#include "models/StlLoader.h"
#include "pattern/pieces/ClothFileInfo.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Fabric.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"
#include "scene/SceneGraph.h"

#include <QFileInfo>
#include <QOpenGLWidget>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Sartorine {

namespace {

using FK = MainFrameBase::FileKind;

// An imported body is framed in the pattern window too, as the loaders
// frame it in the 3D view.
void FitPatternWindowOnAvatar()
{
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) editor->FitAvatarInView();
}

constexpr int kGeneral = int(FK::AsPicked);
constexpr const char kBusyLine[] = "!!!LoadFileOfKind is already at work\n";

// The end of every open: what was read may bring or take sketch layers, so
// none stays current; both views show the result.
void ShowOpened(Vestoria& window)
{
    window.UnselectAllSketches();
    if (View2DBase* view = window.GetView2D()) view->RequestRedraw();
    if (View3DBase* view = window.GetView3D()) view->RequestRedraw(false);
}

// Kinds whose open takes the garment's place, so the unsaved one is offered
// for saving first.
bool ReplacesGarment(int kind, bool add)
{
    switch (FK(kind)) {
    case FK::Garment:
    case FK::Dxf:
    case FK::Amx:
    case FK::Pacx: return !add;
    case FK::Project:
    case FK::GerberArchive:
    case FK::Lectra:
    case FK::Optitex: return true;
    default: return false;
    }
}

bool NeedsAvatar(int kind)
{
    return kind == int(FK::Motion) || kind == int(FK::Bvh) || kind == int(FK::Pose) ||
           kind == int(FK::MorphTarget) ||
           (kind >= int(FK::MayaCache2009) && kind <= int(FK::MddCacheLightWave));
}

// The open dialog's start: the kind's remembered folder, else its default,
// else the user's documents; nothing for a kind without an open dialog.
QString StartFolder(QSettings& settings, int kind)
{
    if (kind != kGeneral && OpenFilterOfKind(kind).isEmpty()) return QString();
    const QString stored = settings.value(OpenKeyOfKind(kind)).toString();
    if (!stored.isEmpty()) return stored;
    const QString fallback = DefaultOpenFolderOfKind(kind);
    return fallback.isEmpty() ? UnrememberedDialogFolder() : fallback;
}

void Log(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

bool EndsWith(const QString& path, const char* suffix)
{
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

} // namespace

bool Vestoria::CanOpenKind(int kind)
{
    switch (FK(kind)) {
    case FK::Garment:
    case FK::Dxf:
    case FK::Avatar:
    case FK::Environment:
    case FK::MorphTarget:
    case FK::Collada:
    case FK::Obj:
    case FK::ObjAsPatterns:
    case FK::Stl:
    case FK::MayaCache:
    case FK::PointCache:
    case FK::MddCache:
    case FK::MddCacheLightWave:
    case FK::CameraProjection:
    case FK::CameraTransform:
    case FK::BoundingVolumes:
    case FK::ArrangementPoints:
    case FK::Measures:
    case FK::Motion:
    case FK::Bvh:
    case FK::Pose:
    case FK::Animation:
    case FK::Image:
    case FK::Fbx:
    case FK::Project:
    case FK::Amx:
    case FK::Pacx: return true;
    default: return false;
    }
}

bool Vestoria::CheckKindCanBeOpened(int kind)
{
    if (CanOpenKind(kind)) return true;
    ShowMessageBox(tr("Files of this kind cannot be opened yet."));
    return false;
}

bool Vestoria::CheckAvatarForKind(int kind)
{
    if (!NeedsAvatar(kind) || gLibrary.avatar.root) return true;
    DialogMessageBox box(tr("No Avatars."), 2, this, QString());
    box.exec();
    return false;
}

void Vestoria::OpenFileOfKind(int kind, int add, int update)
{
    // A command from inside another open's dialog leaves that open's state
    // alone.
    if (RefusedWhileOpening()) return;
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    const QString folder = StartFolder(settings, kind);
    const QString filter = kind == kGeneral ? m_generalFilter : OpenFilterOfKind(kind);
    // Nothing to ask about when the kind cannot be opened.
    if (ReplacesGarment(kind, add) && CanOpenKind(kind) && AskSave() == 2) {
        m_isAddingFile = false;
        return;
    }
    LoadFileOfKind(kind, add, settings, folder, filter, QString(), update);
    m_isAddingFile = false;
    ResetViewInteraction();
    ShowOpened(*this);
}

bool Vestoria::RefusedWhileOpening()
{
    if (m_isFileOpenProgress) {
        Log("!!!m_isFileOpenProgress is true\n");
        return true;
    }
    if (loadingFile) {
        Log(kBusyLine);
        return true;
    }
    return false;
}

void Vestoria::OpenByPath(QSettings& settings, const QString& folder, const QString& path,
                          bool update)
{
    const int kind = GetFileKindFromExtension(path);
    if (!CheckKindCanBeOpened(kind)) return;
    const bool asks = kind == int(FK::Garment) || kind == int(FK::Dxf) ||
                      kind == int(FK::Project) || kind == int(FK::Pacx) ||
                      kind == int(FK::Amx);
    if (asks && AskSave() == 2) return;
    LoadFileOfKind(kind, false, settings, folder, QString(), path, update);
}

bool Vestoria::OpenFilePath(const QString& path)
{
    if (RefusedWhileOpening()) return false;
    m_isFileOpenProgress = true;
    if (!QFileInfo::exists(path)) {
        m_isFileOpenProgress = false;
        return false;
    }
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    QString folder;
    GetDirectoryWithSlash(path, folder);
    ResetViewInteraction();
    OpenByPath(settings, folder, path, false);
    ShowOpened(*this);
    m_isFileOpenProgress = false;
    return true;
}

void Vestoria::OpenFile(const QString& path, bool update)
{
    if (RefusedWhileOpening()) return;
    m_isFileOpenProgress = true;
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    OpenByPath(settings, GetFolderWithSlash(path), path, update);
    ShowOpened(*this);
    m_isFileOpenProgress = false;
}

void Vestoria::AddFileOfKind(int kind, const QString& path, bool update)
{
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    LoadFileOfKind(kind, true, settings, QString(), QString(), path, update);
    ResetViewInteraction();
    ShowOpened(*this);
}

bool Vestoria::LoadFileOfKind(int kind, bool add, QSettings& settings, QString folder,
                              QString filter, QString path, bool)
{
    if (loadingFile) {
        Log(kBusyLine);
        return false;
    }
    // Whatever the outcome, the add flag governs this open only.
    struct Running {
        Vestoria& window;
        ~Running()
        {
            window.loadingFile = false;
            window.m_isAddingFile = false;
        }
    } running{*this};
    loadingFile = true;
    lastLoadOpened = false;

    STProgressManager* progress = gLibrary.progress;
    if (progress && progress->IsActive()) return false;
    View3DBase* view3D = GetView3D();
    if (!view3D) return false;
    if (!CheckAvatarForKind(kind)) return false;

    ResetAndStopViewTimer();
    struct TimerBack {
        Vestoria& window;
        ~TimerBack() { window.ResetAndStartViewTimer(); }
    } timerBack{*this};

    const int original = kind;
    QString selectedFilter;
    if (kind == kGeneral) selectedFilter = QLatin1String(GeneralOpenFirstFilter);
    if (path.isEmpty())
        path = FileDialog::GetOpenFileName(this, tr("Open File"), folder, filter, &selectedFilter);
    if (path.isEmpty()) return false;
    GetDirectoryWithSlash(path, folder);
    if (kind == kGeneral) kind = GetFileKindFromFilter(selectedFilter);
    // A BVH file chosen in the motion dialog is read as one.
    if (kind == int(FK::Motion) && EndsWith(path, ".bvh")) kind = int(FK::Bvh);
    if (!CheckKindCanBeOpened(kind)) return false;
    // The general list's motions and poses need the avatar too.
    if (original == kGeneral && !CheckAvatarForKind(kind)) return false;
    // The general list holds garments and projects: their replacement is
    // asked about here, once the kind is known.
    if (kind != kGeneral && original == kGeneral && ReplacesGarment(kind, add) && AskSave() == 2)
        return false;
    if (ReportUnloadableFile(path)) return false;

    const bool stopSimulation = true;
    if (progress) progress->Begin(stopSimulation);
    // Pictures become textures as they are read, in the 3D view's context
    // (which the 2D view shares).
    if (auto* gl = qobject_cast<QOpenGLWidget*>(static_cast<QWidget*>(view3D->GetWidget())))
        gl->makeCurrent();
    // Only the garment's load decides the title; every row decides whether
    // its folders are remembered.
    bool success = true;
    bool loaded = true;
    bool cancelled = false;
    switch (FK(kind)) {
    case FK::Garment: success = loaded = LoadGarmentStep(settings, path, add, folder); break;
    case FK::Avatar:
        success = loaded = LoadAvatarStep(path, add, cancelled);
        if (loaded) settings.setValue(QStringLiteral("CurrentAvatarFilePath"), folder);
        break;
    case FK::Environment:
    case FK::MorphTarget:
    case FK::Collada:
    case FK::Obj:
    case FK::Stl: {
        // A model that did not load names nothing in the title.
        success = loaded = LoadModelStep(kind, path, add, cancelled);
        // The STL row remembers its folder also when its options were
        // cancelled.
        if (loaded || (cancelled && kind == int(FK::Stl)))
            settings.setValue(OpenKeyOfKind(kind), folder);
        if (loaded || kind == int(FK::Stl)) RefreshSceneTreeFromSelection();
        if (loaded && kind == int(FK::MorphTarget) && !gLibrary.avatarMotion.instances.empty())
            RefreshTimeline();
        break;
    }
    case FK::ObjAsPatterns:
        loaded = LoadObjPatternStep(path, cancelled);
        if (loaded) {
            settings.setValue(OpenKeyOfKind(kind), folder);
            RefreshSceneTreeFromSelection();
            RebuildFabricList();
        }
        break;
    case FK::MayaCache:
    case FK::PointCache:
    case FK::MddCache:
    case FK::MddCacheLightWave:
        loaded = LoadCacheStep(kind, path, cancelled);
        if (loaded || cancelled) settings.setValue(OpenKeyOfKind(kind), folder);
        if (loaded) AfterAnimationLoad();
        break;
    case FK::Dxf:
        // The builder's settings of a plain import: scale 1, value 5, the
        // smaller outline kept.
        success = loaded = ImportPatternCadFile(path, add, 1.0f, 5.0f, false, 1, false);
        if (loaded) settings.setValue(QStringLiteral("CurrentDxfFilePath"), folder);
        break;
    case FK::Amx:
        // The reader's millimetres at scale 100, the builder's value 5.
        success = loaded = ImportPatternCadFile(path, add, 100.0f, 5.0f, false, 2, true);
        if (loaded) settings.setValue(OpenKeyOfKind(kind), folder);
        break;
    case FK::Pacx:
        // A replacing import asks for the size of a graded file; a merge
        // takes the file's current one.
        success = loaded = ImportClothFile(dynamic_cast<SceneGraph*>(GetView3D()), path, add, !add, path);
        if (loaded) {
            settings.setValue(OpenKeyOfKind(kind), folder);
            if (!add) SetCurrentFileName(QString());
        }
        break;
    case FK::BoundingVolumes:
        loaded = LoadPanFile(path, true);
        if (loaded) settings.setValue(QStringLiteral("CurrentBoardFilePath"), folder);
        RefreshObjectBrowser(nullptr);
        break;
    case FK::ArrangementPoints:
        loaded = LoadArrangementFile(path, true);
        if (loaded) settings.setValue(QStringLiteral("CurrentPlacementFilePath"), folder);
        RefreshObjectBrowser(nullptr);
        break;
    case FK::Measures:
        loaded = gLibrary.avatar.LoadMeasureFile(path, true);
        if (loaded) settings.setValue(QStringLiteral("CurrentMeasureFilePath"), folder);
        RefreshObjectBrowser(nullptr);
        break;
    // A file these rows refuse leaves the remembered folders as they were.
    case FK::Motion:
    case FK::Bvh:
        loaded = LoadMotionStep(kind, path);
        if (loaded) settings.setValue(QStringLiteral("CurrentMotionFilePath"), folder);
        RefreshSceneTreeFromSelection();
        AfterAnimationLoad();
        break;
    case FK::Pose:
        loaded = false;
        if (auto* scene = dynamic_cast<SceneGraph*>(view3D); scene && QFileInfo::exists(path)) {
            // With a garment on, the avatar moves into the pose over time and
            // the cloth follows.
            loaded = LoadPoseAsAnimation(*scene, path, gLibrary.currentClothController != nullptr,
                                         false, false);
            RefreshSceneTreeFromSelection();
        }
        if (loaded) settings.setValue(QStringLiteral("CurrentPoseFilePath"), folder);
        if (Drawing().workMode == 0) gLibrary.avatarMotion.SetRunning(false);
        break;
    case FK::Animation:
        loaded = false;
        if (auto* scene = dynamic_cast<SceneGraph*>(view3D))
            loaded = Sartorine::LoadAnimationFile(*scene, path, false, true);
        if (loaded) settings.setValue(QStringLiteral("CurrentAnimationFilePath"), folder);
        RefreshSceneTreeFromSelection();
        AfterAnimationLoad();
        break;
    case FK::Project:
        success = loaded = OpenProjectFile(path);
        if (!gLibrary.avatarMotion.instances.empty()) RefreshTimeline();
        if (loaded) settings.setValue(QStringLiteral("CurrentProjectFilePath"), path);
        if (Drawing().workMode == 0) gLibrary.avatarMotion.SetRunning(false);
        break;
    case FK::CameraProjection:
    case FK::CameraTransform: {
        auto* scene = dynamic_cast<SceneGraph*>(view3D);
        Camera* camera = scene ? scene->camera : nullptr;
        loaded = camera && (kind == int(FK::CameraProjection) ? camera->LoadProjection(path)
                                                               : camera->LoadTransformation(path));
        // The camera files say nothing of their own.
        if (camera && !loaded) ShowMessageBox(tr("Failed to load - corrupted File."));
        if (loaded) settings.setValue(OpenKeyOfKind(kind), folder);
        break;
    }
    case FK::Fbx:
        // The row remembers the file and refreshes the tree also when the
        // options were cancelled or the reader refused the file.
        loaded = false;
        if (auto* scene = dynamic_cast<SceneGraph*>(view3D)) {
            // Read before its options, so that they can tell the body's size;
            // a refused file says why without asking for any.
            FBXLoader read(path);
            ImportOptions o;
            if (read.Import()) {
                const ModelFileSize size = MeasureFbxScene(read);
                cancelled = !AskImportOptions(DialogImportOBJ::Fbx, o, path, &size);
            }
            if (!cancelled) loaded = LoadFbxAvatar(*scene, path, o.scale, o.autoScale, &read);
            if (loaded) FitPatternWindowOnAvatar();
            if (!cancelled) ResetAvatarEditor();
            settings.setValue(OpenKeyOfKind(kind), path);
            RefreshSceneTreeFromSelection();
        }
        break;
    case FK::Image:
        if (auto* scene = dynamic_cast<SceneGraph*>(view3D)) scene->SetBackgroundImage(path);
        settings.setValue(QStringLiteral("LastImageFilePath"), folder);
        RefreshSceneTreeFromSelection();
        break;
    default: break;
    }
    if (loaded) settings.setValue(QLatin1String(LastFilePathKey), folder);
    lastLoadOpened = loaded;
    if (progress) progress->End();
    // What was read shows at once, not at the next input that repaints.
    if (loaded) {
        if (View3DBase* view = GetView3D()) view->RequestRedraw(true);
        if (View2DBase* view = GetView2D()) view->RequestRedraw();
    }
    // A cancelled options dialog opened nothing to name.
    if (success && !cancelled && !m_isAddingFile) ShowLoadedFileName(kind, path);
    return true;
}

bool Vestoria::AskImportOptions(int mode, ImportOptions& options, const QString& path,
                                const ModelFileSize* size)
{
    // The lists need the scene: the cache targets and the FBX import.
    auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
    const bool listed = (mode >= DialogImportOBJ::MayaCacheImport &&
                         mode <= DialogImportOBJ::MddCacheImport) ||
                        mode == DialogImportOBJ::Fbx;
    DialogImportOBJ dialog(this, mode, listed && scene ? scene->root : nullptr);
    const bool collada = mode == DialogImportOBJ::AvatarCollada ||
                         mode == DialogImportOBJ::PropCollada || mode == DialogImportOBJ::Collada;
    const double meter = collada && !path.isEmpty() ? ColladaLoader::ReadUnitMeter(path) : 0.0;
    if (meter > 0.0) dialog.StartAtFileUnit(meter * 1000.0);
    if (size) dialog.SetModelSize(size->extent, size->autoScaleMillimetres);
    if (automatedTest) dialog.SetAutoAccept(true);
    if (dialog.exec() != QDialog::Accepted) return false;
    options = dialog.ReadImportOptions();
    if (meter > 0.0 && !options.autoScale) {
        // The reader scales by the document's unit already: what it is
        // handed is the chosen unit relative to that one.
        const double relative = double(options.scale) / (meter * 1000.0);
        options.scale = std::fabs(relative - 1.0) < 1e-4 ? 1.0f : float(relative);
    }
    return true;
}

bool Vestoria::LoadAvatarStep(const QString& path, bool add, bool& cancelled)
{
    auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
    if (!scene) return false;
    bool loaded = false;
    if (EndsWith(path, ".avt")) {
        loaded = LoadAvatarFile(*scene, path, add, false);
    } else {
        const int mode = EndsWith(path, ".dae")   ? DialogImportOBJ::AvatarCollada
                         : EndsWith(path, ".obj") ? DialogImportOBJ::AvatarObj
                                                  : DialogImportOBJ::AvatarStl;
        // An STL file is read here once; a refused one has said why and asks
        // for no options.
        const ModelFileSize size = MeasureMeshFile(path);
        if (size.stl && !size.stl->success) return false;
        ImportOptions o;
        if (!AskImportOptions(mode, o, path, &size)) {
            cancelled = true;
            return false;
        }
        loaded = LoadAvatarModel(*scene, path, o.scale, o.autoScale, o.axes[0], o.axes[1],
                                 o.axes[2], o.invert[0], o.invert[1], o.invert[2], add, true,
                                 MeshChoice::ByExtension, size.stl.get());
        if (loaded) FitPatternWindowOnAvatar();
        // A body read without its avatar file is of no family the editor
        // lists, open or closed.
        ResetAvatarEditor();
    }
    if (EndsWith(path, ".avt") || EndsWith(path, ".dae"))
        RefreshObjectBrowser(nullptr);
    else
        RefreshSceneTreeFromSelection();
    return loaded;
}

bool Vestoria::LoadModelStep(int kind, const QString& path, bool add, bool& cancelled)
{
    auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
    if (!scene) return false;
    int mode = DialogImportOBJ::Obj;
    switch (FK(kind)) {
    case FK::Environment:
        mode = EndsWith(path, ".dae") ? DialogImportOBJ::PropCollada : DialogImportOBJ::PropObj;
        break;
    case FK::MorphTarget: mode = DialogImportOBJ::MorphTarget; break;
    case FK::Collada: mode = DialogImportOBJ::Collada; break;
    case FK::Stl: mode = DialogImportOBJ::Stl; break;
    default: break;
    }
    // The OBJ, STL and morph-target commands know the file is a mesh: its
    // content picks the reader, so a file without extension loads.
    const MeshChoice choice = kind == int(FK::Stl) ? MeshChoice::ContentOrStl
                              : kind == int(FK::Obj) || kind == int(FK::MorphTarget)
                                  ? MeshChoice::ContentOrObj
                                  : MeshChoice::ByExtension;
    const ModelFileSize size = MeasureMeshFile(path, choice);
    if (size.stl && !size.stl->success) return false;
    ImportOptions o;
    if (!AskImportOptions(mode, o, path, &size)) {
        cancelled = true;
        return false;
    }
    int as = o.loadAs;
    if (kind == int(FK::Environment)) as = 1;
    if (kind == int(FK::MorphTarget)) as = 2;
    if (kind == int(FK::Collada) && as != 0) as = 1;
    switch (as) {
    case 0: {
        const bool loaded = LoadAvatarModel(*scene, path, o.scale, o.autoScale, o.axes[0],
                                            o.axes[1], o.axes[2], o.invert[0], o.invert[1],
                                            o.invert[2], add, true, choice, size.stl.get());
        if (loaded) FitPatternWindowOnAvatar();
        // Open or closed, the editor must not keep the replaced avatar's rows.
        ResetAvatarEditor();
        return loaded;
    }
    case 1:
        return LoadSceneProp(*scene, path, o.scale, o.autoScale, o.axes[0], o.axes[1], o.axes[2],
                             o.invert[0], o.invert[1], o.invert[2], choice,
                             size.stl.get()) != nullptr;
    default: {
        // The morph reports its own refusals; a taken one adds an animation.
        const size_t before = gLibrary.avatarMotion.instances.size();
        LoadMorphTarget(path, o.scale, unsigned(std::max(o.frameCount, 0)), o.autoScale, o.axes[0],
                        o.axes[1], o.axes[2], o.invert[0], o.invert[1], o.invert[2], choice,
                        size.stl.get());
        return gLibrary.avatarMotion.instances.size() != before;
    }
    }
}

bool Vestoria::LoadObjPatternStep(const QString& path, bool& cancelled)
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (!editor) return false;
    ImportOptions o;
    if (!AskImportOptions(DialogImportOBJ::ObjToGarment, o)) {
        cancelled = true;
        return false;
    }
    const QString objPath = AvatarLoadingSupport::FindObjFile(path);
    if (objPath.isEmpty()) {
        ShowMessageBox(tr("Failed to load - corrupted File."));
        return false;
    }
    ObjLoader loader(objPath, o.scale, true, o.autoScale, o.axes[0], o.axes[1], o.axes[2],
                     o.invert[0], o.invert[1], o.invert[2], false);
    if (!loader.success) return false;
    // Made before the synchronisation, so that a model that gives no piece
    // leaves the garment and its history alone. Triangulating is repeated
    // by the piece without change.
    if (!loader.FinishMeshes() || loader.CountFaces(false) == 0) {
        ShowMessageBox(tr("Failed to load - corrupted File."));
        return false;
    }
    auto* pattern = new CurvedPattern(loader);
    // Faces that do not make whole triangles: the builder said so.
    if (pattern->HeldTriangleCount() == 0) {
        delete pattern;
        return false;
    }
    gLibrary.StartSync(true, false, false);
    auto* fabric = new Fabric(loader.mtlLoader);
    pattern->SetFabric(fabric);
    ClothItems items;
    items.patterns.push_back(pattern);
    FabricLibrary fabrics;
    fabrics.push_back(fabric);
    editor->ChangePatternsWithUndo(items, fabrics, SewingStylePropertyLibrary(), {});
    return true;
}

bool Vestoria::LoadCacheStep(int kind, const QString& path, bool& cancelled)
{
    auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
    if (!scene) return false;
    const int mode = kind == int(FK::MayaCache)    ? DialogImportOBJ::MayaCacheImport
                     : kind == int(FK::PointCache) ? DialogImportOBJ::PointCacheImport
                                                   : DialogImportOBJ::MddCacheImport;
    ImportOptions o;
    if (!AskImportOptions(mode, o)) {
        cancelled = true;
        return false;
    }
    // A refused cache, or none picked, adds no animation.
    const size_t before = gLibrary.avatarMotion.instances.size();
    const int* a = o.axes;
    const bool* n = o.invert;
    if (kind == int(FK::MayaCache))
        ImportMayaCache(*scene, path, o.target, o.scale, a[0], a[1], a[2], n[0], n[1], n[2], 1.0f);
    else if (kind == int(FK::PointCache))
        ImportPointCache2(*scene, path, o.target, o.scale, a[0], a[1], a[2], n[0], n[1], n[2],
                          o.frameRate);
    else
        ImportMddCache(*scene, path, o.target, o.scale, a[0], a[1], a[2], n[0], n[1], n[2], 1.0f,
                       kind == int(FK::MddCache));
    return gLibrary.avatarMotion.instances.size() != before;
}

bool Vestoria::LoadMotionStep(int kind, const QString& path)
{
    Avatar& avatar = gLibrary.avatar;
    // A file that cannot be taken says so before the question about it. A
    // BVH file is read once, for the check and the load.
    std::unique_ptr<BvhMotion> bvh;
    if (kind == int(FK::Motion) ? !avatar.CheckMotionFile(path)
                                : !(bvh = avatar.ReadCheckedBvhFile(path)))
        return false;
    DialogMessageBox question(tr("Do you want to create transition animation from the current "
                                 "pose to the start of the motion file?"),
                              3, this, QString());
    question.exec();
    const bool transition = question.GetResultCode() == MessageResultOk;
    if (kind == int(FK::Motion)) return avatar.LoadMotionFile(path, transition);
    // A BVH file takes the animation import values.
    const AnimationParameter p = gLibrary.GetAnimationParameter();
    return avatar.LoadBvhFile(path, transition, p.scale, p.axes[0], p.axes[1], p.axes[2],
                              p.negate[0], p.negate[1], p.negate[2], bvh.get());
}

void Vestoria::AfterAnimationLoad()
{
    gLibrary.avatarMotion.SetRunning(false);
    if (!gLibrary.avatarMotion.instances.empty()) RefreshTimeline();
}

bool Vestoria::LoadGarmentStep(QSettings& settings, QString& path, bool add, const QString& folder)
{
    // A thumbnail stands for the garment of its name, plain before packed.
    if (EndsWith(path, ".png")) {
        const QString plain = ReplaceFileExtension(path, QStringLiteral("pac"));
        path =
            QFileInfo::exists(plain) ? plain : ReplaceFileExtension(path, QStringLiteral("zpac"));
    }
    if (!QFileInfo::exists(path)) {
        ShowMessageBox(tr("File not found - ") + path);
        return false;
    }
    // A damaged file says so before any question about it.
    if (!CheckGarmentFile(path)) return false;
    const bool packed = EndsWith(path, ".zpac");
    bool applyPose = false;
    if (!add && gLibrary.avatar.root &&
        (packed || QFileInfo::exists(ReplaceFileExtension(path, QStringLiteral("pos"))))) {
        if (automatedTest) {
            applyPose = true;
        } else {
            DialogPosFileLoad question(this);
            // Under the message boxes' auto-accept the question answers itself too.
            question.SetAutoAccept(AutomatedTestMode);
            applyPose = question.exec() == QDialog::Accepted;
        }
    }
    // The reader replaces the history only with a file it took whole.
    const bool loaded = LoadGarmentFile(path, add, applyPose, true);
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) {
        QStringList names;
        for (const QString& name : editor->patterns.sizeNames) names << name;
        SetSizeList(names);
    }
    if (View3DBase* view = GetView3D()) view->SetSimulating(false, true);
    if (loaded) settings.setValue(QStringLiteral("CurrentPacFilePath"), folder);
    RefreshSceneTreeFromSelection();
    return loaded;
}

// ---- The open, merge and import commands ----

void Vestoria::OnFileLoad()
{
    m_generalFilter = QLatin1String(GeneralOpenFilter);
    OpenFileOfKind(kGeneral, false, false);
}

void Vestoria::OnImportDXF() { OpenFileOfKind(int(FK::Dxf), false, false); }
void Vestoria::OnMergeDXF() { OpenFileOfKind(int(FK::Dxf), true, false); }
void Vestoria::OnFileLoadCloth() { OpenFileOfKind(int(FK::Garment), false, false); }

void Vestoria::OnFileMergeCloth()
{
    if (RefusedWhileOpening()) return;
    m_isAddingFile = true;
    OpenFileOfKind(int(FK::Garment), true, false);
}

void Vestoria::OnFileLoadAvatar() { OpenFileOfKind(int(FK::Avatar), false, false); }

void Vestoria::OnFileAddAvatar()
{
    if (RefusedWhileOpening()) return;
    m_isAddingFile = true;
    OpenFileOfKind(int(FK::Avatar), true, false);
}

void Vestoria::OnFileOpenProject()
{
    // Without both views and the editor there is no garment to lose.
    View2DBase* view2D = GetView2D();
    if (CanOpenKind(int(FK::Project)) && GetView3D() && view2D && view2D->editor && AskSave() == 2)
        return;
    OpenFileOfKind(int(FK::Project), false, false);
}

void Vestoria::OnFileLoadTCO() { OpenFileOfKind(int(FK::Tco), false, false); }
void Vestoria::OnFileLoadPose() { OpenFileOfKind(int(FK::Pose), false, false); }
void Vestoria::OnFileLoadMotion() { OpenFileOfKind(int(FK::Motion), false, false); }
void Vestoria::OnFileLoadAnimation() { OpenFileOfKind(int(FK::Animation), false, false); }
void Vestoria::OnFileLoadEnvironment() { OpenFileOfKind(int(FK::Environment), false, false); }
void Vestoria::OnFileLoadMorphTarget() { OpenFileOfKind(int(FK::MorphTarget), false, false); }
void Vestoria::OnFileOpenCameraProjection()
{
    OpenFileOfKind(int(FK::CameraProjection), false, false);
}
void Vestoria::OnFileOpenCameraTransformation()
{
    OpenFileOfKind(int(FK::CameraTransform), false, false);
}
void Vestoria::OnImportOBJ() { OpenFileOfKind(int(FK::Obj), false, false); }
void Vestoria::OnImportAddOBJ() { OpenFileOfKind(int(FK::Obj), true, false); }
void Vestoria::OnOBJToGarment() { OpenFileOfKind(int(FK::ObjAsPatterns), false, false); }
void Vestoria::OnImportSTL() { OpenFileOfKind(int(FK::Stl), false, false); }
void Vestoria::OnImportCollada() { OpenFileOfKind(int(FK::Collada), false, false); }
void Vestoria::OnImportAddCollada() { OpenFileOfKind(int(FK::Collada), true, false); }
void Vestoria::OnImportMayaCache() { OpenFileOfKind(int(FK::MayaCache), true, false); }
void Vestoria::OnImportPointCache() { OpenFileOfKind(int(FK::PointCache), true, false); }
void Vestoria::OnImportMayaMaxMDDCache() { OpenFileOfKind(int(FK::MddCache), true, false); }
void Vestoria::OnImportLightWaveMDDCache()
{
    OpenFileOfKind(int(FK::MddCacheLightWave), true, false);
}
void Vestoria::OnImportGerber() { OpenFileOfKind(int(FK::GerberArchive), false, false); }
void Vestoria::OnImportLectra() { OpenFileOfKind(int(FK::Lectra), false, false); }
void Vestoria::OnImportOptitex() { OpenFileOfKind(int(FK::Optitex), false, false); }
void Vestoria::OnUpdateGerber() { OpenFileOfKind(int(FK::GerberArchive), false, true); }
void Vestoria::OnUpdateLectra() { OpenFileOfKind(int(FK::Lectra), false, true); }
void Vestoria::OnUpdateOptitex() { OpenFileOfKind(int(FK::Optitex), false, true); }
void Vestoria::OnImportFBX() { OpenFileOfKind(int(FK::Fbx), false, false); }
void Vestoria::OnLoadBackgroundTexture() { OpenFileOfKind(int(FK::Image), false, false); }

} // namespace Sartorine
