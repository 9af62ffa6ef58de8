// Vestoria: the context menus the constructor makes and fills (the pin menu
// takes the window as its event filter), their refresh before they show, and
// the pop-up operations the views call on a right click.
#include "app/mainwindow/Vestoria.h"

#include "app/mainwindow/VestoriaCommandTable.h"
#include "core/frame/View2DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PlacementOnFabricAction.h"
#include "scene/WindController.h"
#include "sewing/SeamLinePair.h"
#include "view/QtView2D.h"
#include "view/QtView3D.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace Sartorine {

namespace {

// A menu's entries: an action's object name, "/" a separator, ">Title" opens
// a submenu of that title, "<" closes it, "@name" puts in the form's menu,
// "*" the ordering and turning entries the 2D menus share.
using Entries = std::initializer_list<const char*>;

// clang-format off
const Entries kOrderAndTurn = {
    ">Bring To Front", "action_Bring_Forward", "action_Bring_To_Front", "<",
    ">Send To Back", "action_Send_Backward", "action_Send_To_Back", "<", "/",
    "actionTurn_Right_in_90", "actionTurn_Left_in_90", "action_ReflectLR", "action_ReflectUD"};
// The only list with an "@" entry. The gizmo menu is looked up by object name and hung in whole,
// so the form's menu and this one show the same QMenu and the same state.
const Entries k3DEmpty = {
    "action_CamFront", "action_CamBack", "action_CamLeft", "action_CamRight", "actionCam_Top",
    "actionCam_Bottom", "/", "actionShow_Light", "actionShow_Wind", "@menu_Preferences_Gizmo", "/",
    "actionShow_Background_Texture", "actionChange_Background_Color", "/",
    "actionShow_All_Patterns", "/", "actionRender_in_3D_Stereo", "actionDouble_Sided_Rendering",
    "action_ShowShadow", "/", "actionRefresh_Textures", "/", "actionZoom_Extents_All_3D", "/",
    "actionSet_Simulation_Property"};
// Several entries, such as actionDouble_Sided_Rendering and actionShow_All_Patterns, stand in
// other lists too. They are one QAction in several menus, so a state set for one menu is seen in
// the others.
const Entries k3DPattern = {
    "action_3DGarment_Pattern_Menu", "actionActivate_Pattern_with_Seam_Lines",
    "actionFreeze_Only_Pattern", "actionUnFreeze_Only_Pattern", "actionPattern_Strengthen",
    "action_Quadrangulate_Selected", "action_Triangulate_Selected", "actionFlip_Normal", "/",
    "action_3DGarment_Arrangement_Menu", "actionInitialize_to_Arrange",
    "actionReset_To_2D_Arrangement", "action_DrapePattern",
    "actionInitialize_Selected_Pattern_Arrangement", "actionReverse_Horizontally",
    "actionReverse_Vertically", "actionReverse_arrange_Horizontally",
    "actionReverse_arrange_Vertically", "actionArrange_to_Plane", "actionFlip_Wrap_Direction", "/",
    "actionSuperimpose_Over", "actionSuperimpose_Under", "/", ">Pin",
    "actionAttach_All_Pins_to_Avatar", "actionDetach_All_Pins_from_Avatar",
    "actionRemove_All_Pins", "actionRemove_All_Pins_on_Selected_Patterns", "<", "/",
    "actionHide_Pattern", "actionShow_All_Patterns", "action_3D_Show_Pattern_Name", "/",
    "actionStretching_Ratio_Display_Option", "/", "actionDouble_Sided_Rendering",
    "action_ShowShadow", "/", "actionRefresh_Textures", "/", "actionSet_Simulation_Property"};
const Entries k3DPin = {
    "actionRemove_Pin", "actionAttach_to_Avatar", "actionDetach_from_Avatar"};
const Entries k3DPiping = {
    "action_DeletePiping", "action_HidePiping", "actionActivate_Pattern_with_Seam_Lines",
    "actionFreeze_Only_Pattern", "actionUnFreeze_Only_Pattern", "action_Quadrangulate_Selected",
    "action_Triangulate_Selected"};
const Entries k3DMeshSelection = {
    "actionCreate_Pin", "/", "actionReverse_Horizontally", "actionReverse_Vertically",
    "actionRoll_Up_Horizontally", "actionRoll_Up_Vertically"};
const Entries k3DSewing = {
    "action_Reverse_SeamLine", "action_Delete_SeamLine", "/", "actionActivate_Seam_Line",
    "actionDeactivate_Seam_Line", "/", "actionShow_Seam_Line", "actionHide_Seam_Line",
    "actionShow_All_Seam_Lines"};
const Entries k3DAvatar = {
    "actionClear_Avatar", "actionClear_Scenes_Props", "/", "actionRender_in_3D_Stereo",
    "actionDouble_Sided_Rendering", "action_ShowShadow", "/", "actionShow_All_Patterns", "/",
    "actionRefresh_Textures", "/", "actionSet_Avatar_Property", "/",
    "actionSet_Simulation_Property"};
const Entries k3DWind = {
    "actionActivate_Wind", "actionShow_Wind", "actionSet_Wind_Property"};
const Entries k3DBasting = {
    "actionDelete"};
// The two lock entries are hidden while the editor has no patterns; PopupMenu2DBackground decides
// that just before the menu opens.
const Entries k2DEmpty = {
    "action_EditPaste", "action_EditMirrorPaste", "action_EditSymmetricPaste", "/",
    "action_PatternLock", "action_InnerShapeLock", "/", "actionRefresh_Textures",
    "action_Delete_All_Base_Lines", "/", "action_ViewGrid", "action_ActivateGrid",
    "action_ActivateSnapping", "/", "actionShow_Pattern_Name", "actionShow_Base_Line",
    "action_ShowLineLength", "actionShow_Seam_Line_Length", "action_ShowMesh",
    "actionShow_PickedPoint", "actionShow_GrainLine", "actionShow_SeamAllowance", "/",
    "actionShow_All_Patterns_in_Window", "/", "actionPattern_Editor_Property"};
// Fills otherContextMenus[4]. The four ordering entries share one "Arrangement" submenu here, so
// they are written out; "*" would open a submenu each for front and back.
const Entries k2DPattern = {
    ">Select All With Same Property", "actionSelectAll_Particle_Distance", "actionSelectAll_Layer",
    "actionSelectAll_Fabric", "<", "/", "actionDelete", "action_RemoveSymmetry", "action_EditCopy",
    "action_Copy_As_Internal_Polygon", "action_EditPaste", "action_EditMirrorPaste",
    "action_EditSymmetricPaste", "actionLayer_Pattern_Cloning", "/", ">Arrangement",
    "action_Bring_Forward", "action_Bring_To_Front", "action_Send_Backward", "action_Send_To_Back",
    "<", "/", "actionTurn_Right_in_90", "actionTurn_Left_in_90", "action_ReflectLR",
    "action_ReflectUD", "/", "actionShow_Selected_Patterns_in_Window"};
const Entries k2DFabric = {
    ">Select All With Same Property", "actionSelectAll_Fabric", "<", "/", "actionDelete_Texture",
    "actionReset_Fabric", "/", "action_Flip_Texture_Horizontally",
    "action_Flip_Texture_Vertically", "/", "actionShow_Selected_Patterns_in_Window"};
const Entries k2DArrange = {
    "actionDelete", "action_EditCopy", "action_EditPaste", "action_EditMirrorPaste", "/", "*", "/",
    "actionShow_Selected_Patterns_in_Window"};
// The k2DArrange entries plus the two texture flips. An entry meant for both menus has to be put
// in both lists.
const Entries k2DArrangeTexture = {
    "actionDelete", "/", "action_EditCopy", "action_EditPaste", "action_EditMirrorPaste", "/", "*",
    "/", "action_Flip_Texture_Horizontally", "action_Flip_Texture_Vertically", "/",
    "actionShow_Selected_Patterns_in_Window"};
const Entries k2DInternalShape = {
    ">Select All With Same Property", "actionSelectAllShape_Fold_Strength",
    "actionSelectAllShape_Fold_Angle", "actionSelectAllShape_Fold_Rendering", "<", "/",
    "actionDelete", "action_EditCopy", "action_Copy_As_Pattern", "action_EditPaste",
    "action_EditMirrorPaste", "/", "action_Convert_to_Hole", "action_Convert_to_InternalShape",
    "/", "*", "/", "actionShow_Selected_Patterns_in_Window"};
const Entries k2DPoint = {
    "actionDelete_Point", "action_Convert_to_Curve_Point", "action_Convert_to_Segment_Point"};
const Entries k2DLine = {
    "actionDelete_Line", "action_FlipMirror", "action_SymmetricMerge", "action_SplitLine"};
// The show, hide, activate and deactivate entries are switched by PopupMenu2DSeam from the
// selected pairs. Most of this list also stands in k3DSewing, so the 3D menu shares those states.
const Entries k2DSewing = {
    "action_Reverse_SeamLine", "action_Delete_SeamLine", "/",
    "action_Change_SewingStyle_Direction", "action_Bring_SewingStyle_To_This_Line", "/",
    "actionActivate_Seam_Line", "actionDeactivate_Seam_Line", "/", "actionShow_Seam_Line",
    "actionHide_Seam_Line", "actionShow_All_Seam_Lines", "/", ">Select All With Same Property",
    "actionSelectAllSeam_Fold_Strength", "actionSelectAllSeam_Fold_Angle", "<"};
const Entries k2DPatternSewing = {
    "actionActivate_All_Connected_Seam_Lines2D", "actionDeactivate_All_Connected_Seam_Lines2D",
    "actionActivate_All_Seam_Line2D", "/", "actionShow_All_Connected_Seam_Lines",
    "actionHide_All_Connected_Seam_Lines", "actionShow_All_Seam_Lines"};
const Entries k2DTopstitch = {
    "actionDelete_Stitch_Line"};
const Entries k2DAllTopstitches = {
    "actionDelete_Stitch_Lines"};
const Entries k2DTrace = {
    "actionCreate_Trace_Pattern", "actionCreate_Trace_Inner_Shape"};
const Entries k2DSeamTaping = {
    "action_Delete_Seam_Taping"};
const Entries kSketchArea = {
    "action_EditPaste", "action_EditMirrorPaste"};
const Entries kSketch = {
    "actionDelete_Sketch", "action_EditCopy", "action_EditPaste", "action_EditMirrorPaste"};
const Entries kSketchLine = {
    "actionDelete_Line_Sketch"};
const Entries kSketchPoint = {
    "actionDelete_Point_Sketch"};
// clang-format on

Vestoria::MenuPresenter& MenuPresenterSlot()
{
    // Built on the first call and kept until the program ends, so there is one presenter for all
    // windows. While it tests false, PopupMenu2DPlacement runs its menu with QMenu::exec.
    static Vestoria::MenuPresenter presenter;
    return presenter;
}

// Gives null in three cases: no 2D view, a view without an editor, and an editor of another type,
// since dynamic_cast turns both a null and a foreign object into null. Callers have to test the
// result before using it.
PatternEditor* EditorOfWindow(Vestoria& window)
{
    View2DBase* view = window.GetView2D();
    return view ? dynamic_cast<PatternEditor*>(view->editor) : nullptr;
}

void SetShownAndEnabled(QAction* action, bool on)
{
    if (!action) return;
    action->setVisible(on);
    action->setEnabled(on);
}

} // namespace

