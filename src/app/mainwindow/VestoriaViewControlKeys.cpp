// Vestoria: the view-control keys of the store "preference" given their
// defaults where absent, then loaded, so the 3D view's mouse works with the
// stored bindings from the first frame.
#include "app/mainwindow/Vestoria.h"

#include "core/ViewControlSettings.h"
#include "document/Library.h"

#include <QSettings>

namespace Sartorine {

void Vestoria::WriteViewControlDefaults(QSettings& preference)
{
    StoreMissingViewControlDefaults(preference);
    if (!gLibrary.viewControl) gLibrary.viewControl = new ViewControlSettings;
    LoadViewControlSettings(*gLibrary.viewControl);
}

} // namespace Sartorine
