// Vestoria: the tool buttons on the tool bars, the drop-down buttons whose
// default follows the alternative last picked, and the exclusive action
// groups. An action the form does not have is skipped; the rest keep their
// order.
#include "app/mainwindow/Vestoria.h"

#include "app/widgets/STToolBar.h"

#include <QAction>
#include <QActionGroup>
#include <QIcon>
#include <QMenu>

namespace Sartorine {

namespace {

// One tool bar, by name, and the form actions it gets. Both are looked up as strings at run time,
// so an action renamed in the form but not here loses its button without a message.
struct ButtonRow {
    const char* toolBar;
    // An initializer_list only points at its elements. They live as long as the table because the
    // rows are brace-initialised in place; a row assigned from a temporary list would point at
    // elements already gone.
    std::initializer_list<const char*> actions;
};

// The tool bars whose buttons are plain form actions, in order.
const ButtonRow kPlainButtons[] = {
    {"Basting ToolBar", {"actionEdit_Basting", "actionTack", "actionTack_on_Avatar"}},
    {"Avatar ToolBar", {"action_MotionStart"}},
    {"3D Pattern Edit ToolBar", {"actionEdit_Pattern_in_3D"}},
    {"Seam Line Edit ToolBar",
     {"actionEdit_Seam_Lines_in_3D", "actionSegment_Sewing_in_3D", "actionFree_Sewing_in_3D",
      "action_Show2DSeamLine"}},
    {"3D Trim ToolBar",
     {"actionCreate_Piping_3D", "action_ShowAllPiping", "actionCreate_Button",
      "actionCreate_ButtonHole"}},
    {"Fabric Edit ToolBar", {"actionEdit_Texture_3D", "actionCreate_Print_Overlay_3D"}},
    {"3D BaseLine ToolBar", {"actionEdit_Base_Line", "actionCreate_Base_Line"}},
    {"Pattern Edit ToolBar",
     {"action_PatternEdit", "action_TransformShape", "action_ChangeToCurve",
      "action_Edit_Curve_Point", "action_PointAdd", "action_PatternCreate",
      "action_CreateRectanglePattern", "actionCreate_Circle_Pattern", "action_CreateInnerPolygon",
      "action_CreateInnerRectangle", "actionCreate_Inner_Circle", "action_CreateDart",
      "action_Trace_Shape", "action_Edit_Seam_Taping"}},
    {"Seam Line ToolBar",
     {"action_SeamModify", "action_SeamAdd", "actionFree_Sewing", "action_Show2DSeamLine"}},
    {"Stitch ToolBar", {"actionEdit_Stitch", "actionFree_Stitching", "actionShow_Stitch_Lines"}},
    {"Fabric ToolBar",
     {"action_EditGrainLine", "actionShow_GrainLine", "action_EditTexture",
      "action_InsertPrintTexture", "action_ShowPatternTexture"}},
    {"Sublayer ToolBar", {"actionSet_Sublayer"}},
    {"Capture ToolBar", {"actionLoad_Background_Texture", "actionCapture_3D_Cloth_Window"}},
};

// One exclusive group: its members and the one to check at the start. A null checked leaves the
// check marks as they are. Adding an action to a second QActionGroup takes it out of the first, so
// a name belongs in a single row.
struct GroupRow {
    std::initializer_list<const char*> members;
    const char* checked;
};

// Groups 5 to 14; 1 to 4 come with their tool bars.
const GroupRow kGroups[] = {
    {{"action_ClothThick", "action_ClothTexture", "action_ClothFill", "action_ClothWireFrame",
      "action_ClothPressure", "actionStrain_Map", "actionFit_Map"},
     "action_ClothTexture"},
    {{"action_AvatarFill", "action_AvatarOnlyFill", "action_AvatarWireFrame"}, "action_AvatarFill"},
    {{"actionLight0", "actionLight1", "actionLight2", "actionLight3"}, nullptr},
    {{"action_World_Coordinate_Gizmo", "action_Local_Coordinate_Gizmo",
      "action_Screen_Coordinate_Gizmo", "actionScale_Gizmo"},
     nullptr},
    {{"action_PatternEdit",
      "action_TransformShape",
      "action_Edit_Curve_Point",
      "action_PatternCreate",
      "action_CreateRectanglePattern",
      "actionCreate_Circle_Pattern",
      "action_Trace_Shape",
      "actionCreate_Inner_Circle",
      "action_CreateDart",
      "action_PointAdd",
      "action_SeamAdd",
      "action_SeamModify",
      "action_ChangeToCurve",
      "actionFree_Sewing",
      "action_EditTexture",
      "action_CreateInnerPolygon",
      "action_CreateInnerRectangle",
      "action_Insert_Memo",
      "actionEdit_Stitch",
      "actionFree_Stitching",
      "actionSet_Sublayer",
      "action_Edit_Seam_Taping"},
     "action_PatternEdit"},
    {{"actionEnglish", "actionKorean", "actionArabic", "actionChinese", "actionJapanese",
      "actionFrench", "actionRussian", "actionTurkish", "actionPortuguese_Brazil", "actionSpanish"},
     "actionEnglish"},
    {{"actionMove_Pattern", "actionEdit_Texture_3D", "actionCreate_Print_Overlay_3D", "actionPress",
      "actionEdit_Basting", "actionTack", "actionTack_on_Avatar"},
     nullptr},
    {{"actionCreate_Piping_3D", "actionCreate_Button", "actionCreate_ButtonHole"}, nullptr},
    {{"actionNormal_Simulation", "actionComplete_Simulation", "actionBest_Simulation"},
     "actionNormal_Simulation"},
    {{"actionRed_Color", "actionSeam_Line_Color"}, "actionSeam_Line_Color"},
};

// Builds an icon from three pictures: plain, checked, and under the mouse. The number goes into
// the middle of the name, so "03" gives toolbar_3d_cloth_03pattern_all_none.png and its "on" and
// "over" variants.
QIcon ArrangementIcon(const char* number)
{
    const QString stem =
        QStringLiteral(":/Vestoria/Resources/ToolBar/toolbar_3d_cloth_%1pattern_all_").arg(number);
    QIcon icon;
    icon.addFile(stem + "none.png", QSize(), QIcon::Normal, QIcon::Off);
    icon.addFile(stem + "on.png", QSize(), QIcon::Normal, QIcon::On);
    icon.addFile(stem + "over.png", QSize(), QIcon::Active, QIcon::Off);
    return icon;
}

} // namespace

// QActionGroup is exclusive by default, so checking one member unchecks the others. The starting
// member is checked after all have joined, so that the group clears any other mark. setChecked
// sends toggled but not triggered, so the slots tied to triggered do not run for the starting
// choice.
QActionGroup* Vestoria::MakeGroup(std::initializer_list<const char*> members, const char* checked)
{
    auto* group = new QActionGroup(this);
    for (const char* name : members)
        if (QAction* action = FormAction(name)) group->addAction(action);
    if (checked)
        if (QAction* action = FormAction(checked)) action->setChecked(true);
    return group;
}

// The button runs defaultAction on a click and, as the popup is delayed, opens the alternatives
// when held down. Null alternatives are left out, and a null default still yields a button. The
// caller keeps the result so that a later pick can replace the default.
STToolButton* Vestoria::AddDropDownButton(STToolBar* bar, QAction* defaultAction,
                                          std::initializer_list<QAction*> alternatives)
{
    auto* button = new STToolButton(bar);
    if (defaultAction) button->setDefaultAction(defaultAction);
    // setMenu does not take ownership, so the window is made the menu's parent and frees it.
    auto* menu = new QMenu(this);
    for (QAction* action : alternatives)
        if (action) menu->addAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::DelayedPopup);
    bar->InsertBeforeRightCap(button);
    return button;
}