// Installs a presenter and hands back the one before it, so a caller can restore that afterwards.
// The slot is empty or unspecified after the move and is therefore assigned at once.
Vestoria::MenuPresenter Vestoria::SetMenuPresenter(MenuPresenter presenter)
{
    MenuPresenter previous = std::move(MenuPresenterSlot());
    MenuPresenterSlot() = std::move(presenter);
    return previous;
}

// The menus have to exist before FillContextMenus runs, because filling passes over a null menu
// without a word. The window is their parent and deletes them with itself.
void Vestoria::CreateContextMenus()
{
    // The list holds the addresses of the member pointers, so that the assignment in the loop sets
    // the members themselves and not copies of them.
    for (QMenu** menu : {&menu3DPattern, &menu3DPin, &menu3DPiping, &menu3DEmpty,
                         &menu3DMeshSelection, &menu2DPatternSewing, &menu2DTrace, &menu2DEmpty})
        *menu = new QMenu(this);
    for (QMenu*& menu : otherContextMenus) menu = new QMenu(this);
    // The stitch, seam taping and sketch menus are not made in this method. Those that are still
    // null at this point get no entries.
    FillContextMenus();
    menu3DPin->installEventFilter(this);
}

// Turns the name lists into menu entries. It first maps object names to the window's actions, then
// reads each list through one interpreter that keeps its place in menu and target.
void Vestoria::FillContextMenus()
{
    // One walk of the window for the few hundred entries.
    QHash<QString, QAction*> actions;
    // The search goes down through all children of the window. Unnamed actions are left out, and
    // where two share a name the first one found is kept, so the lists can reach only that one.
    for (QAction* action : findChildren<QAction*>())
        if (!action->objectName().isEmpty() && !actions.contains(action->objectName()))
            actions.insert(action->objectName(), action);
    // menu is the context menu being filled, target the place where the next entry lands: menu
    // itself or the submenu opened last. Both live outside the lambda, so they carry over from
    // entry to entry and into the nested call for "*".
    QMenu* menu = nullptr;
    QMenu* target = nullptr;
    // A std::function because the lambda calls itself by name for "*", which a lambda held by auto
    // could not do through its own capture.
    std::function<void(const Entries&)> add = [&](const Entries& entries) {
        for (const char* entry : entries) {
            if (entry[0] == '/') {
                target->addSeparator();
            } else if (entry[0] == '>') {
                // The submenu goes into menu, not into target, so nesting is one level deep: a
                // second ">" before "<" would give a sibling. The title is the text after the
                // marker, so ">Pin" becomes a submenu "Pin".
                target = menu->addMenu(tr(entry + 1));
            } else if (entry[0] == '<') {
                target = menu;
            } else if (entry[0] == '*') {
                // The shared list is put in at this spot. It closes each submenu it opens, so
                // target is menu again when its turning entries are added and when the calling
                // list goes on.
                add(kOrderAndTurn);
            } else if (entry[0] == '@') {
                // The second search reaches a menu that hangs below myMenuBar but not below the
                // window. If neither finds the name, the entry is left out and the rest of the
                // list goes on.
                QMenu* formMenu = findChild<QMenu*>(QLatin1String(entry + 1));
                if (!formMenu && myMenuBar)
                    formMenu = myMenuBar->findChild<QMenu*>(QLatin1String(entry + 1));
                if (formMenu) target->addMenu(formMenu);
            } else if (QAction* action = actions.value(QLatin1String(entry))) {
                // addAction does not take ownership, so one action can stand in many menus. A name
                // that matches no action gives null from the hash and is skipped in silence; a
                // misspelt entry shows only as a gap in the menu.
                target->addAction(action);
            }
        }
    };
    const auto fill = [&](QMenu* into, const Entries& entries) {
        if (!into) return;
        // Both are set anew for each list, so a submenu left open at the end of one list cannot
        // receive the entries of the next.
        menu = target = into;
        add(entries);
    };
    fill(menu3DEmpty, k3DEmpty);
    fill(menu3DPattern, k3DPattern);
    fill(menu3DPin, k3DPin);
    fill(menu3DPiping, k3DPiping);
    fill(menu3DMeshSelection, k3DMeshSelection);
    // The indices of otherContextMenus are a contract with the PopupMenu operations, which open
    // the menus by the same numbers: 0 sewing, 1 avatar, 2 wind, 3 basting, 4 to 11 the 2D menus.
    // Moving a list to another index means changing the operation that shows it as well.
    fill(otherContextMenus[0], k3DSewing);
    fill(otherContextMenus[1], k3DAvatar);
    fill(otherContextMenus[2], k3DWind);
    fill(otherContextMenus[3], k3DBasting);
    fill(menu2DEmpty, k2DEmpty);
    fill(otherContextMenus[4], k2DPattern);
    fill(otherContextMenus[5], k2DFabric);
    fill(otherContextMenus[6], k2DArrange);
    fill(otherContextMenus[7], k2DArrangeTexture);
    fill(otherContextMenus[8], k2DInternalShape);
    fill(otherContextMenus[9], k2DPoint);
    fill(otherContextMenus[10], k2DLine);
    fill(otherContextMenus[11], k2DSewing);
    fill(stitchMenu, k2DTopstitch);
    fill(menu2DPatternSewing, k2DPatternSewing);
    fill(stitchMenu2, k2DAllTopstitches);
    fill(menu2DTrace, k2DTrace);
    // Filling appends, so a seam taping menu that already has entries keeps them as they are and
    // gets nothing added.
    if (seamTapingMenu && seamTapingMenu->isEmpty()) fill(seamTapingMenu, k2DSeamTaping);
    fill(sketchMenus[0], kSketchArea);
    fill(sketchMenus[1], kSketch);
    fill(sketchMenus[2], kSketchLine);
    fill(sketchMenus[3], kSketchPoint);
}

