// The form's menu tree: the menus in creation order (depth first, the
// menu bar's own in its order) and each menu's entries in the order shown.
#include "core/form/FormTables.h"

#include <iterator>

namespace Sartorine {

// Fills the first two fields of a menu row from one word: the pointer to the form's member and
// that member's name as a string. The two cannot drift apart, and a name the form class lacks does
// not compile. In the rows below, the number after the title is the row of the parent menu, -1 for
// a menu of the bar. The two numbers before the braces are the first entry and the entry count in
// gFormEntries. A row inserted in the middle shifts later row numbers, so parents and Menu entries
// that refer to them must change too.
#define VST_FORM_MENU(name) &Ui::VestoriaClass::name, #name

// clang-format off
const FormMenu gFormMenus[] = {
    {VST_FORM_MENU(menu_File), "File", -1, -1, 0, 18, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_OpenFile), "Open", 0, 61, 18, 14, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_File_Add), "Add", 0, -1, 32, 4, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_SaveFile), "Save As", 0, 61, 36, 14, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Import), "Import", 0, -1, 50, 17, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Import_Add), "Import (Add)", 0, -1, 67, 11, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Import_Update), "Import (Update)", 0, -1, 78, 8, {0, 0, 0, 0}, FormMenu::Disabled},
    {VST_FORM_MENU(menu_Export), "Export", 0, -1, 86, 10, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuScreen_Capture), "Snapshot", 0, -1, 96, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuVideo_Capture), "Video Capture", 0, -1, 98, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuPrint), "Print", 0, -1, 100, 1, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Edit), "Edit", -1, -1, 101, 8, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_3DCloth), "3D Garment", -1, -1, 109, 30, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_3DGarment_Mesh), "Mesh", 12, -1, 139, 6, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_PinFix), "Pin", 12, -1, 145, 10, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_2D), "2D Pattern", -1, -1, 155, 7, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_2DPattern), "Edit", 15, -1, 162, 21, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuArrangement), "Arrangement", 16, -1, 183, 4, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_2DPattern_Create), "Create", 15, -1, 187, 7, {594, 173, 188, 204}, 0},
    {VST_FORM_MENU(menuTrace), "Trace", 15, -1, 194, 4, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_2DPattern_Lock), "Lock", 15, -1, 198, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Sewing), "Sewing", -1, -1, 200, 14, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuMaterials), "Materials", -1, -1, 214, 6, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Materials_Fabric), "Fabric", 22, -1, 220, 1, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Materials_Texture), "Texture", 22, -1, 221, 8, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Materials_Graphics), "Graphics", 22, -1, 229, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Materials_Button), "Button", 22, -1, 231, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Materials_Topstitch), "Topstitch", 22, -1, 233, 4, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Materials_Piping), "Piping", 22, -1, 237, 1, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_3DAvatar), "Avatar", -1, -1, 238, 8, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuMeasure), "Measurements", 29, -1, 246, 6, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuSketch), "Comment", -1, -1, 252, 4, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuAnimation), "Animation", -1, -1, 256, 7, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuPlay_Speed), "Play Speed", 32, -1, 263, 6, {0, 0, 0, 0}, FormMenu::AcceptsDrops},
    {VST_FORM_MENU(menu_Animation_Play_Type), "Play Type", 32, -1, 269, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuDisplay), "Display", -1, -1, 271, 24, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_Viewpoint), "Viewpoint", 35, -1, 295, 10, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_3DGarment), "3D Garment", 35, -1, 305, 7, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_2DPattern), "2D Pattern", 35, -1, 312, 7, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_Sewing), "Sewing", 35, -1, 319, 8, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_Avatar), "Avatar", 35, -1, 327, 5, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_Materials), "Materials", 35, -1, 332, 4, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_Avatar_Rendering_Style), "Avatar Rendering Style", 35, -1, 336, 3, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_3DGarment_Rendering_Style), "3D Garment Rendering Style", 35, -1, 339, 7, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_Filter), "Filter", 35, -1, 346, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_3DToolbars), "3D Toolbars", 35, -1, 348, 8, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_2DToolbars), "2D Toolbars", 35, -1, 356, 6, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Display_Window), "Windows", 35, -1, 362, 9, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuPreferences), "Preferences", -1, -1, 371, 11, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Preferences_Gizmo), "Gizmo", 48, -1, 382, 3, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Preferences_Simulation_Quality), "Simulation Quality", 48, -1, 385, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Setting), "Settings", -1, -1, 387, 2, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuLanguage), "Language", 51, -1, 389, 10, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menu_Help), "Help", -1, -1, 399, 8, {0, 0, 0, 0}, 0},
    {VST_FORM_MENU(menuManual), "Manual", 53, -1, 407, 4, {0, 0, 0, 0}, 0},
};

