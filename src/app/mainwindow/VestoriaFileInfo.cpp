// Vestoria: the garment's file information: its history and its garment ID,
// which the next garment save writes.
#include "app/mainwindow/Vestoria.h"

#include "app/dialogs/DialogFileInfo.h"
#include "files/GarmentFile.h"

namespace Sartorine {

void Vestoria::OpenClothFileInfoBox()
{
    DialogFileInfo dialog(GarmentIdText(), this);
    dialog.ShowFileHistory(GarmentHistory());
    if (dialog.exec() != QDialog::Accepted) return;
    if (dialog.GetGarmentId() == GarmentIdText()) return;
    GarmentIdText() = dialog.GetGarmentId();
    documentModified = true;
}

} // namespace Sartorine
