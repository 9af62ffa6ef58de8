// Vestoria: what the core asks of the avatar editor, the window's one
// DialogAvatarEditor.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/DialogAvatarEditor.h"

namespace Sartorine {

void Vestoria::ForwardAvatarPaths(const QString& modelPath, const QString& hairPath,
                                  const QString& shoesPath)
{
    if (!avatarEditor || !avatarEditor->isVisible()) return;
    avatarEditor->SelectItemsForLoadedAvatar(modelPath, hairPath, shoesPath);
}

void Vestoria::RefreshAvatarEditor()
{
    if (!avatarEditor) return;
    avatarEditor->showEvent(nullptr);
    avatarEditor->RefreshFromAvatar();
}

void Vestoria::ResetAvatarEditor()
{
    if (!avatarEditor) return;
    avatarEditor->WriteSettings();
    avatarEditor->ClearAvatarListSelection();
    RefreshAvatarEditor();
}

} // namespace Sartorine