// Tells by object name whether the action's command is on one of the lists of slots still to come.
// Both sets are built on the first call and kept, so later calls cost one hash lookup. A null
// action counts as built.
bool Vestoria::IsCommandNotBuilt(const QAction* action) const
{
    static const QSet<QByteArray> later = [] {
        QSet<QByteArray> slots;
// Turns a slot name into its signature text: a name OnExample would give "OnExample()". The slot
// text in the command rows must have this same form, without the digit that Qt's SLOT() puts in
// front, or the lookup below does not match.
#define VST_NAME_LATER(name) slots.insert(QByteArrayLiteral(#name "()"));
        VST_WINDOW_LATER_SLOTS(VST_NAME_LATER)
        VST_VIEW3D_LATER_SLOTS(VST_NAME_LATER)
        VST_VIEW2D_LATER_SLOTS(VST_NAME_LATER)
#undef VST_NAME_LATER
        return slots;
    }();
    // The action names whose triggered command is one of them, from the rows.
    static const QSet<QString> notBuilt = [] {
        QSet<QString> names;
        std::size_t count = 0;
        const CommandRow* rows = CommandRows(&count);
        for (std::size_t i = 0; i < count; ++i) {
            const CommandRow& row = rows[i];
            // Rows sent by something other than an action have no menu entry to disable.
            if (row.senderKind != CommandRow::Sender::Action) continue;
            // The later lists name slots of the window and the two views only. A slot of the same
            // name on another receiver must not mark its action. One matching row is enough to
            // mark an action that has several.
            const bool windowOrScene = row.receiver == CommandRow::Receiver::Window ||
                                       row.receiver == CommandRow::Receiver::Scene3D ||
                                       row.receiver == CommandRow::Receiver::Scene2D;
            if (windowOrScene && later.contains(QByteArray(row.slot)))
                names.insert(QLatin1String(row.sender));
        }
        return names;
    }();
    return action && notBuilt.contains(action->objectName());
}

