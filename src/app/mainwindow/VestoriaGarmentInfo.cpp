// "Garment Info": the garment's file history and its ID, which the next
// garment save writes.
#include "app/dialogs/DialogFileInfo.h"
#include "app/mainwindow/Vestoria.h"
#include "files/GarmentFile.h"
#include "pattern/pieces/ClothFileInfo.h"

namespace Sartorine {

void Vestoria::OpenClothFileInfoBox()
{
    DialogFileInfo dialog(GarmentIdText(), this);
    dialog.ShowFileHistory(GarmentHistory());
    if (dialog.exec() != QDialog::Accepted) return;
    const QString id = dialog.GetGarmentId();
    // OK without an edit leaves the document as it was.
    if (id == GarmentIdText()) return;
    GarmentIdText() = id;
    documentModified = true;
}

} // namespace Sartorine
