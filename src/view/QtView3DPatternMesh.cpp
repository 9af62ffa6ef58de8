// The 3D window's mesh and print commands on the garment: a quad or a
// triangle simulation mesh for the selected patterns, their current shape
// as the bending rest shape, and an image chosen to be placed as a print
// texture; and the wind and pin-to-avatar switches of the scene.
#include "view/QtView3D.h"

#include "cloth/ClothController.h"
#include "core/Failure.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/form/VestoriaClass.h"
#include "core/frame/MainFrameBase.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/Transformer3D.h"
#include "scene/WindController.h"
#include "sewing/Piping.h"
#include "undo/UnReTriQuadConversion.h"
#include "view/QtView2D.h"
#include "view/ValueDialogs.h"
#include "view/View3DWidget.h"
#include "view/ViewSession.h"
#include "view/ViewShared.h"

#include <QAction>
#include <QFileInfo>
#include <QSettings>

#include <vector>

namespace Sartorine {

namespace {

// The action mode OnInsertPrintTexture3D gives the 3D window once an image is chosen; the pattern
// editor gets its own tool mode, kPrintTextureMode, just before.
constexpr int kTextureEditMode3D = 12;

// Changes the selection of the piping strips' patterns, not of the pipings. With onlyOfSelected a
// strip is touched only if its piping is selected; without it, the strip of every listed piping
// is. Null pipings and pipings without a pattern are skipped.
void SetStripsSelected(const std::vector<Piping*>& pipings, bool onlyOfSelected, bool selected)
{
    for (Piping* piping : pipings) {
        if (!piping || !piping->pattern || (onlyOfSelected && !piping->IsSelected())) continue;
        if (selected)
            piping->pattern->Select();
        else
            piping->pattern->Deselect();
    }
}

} // namespace

// Fills one old and one new bit per entry of the garment's pattern list and tells whether any pair
// differs. Null entries give false and false, so index i in both lists still means pattern i. With
// quad true and the patterns quad unselected, triangle selected, triangle unselected, the old bits
// are 1, 0, 0, the new ones 1, 1, 0, and the result is true.
bool QtView3D::CollectMeshKindChanges(bool quad, std::vector<bool>& oldBits, std::vector<bool>& newBits)
{
    oldBits.clear();
    newBits.clear();
    ClothController* cloth = SessionCloth();
    if (!cloth) return false;
    bool differs = false;
    for (Pattern* p : cloth->patterns) {
        // The old kind comes from the quads the mesh really has, not from quadMode, which is the
        // request that the conversion writes.
        const bool had = p && p->quadCount != 0;
        const bool selected = p && p->IsSelected();
        // Unselected patterns keep their kind in both directions; only the selected ones go to the
        // wanted kind.
        const bool will = quad ? had || selected : had && !selected;
        oldBits.push_back(had);
        newBits.push_back(will);
        differs = differs || had != will;
    }
    return differs;
}

// Works in a fixed order: select strips, compare, sync, compare again, set the flags, record the
// undo step, deselect strips. The bits depend on the selection, so the strips must stay selected
// until both comparisons are done.
void QtView3D::ConvertSelectedPatternsMesh(bool quad)
{
    PatternEditor* editor = CurrentPatternEditor();
    if (SessionCloth() && editor) {
        // The strips of selected pipings count as selected patterns.
        SetStripsSelected(editor->pipings, true, true);
        std::vector<bool> oldBits, newBits;
        const bool changes = CollectMeshKindChanges(quad, oldBits, newBits);
        // Nothing selected is said by the command's selection check.
        bool anySelected = false;
        if (ClothController* cloth = SessionCloth())
            for (Pattern* p : cloth->patterns) anySelected = anySelected || (p && p->IsSelected());
        // Shown only when something is selected and all of it already has the wanted kind; a
        // command that changes nothing syncs nothing and adds no undo step.
        if (!changes && anySelected)
            ShowMessageBox(quad ? tr("The selected patterns have a quad mesh already.")
                                : tr("The selected patterns have a triangle mesh already."));
        if (changes) {
            if (!editor->syncFlag)
                if (ViewSession* session = Session()) session->StartSync(true, true, false);
            // The lists are taken again because the sync may have altered the garment since the
            // first comparison; its result decided only whether to go on.
            CollectMeshKindChanges(quad, oldBits, newBits);
            if (ClothController* cloth = SessionCloth()) {
                // Only the wanted kind is stored here; no mesh is rebuilt in this loop. Both sizes
                // bound the index, and null entries are passed over.
                for (size_t i = 0; i < cloth->patterns.size() && i < newBits.size(); ++i)
                    if (Pattern* p = cloth->patterns[i]) p->quadMode = newBits[i];
                editor->AddUndo(new UnReTriQuadConversion(editor, editor->patterns, oldBits, newBits));
            }
        }
        // Runs whether or not anything was converted, and deselects all strips, including those
        // that were selected before the command.
        SetStripsSelected(editor->pipings, false, false);
    }
    RequestRedraw(false);
}

void QtView3D::OnQuadrangulateSelected() { ConvertSelectedPatternsMesh(true); }
void QtView3D::OnTriangulateSelected() { ConvertSelectedPatternsMesh(false); }

// Has no effect until the garment holds simulation data. Each selected pattern resets its own
// angles, and no undo step is added here.
void QtView3D::OnSolidifySelectedPatterns()
{
    ClothController* cloth = SessionCloth();
    if (!cloth || !cloth->HasSimulationData()) return;
    for (Pattern* p : cloth->patterns)
        if (p && p->IsSelected()) p->ResetBendingRestAngles();
}

// Syncs, asks for the image, hands the path to the 2D view and then switches both windows to their
// texture modes. A failed sync or a cancelled dialog leaves the modes and the remembered folder as
// they were.
void QtView3D::OnInsertPrintTexture3D()
{
    PatternEditor* editor = CurrentPatternEditor();
    if (!editor) return;
    if (!editor->syncFlag) {
        if (ViewSession* session = Session()) session->StartSync(true, true, false);
        // The flag is read again because the session may be absent or the sync may not have taken
        // effect; without it no dialog opens.
        if (!editor->syncFlag) return;
    }
    View3DBase* view3D = mainFrame ? mainFrame->GetView3D() : nullptr;
    // The 3D timer rests while the modal dialog is open. Each way out below this line must start
    // it again, as the cancel branch and the end of the method do.
    if (view3D) view3D->SetTimerRunning(false);
    QSettings settings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"));
    QString folder = settings.value(QStringLiteral("LastImageFilePath")).toString();
    // Nothing is stored before the first image is chosen, so the dialog then starts in the
    // application's folder.
    if (folder.isEmpty()) folder = GetApplicationFolder();
    QWidget* parent = widget ? widget->window() : nullptr;
    const QString path = Dialogs().AskOpenFile(parent, tr("Open File"), folder, QtView2D::ImageFileFilter());
    if (path.isEmpty()) {
        if (view3D) view3D->SetTimerRunning(true);
        return;
    }
    // absolutePath drops the file name and the last slash, so the slash is put back: for
    // /a/b/c.png the stored folder is /a/b/.
    settings.setValue(QStringLiteral("LastImageFilePath"), QFileInfo(path).absolutePath() + QLatin1Char('/'));
    // The 2D view gets the file before the tool mode changes, so the path is already there when
    // the mode starts.
    if (auto* view2D = mainFrame ? dynamic_cast<QtView2D*>(mainFrame->GetView2D()) : nullptr)
        view2D->SetPrintTextureFile(path);
    if (editor->toolMode != ViewShared::kPrintTextureMode) editor->SetToolMode(ViewShared::kPrintTextureMode);
    SetActionMode(kTextureEditMode3D);
    if (view3D) view3D->SetTimerRunning(true);
    RequestRedraw(false);
}

// Returns the first wind controller in the order of the scene's objects, or null when there is no
// scene root or no wind. The callers test for null.
WindController* QtView3D::SceneWind() const
{
    if (!root) return nullptr;
    for (SceneObject* object : root->sceneObjects)
        if (auto* wind = dynamic_cast<WindController*>(object)) return wind;
    return nullptr;
}

void QtView3D::OnActivateWind()
{
    WindController* wind = SceneWind();
    if (!wind || !form) return;
    // The state follows the menu action's check mark instead of inverting the wind's own flag, so
    // the two agree after the command.
    wind->SetActive(Checked(form->actionActivate_Wind));
    RequestRedraw(false);
    if (mainFrame) mainFrame->ShowElementProperties(wind);
}

void QtView3D::OnShowWind()
{
    WindController* wind = SceneWind();
    if (!wind || !form) return;
    // Changes only whether the wind is shown; whether it is active stays with OnActivateWind.
    wind->shown = Checked(form->actionShow_Wind);
    RequestRedraw(false);
}

void QtView3D::OnAttachAllPinsToAvatar()
{
    if (ClothController* cloth = SessionCloth())
        if (cloth->AttachAllPinsToAvatar() == 0) ShowMessageBox(tr("There is no pin to attach to the avatar."));
    RequestRedraw(false);
}

void QtView3D::OnDetachAllPinsFromAvatar()
{
    if (ClothController* cloth = SessionCloth())
        if (cloth->DetachAllPinsFromAvatar() == 0) ShowMessageBox(tr("No pin is attached to the avatar."));
    RequestRedraw(false);
}

void QtView3D::OnAttachToAvatar()
{
    if (ClothController* cloth = SessionCloth()) cloth->AttachSelectedPinsToAvatar();
    RequestRedraw(false);
}

void QtView3D::OnDetachFromAvatar()
{
    if (ClothController* cloth = SessionCloth()) cloth->DetachSelectedPinsFromAvatar();
    RequestRedraw(false);
}

} // namespace Sartorine
