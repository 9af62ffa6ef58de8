// PatternEditor::ReadGarmentBody: the common frame around the reading of a
// garment source, and the DXF/AAMA branch (file type 1).
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"

#include <QCoreApplication>
#include <QSettings>

namespace Sartorine {

namespace {

constexpr int kDxfSource = 1;

void SetLoadProgress(int percent)
{
    if (STProgressManager* progress = StoreProgress()) progress->SetProgress(percent);
}

// Where users send files the readers could not take; empty until set.
QString SupportAddress()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"))
        .value(QStringLiteral("SupportAddress"))
        .toString();
}

} // namespace

void PatternEditor::ReadGarmentBody(FILE* stream, unsigned version, bool merge, const QString& path,
                                    float importScale, float importValue, bool importFlag, int type,
                                    bool ignoredFlag, bool askSize, const QString& basePath)
{
    (void)stream;
    (void)version;
    (void)ignoredFlag;
    (void)askSize;
    (void)basePath;
    const bool keptSync = syncFlag;
    syncFlag = false;
    gLibrary.DeselectAll();
    if (type != kDxfSource) {
        syncFlag = keptSync;
        return;
    }

    const int patternBase = static_cast<int>(patterns.size());
    DxfPatternBuilder builder(importScale, importFlag, importValue);
    SetLoadProgress(30);
    // A file that cannot be read leaves the garment's file and tool as they were.
    const bool loaded = LoadDxfFile(builder.GetLoader(), path.toLocal8Bit().constData());
    if (loaded && merge) {
        if (toolMode != 7) {
            ResetEditState();
            toolMode = 7;
        }
    } else if (loaded) {
        gLibrary.garmentFile.SetFilePath(path);
    }
    if (!loaded) {
        builder.Release();
        ShowMessageBox(QCoreApplication::translate("PatternEditor",
                                                   "Failed to Load DXF File. Please send us the "
                                                   "file to quickly solve this problem at ") +
                       SupportAddress());
        syncFlag = keptSync;
        if (MainFrameBase* frame = MainFrame()) frame->RefreshSceneTree(nullptr);
        return;
    }
    SetLoadProgress(50);
    builder.BuildPieces();
    patterns.ImportDxfPieces(this, path, builder, patternBase);
    builder.Release();

    syncFlag = keptSync;
    if (syncFlag) gLibrary.StartSync(true, false, false);
}

} // namespace Sartorine
