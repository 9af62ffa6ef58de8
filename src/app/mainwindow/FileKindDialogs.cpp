#include "app/mainwindow/FileKindDialogs.h"

#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"

#include <QFileInfo>

namespace Sartorine {

const char GeneralOpenFilter[] =
    "Garment File (*.pac *.zpac *.png);;Project File (*.ZPrj);;PACX File (*.pacx);;TCO File "
    "(*.tco);;Body File (*.dae *.obj *.stl *.avt);;Pose File (*.pos);;Motion File "
    "(*.mtn);;Animation File (*.anm);;";
const char GeneralSaveFilter[] =
    "Zpac File (*.zpac);;Pac file with texture (*.pac *.png);;Pac file (*.pac);;Project file "
    "(*.Zprj);;PACX File (*.Pacx);;TCO File (*.tco);;Avatar Style (*.avt);;Pose File "
    "(*.pos);;Motion File (*.mtn);;Animation File (*.anm);;";
const char GeneralOpenFirstFilter[] = "Garment File (*.pac *.zpac *.png)";
const char GeneralSaveFirstFilter[] = "Zpac File (*.zpac)";

namespace {

// Kind 19's open filter is built from the image list; kind 41's filters are
// the general lists the command sets.
const FileKindDialog kRows[] = {
    {0, "Garment File (*.pac *.zpac *.png)", nullptr, "CurrentPacFilePath", nullptr, nullptr},
    // The motions of other programs (BVH) open with the program's own.
    {2, "Motion File (*.mtn *.bvh)", "Motion File (*.mtn)", "CurrentMotionFilePath", nullptr,
     "Model/Avatar/Motion/"},
    {3, "Pose File (*.pos)", "Pose File (*.pos)", "CurrentPoseFilePath", nullptr,
     "Model/Avatar/Pose"},
    {4, "Body File (*.dae *.obj *.stl *.avt *.zip)", "AVT File (*.avt)", "CurrentAvatarFilePath",
     nullptr, "Model/Avatar/"},
    {5, "Environment File (*.dae *.obj *.stl *.zip)", nullptr, "CurrentEnvironmentFilePath",
     nullptr, nullptr},
    {6, "Morph Target File (*.obj *.stl *.zip)", nullptr, "CurrentMorphTargetFilePath", nullptr,
     nullptr},
    {7, "Collada File (*.dae)", nullptr, "CurrentColladaFilePath", nullptr, nullptr},
    {8, "Animation File (*.anm)", "Animation File (*.anm)", "CurrentAnimationFilePath", nullptr,
     nullptr},
    {9, "Arrangement Bounding Volume File (*.pan)", "Arrangement Bounding Volume File (*.pan)",
     "CurrentBoardFilePath", nullptr, nullptr},
    {10, "Arrangement Point File (*.arr)", "Arrangement Point File (*.arr)",
     "CurrentPlacementFilePath", nullptr, nullptr},
    {11, "Measure File (*.mea)", "Measure File (*.mea)", "CurrentMeasureFilePath", nullptr,
     nullptr},
    {12, "OBJ File (*.obj *.zip)", "OBJ File (*.obj)", "CurrentOBJFilePath", nullptr, nullptr},
    {13, "OBJ File (*.obj *.zip)", nullptr, "CurrentOBJFilePath", nullptr, nullptr},
    {14, "STL File (*.stl)", nullptr, "CurrentSTLFilePath", nullptr, nullptr},
    {15, "DXF File (*.dxf *.aam *.aama)", "DXF File (*.dxf)", "CurrentDxfFilePath", nullptr,
     nullptr},
    {16, "MYU File (*.amx)", nullptr, "CurrentMyuFilePath", nullptr, nullptr},
    // A BVH file arrives by its path only and opens as a motion.
    {17, nullptr, nullptr, "CurrentMotionFilePath", nullptr, nullptr},
    {18, nullptr, "PNG File (*.png)", "CurrentScreenCaptureFilePath", nullptr, nullptr},
    {19, nullptr, nullptr, "LastImageFilePath", nullptr, nullptr},
    {20, nullptr, "OBJ File (*.obj)", "CurrentOBJAnimationFilePath", nullptr, nullptr},
    {21, nullptr, "Maya Cache File (*.mc)", "CurrentMayaCacheFilePath", nullptr, nullptr},
    {22, nullptr, "Maya Cache File (*.mc)", "CurrentMayaCacheFilePath", nullptr, nullptr},
    {23, "Maya Cache File (*.mc)", nullptr, "CurrentMayaCacheFilePath", nullptr, nullptr},
    {24, "Point Cache File (*.pc2)", "Point Cache 2 File (*.pc2)", "CurrentPointCacheFilePath",
     nullptr, nullptr},
    {25, "MDD Cache File (*.mdd)", "MDD File (*.mdd)", "CurrentMddCacheFilePath",
     "CurrentMDDFilePath", nullptr},
    {26, "MDD Cache File (*.mdd)", "MDD File (*.mdd)", "CurrentMddCacheFilePath",
     "CurrentMDDFilePath", nullptr},
    {27, "Project File (*.ZPrj)", "Project File (*.ZPrj)", "CurrentProjectFilePath", nullptr,
     nullptr},
    {28, nullptr, nullptr, "CurrentPacFilePath", nullptr, nullptr},
    {29, nullptr, "Garment File (*.zpac *.png)", "CurrentPacFilePath", nullptr, nullptr},
    {30, nullptr, "", "CurrentPacFilePath", nullptr, nullptr},
    {31, "PACX File (*.pacx)", "PACX File (*.pacx)", "CurrentPacxFilePath", nullptr, nullptr},
    {32, "TCO File (*.tco)", "TCO File (*.tco)", "CurrentTCOFilePath", nullptr, nullptr},
    {36, "Camera Projection File (*.cmp)", "Camera Projection File (*.cmp)",
     "CurrentCameraProjectionFilePath", nullptr, nullptr},
    {37, "Camera Transformation File (*.cmt)", "Camera Transformation File (*.cmt)",
     "CurrentCameraTransformationFilePath", nullptr, nullptr},
    {38, "Gerber File (*.zip)", nullptr, "CurrentGerberFilePath", nullptr, nullptr},
    {39, "Lectra File (*.mdl)", nullptr, "CurrentLectraFilePath", nullptr, nullptr},
    {40, "Optitex 2D Cad File (*.dsn)", nullptr, "CurrentOptitexFilePath", nullptr, nullptr},
    {41, nullptr, nullptr, "LastFilePath", nullptr, nullptr},
    {42, nullptr, "PNG File (*.png)", "CurrentScreenCaptureFilePath", nullptr, nullptr},
    {44, nullptr, "Fabric Files (*.zfab)", "CurrentFabricFilePath", nullptr, nullptr},
    {48, nullptr, "Sewing Style Preset Files (*.sew)", "CurrentSEWFilePath", nullptr, nullptr},
    {49, nullptr, "OBJ File (*.obj)", "CurrentOBJFilePath", nullptr, nullptr},
    {50, "Fbx File(*.fbx)", nullptr, "CurrentFbxFilePath", nullptr, nullptr},
};

QString LatinText(const char* text) { return text ? QString::fromLatin1(text) : QString(); }

} // namespace

const FileKindDialog* FindFileKindDialog(int kind)
{
    for (const FileKindDialog& row : kRows)
        if (row.kind == kind) return &row;
    return nullptr;
}

QString OpenFilterOfKind(int kind)
{
    if (kind == int(MainFrameBase::FileKind::Image))
        return QStringLiteral("Image File (") + QLatin1String(ImageFilePatterns) + QLatin1Char(')');
    const FileKindDialog* row = FindFileKindDialog(kind);
    return row ? LatinText(row->openFilter) : QString();
}

QString SaveFilterOfKind(int kind)
{
    const FileKindDialog* row = FindFileKindDialog(kind);
    return row ? LatinText(row->saveFilter) : QString();
}

QString OpenKeyOfKind(int kind)
{
    const FileKindDialog* row = FindFileKindDialog(kind);
    return row ? LatinText(row->openKey) : QString();
}

QString SaveKeyOfKind(int kind)
{
    const FileKindDialog* row = FindFileKindDialog(kind);
    if (!row) return QString();
    return LatinText(row->saveKey ? row->saveKey : row->openKey);
}

QString DefaultOpenFolderOfKind(int kind)
{
    const FileKindDialog* row = FindFileKindDialog(kind);
    return row ? LatinText(row->openFolder) : QString();
}

bool IsInProgramFolder(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString program = QFileInfo(GetApplicationFolder()).canonicalFilePath();
    // The folder holding the path, resolved as far as it exists (links and
    // ".." included), so another spelling of the same place is caught.
    QFileInfo folder(QFileInfo(path).absolutePath());
    QString tail;
    while (!folder.exists() && !folder.isRoot()) {
        tail = '/' + folder.fileName() + tail;
        folder = QFileInfo(folder.absolutePath());
    }
    const QString target = folder.canonicalFilePath() + tail + '/';
    return !program.isEmpty() && target.startsWith(program + '/');
}

} // namespace Sartorine
