// Vestoria: what the core asks of the avatar editor, the window's one
// DialogAvatarEditor.
#include "app/mainwindow/Vestoria.h"

#include "app/avatareditor/AvatarEditorLists.h"
#include "app/avatareditor/DialogAvatarEditor.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"

#include <QAction>
#include <QSettings>
#include <QTabWidget>

namespace Sartorine {

DialogAvatarEditor* Vestoria::AvatarEditor()
{
    if (avatarEditor) return avatarEditor;
    avatarEditor = new DialogAvatarEditor(this, true);
    // Made after the first tick: it reads what it would have read there and
    // shows the avatar as it is now. The avatar the start-up project (or a
    // later open) read was forwarded to no editor: its rows are selected from
    // the library's records, as the forward would have selected them.
    if (avatarEditorStartRead) {
        avatarEditor->ReadSettings();
        avatarEditor->RestoreAvatarStyle();
        const QString model = gLibrary.avatarModelFile.path;
        if (!model.isEmpty() && model != QLatin1String("NULL"))
            avatarEditor->SelectItemsForLoadedAvatar(model, gLibrary.hairFile.path,
                                                     gLibrary.leftShoeFile.path);
        RefreshAvatarEditor();
    }
    return avatarEditor;
}

// A closed editor follows the avatar too: the rows it shows when opened
// again belong to the avatar in the scene, not to the one before.
void Vestoria::ForwardAvatarPaths(const QString& modelPath, const QString& hairPath,
                                  const QString& shoesPath)
{
    if (!avatarEditor) return;
    avatarEditor->SelectItemsForLoadedAvatar(modelPath, hairPath, shoesPath);
}

void Vestoria::RefreshAvatarEditor()
{
    if (!avatarEditor) return;
    avatarEditor->showEvent(nullptr);
    avatarEditor->RefreshFromAvatar();
}

void Vestoria::OnAvatarStyle()
{
    if (!action_AvatarStyle) return;
    if (!action_AvatarStyle->isChecked()) {
        if (avatarEditor) avatarEditor->hide();
        UpdateMenu();
        return;
    }
    AvatarEditor()->avatarEditor->setCurrentIndex(0);
    const Transformer3D* avatar = gLibrary.avatar.root;
    if (!avatar || avatar->children.size() >= 2) avatarEditor->ClearAvatarListSelection();
    QSettings store(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("AvatarEditor"));
    store.beginGroup(QStringLiteral("AvatarStyle"));
    const std::pair<QListWidget*, const char*> lists[] = {
        {avatarEditor->avatarList, "ST_Current_Avatar_Path"},
        {avatarEditor->hairList, "ST_Current_Hair_Path"},
        {avatarEditor->shoesList, "ST_Current_Shoes_Path"}};
    for (const auto& list : lists) {
        const QString path = store.value(QLatin1String(list.second)).toString();
        for (int row = 0; row < list.first->count(); ++row)
            if (list.first->item(row)->whatsThis() == path) list.first->item(row)->setSelected(true);
    }
    avatarEditor->activateWindow();
    avatarEditor->show();
    UpdateMenu();
}

void Vestoria::ResetAvatarEditor()
{
    if (!avatarEditor) {
        DialogAvatarEditor::WriteClearedStyleRecord();
        return;
    }
    avatarEditor->WriteSettings();
    avatarEditor->ClearAvatarListSelection();
    RefreshAvatarEditor();
}

} // namespace Sartorine