// One flat list cut into consecutive slices in the order of gFormMenus: File has entries 0 to 17,
// Open starts at 18 with 14, Add at 32. A Menu entry holds a row of gFormMenus and stands in the
// slice of that row's parent: {Menu, 17} lies in the slice of row 16, the parent of row 17. Menus
// of the bar have no entry. Separators count as entries and carry 0. One more entry in Language
// (389, 10) makes its count 11 and moves Help to 400 and Manual to 408. The names at the line ends
// are comments, which nothing checks against the numbers.
const FormEntry gFormEntries[] = {
    {FormEntry::Action, 0}, // action_NewFile
    {FormEntry::Menu, 1}, // menu_OpenFile
    {FormEntry::Menu, 2}, // menu_File_Add
    {FormEntry::Action, 107}, // actionSave_Over
    {FormEntry::Menu, 3}, // menu_SaveFile
    {FormEntry::Separator, 0},
    {FormEntry::Menu, 4}, // menu_Import
    {FormEntry::Menu, 5}, // menu_Import_Add
    {FormEntry::Menu, 6}, // menu_Import_Update
    {FormEntry::Menu, 7}, // menu_Export
    {FormEntry::Separator, 0},
    {FormEntry::Menu, 8}, // menuScreen_Capture
    {FormEntry::Menu, 9}, // menuVideo_Capture
    {FormEntry::Menu, 10}, // menuPrint
    {FormEntry::Separator, 0},
    {FormEntry::Action, 3}, // action_FileInfo
    {FormEntry::Separator, 0},
    {FormEntry::Action, 4}, // action_AppExit
    {FormEntry::Action, 5}, // action_FileLoadCloth
    {FormEntry::Action, 209}, // actionTextile_Coordination_File_Load
    {FormEntry::Separator, 0},
    {FormEntry::Action, 187}, // actionOpen_Project
    {FormEntry::Separator, 0},
    {FormEntry::Action, 206}, // actionPacx_Load
    {FormEntry::Action, 223}, // action_LoadAvatar
    {FormEntry::Action, 8}, // action_LoadPose
    {FormEntry::Action, 7}, // action_LoadMotion
    {FormEntry::Separator, 0},
    {FormEntry::Action, 273}, // actionOpen_Camera_Projection
    {FormEntry::Action, 274}, // actionOpen_Camera_Transformation
    {FormEntry::Separator, 0},
    {FormEntry::Action, 110}, // actionLoad_Background_Texture
    {FormEntry::Action, 6}, // action_FileMergeCloth
    {FormEntry::Separator, 0},
    {FormEntry::Action, 207}, // actionAdd_PACX
    {FormEntry::Action, 224}, // action_AddAvatar
    {FormEntry::Action, 10}, // action_FileSaveCloth
    {FormEntry::Separator, 0},
    {FormEntry::Action, 186}, // actionSave_Project
    {FormEntry::Separator, 0},
    {FormEntry::Action, 205}, // actionPacx_Save
    {FormEntry::Action, 208}, // actionTextile_Coordination_File_Save
    {FormEntry::Action, 246}, // action_FileSaveAvatar
    {FormEntry::Action, 12}, // action_FileSavePose
    {FormEntry::Action, 11}, // action_FileSaveMotion
    {FormEntry::Separator, 0},
    {FormEntry::Action, 275}, // actionSave_Camera_Projection
    {FormEntry::Action, 276}, // actionSave_Camera_Transformation
    {FormEntry::Separator, 0},
    {FormEntry::Action, 317}, // actionSave_All_Garment_related_Textures
    {FormEntry::Action, 174}, // action_ImportDXF
    {FormEntry::Separator, 0},
    {FormEntry::Action, 375}, // action_Import_2DCAD_Menu
    {FormEntry::Action, 364}, // actionGerberOpen
    {FormEntry::Action, 366}, // actionLectraOpen
    {FormEntry::Action, 190}, // action_ImportMYU
    {FormEntry::Action, 368}, // actionOptitexOpen
    {FormEntry::Separator, 0},
    {FormEntry::Action, 15}, // action_ImportOBJ
    {FormEntry::Action, 14}, // action_ImportCollada
    {FormEntry::Action, 445}, // action_ImportFBX
    {FormEntry::Separator, 0},
    {FormEntry::Action, 376}, // action_Import_Animation_Menu
    {FormEntry::Action, 180}, // actionMaya_Cache
    {FormEntry::Action, 181}, // actionPoint_Cache_2
    {FormEntry::Action, 328}, // actionImport_MDD_Cache_Standard_LightWave
    {FormEntry::Action, 182}, // actionMdd_Cache_File
    {FormEntry::Action, 173}, // action_MergeDXF
    {FormEntry::Separator, 0},
    {FormEntry::Action, 377}, // action_Impport_ADD_2DCAD_Menu
    {FormEntry::Action, 379}, // action_Import_Add_Gerber
    {FormEntry::Action, 380}, // action_Import_Add_Lectra
    {FormEntry::Action, 381}, // action_Import_Add_MYU
    {FormEntry::Action, 382}, // action_Import_Add_Optitex
    {FormEntry::Separator, 0},
    {FormEntry::Action, 383}, // action_Import_Add_OBJ
    {FormEntry::Action, 359}, // actionOBJ_to_Garment
    {FormEntry::Action, 384}, // action_Import_Add_Collada
    {FormEntry::Action, 385}, // action_Import_Update_DXF
    {FormEntry::Separator, 0},
    {FormEntry::Action, 386}, // action_Import_Update_2D_CAD_Menu
    {FormEntry::Action, 365}, // action_Import_Update_Gerber
    {FormEntry::Action, 367}, // action_Import_Update_Lectra
    {FormEntry::Action, 387}, // action_Import_Update_MYU
    {FormEntry::Action, 369}, // action_Import_Update_Optitex
    {FormEntry::Separator, 0},
    {FormEntry::Action, 78}, // action_ExportDXF
    {FormEntry::Separator, 0},
    {FormEntry::Action, 16}, // action_ExportOBJ
    {FormEntry::Action, 425}, // action_ExportOBJ_Selected
    {FormEntry::Separator, 0},
    {FormEntry::Action, 388}, // action_Export_Animation_Menu
    {FormEntry::Action, 144}, // actionMaya_Cache_2010_Above
    {FormEntry::Action, 136}, // actionPoint_Cache
    {FormEntry::Action, 329}, // actionExport_MDD_Cache_Standard_LightWave
    {FormEntry::Action, 169}, // actionMDD_Cache_File
    {FormEntry::Action, 108}, // actionCapture_3D_Cloth_Window
    {FormEntry::Action, 343}, // actionMulti_view_Capture
    {FormEntry::Action, 414}, // actionTurntable_Video_Capture
    {FormEntry::Action, 415}, // actionFree_View_Video_Capture
    {FormEntry::Action, 344}, // actionMulti_view_Print
    {FormEntry::Action, 17}, // action_EditUndo
    {FormEntry::Action, 18}, // action_EditRedo
    {FormEntry::Separator, 0},
    {FormEntry::Action, 95}, // actionDelete
    {FormEntry::Action, 20}, // action_EditCopy
    {FormEntry::Action, 21}, // action_EditPaste
    {FormEntry::Separator, 0},
    {FormEntry::Action, 389}, // action_Select_All
    {FormEntry::Action, 23}, // action_SimStop
    {FormEntry::Action, 26}, // action_SyncOption
    {FormEntry::Separator, 0},
    {FormEntry::Action, 291}, // actionMove_Pattern
    {FormEntry::Menu, 13}, // menu_3DGarment_Mesh
    {FormEntry::Menu, 14}, // menu_PinFix
    {FormEntry::Action, 409}, // actionPress
    {FormEntry::Separator, 0},
    {FormEntry::Action, 390}, // action_3DGarment_Pattern_Menu
    {FormEntry::Action, 218}, // actionActivate_Pattern_with_Seam_Lines
    {FormEntry::Action, 286}, // actionFreeze_Only_Pattern
    {FormEntry::Action, 287}, // actionUnFreeze_Only_Pattern
    {FormEntry::Action, 342}, // actionPattern_Strengthen
    {FormEntry::Action, 410}, // action_Quadrangulate_Selected
    {FormEntry::Action, 411}, // action_Triangulate_Selected
    {FormEntry::Action, 416}, // actionFlip_Normal
    {FormEntry::Separator, 0},
    {FormEntry::Action, 391}, // action_3DGarment_Arrangement_Menu
    {FormEntry::Action, 122}, // actionInitialize_to_Arrange
    {FormEntry::Action, 272}, // actionReset_To_2D_Arrangement
    {FormEntry::Action, 25}, // action_DrapePattern
    {FormEntry::Action, 113}, // actionInitialize_Selected_Pattern_Arrangement
    {FormEntry::Action, 89}, // actionReverse_Horizontally
    {FormEntry::Action, 90}, // actionReverse_Vertically
    {FormEntry::Action, 87}, // actionReverse_arrange_Horizontally
    {FormEntry::Action, 88}, // actionReverse_arrange_Vertically
    {FormEntry::Action, 86}, // actionArrange_to_Plane
    {FormEntry::Action, 423}, // actionFlip_Wrap_Direction
    {FormEntry::Action, 372}, // actionSuperimpose_Under
    {FormEntry::Action, 371}, // actionSuperimpose_Over
    {FormEntry::Action, 333}, // actionBox_Selecting_Tool
    {FormEntry::Action, 334}, // actionLasso_Selecting_Tool
    {FormEntry::Separator, 0},
    {FormEntry::Action, 349}, // actionRoll_Up_Horizontally
    {FormEntry::Action, 350}, // actionRoll_Up_Vertically
    {FormEntry::Separator, 0},
    {FormEntry::Action, 336}, // actionBox_Pinning_Tool
    {FormEntry::Action, 337}, // actionLasso_Pinning_Tool
    {FormEntry::Separator, 0},
    {FormEntry::Action, 27}, // actionRemove_Pin
    {FormEntry::Action, 156}, // actionRemove_All_Pins
    {FormEntry::Separator, 0},
    {FormEntry::Action, 229}, // actionAttach_to_Avatar
    {FormEntry::Action, 28}, // actionAttach_All_Pins_to_Avatar
    {FormEntry::Action, 230}, // actionDetach_from_Avatar
    {FormEntry::Action, 29}, // actionDetach_All_Pins_from_Avatar
    {FormEntry::Menu, 16}, // menu_2DPattern
    {FormEntry::Action, 357}, // action_EditGrainLine
    {FormEntry::Menu, 18}, // menu_2DPattern_Create
    {FormEntry::Menu, 19}, // menuTrace
    {FormEntry::Menu, 20}, // menu_2DPattern_Lock
    {FormEntry::Action, 325}, // actionSet_Sublayer
    {FormEntry::Action, 370}, // actionRefresh_Pattern
    {FormEntry::Action, 45}, // action_PatternEdit
    {FormEntry::Action, 191}, // action_TransformShape
    {FormEntry::Separator, 0},
    {FormEntry::Action, 52}, // action_ChangeToCurve
    {FormEntry::Action, 192}, // action_Edit_Curve_Point
    {FormEntry::Action, 51}, // action_PointAdd
    {FormEntry::Separator, 0},
    {FormEntry::Action, 170}, // action_FlipMirror
    {FormEntry::Action, 22}, // action_EditMirrorPaste
    {FormEntry::Action, 196}, // action_Copy_As_Pattern
    {FormEntry::Action, 197}, // action_Copy_As_Internal_Polygon
    {FormEntry::Action, 324}, // actionLayer_Pattern_Cloning
    {FormEntry::Separator, 0},
    {FormEntry::Action, 53}, // action_ReflectLR
    {FormEntry::Action, 54}, // action_ReflectUD
    {FormEntry::Action, 94}, // actionTurn_Right_in_90
    {FormEntry::Action, 93}, // actionTurn_Left_in_90
    {FormEntry::Separator, 0},
    {FormEntry::Menu, 17}, // menuArrangement
    {FormEntry::Separator, 0},
    {FormEntry::Action, 348}, // action_Delete_All_Base_Lines
    {FormEntry::Action, 406}, // action_Bring_Forward
    {FormEntry::Action, 407}, // action_Bring_To_Front
    {FormEntry::Action, 408}, // action_Send_Backward
    {FormEntry::Action, 405}, // action_Send_To_Back
    {FormEntry::Action, 46}, // action_PatternCreate
    {FormEntry::Action, 47}, // action_CreateRectanglePattern
    {FormEntry::Action, 105}, // actionCreate_Circle_Pattern
    {FormEntry::Action, 48}, // action_CreateInnerPolygon
    {FormEntry::Action, 49}, // action_CreateInnerRectangle
    {FormEntry::Action, 106}, // actionCreate_Inner_Circle
    {FormEntry::Action, 50}, // action_CreateDart
    {FormEntry::Action, 198}, // action_Trace_Shape
    {FormEntry::Separator, 0},
    {FormEntry::Action, 277}, // actionCreate_Trace_Pattern
    {FormEntry::Action, 278}, // actionCreate_Trace_Inner_Shape
    {FormEntry::Action, 354}, // action_PatternLock
    {FormEntry::Action, 355}, // action_InnerShapeLock
    {FormEntry::Action, 57}, // action_SeamModify
    {FormEntry::Action, 58}, // action_SeamAdd
    {FormEntry::Action, 59}, // actionFree_Sewing
    {FormEntry::Separator, 0},
    {FormEntry::Action, 132}, // action_Reverse_SeamLine
    {FormEntry::Action, 133}, // action_Change_SewingStyle_Direction
    {FormEntry::Action, 134}, // action_Bring_SewingStyle_To_This_Line
    {FormEntry::Action, 219}, // actionActivate_Seam_Line
    {FormEntry::Action, 220}, // actionDeactivate_Seam_Line
    {FormEntry::Action, 227}, // actionActivate_All_Seam_Line2D
    {FormEntry::Separator, 0},
    {FormEntry::Action, 427}, // actionEdit_Basting
    {FormEntry::Action, 421}, // actionTack
    {FormEntry::Action, 422}, // actionTack_on_Avatar
    {FormEntry::Menu, 23}, // menu_Materials_Fabric
    {FormEntry::Menu, 24}, // menu_Materials_Texture
    {FormEntry::Menu, 25}, // menu_Materials_Graphics
    {FormEntry::Menu, 26}, // menu_Materials_Button
    {FormEntry::Menu, 27}, // menu_Materials_Topstitch
    {FormEntry::Menu, 28}, // menu_Materials_Piping
    {FormEntry::Action, 341}, // actionReset_Fabric
    {FormEntry::Action, 61}, // action_EditTexture
    {FormEntry::Action, 238}, // actionEdit_Texture_3D
    {FormEntry::Action, 340}, // actionDelete_Texture
    {FormEntry::Separator, 0},
    {FormEntry::Action, 295}, // action_Flip_Texture_Horizontally
    {FormEntry::Action, 296}, // action_Flip_Texture_Vertically
    {FormEntry::Separator, 0},
    {FormEntry::Action, 189}, // actionRefresh_Textures
    {FormEntry::Action, 63}, // action_InsertPrintTexture
    {FormEntry::Action, 294}, // actionCreate_Print_Overlay_3D
    {FormEntry::Action, 426}, // actionCreate_Button
    {FormEntry::Action, 444}, // actionCreate_ButtonHole
    {FormEntry::Action, 261}, // actionEdit_Stitch
    {FormEntry::Action, 257}, // actionSegment_Stitching
    {FormEntry::Action, 258}, // actionFree_Stitching
    {FormEntry::Action, 260}, // actionSeamLine_Stitching
    {FormEntry::Action, 413}, // actionCreate_Piping_3D
    {FormEntry::Action, 38}, // action_MotionStart
    {FormEntry::Action, 193}, // actionClear_Avatar
    {FormEntry::Menu, 30}, // menuMeasure
    {FormEntry::Action, 241}, // action_AvatarStyle
    {FormEntry::Action, 145}, // actionAvatar_Sizing_Loader
    {FormEntry::Action, 167}, // actionSet_Avatar_Property
    {FormEntry::Separator, 0},
    {FormEntry::Action, 393}, // action_Avatar_Create_3D_Body_Model
    {FormEntry::Action, 284}, // actionEdit_Measure_Line
    {FormEntry::Action, 279}, // actionBasic_Tape_Measure
    {FormEntry::Action, 280}, // actionSurface_Tape_Measure
    {FormEntry::Action, 285}, // actionBasic_Height_Measure
    {FormEntry::Action, 281}, // actionBasic_Circumference_Measure
    {FormEntry::Action, 282}, // actionSurface_Circumference_Measure
    {FormEntry::Action, 262}, // actionFree_Pen
    {FormEntry::Action, 263}, // actionPoly_Pen
    {FormEntry::Action, 264}, // actionComment
    {FormEntry::Action, 267}, // action_SketchEdit
    {FormEntry::Action, 24}, // action_RecordAnimation
    {FormEntry::Action, 140}, // actionAnimation_Play
    {FormEntry::Action, 141}, // actionGo_to_Start
    {FormEntry::Action, 142}, // actionGo_to_End
    {FormEntry::Action, 143}, // actionRepeat
    {FormEntry::Menu, 33}, // menuPlay_Speed
    {FormEntry::Menu, 34}, // menu_Animation_Play_Type
    {FormEntry::Action, 147}, // action_QuarterTime
    {FormEntry::Action, 148}, // action_harfTime
    {FormEntry::Action, 149}, // action_normalTime
    {FormEntry::Action, 150}, // action_2Times
    {FormEntry::Action, 151}, // action_4Times
    {FormEntry::Action, 152}, // action_8Times
    {FormEntry::Action, 394}, // action_PlayType_Frame_Stepping
    {FormEntry::Action, 395}, // action_PlayType_Real_Time
    {FormEntry::Menu, 36}, // menu_Display_Viewpoint
    {FormEntry::Menu, 37}, // menu_Display_3DGarment
    {FormEntry::Menu, 38}, // menu_Display_2DPattern
    {FormEntry::Menu, 39}, // menu_Display_Sewing
    {FormEntry::Menu, 40}, // menu_Display_Avatar
    {FormEntry::Menu, 41}, // menu_Display_Materials
    {FormEntry::Separator, 0},
    {FormEntry::Menu, 42}, // menu_Display_Avatar_Rendering_Style
    {FormEntry::Menu, 43}, // menu_Display_3DGarment_Rendering_Style
    {FormEntry::Separator, 0},
    {FormEntry::Action, 109}, // actionShow_Background_Texture
    {FormEntry::Action, 424}, // action_Show_3D_Grid
    {FormEntry::Action, 64}, // action_ViewGrid
    {FormEntry::Action, 71}, // action_ShowShadow
    {FormEntry::Action, 121}, // actionShow_Light
    {FormEntry::Action, 164}, // actionShow_Wind
    {FormEntry::Action, 129}, // actionShow_Frame_Rate
    {FormEntry::Action, 112}, // actionShow_3D_Cloth_Window_Size
    {FormEntry::Separator, 0},
    {FormEntry::Menu, 44}, // menu_Display_Filter
    {FormEntry::Separator, 0},
    {FormEntry::Menu, 45}, // menu_Display_3DToolbars
    {FormEntry::Menu, 46}, // menu_Display_2DToolbars
    {FormEntry::Menu, 47}, // menu_Display_Window
    {FormEntry::Action, 66}, // action_CamFront
    {FormEntry::Action, 67}, // action_CamBack
    {FormEntry::Action, 68}, // action_CamLeft
    {FormEntry::Action, 69}, // action_CamRight
    {FormEntry::Action, 138}, // actionCam_Top
    {FormEntry::Action, 139}, // actionCam_Bottom
    {FormEntry::Action, 114}, // actionFront_Right
    {FormEntry::Separator, 0},
    {FormEntry::Action, 330}, // actionZoom_to_Selected
    {FormEntry::Action, 98}, // actionShow_All_Patterns_in_Window
    {FormEntry::Action, 91}, // actionHide_Pattern
    {FormEntry::Action, 84}, // actionShow_All_Patterns
    {FormEntry::Separator, 0},
    {FormEntry::Action, 34}, // action_ShowCloth
    {FormEntry::Action, 35}, // action_ShowContactPoint
    {FormEntry::Action, 37}, // action_ShowClothFixedPoint
    {FormEntry::Action, 201}, // action_3D_Show_Pattern_Name
    {FormEntry::Action, 97}, // actionShow_Pattern_Name
    {FormEntry::Action, 96}, // actionShow_Base_Line
    {FormEntry::Action, 55}, // action_ShowLineLength
    {FormEntry::Action, 56}, // action_ShowMesh
    {FormEntry::Action, 160}, // actionShow_PickedPoint
    {FormEntry::Action, 361}, // actionShow_GrainLine
    {FormEntry::Action, 161}, // actionShow_SeamAllowance
    {FormEntry::Action, 60}, // action_Show2DSeamLine
    {FormEntry::Action, 188}, // actionShow_Seam_Line_Length
    {FormEntry::Action, 211}, // actionShow_Seam_Line
    {FormEntry::Action, 216}, // actionHide_Seam_Line
    {FormEntry::Action, 231}, // actionShow_All_Seam_Lines
    {FormEntry::Separator, 0},
    {FormEntry::Action, 36}, // action_ShowClothSeamLine
    {FormEntry::Action, 100}, // actionShow_Seam_Spring
    {FormEntry::Action, 39}, // action_AvatarHide
    {FormEntry::Action, 40}, // action_ShowArrangement
    {FormEntry::Action, 41}, // action_ShowPan
    {FormEntry::Action, 119}, // actionX_Ray
    {FormEntry::Action, 283}, // actionShow_Measure
    {FormEntry::Action, 62}, // action_ShowPatternTexture
    {FormEntry::Action, 265}, // actionShow_Stitch_Lines
    {FormEntry::Action, 155}, // actionDouble_Sided_Rendering
    {FormEntry::Action, 417}, // action_ShowAllPiping
    {FormEntry::Action, 42}, // action_AvatarFill
    {FormEntry::Action, 43}, // action_AvatarOnlyFill
    {FormEntry::Action, 44}, // action_AvatarWireFrame
    {FormEntry::Action, 30}, // action_ClothThick
    {FormEntry::Action, 31}, // action_ClothTexture
    {FormEntry::Action, 32}, // action_ClothFill
    {FormEntry::Action, 33}, // action_ClothWireFrame
    {FormEntry::Action, 77}, // action_ClothPressure
    {FormEntry::Action, 175}, // actionStrain_Map
    {FormEntry::Action, 356}, // actionFit_Map
    {FormEntry::Action, 322}, // actionCartoon_Rendering
    {FormEntry::Action, 79}, // actionRender_in_3D_Stereo
    {FormEntry::Action, 74}, // action_ToolBarSimulation
    {FormEntry::Action, 297}, // action_ToolBar3DPatternSelect
    {FormEntry::Action, 298}, // action_ToolBar3DCloth
    {FormEntry::Action, 429}, // action_ToolBarBasting
    {FormEntry::Action, 310}, // action_ToolBar3DFabric
    {FormEntry::Action, 101}, // action_ToolBarAvatar
    {FormEntry::Action, 271}, // action_ToolBarSketch
    {FormEntry::Action, 299}, // action_ToolBarMeasure
    {FormEntry::Action, 301}, // action_ToolBarSync
    {FormEntry::Action, 302}, // action_ToolBar2DPatternEdit
    {FormEntry::Action, 305}, // action_ToolBar2DSeam
    {FormEntry::Action, 306}, // action_ToolBar2DStitch
    {FormEntry::Action, 308}, // action_ToolBar2DFabric
    {FormEntry::Action, 396}, // action_Toolbar2D_SubLayer
    {FormEntry::Action, 72}, // action_WindowCloth
    {FormEntry::Action, 73}, // action_WindowPattern
    {FormEntry::Action, 397}, // action_Property_Editor
    {FormEntry::Action, 398}, // action_Object_Browser
    {FormEntry::Action, 399}, // action_Library
    {FormEntry::Action, 400}, // action_Animation_Editor
    {FormEntry::Action, 401}, // action_Window_SketchList
    {FormEntry::Separator, 0},
    {FormEntry::Action, 362}, // action_Window_Default_Layout
    {FormEntry::Menu, 49}, // menu_Preferences_Gizmo
    {FormEntry::Action, 111}, // actionChange_Background_Color
    {FormEntry::Action, 441}, // action_3D_Grid_Brightness
    {FormEntry::Action, 250}, // action_ActivateSnapping
    {FormEntry::Action, 65}, // action_ActivateGrid
    {FormEntry::Menu, 50}, // menu_Preferences_Simulation_Quality
    {FormEntry::Action, 128}, // actionSet_Simulation_Property
    {FormEntry::Separator, 0},
    {FormEntry::Action, 168}, // actionStretching_Ratio_Display_Option
    {FormEntry::Separator, 0},
    {FormEntry::Action, 99}, // actionPattern_Editor_Property
    {FormEntry::Action, 159}, // action_Screen_Coordinate_Gizmo
    {FormEntry::Action, 166}, // action_Local_Coordinate_Gizmo
    {FormEntry::Action, 158}, // action_World_Coordinate_Gizmo
    {FormEntry::Action, 125}, // actionNormal_Simulation
    {FormEntry::Action, 126}, // actionComplete_Simulation
    {FormEntry::Menu, 52}, // menuLanguage
    {FormEntry::Action, 162}, // actionPreference
    {FormEntry::Action, 131}, // actionArabic
    {FormEntry::Action, 157}, // actionChinese
    {FormEntry::Action, 123}, // actionEnglish
    {FormEntry::Action, 204}, // actionFrench
    {FormEntry::Action, 195}, // actionJapanese
    {FormEntry::Action, 124}, // actionKorean
    {FormEntry::Action, 256}, // actionPortuguese_Brazil
    {FormEntry::Action, 210}, // actionRussian
    {FormEntry::Action, 316}, // actionSpanish
    {FormEntry::Action, 251}, // actionTurkish
    {FormEntry::Menu, 54}, // menuManual
    {FormEntry::Action, 178}, // actionEnglish_Tutorial
    {FormEntry::Separator, 0},
    {FormEntry::Action, 373}, // action_FAQ
    {FormEntry::Action, 374}, // action_QA
    {FormEntry::Action, 450}, // actionWhat_s_New_in_ZD4
    {FormEntry::Separator, 0},
    {FormEntry::Action, 76}, // action_AppAbout
    {FormEntry::Action, 243}, // actionChinese_Manual
    {FormEntry::Action, 176}, // actionEnglish_Manual
    {FormEntry::Action, 244}, // actionJapanese_Manual
    {FormEntry::Action, 177}, // actionKorean_Manual
};
// clang-format on

static_assert(std::size(gFormMenus) == kFormMenuCount);
// Catches an entry added or dropped without its constant, but only by the total. The slices are
// not checked: an entry moved from one menu to another keeps the total and still compiles, while
// every slice between the two places is off by one until the starts and counts in gFormMenus are
// adjusted. By hand, each menu's first entry plus its count must equal the next menu's first
// entry, and the last menu, Manual, must end at the size of this table: 407 + 4 = 411.
static_assert(std::size(gFormEntries) == kFormEntryCount);

#undef VST_FORM_MENU

} // namespace Sartorine
