// Vestoria: the preferences: the "Etc" values read at start (unit, stitch
// property, mesh type), the preferences command, and what the preferences
// dialog calls back (the start-up project, an action's shortcut or check).
#include "app/mainwindow/Vestoria.h"

#include "app/preferences/DialogAbout.h"
#include "app/preferences/DialogPreference.h"

#include "core/Failure.h"
#include "core/VersionInfo.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QSettings>

#include <utility>

namespace Sartorine {

namespace {

// Moves preferences between QSettings and the running program. The "Etc" values are text or
// booleans that the Read methods turn into codes in gLibrary, and the matching Save methods write
// them back in the same form. Changes of language, unit, mesh type or project path are only
// stored, and the user is told to restart. Shortcuts and check states are instead applied at once
// to the actions whose object names match.
QVariant EtcValue(const char* key)
{
    QSettings preference(VersionInfo::Instance().GetOrganizationName(),
                         QStringLiteral("preference"));
    preference.beginGroup(QStringLiteral("Etc"));
    return preference.value(QLatin1String(key));
}

// 2 and 0 as stored (a number or its text); -1 for anything else.
int CheckStateOf(const QVariant& state)
{
    // The ok flag separates a stored 0 from text that is no number: "0" gives 0, while "abc" or a
    // missing value gives -1.
    bool ok = false;
    const int value = state.toInt(&ok);
    return ok ? value : -1;
}

} // namespace

// Missing or unknown text ends in the last branch, so a first start gets unit 4. The codes match
// SaveUnitPreference: "in" is 2, "cm" is 3 and "mm" is 4.
void Vestoria::ReadUnitPreference()
{
    const QString unit = EtcValue("Unit").toString();
    if (unit == QLatin1String("in"))
        gLibrary.displayUnit = 2;
    else if (unit == QLatin1String("cm"))
        gLibrary.displayUnit = 3;
    else
        gLibrary.displayUnit = 4;
}

void Vestoria::ReadStitchPropertyPreference()
{
    gLibrary.keepStitchProperty = EtcValue("StitchProperty").toString() == QLatin1String("true");
}

void Vestoria::ReadMeshTypePreference()
{
    // Only "quad" gives 1; a missing value or other text counts as "tri", which is 0.
    gLibrary.meshType = EtcValue("Mesh").toString() == QLatin1String("quad") ? 1 : 0;
}

void Vestoria::OnPreferenece()
{
    // The frame stops while the dialog runs: no simulation step, no frame.
    if (View3DBase* view = GetView3D()) view->SetTimerRunning(false);
    {
        // The inner block destroys the dialog before the timer is started again.
        DialogPreference dialog(this);
        dialog.exec();
    }
    if (View3DBase* view = GetView3D()) view->SetTimerRunning(true);
}

QString Vestoria::AboutText()
{
    // The version line is the label's thirteenth, drawn over the picture's
    // free band.
    const VersionInfo& version = VersionInfo::Instance();
    // Twelve line breaks push the version text down to the thirteenth line, so the count depends
    // on the picture behind it.
    return QString(12, QLatin1Char('\n')) + QStringLiteral("    ") + QObject::tr("Version: ") +
           version.GetOrganizationName() + QLatin1Char(' ') + version.GetVersionText() + QLatin1Char('\n');
}

void Vestoria::OpenAboutBox()
{
    DialogAbout dialog(this, VersionInfo::Instance().GetOrganizationName(), AboutText());
    dialog.exec();
}

namespace {

// The language words the start-up reader writes under "type", and the
// action each names; any other word names English.
const std::pair<const char*, const char*> kLanguageWords[] = {
    {"Korean", "actionKorean"},   {"Arabic", "actionArabic"},
    {"Chinese", "actionChinese"}, {"Japanese", "actionJapanese"},
    {"French", "actionFrench"},   {"Russian", "actionRussian"},
    {"Turkish", "actionTurkish"}, {"Portuguese(Brazil)", "actionPortuguese_Brazil"},
    {"Spanish", "actionSpanish"}};

void WriteEtcPreference(const char* key, const QVariant& value)
{
    QSettings preference(VersionInfo::Instance().GetOrganizationName(),
                         QStringLiteral("preference"));
    preference.beginGroup(QStringLiteral("Etc"));
    preference.setValue(QLatin1String(key), value);
    preference.endGroup();
}

} // namespace

// Stores the chosen language as check states keyed by action name. The nested groups stay open
// throughout, because the keys here and in StoreActionCheckStates are relative to them.
void Vestoria::OnChangeLanguage()
{
    QAction* chosen = languageGroup ? languageGroup->checkedAction() : nullptr;
    if (!chosen) return;
    QSettings store(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    store.beginGroup(QStringLiteral("menu_Setting"));
    store.beginGroup(QStringLiteral("menuLanguage"));
    store.beginGroup(QStringLiteral("check"));
    // English is the fallback when the action's text matches no word in the table. The comparison
    // is exact, so the menu texts and the table must agree letter for letter.
    QString key = QStringLiteral("actionEnglish");
    for (const auto& word : kLanguageWords)
        if (chosen->text() == QLatin1String(word.first)) {
            key = QLatin1String(word.second);
            break;
        }
    store.setValue(key, 2);
    // The language in force already: nothing changes at the next start.
    if (store.value(QStringLiteral("type")).toString() == chosen->text()) return;
    // This writes 2 for the chosen action and 0 for the others in its group, so an earlier
    // language does not stay marked as checked.
    if (QActionGroup* group = chosen->actionGroup()) StoreActionCheckStates(chosen, store, group);
    ShowMessageBox(tr("You need to restart the program for the changes to take effect."));
    store.endGroup();
    store.endGroup();
    store.endGroup();
}

// The caller must have opened the settings group already, since the object names are written as
// keys relative to it.
void Vestoria::StoreActionCheckStates(QAction* chosen, QSettings& store, QActionGroup* group)
{
    if (!group) return;
    for (QAction* action : group->actions())
        store.setValue(action->objectName(), action == chosen ? 2 : 0);
}

void Vestoria::SaveUnitPreference(int code)
{
    static const char* const kUnits[] = {"in", "cm", "mm"};
    // The range test guards the array index: code 3 reads kUnits[1], which is "cm", while a code
    // outside 2 to 4 writes nothing.
    if (code >= 2 && code <= 4) WriteEtcPreference("Unit", QLatin1String(kUnits[code - 2]));
    ShowMessageBox(tr("You need to restart the program for the changes to take effect."));
}

void Vestoria::SaveMeshTypePreference(int type)
{
    if (type == 0 || type == 1)
        WriteEtcPreference("Mesh", type == 0 ? QStringLiteral("tri") : QStringLiteral("quad"));
    ShowMessageBox(tr("You need to restart the program for the changes to take effect."));
}

void Vestoria::SaveStitchPropertyPreference(bool keep)
{
    // The boolean reads back as the text "true" or "false", which is what
    // ReadStitchPropertyPreference compares against.
    WriteEtcPreference("StitchProperty", keep);
}

// A null element means that no single element is to be shown, so the panel is refreshed as a
// whole. Both views are redrawn in either case.
void Vestoria::RefreshSelectionViews(Element* element)
{
    if (element)
        ShowElementProperties(element);
    else
        RefreshPropertyPanel();
    if (View3DBase* view = GetView3D()) view->RequestRedraw(true);
    RequestView2DRedraw();
}

void Vestoria::SetProjectFilePath(const QString& path)
{
    // An empty path leaves the stored one untouched and shows no message.
    if (path.isEmpty()) return;
    QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("Path"))
        .setValue(QStringLiteral("projectFilePath"), path);
    ShowMessageBox(tr("You need to restart the program for the changes to take effect."));
}

void Vestoria::ApplyActionShortcut(const QString& objectName, const QVariant& value)
{
    QKeySequence sequence;
    // Text that does not parse leaves the present shortcut in place.
    if (!ParseShortcutText(value, sequence)) return;
    for (QAction* action : CollectEnabledActions())
        if (action->objectName() == objectName) action->setShortcut(sequence);
}

void Vestoria::ApplyActionCheckState(const QString& objectName, const QVariant& state)
{
    const int wanted = CheckStateOf(state);
    // A partial state (1) and the -1 from CheckStateOf are both dropped here.
    if (wanted != Qt::Checked && wanted != Qt::Unchecked) return;
    for (QAction* action : CollectEnabledActions())
        if (action->objectName() == objectName) {
            // The trigger flips it into the wanted state with its handlers.
            action->setChecked(wanted == Qt::Unchecked);
            // For a checkable action and a wanted state of 2, setChecked(false) comes first and
            // the trigger then turns it to checked. Calling setChecked(true) alone would emit
            // toggled at most, and never triggered.
            action->trigger();
        }
}

void Vestoria::ApplyGroupActionCheckState(const QString& objectName, const QVariant& state,
                                          const QList<QAction*>& groupActions)
{
    // Only state 2 acts here; a stored 0 leaves the action as it is. The actions come from the
    // caller's list, which may hold null entries.
    if (CheckStateOf(state) != Qt::Checked) return;
    for (QAction* action : groupActions)
        if (action && action->objectName() == objectName) {
            action->setChecked(false);
            action->trigger();
        }
}

} // namespace Sartorine