// Needs the tool bars and form actions to exist already. Bars with drop-downs or icons of their
// own are filled first, then the table does the plain ones. A bar that is not found skips its
// whole block, so the button and group members belonging to it are not set here.
void Vestoria::AddToolButtons()
{
    if (STToolBar* bar = ToolBar(QStringLiteral("Simulation ToolBar"))) {
        auto* simulate = new STToolButton(this);
        if (action_SimStop) simulate->setDefaultAction(action_SimStop);
        simulate->setContentsMargins(0, 0, 0, 0);
        bar->InsertBeforeRightCap(simulate);
    }
    if (STToolBar* bar = ToolBar(QStringLiteral("Pattern Select ToolBar"))) {
        if (actionMove_Pattern) bar->AddToolButton(actionMove_Pattern);
        // The button starts on actionMultiple_Selection, which is not in its menu. Picking
        // actionLasso_Selecting_Tool triggers selectionGroup, and OnChangeMultipleSelection then
        // makes the lasso what a plain click runs.
        multipleSelectionButton = AddDropDownButton(
            bar, actionMultiple_Selection, {actionBox_Selecting_Tool, actionLasso_Selecting_Tool});
        multiplePinningButton = AddDropDownButton(
            bar, actionMultiple_Pinning, {actionBox_Pinning_Tool, actionLasso_Pinning_Tool});
        // A button takes over the checked state of its default action; both are turned off so that
        // neither starts out pressed.
        multipleSelectionButton->setChecked(false);
        multiplePinningButton->setChecked(false);
        selectionGroup = MakeGroup({"actionBox_Selecting_Tool", "actionLasso_Selecting_Tool"},
                                   "actionBox_Selecting_Tool");
        pinningGroup = MakeGroup({"actionBox_Pinning_Tool", "actionLasso_Pinning_Tool"},
                                 "actionBox_Pinning_Tool");
        if (actionPress) bar->AddToolButton(actionPress);
        // String-based connections are matched at run time: the handlers must stay declared as
        // slots with this signature, or the connection fails with only a warning.
        connect(selectionGroup, SIGNAL(triggered(QAction*)), this,
                SLOT(OnChangeMultipleSelection(QAction*)));
        connect(pinningGroup, SIGNAL(triggered(QAction*)), this,
                SLOT(OnChangeMultiplePinning(QAction*)));
    }
    if (STToolBar* bar = ToolBar(QStringLiteral("Cloth ToolBar"))) {
        resetArrangementButton = new STToolButton(bar);
        reset3DArrangementButton = new STToolButton(bar);
        if (actionInitialize_to_Arrange)
            resetArrangementButton->setDefaultAction(actionInitialize_to_Arrange);
        if (action_DrapePattern) reset3DArrangementButton->setDefaultAction(action_DrapePattern);
        bar->InsertBeforeRightCap(resetArrangementButton);
        bar->InsertBeforeRightCap(reset3DArrangementButton);
        // Set after setDefaultAction, which copies the action's own icon onto the button and would
        // replace these pictures.
        resetArrangementButton->setIcon(ArrangementIcon("03"));
        reset3DArrangementButton->setIcon(ArrangementIcon("04"));
    }
    if (STToolBar* bar = ToolBar(QStringLiteral("Measure ToolBar"))) {
        if (actionEdit_Measure_Line) bar->AddToolButton(actionEdit_Measure_Line);
        circumMeasureButton = AddDropDownButton(
            bar, actionCreate_Circumference_Measure,
            {actionBasic_Circumference_Measure, actionSurface_Circumference_Measure});
        lengthMeasureButton = AddDropDownButton(
            bar, actionCreate_Tape_Measure,
            {actionBasic_Tape_Measure, actionSurface_Tape_Measure, actionBasic_Height_Measure});
        lengthMeasureButton->setChecked(false);
        circumMeasureButton->setChecked(false);
        // The groups repeat the menu entries above. An alternative added to the menu alone would
        // be offered there but would not become the button's default when picked.
        circumMeasureGroup =
            MakeGroup({"actionBasic_Circumference_Measure", "actionSurface_Circumference_Measure"},
                      "actionBasic_Circumference_Measure");
        lengthMeasureGroup = MakeGroup({"actionBasic_Tape_Measure", "actionSurface_Tape_Measure",
                                        "actionBasic_Height_Measure"},
                                       "actionBasic_Tape_Measure");
        connect(circumMeasureGroup, SIGNAL(triggered(QAction*)), this,
                SLOT(OnChangedMeasureCircum(QAction*)));
        connect(lengthMeasureGroup, SIGNAL(triggered(QAction*)), this,
                SLOT(OnChangedMeasureLength(QAction*)));
    }
    // Order within a row is the order of adding. action_Show2DSeamLine stands in two rows, so both
    // bars are given the same QAction, with one checked and enabled state between them.
    for (const ButtonRow& row : kPlainButtons)
        if (STToolBar* bar = ToolBar(QLatin1String(row.toolBar)))
            for (const char* name : row.actions)
                if (QAction* action = FormAction(name)) bar->AddToolButton(action);
    // The refresh button only beside the sync button.
    for (const char* name : {"Pattern Sync ToolBar", "Pattern Sync ToolBar 2"})
        if (STToolBar* bar = ToolBar(QLatin1String(name)))
            if (action_SyncOption) {
                bar->AddToolButton(action_SyncOption);
                if (actionRefresh_Pattern) bar->AddToolButton(actionRefresh_Pattern);
            }
}

