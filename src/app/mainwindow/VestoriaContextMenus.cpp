// Vestoria: the context menus the constructor makes (the pin menu takes the
// window as its event filter) and the menus' refresh before they show.
// Their entries come with the context-menu part.
#include "app/mainwindow/Vestoria.h"

#include <QMenu>

namespace Sartorine {

void Vestoria::CreateContextMenus()
{
    for (QMenu** menu : {&menu3DPattern, &menu3DPin, &menu3DPiping, &menu3DEmpty,
                         &menu3DMeshSelection, &menu2DPatternSewing, &menu2DTrace, &menu2DEmpty})
        *menu = new QMenu(this);
    for (QMenu*& menu : otherContextMenus) menu = new QMenu(this);
    menu3DPin->installEventFilter(this);
}

void Vestoria::ConnectMenuUpdates()
{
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
    for (const auto& row : rows)
        if (row.first) connect(row.first, SIGNAL(aboutToShow()), this, row.second);
}

} // namespace Sartorine