// Ties the refresh of the menu states to aboutToShow, which Qt emits before a menu appears. The
// eight context menus that have a member of their own are in the table; those in otherContextMenus
// have no row here, and their popup operations set the states they need.
void Vestoria::ConnectMenuUpdates()
{
    // SLOT() yields plain text, so the slot can be kept in a table beside its menu. Qt checks such
    // a name only when connecting, not at compile time.
    const char* const update = SLOT(UpdateMenu());
    const char* const sewing = SLOT(UpdateSewingMenu());
    const char* const toolBars = SLOT(UpdateToolBarMenu());
    const std::pair<QMenu*, const char*> rows[] = {
        {menu3DPattern, update},
        {menu3DPin, update},
        {menu3DPiping, update},
        {menu3DEmpty, update},
        {menu2DPatternSewing, update},
        {menu2DTrace, update},
        {menu2DEmpty, update},
        {menu_3DCloth, update},
        {menu_3DAvatar, update},
        {menu_2D, update},
        {menu_Setting, update},
        {menu_File, update},
        {menu_Edit, update},
        {menu_Sewing, sewing},
        {menuMaterials, update},
        {menu_Materials_Fabric, update},
        {menuAnimation, update},
        {menuPreferences, update},
        {menu_Materials_Texture, update},
        {menu_Display_Window, update},
        {menu_Display_Sewing, sewing},
        {menu_Display_3DToolbars, toolBars},
        {menu_Display_2DToolbars, toolBars},
        {menu3DMeshSelection, update},
    };
    // A menu that is null is passed over, so this has to run after the menus are made; one made
    // later would get no refresh from here.
    for (const auto& row : rows)
        if (row.first) connect(row.first, SIGNAL(aboutToShow()), this, row.second);
}