// Both ends are included and must lie within 5 to 14; from greater than to makes no group. Number
// 9 takes row 4, checks action_PatternEdit and stores the group in tool2DGroup.
void Vestoria::CreateActionGroups(int from, int to)
{
    // Kept in the order of the kGroups rows; a row moved or inserted there needs the same change
    // here, or a group lands in another's pointer.
    QActionGroup** held[] = {&clothDisplayGroup,  &avatarDisplayGroup, &lightGroup,
                             &gizmoGroup,         &tool2DGroup,        &languageGroup,
                             &tool3DGroup,        &trimGroup,          &simulationQualityGroup,
                             &seamLineColourGroup};
    for (int number = from; number <= to; ++number) {
        const GroupRow& row = kGroups[number - 5];
        *held[number - 5] = MakeGroup(row.members, row.checked);
    }
}

namespace {
// The button takes on the picked action's text, icon and checked state, while its menu keeps the
// same entries. A null on either side leaves the button as it was.
void MakeDefault(QToolButton* button, QAction* action)
{
    if (button && action) button->setDefaultAction(action);
}
} // namespace

void Vestoria::OnChangeMultipleSelection(QAction* action)
{
    MakeDefault(multipleSelectionButton, action);
}
void Vestoria::OnChangeMultiplePinning(QAction* action)
{
    MakeDefault(multiplePinningButton, action);
}
void Vestoria::OnChangedMeasureCircum(QAction* action) { MakeDefault(circumMeasureButton, action); }
void Vestoria::OnChangedMeasureLength(QAction* action) { MakeDefault(lengthMeasureButton, action); }

} // namespace Sartorine
