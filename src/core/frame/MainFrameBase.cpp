// MainFrameBase: the defaults that need Qt's value types, the view timer
// helpers and the file-kind mappings. The view interaction reset lives with
// the 2D editor it resets (editor/ViewInteractionReset.cpp).
#include "core/frame/MainFrameBase.h"

#include "core/Utility.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "core/frame/ViewRedraws.h"

#include <QString>
#include <QStringList>

namespace Sartorine {

// Adjacent literals join into one string, so the space ending each of the first two lines
// separates patterns: without it "*.dds" and "*.hdr" would fuse into one. GetFileKindFromFilter
// compares against text built from this constant, so a picker's image filter must be built from it
// too in order to match.
const char ImageFilePatterns[] =
    "*.jpg *.jpeg *.png *.bmp *.wbmp *.psd *.ico *.tga *.tif *.tiff *.gif *.mng *.jng *.dds "
    "*.hdr *.koa *.lbm *.iff *.pbm *.pcd *.pcx *.pgm *.ppm *.ras *.cut *.xmb *.xpm *.sgi *.g3 "
    "*.exr *j2k *.jp2 *.pfm *.pict *.pct";

// Defined here rather than in the header; under the Itanium C++ ABI this first non-inline virtual
// also ties the class's vtable to this file.
MainFrameBase::~MainFrameBase() = default;

// A null frame is accepted, and each view is tested separately, so a missing 2D view does not stop
// the 3D one from redrawing.
void RedrawBothViews(MainFrameBase* frame)
{
    if (!frame) return;
    if (View2DBase* view = frame->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = frame->GetView3D()) view->RequestRedraw(false);
}

void MainFrameBase::SetStitchPageElements(std::vector<Element*>, int, int) {}
void MainFrameBase::SetSewingStylePageElements(std::vector<Element*>, int, int) {}
// The header only forward-declares QString, and a body that takes or returns one by value needs
// the complete type, so this default and the three below cannot move inline there.
void MainFrameBase::SaveSnapshotImages(QString, int, int, float, bool, QString, int, int) {}
QString MainFrameBase::GetExtraText() { return QString(); }
void MainFrameBase::TakeText(QString) {}
void MainFrameBase::RunNamedCommand(QString, bool) {}

// False means either a stopped timer or no 3D view; callers cannot tell the two apart.
bool MainFrameBase::IsViewTimerActive()
{
    View3DBase* view = GetView3D();
    return view && view->IsTimerActive();
}

void MainFrameBase::SetViewTimerRunning(bool running)
{
    if (View3DBase* view = GetView3D()) view->SetTimerRunning(running);
}

void MainFrameBase::ResetAndStopViewTimer()
{
    ResetViewInteraction();
    SetViewTimerRunning(false);
}

// The reset comes first, so a drag begun before the pause is already dropped when the timer is
// switched on.
void MainFrameBase::ResetAndStartViewTimer()
{
    ResetViewInteraction();
    SetViewTimerRunning(true);
}

// Unlike ResetAndStopViewTimer, this leaves a drag in progress as it is.
void MainFrameBase::StopViewTimer() { SetViewTimerRunning(false); }

void MainFrameBase::StartViewTimer() { SetViewTimerRunning(true); }

namespace {

using FK = MainFrameBase::FileKind;

struct FilterKind {
    // Null marks the one row whose text is put together at run time.
    const char* text;
    FK kind;
};

// Compared in this order; no two are equal when case is ignored.
const FilterKind kFilterKinds[] = {
    {"Motion File (*.mtn)", FK::Motion},
    {"Body File (*.dae *.obj *.stl *.avt)", FK::Avatar},
    {"Environment File (*.dae *.obj *.stl)", FK::Environment},
    {"Morph Target File (*.obj *.stl)", FK::MorphTarget},
    {"Pose File (*.pos)", FK::Pose},
    {"Collada File (*.dae)", FK::Collada},
    {"Animation File (*.anm)", FK::Animation},
    {"Garment File (*.pac *.zpac *.png)", FK::Garment},
    {"PACX File (*.pacx)", FK::Pacx},
    {"TCO File (*.tco)", FK::Tco},
    {"Arrangement Bounding Volume File (*.pan)", FK::BoundingVolumes},
    {"Arrangement Point File (*.arr)", FK::ArrangementPoints},
    {"OBJ File (*.obj)", FK::Obj},
    {"STL File (*.stl)", FK::Stl},
    {"BVH File (*.bvh)", FK::Bvh},
    {nullptr, FK::Image}, // "Image File (" + ImageFilePatterns + ")"
    {"DXF File (*.dxf *.aam *.aama)", FK::Dxf},
    {"MYU File (*.amx)", FK::Amx},
    {"Maya Cache File (*.mc)", FK::MayaCache},
    {"Point Cache File (*.pc2)", FK::PointCache},
    {"MDD Cache File (*.mdd)", FK::MddCache},
    {"Project File (*.ZPrj)", FK::Project},
    {"Zpac file (*.zpac)", FK::PackedGarment},
    {"Pac file with texture (*.pac *.png)", FK::GarmentWithTextures},
    {"Pac file (*.pac)", FK::Garment},
    {"Avatar Style (*.avt)", FK::Avatar},
    {"Maya Cache File(2009 and Below) (*.mc)", FK::MayaCache2009},
    {"Maya Cache File(2010 and Above) (*.mc)", FK::MayaCache2010},
    {"OBJ Sequence (*.obj)", FK::ObjSequence},
    {"PNG File (*.png)", FK::ViewPicture},
    {"Fbx File(*.fbx)", FK::Fbx},
};

struct ExtensionKind {
    const char* extension; // lower case
    FK kind;
};

// An extension says less than a filter: "obj" gives Obj here, while the body, environment and
// morph target filters also accept *.obj and give their own kinds. Picture extensions have no row,
// so "png" gives None.
const ExtensionKind kExtensionKinds[] = {
    {"mtn", FK::Motion},
    {"dae", FK::Collada},
    {"avt", FK::Avatar},
    {"obj", FK::Obj},
    {"stl", FK::Stl},
    {"pos", FK::Pose},
    {"anm", FK::Animation},
    {"pac", FK::Garment},
    {"zpac", FK::Garment},
    {"pacx", FK::Pacx},
    {"tco", FK::Tco},
    {"pan", FK::BoundingVolumes},
    {"arr", FK::ArrangementPoints},
    {"bvh", FK::Bvh},
    {"dxf", FK::Dxf},
    {"aam", FK::Dxf},
    {"aama", FK::Dxf},
    {"amx", FK::Amx},
    {"mc", FK::MayaCache},
    {"pc2", FK::PointCache},
    {"mdd", FK::MddCache},
    {"zprj", FK::Project},
    {"cmp", FK::CameraProjection},
    {"cmt", FK::CameraTransform},
    {"mdl", FK::Lectra},
    {"dsn", FK::Optitex},
    {"stp", FK::StitchPreset},
    {"sap", FK::SeamAllowancePreset},
    {"sew", FK::SewingStylePreset},
    // Dropped or picked in the library, an FBX file opens as its import
    // command opens it.
    {"fbx", FK::Fbx},
};

} // namespace

int MainFrameBase::GetFileKindFromFilter(const QString& filter)
{
    // Built once, on the first call, and reused by later ones.
    static const QString imageFilter =
        QStringLiteral("Image File (") + QLatin1String(ImageFilePatterns) + QLatin1Char(')');
    for (const FilterKind& entry : kFilterKinds) {
        // The whole text must match: "Pac file (*.pac)" gives Garment, but "*.pac" alone matches
        // no row and ends as AsPicked.
        const bool equal = entry.text
                               ? filter.compare(QLatin1String(entry.text), Qt::CaseInsensitive) == 0
                               : filter.compare(imageFilter, Qt::CaseInsensitive) == 0;
        if (equal) return int(entry.kind);
    }
    return int(FK::AsPicked);
}

int MainFrameBase::GetFileKindFromExtension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return int(FK::None);
    // Longer than any listed extension (a point in a folder name): no kind.
    const QStringRef rawExtension = path.midRef(dot + 1);
    // The longest listed extensions, such as "zpac", have four characters. For "v1.2/model" the
    // rest is "2/model", seven characters, so it stops here. A shorter rest such as "b/c" passes
    // but equals no row, as does the empty rest of "name.".
    if (rawExtension.size() > 4) return int(FK::None);
    const QString extension = rawExtension.toString().toLower();
    // Handled before the table because the name alone does not decide the kind; the file at the
    // path has to be examined.
    if (extension == QLatin1String("zip"))
        return int(IsZipFile(path) ? FK::GerberArchive : FK::Obj);
    // The comparison is case-sensitive and relies on the lowering above: "ZPrj" becomes "zprj" and
    // gives Project, while a row written with capitals could never match.
    for (const ExtensionKind& entry : kExtensionKinds)
        if (extension == QLatin1String(entry.extension)) return int(entry.kind);
    return int(FK::None);
}

} // namespace Sartorine
