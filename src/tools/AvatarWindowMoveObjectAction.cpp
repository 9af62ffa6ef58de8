// The move tool's part in the cloth's display: the display menu's choices,
// remembered in the cloth's display state.
#include "tools/AvatarWindowMoveObjectAction.h"

#include "cloth/ClothController.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "scene/DrawContext.h"
#include "view/ViewSession.h"

namespace Sartorine {

namespace {

constexpr int kThickMode = 0;
constexpr int kPressureMode = 5;
constexpr int kStrainMode = 6;
constexpr int kFitMode = 7;

} // namespace

void AvatarWindowMoveObjectAction::Reset()
{
    ResetNavigation();
    ApplyToolRenderMode();
}

void AvatarWindowMoveObjectAction::ApplyToolRenderMode()
{
    if (ClothController* cloth = SessionCloth())
        SetClothRenderMode(cloth->rememberedDisplayMode);
}

void AvatarWindowMoveObjectAction::SetClothRenderMode(int mode)
{
    ClothController* cloth = SessionCloth();
    MainFrameBase* frame = MainFrame();
    View3DBase* view = frame ? frame->GetView3D() : nullptr;
    if (!cloth || !view) return;
    if (mode != kThickMode) {
        // Leaving thick rebuilds the slabs flat.
        if (cloth->displayMode == kThickMode) view->SetClothRenderMode(mode);
        if (DrawContext* drawing = InstalledDrawing()) {
            if (mode == kPressureMode) drawing->mapDisplay.mapKind = 0;
            if (mode == kStrainMode) drawing->mapDisplay.mapKind = 1;
            if (mode == kFitMode) drawing->mapDisplay.mapKind = 2;
        }
    } else if (cloth->displayMode != kThickMode) {
        view->SetClothRenderMode(kThickMode);
    }
    // The view's rebuild may have replaced the garment.
    cloth = SessionCloth();
    if (!cloth) return;
    cloth->displayMode = mode;
    if (cloth->HasRenderShapes()) cloth->ApplyDisplayMode();
    cloth->rememberedDisplayMode = cloth->displayMode;
    view->RequestRedraw(false);
}

} // namespace Sartorine