// After the menu-state refresh of aboutToShow (connected first), so that
// nothing enables again an entry whose command is not built yet.
void Vestoria::ShowContextMenu(QMenu* menu, int x, int y)
{
    if (!menu) return;
    // popup takes global coordinates, emits aboutToShow on the way and returns without waiting for
    // a choice. The refresh has therefore already run when the pass below disables entries; with
    // exec that pass would come only after the menu had closed.
    menu->popup(QPoint(x, y));
    // Goes down into submenus, including the form's menu put in by "@". It only disables and never
    // enables, and since actions are shared, the entry is grey in the other menus that hold it
    // too.
    const std::function<void(QMenu*)> disableLater = [&](QMenu* in) {
        for (QAction* action : in->actions()) {
            if (QMenu* sub = action->menu()) disableLater(sub);
            if (IsCommandNotBuilt(action)) action->setEnabled(false);
        }
    };
    disableLater(menu);
}

// ---- The 3D window ----

void Vestoria::PopupMenu3DBackground(int x, int y) { ShowContextMenu(menu3DEmpty, x, y); }

// Both flags say what is missing, so they are negated. The entries are set in both directions on
// each call, which keeps the state of an earlier click from lingering. This happens before the
// show, so the UpdateMenu tied to the menu's aboutToShow runs after it.
void Vestoria::PopupMenu3DPattern(int x, int y, bool noArrangement, bool noActiveSelected)
{
    for (QAction* action : {actionArrange_to_Plane, actionReverse_arrange_Horizontally,
                            actionReverse_arrange_Vertically, actionFlip_Wrap_Direction})
        if (action) action->setEnabled(!noArrangement);
    for (QAction* action :
         {actionReset_To_2D_Arrangement, actionInitialize_Selected_Pattern_Arrangement})
        if (action) action->setEnabled(!noActiveSelected);
    ShowContextMenu(menu3DPattern, x, y);
}

void Vestoria::PopupMenu3DPin(int x, int y) { ShowContextMenu(menu3DPin, x, y); }
void Vestoria::PopupMenu3DPiping(int x, int y) { ShowContextMenu(menu3DPiping, x, y); }
void Vestoria::PopupMenu3DPatternEdit(int x, int y) { ShowContextMenu(menu3DMeshSelection, x, y); }
// The menu at index 0 is filled from k3DSewing, so this opens the 3D seam line entries.
void Vestoria::PopupMenu3DSpare(int x, int y) { ShowContextMenu(otherContextMenus[0], x, y); }
// Opens the menu filled from k3DAvatar.
void Vestoria::PopupMenu3DOther(int x, int y) { ShowContextMenu(otherContextMenus[1], x, y); }

