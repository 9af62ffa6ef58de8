// Vestoria: construction in its fixed order with every setting it reads and
// writes, the graphic switches of the command line, the language check state,
// the built-in shortcuts, destruction, and the small faces the window shows
// the start-up and the title frame.
#include "app/mainwindow/Vestoria.h"

#include "app/dialogs/DialogSelectSize.h"
#include "app/dialogs/PatternValueDialogs.h"
#include "app/mainwindow/DummyMainFrame.h"
#include "app/preferences/DialogGraphicOption.h"
#include "app/startup/TitleFrame.h"
#include "app/widgets/DialogComment.h"
#include "core/Utility.h"
#include "core/VersionInfo.h"
#include "core/frame/View3DBase.h"
#include "document/AvatarFile.h"
#include "document/AvatarLoading.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/PacxImportPort.h"
#include "scene/SceneGraph.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>

#include <cmath>

namespace Sartorine {

namespace {

QString Organization() { return VersionInfo::Instance().GetOrganizationName(); }

// Object names of the gizmo actions, which serve as keys of the stored check group that the
// constructor resets to 0.
const char* const kGizmoActions[] = {"action_Local_Coordinate_Gizmo",
                                     "action_Screen_Coordinate_Gizmo",
                                     "action_World_Coordinate_Gizmo", "actionScale_Gizmo"};

// Ties a stored language word to its action through a pointer to member, so the table can be
// constant and serve whichever window applies it. English has no row, because RestoreLanguageCheck
// falls back to it.
struct LanguageRow {
    const char* word;
    QAction* Ui::VestoriaClass::*action;
};
const LanguageRow kLanguages[] = {
    {"Korean", &Ui::VestoriaClass::actionKorean},
    {"Arabic", &Ui::VestoriaClass::actionArabic},
    {"Chinese", &Ui::VestoriaClass::actionChinese},
    {"Japanese", &Ui::VestoriaClass::actionJapanese},
    {"French", &Ui::VestoriaClass::actionFrench},
    {"Russian", &Ui::VestoriaClass::actionRussian},
    {"Turkish", &Ui::VestoriaClass::actionTurkish},
    {"Portuguese(Brazil)", &Ui::VestoriaClass::actionPortuguese_Brazil},
    {"Spanish", &Ui::VestoriaClass::actionSpanish},
};

// The pattern window's value questions, answered while a window lives.
PatternValueDialogs& WindowValueDialogs()
{
    // Built on the first call and the same object afterwards; the destructor relies on that
    // address to tell whether these dialogs are still the installed ones.
    static PatternValueDialogs dialogs;
    return dialogs;
}

} // namespace

Vestoria::Vestoria(QApplication* app, TitleFrame* frame, InitializeInterface* init,
                   QString arguments, QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    // 2. The access-list permission lookup exists only on the original
    // platform; POSIX permissions need no switch here.
    SetValueDialogs(&WindowValueDialogs());
    // 3.
    application = app;
    startup = init;
    startupArguments = arguments;
    // 4.
    for (const char* name : {"-View_Shadow", "-Use_Shader", "-Anti_Aliasing"})
        if (startupArguments.contains(QLatin1String(name))) {
            // One call handles all three switches, so the first name found ends the loop.
            ApplyGraphicSwitches(startupArguments);
            break;
        }
    // 5.
    titleFrame = frame;
    if (titleFrame) titleFrame->SetMainWindow(this);
    gLibrary.mainFrame = this;
    // 6. After the switches, so that they count in this run.
    graphicOption = new DialogGraphicOption();
    graphicOption->ReadSettings();
    // 7.
    ReadUnitPreference();
    ReadStitchPropertyPreference();
    ReadMeshTypePreference();
    featureSwitches = FeatureSwitches::ForNewWindow();
    // 8.-10.
    InitUI();
    AddToolBarToMainWindow();
    AddToolButtons();
    // 11.
    CreateContextMenus();
    ShowMenuTips();
    // 12.
    ConnectMenuUpdates();
    // 13.
    CreateActionGroups(5, 8);
    // 14. The remembered gizmo checks are cleared at every start; the type
    // waits for the 3D scene.
    QSettings preference(Organization(), QStringLiteral("preference"));
    // Without a 3D host nothing is reset or read, and gizmoType keeps its initial 1.
    if (host3D) {
        preference.beginGroup(QStringLiteral("menuPreferences/menu_Preferences_Gizmo/check"));
        for (const char* name : kGizmoActions) preference.setValue(QLatin1String(name), 0);
        // The group has to be closed, because the same object goes to WriteViewControlDefaults
        // below and its keys would otherwise land under the gizmo group.
        preference.endGroup();
        const QSettings second(Organization(), QStringLiteral("preference"));
        gizmoType = GizmoTypeOf(
            second.value(QStringLiteral("Gizmo Option/GizmoType"), QStringLiteral("Screen"))
                .toString());
    }
    // 15.
    CreateActionGroups(9, 14);
    // 16. English only.
    if (menuLanguage)
        for (QAction* action : menuLanguage->actions())
            if (action != actionEnglish) {
                action->setVisible(false);
                // Being disabled also keeps these actions out of CollectEnabledActions, so
                // WriteDefaultShortcuts stores nothing for them.
                action->setEnabled(false);
            }
    // 17.
    RestoreLanguageCheck();
    // 18. The focused view shows an orange frame.
    const QString focusFrame = QStringLiteral(":focus {border: 2px solid %1;}").arg("#FFC44C");
    if (hostWidget2D) hostWidget2D->setStyleSheet(focusFrame);
    if (hostWidget3D) hostWidget3D->setStyleSheet(focusFrame);
    // 19.-22.
    ReadArrangementPreferences();
    WriteDefaultShortcuts();
    SaveInitialLayoutToRegistry();
    WriteViewControlDefaults(preference);
    // 23.
    QSettings paths(Organization(), QStringLiteral("Path"));
    // Only a missing or empty path gets the default; one already stored is kept.
    if (paths.value(QStringLiteral("projectFilePath")).toString().isEmpty())
        paths.setValue(QStringLiteral("projectFilePath"),
                       GetApplicationFolder() + QStringLiteral("Sartorine.ZPrj"));
    // 24.
    firstAnimation = true;
    savedRepeat = gLibrary.avatarMotion.loop;
    qualityOutsideAnimation = qualityInAnimation = CurrentQualityIndex();

    // The connection is made by name at run time, since QApplication itself has no messageReceived
    // signal; the object passed in must supply it. Queued delivery runs AppMessage from the event
    // loop and not inside the sender's emit.
    if (application)
        connect(application, SIGNAL(messageReceived(QString)), this, SLOT(AppMessage(QString)),
                Qt::QueuedConnection);
    // 25. The PACX import asks the window for a graded size and the avatar.
    PacxImportPort pacx;
    pacx.chooseSize = &DialogSelectSize::Choose;
    // The lambda holds this window's pointer, so the port must not outlive the window; the
    // destructor replaces it with an empty one.
    pacx.loadAvatar = [this](const QString& path) {
        // Gives null when there is no 3D view or it is not a SceneGraph, and the import is then
        // told that no avatar was loaded.
        auto* scene = dynamic_cast<SceneGraph*>(GetView3D());
        if (!scene) return false;
        if (path.endsWith(QLatin1String(".avt"), Qt::CaseInsensitive))
            return LoadAvatarFile(*scene, path, false, false);
        return LoadAvatarModel(*scene, path, 1.0f, false, 0, 1, 2, false, false, false, false, true);
    };
    SetPacxImportPort(pacx);
    // 26. Sketch notes are items of the 3D window's scene.
    InstallCommentItems();
}

// Takes back what the constructor registered outside the window. The shared pointers are reset
// only where they still name this window, so another window that has registered since keeps its
// place. The avatar's animations go before the avatar itself is cleared.
Vestoria::~Vestoria()
{
    gLibrary.avatarMotion.RemoveAvatarAnimations();
    gLibrary.avatar.Clear();
    if (PatternEditor* editor = gLibrary.GetPatternEditor())
        editor->DeleteAvatarUndoRecords(editor->lastSyncUndoIndex, editor->savedUndoIndex);
    delete graphicOption;
    graphicOption = nullptr;
    // Deleting a child widget early is fine in Qt: it leaves its parent's child list, so the base
    // class does not delete it again.
    delete sewingStyleList;
    sewingStyleList = nullptr;
    if (titleFrame && titleFrame->GetMainWindow() == this) titleFrame->SetMainWindow(nullptr);
    if (gLibrary.mainFrame == this) gLibrary.mainFrame = nullptr;
    SetPacxImportPort(PacxImportPort());
    UninstallCommentItems();
    if (&Dialogs() == &WindowValueDialogs()) SetValueDialogs(nullptr);
}

void Vestoria::ApplyGraphicSwitches(const QString& arguments)
{
    QSettings store(Organization(), QStringLiteral("Graphic Option"));
    // The stored values, or the defaults of an empty store, are the starting point that the
    // switches then override.
    bool shadow = store.value(QStringLiteral("viewShadow"), true).toBool();
    bool shader = store.value(QStringLiteral("useShader"), true).toBool();
    int level = store.value(QStringLiteral("samples"), 2).toInt();

    // Each part is tried as the key of the part after it, so other arguments in front do not shift
    // the pairs. "-View_Shadow^false^-Anti_Aliasing^8" turns the shadow off, finds no key in
    // "false", then sets the level to 3. Empty parts are kept so that a switch with an empty value
    // does not take the next part as its value.
    const QStringList parts = arguments.split(QLatin1Char('^'), Qt::KeepEmptyParts);
    for (int i = 1; i < parts.size(); ++i) {
        const QString& key = parts[i - 1];
        const QString& value = parts[i];
        if (key == QLatin1String("-View_Shadow")) {
            if (value == QLatin1String("true")) shadow = true;
            if (value == QLatin1String("false")) shadow = false;
        } else if (key == QLatin1String("-Use_Shader")) {
            if (value == QLatin1String("true")) shader = true;
            if (value == QLatin1String("false")) shader = false;
        } else if (key == QLatin1String("-Anti_Aliasing")) {
            static const char* const kLevels[] = {"off", "2", "4", "8", "16", "32"};
            // The level is the index in the list, not the sample count: "off" gives 0 and "32"
            // gives 5. Any other text leaves the level unchanged.
            for (int l = 0; l < 6; ++l)
                if (value == QLatin1String(kLevels[l])) level = l;
        }
    }
    // Catches a number out of range that was already in the store: 7, for instance, becomes 0,
    // which is off.
    if (level < 0 || level > 5) level = 0;
    store.setValue(QStringLiteral("registryVersion"), 1);
    store.setValue(QStringLiteral("viewShadow"), shadow);
    store.setValue(QStringLiteral("useShader"), shader);
    store.setValue(QStringLiteral("samples"), level);
}

QSurfaceFormat Vestoria::ViewFormat(int level)
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (level > 0) {
        // The level is an exponent: 1 asks for 2 samples, 3 for 8 and 5 for 32.
        format.setSamples(static_cast<int>(std::pow(2.0f, static_cast<float>(level))));
        format.setAlphaBufferSize(8);
    } else {
        format.setSamples(0);
        format.setAlphaBufferSize(0);
    }
    return format;
}