void Vestoria::PopupMenuWind(int x, int y)
{
    // The text names what a click will do, not the present state: with the wind active it reads
    // "Deactivate Wind". Without a wind controller the text stays as it was, and the menu still
    // opens.
    if (WindController* wind = gLibrary.currentWindController)
        if (actionActivate_Wind)
            actionActivate_Wind->setText(wind->GetActive() ? tr("Deactivate Wind")
                                                           : tr("Activate Wind"));
    ShowContextMenu(otherContextMenus[2], x, y);
}

void Vestoria::PopupMenuBasting(int x, int y) { ShowContextMenu(otherContextMenus[3], x, y); }

// ---- The pattern window ----

// Without a pattern editor there is nothing the menu could act on: no menu
// (an internal error stopped the program there before).
void Vestoria::PopupMenu2DBackground(int x, int y)
{
    // These are the entries of the pattern menu, not of the one shown below. The paste actions
    // stand in both, so this makes them visible here as well. It runs before the editor test and
    // needs the menu at index 4 to exist.
    for (QAction* action : otherContextMenus[4]->actions()) action->setVisible(true);
    PatternEditor* editor = EditorOfWindow(*this);
    if (!editor) return;
    if (actionShow_GrainLine) actionShow_GrainLine->setEnabled(editor->EditingToolMode() != 37);
    const bool hasPatterns = !editor->patterns.empty();
    // setChecked does not emit triggered, so bringing the check mark in line with the editor does
    // not run a command connected to that signal. With no patterns the mark is left alone, as the
    // entry is hidden.
    if (action_PatternLock) {
        action_PatternLock->setVisible(hasPatterns);
        if (hasPatterns) action_PatternLock->setChecked(editor->HasLockedPattern());
    }
    if (action_InnerShapeLock) {
        action_InnerShapeLock->setVisible(hasPatterns);
        if (hasPatterns) action_InnerShapeLock->setChecked(editor->HasLockedInnerShape());
    }
    ShowContextMenu(menu2DEmpty, x, y);
}

void Vestoria::PopupMenu2DPattern(int x, int y)
{
    // One selected pattern with a twin is enough: of three selected, a single linked one shows the
    // entry. With no editor or nothing selected it is hidden.
    bool linked = false;
    if (PatternEditor* editor = EditorOfWindow(*this)) {
        std::vector<Pattern*> selected;
        editor->GetSelectedPatterns(selected);
        for (Pattern* pattern : selected)
            if (pattern && pattern->GetTwin()) linked = true;
    }
    if (action_RemoveSymmetry) action_RemoveSymmetry->setVisible(linked);
    ShowContextMenu(otherContextMenus[4], x, y);
}