int Vestoria::GizmoTypeOf(const QString& text)
{
    // The comparison is exact, so "screen" in lower case gives 3. A missing setting still gives 1,
    // because the constructor reads it with "Screen" as the default.
    if (text == QLatin1String("Screen")) return 1;
    if (text == QLatin1String("World")) return 0;
    if (text == QLatin1String("Local")) return 2;
    return 3;
}

void Vestoria::RestoreLanguageCheck()
{
    QSettings preference(Organization(), QStringLiteral("preference"));
    preference.beginGroup(QStringLiteral("menu_Setting/menuLanguage/check"));
    QSettings older(Organization(), QStringLiteral("Language"));
    // A single key of any name in the older store is enough to make it win over the preference.
    const bool migrate = !older.allKeys().isEmpty();
    // Both operands are lvalues of one type, so the choice yields a reference and no QSettings is
    // copied. The older store is read at its root, the other inside the group opened above.
    const QString word = (migrate ? older : preference).value(QStringLiteral("type")).toString();

    // English stands for an empty or unknown word as well.
    QAction* checked = actionEnglish;
    QString known = QStringLiteral("English");
    for (const LanguageRow& row : kLanguages)
        if (word == QLatin1String(row.word)) {
            checked = this->*row.action;
            known = QLatin1String(row.word);
        }
    if (checked) checked->setChecked(true);
    // The matched word is written, not the one read, so an unknown older word moves over as
    // "English".
    if (migrate) {
        // Once: the older store is emptied after its choice moved over.
        preference.setValue(QStringLiteral("type"), known);
        older.clear();
    }
}

void Vestoria::WriteDefaultShortcuts()
{
    QSettings preference(Organization(), QStringLiteral("preference"));
    // The spelling is part of the stored key; changing it would leave the entries of existing
    // stores behind.
    preference.beginGroup(QStringLiteral("defalut_ShortcutKey"));
    // Makes the group follow the actions as they are now: a shortcut is written under the object
    // name, and an entry whose action has lost its shortcut is removed. Disabled actions are not
    // visited, so their earlier entries stay.
    for (QAction* action : CollectEnabledActions()) {
        const QString name = action->objectName();
        if (!action->shortcut().isEmpty())
            preference.setValue(name, action->shortcut());
        else if (!name.isEmpty() && preference.contains(name))
            preference.remove(name);
    }
}

QList<QAction*> Vestoria::CollectEnabledActions() const
{
    QList<QAction*> enabled;
    // Direct children only, which leaves out actions owned by docks or other child widgets.
    for (QAction* action : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        if (action->isEnabled()) enabled << action;
    return enabled;
}

// Recursive: the dock check actions are children of their docks.
QAction* Vestoria::FormAction(const char* objectName) const
{
    // Null when no action has that name, so callers must check.
    return findChild<QAction*>(QLatin1String(objectName));
}

} // namespace Sartorine