void Vestoria::PopupMenu2DPatternTextureEdit(int x, int y)
{
    ShowContextMenu(otherContextMenus[5], x, y);
}
// Opens the k2DArrange menu, which has no texture flips; the next operation opens the one that has
// them.
void Vestoria::PopupMenu2DPrintTexture(int x, int y)
{
    ShowContextMenu(otherContextMenus[6], x, y);
}
void Vestoria::PopupMenu2DPrintTextureEdit(int x, int y)
{
    ShowContextMenu(otherContextMenus[7], x, y);
}
// Only over an internal shape; a hole offers the way back.
void Vestoria::PopupMenu2DShape(int x, int y)
{
    PatternEditor* editor = EditorOfWindow(*this);
    Shape2D* shape = editor ? editor->pickedShape : nullptr;
    // The kind must match exactly, so a picked shape of any other kind brings up no menu at all.
    // Exactly one of the two conversions is then visible, chosen by IsHole.
    if (!shape || shape->GetKind() != KindShape2D) return;
    if (action_Convert_to_Hole) action_Convert_to_Hole->setVisible(!shape->IsHole);
    if (action_Convert_to_InternalShape) action_Convert_to_InternalShape->setVisible(shape->IsHole);
    ShowContextMenu(otherContextMenus[8], x, y);
}
// The point the conversion would take becomes a curve point only when it is
// a corner, and not an end of an open line; back to a corner only while
// curve points are edited.
void Vestoria::PopupMenu2DKind18(int x, int y)
{
    // Stays false without an editor, without a selected shape and without a hovered point; in
    // these cases the entry is hidden but the menu still opens.
    bool toCurve = false;
    PatternEditor* editor = EditorOfWindow(*this);
    if (editor) {
        int depth = 0;
        auto* shape = dynamic_cast<Shape2D*>(editor->FindDeepestSelected(depth));
        const Point* point = shape ? shape->HoveredPoint : nullptr;
        // The test for an empty list has to come before front() and back(), which are undefined on
        // one. On an open line A, B, C the ends A and C are refused and B is allowed if its kind
        // is 0; on a closed line A and C would be allowed too.
        const bool openEnd = shape && !shape->Points.empty() && !shape->Lines.IsClosed() &&
                             (point == shape->Points.elements.front() || point == shape->Points.elements.back());
        toCurve = point && point->kind == 0 && !openEnd;
    }
    if (action_Convert_to_Curve_Point) action_Convert_to_Curve_Point->setVisible(toCurve);
    // Depends on the tool mode alone, not on the point under the cursor, so both conversions can
    // be visible at once.
    if (action_Convert_to_Segment_Point)
        action_Convert_to_Segment_Point->setVisible(editor && editor->EditingToolMode() == 14);
    ShowContextMenu(otherContextMenus[9], x, y);
}
// Unfolding works on one pattern at one line at most; the symmetric merge
// only where that pattern has a twin.
void Vestoria::PopupMenu2DKind19(int x, int y)
{
    // Set only when exactly one pattern is selected and it has no or one selected line. Two
    // patterns, or one pattern with two selected lines, leave it null.
    Pattern* single = nullptr;
    if (PatternEditor* editor = EditorOfWindow(*this)) {
        std::vector<Pattern*> selected;
        editor->GetSelectedPatterns(selected);
        if (selected.size() == 1 && selected.front()->CountSelectedLines() < 2)
            single = selected.front();
    }
    // Two ways of refusing: unfolding stays visible but grey, while the merge disappears. Without
    // a single pattern the merge is hidden before GetTwin can be called on null.
    if (action_FlipMirror) action_FlipMirror->setEnabled(single != nullptr);
    if (action_SymmetricMerge) action_SymmetricMerge->setVisible(single && single->GetTwin());
    ShowContextMenu(otherContextMenus[10], x, y);
}
// The entries that would change nothing on the selected pairs go: no hidden
// pair, no "show"; no inactive one, no "activate"; and the reverse.
void Vestoria::PopupMenu2DSeam(int x, int y)
{
    // An earlier click may have hidden some of these. The code below mostly switches off, so
    // everything has to be on again first.
    for (QAction* action :
         {action_Reverse_SeamLine, action_Delete_SeamLine, action_Change_SewingStyle_Direction,
          action_Bring_SewingStyle_To_This_Line, actionActivate_Seam_Line,
          actionDeactivate_Seam_Line, actionShow_Seam_Line, actionHide_Seam_Line})
        SetShownAndEnabled(action, true);
    if (PatternEditor* editor = EditorOfWindow(*this)) {
        std::vector<SeamLinePair*> pairs;
        editor->CollectSelectedSeamLinePairs(pairs);
        // Each pair sets one flag of either couple. With one hidden and one shown pair both "show"
        // and "hide" remain, since each would change something. With no pair selected all four
        // flags stay false and all four entries go.
        bool someHidden = false, someShown = false, someActive = false, someInactive = false;
        for (const SeamLinePair* pair : pairs) {
            (pair->GetShow() ? someShown : someHidden) = true;
            (pair->GetActivate() ? someActive : someInactive) = true;
        }
        if (!someHidden) SetShownAndEnabled(actionShow_Seam_Line, false);
        if (!someShown) SetShownAndEnabled(actionHide_Seam_Line, false);
        if (!someInactive) SetShownAndEnabled(actionActivate_Seam_Line, false);
        if (!someActive) SetShownAndEnabled(actionDeactivate_Seam_Line, false);
        // The style goes to the one line picked of each pair; a pair whose
        // style both lines carry (side 2) has no other line to take it.
        const bool picked = editor->seamLinePairs.pickedPair && editor->seamLinePairs.pickedLine;
        // all_of is true for an empty list, hence the separate test for selected pairs. Each pair
        // must have exactly one of its two lines selected: first only passes, both or neither
        // fails. A single failing pair disables the entry for the whole selection.
        const bool transferable =
            picked && !pairs.empty() && std::all_of(pairs.begin(), pairs.end(), [](const SeamLinePair* pair) {
                const bool first = pair->firstLine.SelectedPart != 0;
                const bool second = pair->secondLine.SelectedPart != 0;
                return first != second && pair->GetSewingStyleDirection() != 2;
            });
        // Only greyed when the style cannot be moved; it stays visible from the reset above.
        if (action_Bring_SewingStyle_To_This_Line)
            action_Bring_SewingStyle_To_This_Line->setEnabled(transferable);
    } else if (action_Bring_SewingStyle_To_This_Line) {
        // Without an editor there is no picked line to take the style. The other entries keep the
        // state the reset gave them.
        action_Bring_SewingStyle_To_This_Line->setEnabled(false);
    }
    ShowContextMenu(otherContextMenus[11], x, y);
}
void Vestoria::PopupMenu2DLineDecoration(int x, int y) { ShowContextMenu(stitchMenu, x, y); }

// Offers of the pairs touching the current pattern: one of each pair of
// opposite entries, by the pairs' state; no menu when no pair touches it.
void Vestoria::PopupMenu2DKind26(int x, int y)
{
    PatternEditor* editor = EditorOfWindow(*this);
    // Both tests below ask the editor about the current pattern's pairs, so without a picked shape
    // there is nothing to ask about and no menu.
    if (!editor || !editor->pickedShape) return;
    const bool allActive = editor->AreAllPatternSeamLinesActive();
    const bool noneActive = editor->AreAllPatternSeamLinesInactive();
    if (allActive && noneActive) return; // both hold only without a touching pair
    // This loop goes over all pairs of the editor, not just those touching the pattern, because
    // the two entries it decides act on all seam lines. One inactive pair anywhere enables
    // "activate all", one hidden pair enables "show all".
    bool someInactive = false, someHidden = false;
    for (const SeamLinePair* pair : editor->seamLinePairs) {
        if (!pair) continue;
        someInactive = someInactive || !pair->GetActivate();
        someHidden = someHidden || !pair->GetShow();
    }
    if (actionActivate_All_Seam_Line2D) actionActivate_All_Seam_Line2D->setEnabled(someInactive);
    if (actionShow_All_Seam_Lines) actionShow_All_Seam_Lines->setEnabled(someHidden);
    // These two entries are switched when the touching pairs agree: all active offers
    // "deactivate", none active offers "activate".
    if (allActive || noneActive) {
        if (actionActivate_All_Connected_Seam_Lines2D)
            actionActivate_All_Connected_Seam_Lines2D->setVisible(!allActive);
        if (actionDeactivate_All_Connected_Seam_Lines2D)
            actionDeactivate_All_Connected_Seam_Lines2D->setVisible(allActive);
    }
    // A single answer decides both entries, so exactly one of show and hide is visible.
    const bool firstShown = editor->IsPatternSeamLineVisible();
    if (actionShow_All_Connected_Seam_Lines) actionShow_All_Connected_Seam_Lines->setVisible(!firstShown);
    if (actionHide_All_Connected_Seam_Lines) actionHide_All_Connected_Seam_Lines->setVisible(firstShown);
    ShowContextMenu(menu2DPatternSewing, x, y);
}

void Vestoria::PopupMenu2DKind27(int x, int y) { ShowContextMenu(stitchMenu2, x, y); }
void Vestoria::PopupMenu2DKind32(int x, int y) { ShowContextMenu(menu2DTrace, x, y); }
// Does nothing while there is no seam taping menu, as ShowContextMenu returns on null.
void Vestoria::PopupMenu2DKind33(int x, int y) { ShowContextMenu(seamTapingMenu, x, y); }

// Modal: its run goes through the presenter, which tests install.
void Vestoria::PopupMenu2DPlacement(int x, int y)
{
    PatternEditor* editor = EditorOfWindow(*this);
    // The menu has a single entry, refreshing textures, so it opens only when the placement
    // action's current fabric has a texture.
    if (!editor || !editor->placementAction || !editor->placementAction->CurrentFabricHasTexture())
        return;
    // The menu lives on the stack and ends with this call, so it has to run modally; popup would
    // return at once and the menu would vanish. It does not pass through ShowContextMenu, so no
    // entry is checked against the commands still to come.
    QMenu menu(this);
    QAction* refresh = menu.addAction(tr("Refresh Textures"));
    const MenuPresenter& presenter = MenuPresenterSlot();
    const QPoint at(x, y);
    QAction* chosen = presenter ? presenter(menu, at) : menu.exec(at);
    // The entry has no connection, so the choice is handled here. A menu closed without a choice
    // gives null, which differs from refresh, and nothing happens.
    if (chosen == refresh) OnRefreshTextures();
}

// ---- Sketch mode ----

void Vestoria::PopupMenuSketchKind2(int x, int y) { ShowContextMenu(sketchMenus[0], x, y); }
void Vestoria::PopupMenuSketchKind17(int x, int y) { ShowContextMenu(sketchMenus[1], x, y); }
// The kind numbers and the indices do not run in step: 19 opens index 2, the line menu, and 18
// opens index 3, the point menu.
void Vestoria::PopupMenuSketchKind19(int x, int y) { ShowContextMenu(sketchMenus[2], x, y); }
void Vestoria::PopupMenuSketchKind18(int x, int y) { ShowContextMenu(sketchMenus[3], x, y); }

} // namespace Sartorine
