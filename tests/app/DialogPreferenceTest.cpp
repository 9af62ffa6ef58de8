// The preferences dialog on the real main window over a fresh settings
// store: opening it stores nothing, the graphic options page shows what is
// stored else what the window holds, and every control of the pages offered
// stores its key at once and acts where the running program holds it.
#include "app/mainwindow/Vestoria.h"
#include "app/preferences/DialogGraphicOption.h"
#include "app/preferences/DialogPreference.h"
#include "document/Library.h"
#include "scene/SimulationProperties.h"
#include "scene/Camera.h"
#include "support/SceneView3D.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SettingsOrg.h"
#include "support/TestSeams.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QActionGroup>
#include <QMenu>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;
using VstTest::Org;

namespace {

// Drives the preferences dialog on a real main window and compares its widgets with the stored
// settings and with the state the program runs on: gLibrary, the window's actions and the camera.
// The fixture sends user settings to a scratch folder and puts back the globals it saved. Make has
// to run before a dialog is built, because the dialog takes its first values from the store and
// from that window. Helper functions lead from an action to its tree row and its stored shortcut,
// and turn the stored view bindings into maps that can be compared whole.
class PreferenceDialogWindow : public Vestoria {
public:
    PreferenceDialogWindow() : Vestoria(nullptr, nullptr, nullptr, QString()) {}
    // Null unless Make was asked for a scene. The fixture owns the view; the window only borrows
    // it.
    View3DBase* GetView3D() override { return scene; }
    VstTest::SceneView3D* scene = nullptr;
};

// Every key the graphic options and other pages write, with its value (the
// shortcut page stores a command's shortcut the first time it is shown).
QMap<QString, QVariant> StoredValues()
{
    QMap<QString, QVariant> values;
    for (const char* store : {"Path", "Graphic Option", "preference"}) {
        // The store's name goes in front of each key, as in "Path/projectFilePath", so equal names
        // in two stores stay apart.
        QSettings settings(Org(), store);
        for (const QString& key : settings.allKeys())
            if (QLatin1String(store) != QLatin1String("preference") || key.startsWith("Etc/"))
                values.insert(QLatin1String(store) + '/' + key, settings.value(key));
    }
    return values;
}

class PreferenceDialogTest : public ::testing::Test {
protected:
    PreferenceDialogTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // Read before setPath replaces it, so that the destructor can put the user's location
        // back.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // setPath affects only QSettings objects made afterwards, so this must come before the
        // first window or dialog.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        // Answers Rejected at once, so a dialog that goes through the presenter does not wait for
        // a user.
        previousDialogs = STDialog::SetPresenter([](STDialog&) { return int(QDialog::Rejected); });
    }
    ~PreferenceDialogTest() override
    {
        // The order matters: the scene's root leaves gLibrary.root while it still exists, then the
        // window goes, since it holds a plain pointer to the scene view, and the view goes last.
        if (scene) scene->root->DetachFromParent();
        window.reset();
        scene.reset();
        // gLibrary outlives the window, so it must not keep a pointer to it.
        gLibrary.mainFrame = nullptr;
        gLibrary.arrangementType = kept.arrangementType;
        gLibrary.arrangementPointRadius = kept.arrangementPointRadius;
        gLibrary.particleDistance = kept.particleDistance;
        gLibrary.displayUnit = kept.displayUnit;
        gLibrary.meshType = kept.meshType;
        STDialog::SetPresenter(previousDialogs);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // The fixture keeps ownership of the window it returns. Dialogs are locals of the test body,
    // so they are gone before the destructor releases the window they were built on. Without a
    // scene, GetView3D returns null and nothing is added to gLibrary.root.
    PreferenceDialogWindow& Make(bool withScene)
    {
        window = std::make_unique<PreferenceDialogWindow>();
        if (withScene) {
            scene = std::make_unique<VstTest::SceneView3D>();
            gLibrary.root.AddChild(scene->root);
            window->scene = scene.get();
        }
        return *window;
    }

    // The initializers copy the globals while the fixture is being built, before a window or a
    // test can change them. A test that changes another global has to restore it itself.
    struct Globals {
        int arrangementType = gLibrary.arrangementType;
        float arrangementPointRadius = gLibrary.arrangementPointRadius;
        float particleDistance = gLibrary.particleDistance;
        int displayUnit = gLibrary.displayUnit;
        int meshType = gLibrary.meshType;
    } kept;
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    STDialog::Presenter previousDialogs;
    // Declared before the window so that even plain member destruction, which runs in reverse
    // order, would drop the window first.
    std::unique_ptr<VstTest::SceneView3D> scene;
    std::unique_ptr<PreferenceDialogWindow> window;
};

} // namespace

TEST_F(PreferenceDialogTest, OpeningStoresNothingAndShowsTheStoreElseTheHeldOptions)
{
    {
        // Stored before Make, so the window takes up shadow off, shader on and level 4 when it is
        // built.
        QSettings options(Org(), "Graphic Option");
        options.setValue("registryVersion", 1);
        options.setValue("viewShadow", false);
        options.setValue("useShader", true);
        options.setValue("samples", 4);
    }
    PreferenceDialogWindow& w = Make(false);
    // The window has read the group by now. Emptying it leaves the window's held options as the
    // only source for the dialog.
    QSettings(Org(), "Graphic Option").clear();
    {
        QSettings(Org(), "Path").setValue("projectFilePath", "/somewhere/start.ZPrj");
        // Values the dialog has to translate into widgets: unit 3 appears as the centimetre
        // button, mesh 1 as the quadrangle button and arrangement 0 as the first combo entry.
        gLibrary.displayUnit = 3;
        gLibrary.meshType = 1;
        gLibrary.arrangementType = 0;
        gLibrary.particleDistance = 12.5f;
    }
    // Taken after the test's own writes, so a later difference can only come from the dialog.
    const QMap<QString, QVariant> before = StoredValues();
    {
        DialogPreference dialog(&w);
        // The held options, as the group is empty.
        EXPECT_FALSE(dialog.ViewShadow->isChecked());
        EXPECT_TRUE(dialog.UseShader->isChecked());
        EXPECT_EQ(dialog.AntialiasingButtons()->checkedId(), 4);
        EXPECT_EQ(dialog.ProjectFilePath->text(), "/somewhere/start.ZPrj");
        EXPECT_TRUE(dialog.centimeterRadioButton->isChecked());
        EXPECT_TRUE(dialog.radioButton_quadrangle->isChecked());
        EXPECT_EQ(dialog.ArrangeTypeComboBox->currentIndex(), 0);
        EXPECT_DOUBLE_EQ(dialog.spinBoxParticleDistance->value(), 12.5);
        // It opens on the shortcuts with their restore button; every page
        // is offered.
        EXPECT_EQ(dialog.PreferenceStackedWidget->currentIndex(), 0);
        EXPECT_FALSE(dialog.initBtn->isHidden());
        EXPECT_FALSE(dialog.SelectListWidget->item(2)->isHidden());
        EXPECT_TRUE(dialog.frame_Property_Inner->isHidden());
        // The list row and the page index are the same number. The restore button belongs to page
        // 0 alone, so it goes away here and comes back with row 0.
        dialog.SelectListWidget->setCurrentRow(3);
        EXPECT_EQ(dialog.PreferenceStackedWidget->currentIndex(), 3);
        EXPECT_TRUE(dialog.initBtn->isHidden());
        dialog.SelectListWidget->setCurrentRow(0);
        EXPECT_FALSE(dialog.initBtn->isHidden());
        dialog.closeButton->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Covers the page changes and the close as well as the opening: none of them may write one of
    // these keys.
    EXPECT_EQ(StoredValues(), before);

    // Stored values win over the held ones; a level outside 0..5 leaves the
    // held level checked.
    {
        QSettings options(Org(), "Graphic Option");
        // The switches are given as text here, the form in which the dialog itself stores them.
        options.setValue("viewShadow", "true");
        options.setValue("useShader", "false");
        options.setValue("samples", 7);
    }
    DialogPreference dialog(&w);
    EXPECT_TRUE(dialog.ViewShadow->isChecked());
    EXPECT_FALSE(dialog.UseShader->isChecked());
    EXPECT_TRUE(dialog.ViewShadow->isEnabled()); // only a click on the shader box greys it
    EXPECT_EQ(dialog.AntialiasingButtons()->checkedId(), 4);
    // Level 1 lies within the range, so a dialog opened now shows it in place of the held 4.
    QSettings(Org(), "Graphic Option").setValue("samples", 1);
    DialogPreference again(&w);
    EXPECT_EQ(again.AntialiasingButtons()->checkedId(), 1);
}

// The graphic options are stored at once for the next start; what the
// window holds for its running views does not change.
TEST_F(PreferenceDialogTest, GraphicOptionsAreStoredAtOnceForTheNextStart)
{
    PreferenceDialogWindow& w = Make(false);
    // Noted before the clicks, to be compared after them.
    const int heldLevel = w.GraphicOption()->GetSamples();
    const bool heldShader = w.GraphicOption()->IsUseShader();
    DialogPreference dialog(&w);
    dialog.show();
    // The mouse clicks below need a window that is really on screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.SelectListWidget->setCurrentRow(1);
    QTest::mouseClick(dialog.XEightButton, Qt::LeftButton);
    // QSettings objects on the same store within one process see each other's changes at once, so
    // this one can read what the dialog has just written. The XEight button stores level 3, not 8.
    QSettings options(Org(), "Graphic Option");
    EXPECT_EQ(options.value("samples").toInt(), 3);
    // Fixes the starting state, so that the click turns the box off whatever the window held. The
    // shader box below is prepared the same way.
    dialog.ViewShadow->setChecked(true);
    // On the tick box: the boxes share their row, so a box's middle may lie
    // beyond its text.
    const auto onTick = [](QWidget* box) { return QPoint(8, box->height() / 2); };
    QTest::mouseClick(dialog.ViewShadow, Qt::LeftButton, {}, onTick(dialog.ViewShadow));
    EXPECT_EQ(options.value("viewShadow").toString(), "false");
    dialog.UseShader->setChecked(true);
    QTest::mouseClick(dialog.UseShader, Qt::LeftButton, {}, onTick(dialog.UseShader));
    EXPECT_EQ(options.value("useShader").toString(), "false");
    // Turning the shader off by a click greys the shadow box, which depends on it.
    EXPECT_FALSE(dialog.ViewShadow->isEnabled());
    EXPECT_FALSE(options.contains("registryVersion"));
    EXPECT_EQ(w.GraphicOption()->GetSamples(), heldLevel);
    EXPECT_EQ(w.GraphicOption()->IsUseShader(), heldShader);

    // Every page is drawn in the dark frames.
    for (int row : {0, 1, 2, 3}) {
        SCOPED_TRACE(row);
        dialog.SelectListWidget->setCurrentRow(row);
        const QImage picture = dialog.grab().toImage();
        // A point just inside the outer frame, converted to the dialog's coordinates because the
        // picture is of the whole dialog.
        const QPoint margin = dialog.frame_Outter->mapTo(&dialog, QPoint(10, 10));
        EXPECT_LT(QColor(picture.pixel(margin)).lightness(), 60);
        // Most of the page is dark: text and controls cover little of it.
        QWidget* page = dialog.PreferenceStackedWidget->currentWidget();
        const QRect area(page->mapTo(&dialog, QPoint(0, 0)), page->size());
        int dark = 0, all = 0;
        // Samples every fourth pixel each way. A page of 400 by 300 gives 100 * 75 = 7500 samples,
        // of which more than 5250 must have a lightness below 60 on the scale of 0 to 255.
        for (int y = area.top(); y <= area.bottom(); y += 4)
            for (int x = area.left(); x <= area.right(); x += 4, ++all)
                if (QColor(picture.pixel(x, y)).lightness() < 60) ++dark;
        EXPECT_GT(dark, all * 7 / 10);
    }
    dialog.close();
}

TEST_F(PreferenceDialogTest, TheOtherPageStoresEachValueAndActsWhereTheProgramHoldsIt)
{
    // This test needs the scene, as it checks that the camera moves.
    PreferenceDialogWindow& w = Make(true);
    Camera* camera = gLibrary.GetCamera();
    ASSERT_NE(camera, nullptr);
    // Set before the dialog is built, so that one step up from 0 ends at 10 further down.
    camera->defaultViewOffset.y = 0.0f;
    // Any unit but 3, the centimetre: the click on that button is then a real change, and the
    // running value can be seen to stay at 4.
    gLibrary.displayUnit = 4;
    // The list of shown messages grows through the whole test, so the sizes checked below are
    // running totals: two after unit and mesh, three after the typed path, four after the chosen
    // one.
    VstTest::ScriptedMessages messages;
    VstTest::ScriptedFileDialogs files;
    DialogPreference dialog(&w);
    QSettings preference(Org(), "preference");

    dialog.spinBoxParticleDistance->setValue(35.0);
    dialog.spinBoxArrangementPointRadius->setValue(9.5);
    dialog.ArrangeTypeComboBox->setCurrentIndex(0);
    EXPECT_DOUBLE_EQ(preference.value("Etc/ParticleDistance").toDouble(), 35.0);
    EXPECT_FLOAT_EQ(gLibrary.particleDistance, 35.0f);
    EXPECT_DOUBLE_EQ(preference.value("Etc/ArrangementPointRadius").toDouble(), 9.5);
    EXPECT_FLOAT_EQ(gLibrary.arrangementPointRadius, 9.5f);
    // The arrangement type is kept under the check value of its menu command, not under "Etc/"
    // like its neighbours on the page.
    EXPECT_EQ(preference.value("menu_3DCloth/menu_Pattern_Arrangement/check/actionArrange_to_Plane")
                  .toInt(),
              0);
    EXPECT_EQ(gLibrary.arrangementType, 0);
    // The form's range holds typed values.
    dialog.spinBoxParticleDistance->setValue(1.0);
    // The spin box raises 1.0 to its minimum of 3.0.
    EXPECT_DOUBLE_EQ(dialog.spinBoxParticleDistance->value(), 3.0);

    // The camera's default height moves the 3D view at once.
    const Vector3 eyeBefore = camera->GetEyePosition();
    // Uses the box's own step, which is 10, instead of setting a value.
    dialog.cameraAxisYpos->stepUp();
    EXPECT_DOUBLE_EQ(preference.value("Etc/camera_axisY_position").toDouble(), 10.0);
    EXPECT_FLOAT_EQ(camera->defaultViewOffset.y, 10.0f);
    // The changed default alone would not prove that the view moved; the eye itself has to be
    // somewhere else.
    EXPECT_NE(camera->GetEyePosition().y, eyeBefore.y);
    dialog.cameraAxisXangle->setValue(15.0);
    EXPECT_DOUBLE_EQ(preference.value("Etc/camera_axisX_angle").toDouble(), 15.0);
    EXPECT_FLOAT_EQ(camera->defaultViewAngles.x, 15.0f);

    // Unit and mesh are stored for the next start and say so.
    const char* const restart = "You need to restart the program for the changes to take effect.";
    dialog.centimeterRadioButton->click();
    dialog.radioButton_quadrangle->click();
    EXPECT_EQ(preference.value("Etc/Unit").toString(), "cm");
    EXPECT_EQ(preference.value("Etc/Mesh").toString(), "quad");
    // Only the store has changed: the program goes on with unit 4 until it is started again.
    EXPECT_EQ(gLibrary.displayUnit, 4);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[0].text, restart);

    // The start-up project: typed and left once stores it once; a cancelled
    // file dialog changes nothing; a chosen file is stored.
    dialog.ProjectFilePath->setText("/typed/start.ZPrj");
    // setText does not emit editingFinished, so the test does. The second signal finds the path
    // unchanged and must not bring up another message.
    Q_EMIT dialog.ProjectFilePath->editingFinished();
    Q_EMIT dialog.ProjectFilePath->editingFinished();
    QSettings path(Org(), "Path");
    EXPECT_EQ(path.value("projectFilePath").toString(), "/typed/start.ZPrj");
    EXPECT_EQ(messages.Shown().size(), 3u);
    files.Cancel();
    // The cancelled dialog returns no file, and that must not replace the stored path.
    dialog.ProjectFileOpen->click();
    EXPECT_EQ(dialog.ProjectFilePath->text(), "/typed/start.ZPrj");
    EXPECT_EQ(path.value("projectFilePath").toString(), "/typed/start.ZPrj");
    files.Choose("/chosen/other.ZPrj");
    dialog.ProjectFileOpen->click();
    // The cancelled dialog counts as shown too, so the chosen one is at index 1.
    ASSERT_EQ(files.Shown().size(), 2u);
    EXPECT_EQ(files.Shown()[1].filter, "Project File (*.ZPrj)");
    EXPECT_EQ(dialog.ProjectFilePath->text(), "/chosen/other.ZPrj");
    EXPECT_EQ(path.value("projectFilePath").toString(), "/chosen/other.ZPrj");
    EXPECT_EQ(messages.Shown().size(), 4u);
}

namespace {

// Searches level by level from the top and returns the first row whose user data in column 0
// equals the name, which for a command is the action's object name. Returns null when no row
// matches.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& name)
{
    QList<QTreeWidgetItem*> open;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) open << tree->topLevelItem(i);
    while (!open.isEmpty()) {
        QTreeWidgetItem* item = open.takeFirst();
        if (item->data(0, Qt::UserRole).toString() == name) return item;
        for (int i = 0; i < item->childCount(); ++i) open << item->child(i);
    }
    return nullptr;
}

// The settings path of an action's values: its menus from the menu bar down.
QString MenuChain(QAction* action)
{
    QStringList chain;
    // An action may also sit on toolbars, so widgets that are not menus are passed over. Only the
    // first menu found is followed.
    for (QWidget* shown : action->associatedWidgets())
        if (auto* menu = qobject_cast<QMenu*>(shown)) {
            // Climbs from the innermost menu and puts each name in front, so the outermost comes
            // first, as in "menu_3DCloth/menu_Pattern_Arrangement". The climb ends at the first
            // parent that is not a menu. An action in no menu gives an empty chain.
            for (QWidget* up = menu; qobject_cast<QMenu*>(up); up = up->parentWidget())
                chain.prepend(up->objectName());
            break;
        }
    return chain.join('/');
}

// Builds the path from the menu chain, "/shortcuts/" and the action's name. A key that was never
// stored reads as an empty string too, so an empty result does not show that something was
// written.
QString StoredShortcut(QAction* action)
{
    return QSettings(Org(), "preference")
        .value(MenuChain(action) + "/shortcuts/" + action->objectName())
        .toString();
}

} // namespace

// The tree lists the menus with their commands, sub-menus after the
// commands; a command never stored gets its shortcut stored on opening.
TEST_F(PreferenceDialogTest, TheShortcutTreeShowsTheMenusAndStoresANeverStoredShortcut)
{
    PreferenceDialogWindow& w = Make(false);
    DialogPreference dialog(&w);
    ASSERT_GT(dialog.Shortcut->topLevelItemCount(), 3);
    QTreeWidgetItem* file = FindItem(dialog.Shortcut, w.action_FileLoadCloth->objectName())->parent();
    ASSERT_NE(file, nullptr);
    bool seenMenu = false;
    for (int i = 0; i < file->childCount(); ++i) {
        // A row with children counts as a menu. Once one has been seen, a row without children
        // breaks the order.
        const bool isMenu = file->child(i)->childCount() > 0;
        EXPECT_FALSE(seenMenu && !isMenu) << "a command after a sub-menu";
        seenMenu = seenMenu || isMenu;
    }
    // Shortcuts are stored in the portable text form, which does not change with the language or
    // platform, so the comparison uses it too.
    EXPECT_EQ(StoredShortcut(w.action_FileLoadCloth),
              w.action_FileLoadCloth->shortcut().toString(QKeySequence::PortableText));
    // Needed beside the comparison above: with no built-in key and nothing stored, both sides
    // would be empty and still agree.
    EXPECT_FALSE(StoredShortcut(w.action_FileLoadCloth).isEmpty());
}

TEST_F(PreferenceDialogTest, APressedKeyBecomesTheShortcutAndNoOtherCommandKeepsIt)
{
    PreferenceDialogWindow& w = Make(false);
    QAction* target = w.action_FileLoadCloth;
    QAction* holder = nullptr;
    // Looks up the command that owns Ctrl+S now. It must be another one than the target, or no key
    // would change hands.
    for (QAction* action : w.CollectEnabledActions())
        if (action->shortcut() == QKeySequence("Ctrl+S")) holder = action;
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder, target);
    VstTest::ScriptedMessages messages;
    DialogPreference dialog(&w);
    QTreeWidget* tree = dialog.Shortcut;
    QTreeWidgetItem* item = FindItem(tree, target->objectName());
    ASSERT_NE(item, nullptr);
    // The tree gives a pressed key to its current row, so the row is chosen first.
    tree->setCurrentItem(item);

    QTest::keyClick(tree, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(item->text(1), "Ctrl+S");
    EXPECT_EQ(StoredShortcut(target), "Ctrl+S");
    EXPECT_EQ(target->shortcut(), QKeySequence("Ctrl+S"));
    // The former holder has to lose the key in its cell, in its action and in the store; otherwise
    // two commands would answer to Ctrl+S.
    EXPECT_EQ(FindItem(tree, holder->objectName())->text(1), "");
    EXPECT_TRUE(holder->shortcut().isEmpty());
    EXPECT_EQ(StoredShortcut(holder), "");

    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* shown; // the cell after
        bool refused;
    };
    // The cases run in order on the same row, so each starts from the result of the one before. A
    // refused key also clears the shortcut: after Return the cell no longer holds Ctrl+S but is
    // empty. Shift alone leaves the "Esc" of the case before it.
    const Case cases[] = {
        {"Return is refused", Qt::Key_Return, Qt::NoModifier, "", true},
        {"Enter is refused", Qt::Key_Enter, Qt::NoModifier, "", true},
        {"Ctrl+Return passes", Qt::Key_Return, Qt::ControlModifier, "Ctrl+Return", false},
        {"the keypad's Enter passes", Qt::Key_Enter, Qt::KeypadModifier, "Num+Enter", false},
        {"Escape is a key like others", Qt::Key_Escape, Qt::NoModifier, "Esc", false},
        {"Shift alone changes nothing", Qt::Key_Shift, Qt::ShiftModifier, "Esc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = messages.Shown().size();
        QTest::keyClick(tree, c.key, c.modifiers);
        EXPECT_EQ(item->text(1), c.shown);
        EXPECT_EQ(StoredShortcut(target), c.shown);
        EXPECT_EQ(target->shortcut().toString(QKeySequence::PortableText), c.shown);
        // A refused key brings exactly one message, an accepted or ignored one none.
        ASSERT_EQ(messages.Shown().size(), before + (c.refused ? 1 : 0));
        if (c.refused)
            EXPECT_EQ(messages.Shown().back().text, "This key cannot be registered as shortcut.");
    }

    // A key on a menu row changes nothing.
    tree->setCurrentItem(item->parent());
    QTest::keyClick(tree, Qt::Key_K, Qt::ControlModifier);
    // The menu's cell stays empty, and the command keeps "Esc" from the last case instead of
    // taking Ctrl+K.
    EXPECT_EQ(item->parent()->text(1), "");
    EXPECT_EQ(item->text(1), "Esc");
}

TEST_F(PreferenceDialogTest, AGroupKeepsOneCheckedCommandAndRestoreGivesTheBuiltInKeys)
{
    // The quality commands apply the preset of their name; without it the
    // simulation page keeps the quality in force checked.
    const std::vector<SimulationProperties> keptPresets = gLibrary.simulationPresets;
    const SimulationProperties::Values keptSettings = gLibrary.simulationProperties.GetValues();
    // Puts the presets and settings back in its destructor, so they return even when a failed
    // ASSERT leaves the test early. It holds references only, so the two copies must be declared
    // before it and thus outlive it.
    struct PresetsBack {
        const std::vector<SimulationProperties>& presets;
        const SimulationProperties::Values& settings;
        ~PresetsBack()
        {
            gLibrary.simulationPresets = presets;
            gLibrary.simulationProperties.SetValues(settings);
        }
    } presetsBack{keptPresets, keptSettings};
    gLibrary.simulationPresets.clear();
    for (const char* name : {"Normal", "Complete", "Best"}) {
        gLibrary.simulationPresets.emplace_back();
        gLibrary.simulationPresets.back().presetName = QLatin1String(name);
    }
    PreferenceDialogWindow& w = Make(false);
    DialogPreference dialog(&w);
    QTreeWidget* tree = dialog.Shortcut;
    // An exclusive group with two commands in the tree.
    QActionGroup* group = nullptr;
    // Wants an exclusive group that has a checked action and at least two enabled actions of the
    // window with a row in the tree: one to start from and one to switch to. With several such
    // groups the last one is used.
    for (QActionGroup* g : w.findChildren<QActionGroup*>()) {
        int shown = 0;
        for (QAction* a : g->actions())
            if (a->isEnabled() && FindItem(tree, a->objectName()) && a->parent() == &w) ++shown;
        if (g->isExclusive() && g->checkedAction() && shown >= 2) group = g;
    }
    ASSERT_NE(group, nullptr);
    QAction* checked = group->checkedAction();
    QAction* other = nullptr;
    for (QAction* a : group->actions())
        if (a != checked && a->isEnabled() && FindItem(tree, a->objectName())) other = a;
    ASSERT_NE(other, nullptr);
    QTreeWidgetItem* checkedItem = FindItem(tree, checked->objectName());
    QTreeWidgetItem* otherItem = FindItem(tree, other->objectName());
    EXPECT_EQ(checkedItem->checkState(2), Qt::Checked);

    // An exclusive group may not end with nothing checked, so clearing its checked row is undone
    // at once.
    checkedItem->setCheckState(2, Qt::Unchecked);
    EXPECT_EQ(checkedItem->checkState(2), Qt::Checked);
    EXPECT_TRUE(checked->isChecked());
    // Ticking the other row moves the check: the first action and its row are cleared without
    // being touched.
    otherItem->setCheckState(2, Qt::Checked);
    EXPECT_TRUE(other->isChecked());
    EXPECT_FALSE(checked->isChecked());
    EXPECT_EQ(checkedItem->checkState(2), Qt::Unchecked);
    QSettings preference(Org(), "preference");
    // The stored numbers are Qt's check states: 2 for checked, 0 for unchecked.
    EXPECT_EQ(preference.value(MenuChain(other) + "/check/" + other->objectName()).toInt(), 2);
    EXPECT_EQ(preference.value(MenuChain(checked) + "/check/" + checked->objectName()).toInt(), 0);

    // Restore: every command its built-in key, stored again.
    QAction* builtIn = w.action_FileLoadCloth;
    // Noted before the key is replaced, as the value that restoring has to bring back.
    const QKeySequence original = builtIn->shortcut();
    ASSERT_FALSE(original.isEmpty());
    QTreeWidgetItem* item = FindItem(tree, builtIn->objectName());
    tree->setCurrentItem(item);
    // Moves the command away from its built-in key first; without this the restore could do
    // nothing and still pass.
    QTest::keyClick(tree, Qt::Key_F9, Qt::ControlModifier);
    ASSERT_EQ(builtIn->shortcut(), QKeySequence("Ctrl+F9"));
    dialog.initBtn->click();
    EXPECT_EQ(builtIn->shortcut(), original);
    EXPECT_EQ(item->text(1), original.toString(QKeySequence::PortableText));
    EXPECT_EQ(StoredShortcut(builtIn), original.toString(QKeySequence::PortableText));
    // A command without a built-in key ends with none.
    for (QAction* a : w.CollectEnabledActions())
        if (!QSettings(Org(), "preference").contains("defalut_ShortcutKey/" + a->objectName()))
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->objectName().toStdString();
}

namespace {

// The order is part of the data: a value in a preset's column belongs to the name at the same
// index. Index 16 is the first zoom key, 19 the zoom increment, and the last is the number of the
// preset itself. Moving a name would pair the values after it with the wrong keys.
const char* const kViewControlKeys[] = {
    "AVPanning_key1",   "AVPanning_key2",   "AVPanning_mouse",    "AVPanning_sub_mouse", "AxisMovementKey",
    "AVPopupMenu_key1", "AVPopupMenu_key2", "AVPopupMenu_mouse",  "AVRotation_key1",     "AVRotation_key2",
    "AVRotation_mouse", "AVSelect_key1",    "AVSelect_key2",      "AVSelect_mouse",      "AVMultiSelect_key1",
    "AVMultiSelect_key2", "AVZoom_key1",    "AVZoom_key2",        "AVZoom_mouse",        "ZoomIncrement",
    "ZoomDirection",    "AVPreset"};

// Reads the whole group, so a comparison also fails on a key too many or too few. Text that is not
// a number reads as 0.
QMap<QString, double> StoredBindings()
{
    QSettings settings(Org(), "preference");
    settings.beginGroup("View Control/3D ViewControl");
    QMap<QString, double> values;
    for (const QString& key : settings.childKeys()) values.insert(key, settings.value(key).toDouble());
    return values;
}

// Pairs a column with the key names by index. The column must not be longer than the list of
// names.
QMap<QString, double> Bindings(const std::vector<double>& values)
{
    QMap<QString, double> map;
    for (std::size_t i = 0; i < values.size(); ++i) map.insert(kViewControlKeys[i], values[i]);
    return map;
}

} // namespace

// Each preset stores its 22 values (the zoom box's left-and-right button
// leaves its first key box without a key: -1), the live bindings follow at
// once and the simulation switch gets its key. Style Cad adds its two
// entries and locks the binding boxes; leaving it removes them again.
TEST_F(PreferenceDialogTest, EachPresetStoresItsColumnAndActsAtOnce)
{
    PreferenceDialogWindow& w = Make(false);
    ASSERT_NE(gLibrary.viewControl, nullptr);
    // The stored column holds combo box indexes, while the live fields hold key and button values.
    // Preset 2 stores 2, 0 and 1 for the panning, rotation and zoom mouse, which act as middle,
    // left and right; its key index 2 acts as Alt. Mouse index 3 in the zoom box means left and
    // right together, and the stored key -1 beside it acts as 0.
    struct Case {
        int preset;
        std::vector<double> stored;
        int panningKey, panningMouse, rotationMouse, zoomKey, zoomMouse;
        const char* simulationKey;
    };
    const int L = ViewButtonLeft, R = ViewButtonRight, M = ViewButtonMiddle;
    // Style Cad, 4, comes third, so that the step to preset 1 shows its extra entries, its locks
    // and its "`" key being taken back.
    const Case cases[] = {
        {2, {2, 0, 2, 2, 3, 0, 0, 1, 2, 0, 0, 0, 0, 0, 3, 0, 2, 0, 1, 1.0, 0, 2}, ViewKeyAlt, M, L, ViewKeyAlt, R, "Space"},
        {3, {0, 0, 2, 2, 3, 0, 0, 1, 2, 0, 2, 0, 0, 0, 1, 0, 1, 2, 2, 1.0, 0, 3}, ViewKeyNone, M, M, ViewKeyCtrl, M, "Space"},
        {4, {4, 0, 3, 2, 3, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 3, 1.0, 1, 4}, ViewKeySpace, L, R, 0, L | R, "`"},
        {1, {0, 0, 2, 2, 3, 0, 0, 1, 0, 0, 1, 0, 0, 0, 3, 1, -1, 0, 3, 1.0, 1, 1}, ViewKeyNone, M, R, 0, L | R,
         "Space"},
    };
    DialogPreference dialog(&w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        dialog.AVPresetComboBox->setCurrentIndex(c.preset);
        // Compares the complete group, so a value left over from the preset before would show.
        EXPECT_EQ(StoredBindings(), Bindings(c.stored));
        const ViewControlSettings& live = *gLibrary.viewControl;
        EXPECT_EQ(live.panningKey1, c.panningKey);
        EXPECT_EQ(live.panningMouse, c.panningMouse);
        EXPECT_EQ(live.rotationMouse, c.rotationMouse);
        EXPECT_EQ(live.zoomMouse, c.zoomMouse);
        EXPECT_EQ(live.zoomKey1, c.zoomKey);
        EXPECT_EQ(w.action_SimStop->shortcut().toString(QKeySequence::PortableText), c.simulationKey);
        EXPECT_EQ(dialog.AVPresetComboBox->currentIndex(), c.preset);
        const bool styleCad = c.preset == 4;
        // Style Cad stores index 4 for the panning key and 3 for the panning mouse. Neither exists
        // in the usual lists of four and three entries, so each list grows by one.
        EXPECT_EQ(dialog.AVPanning_key1->count(), styleCad ? 5 : 4);
        EXPECT_EQ(dialog.AVPanning_mouse->count(), styleCad ? 4 : 3);
        if (styleCad) {
            EXPECT_EQ(dialog.AVPanning_key1->currentText(), "Space");
            EXPECT_EQ(dialog.AVPanning_mouse->currentText(), "Left Mouse Button + Space");
        }
        for (QComboBox* box :
             {dialog.AVPanning_mouse, dialog.AVPopupMenu_key1, dialog.AVPopupMenu_mouse, dialog.AxisMovementKey})
            EXPECT_EQ(box->isEnabled(), !styleCad) << box->objectName().toStdString();
        // The zoom key boxes are locked by the left-and-right button.
        EXPECT_EQ(dialog.AVZoom_key1->isEnabled(), c.preset == 2 || c.preset == 3);
        EXPECT_TRUE(dialog.ZoomDirection->isEnabled());
        EXPECT_TRUE(dialog.ZoomIncrement->isEnabled());
        // The preset box has to stay usable under Style Cad, or there would be no way out of it.
        EXPECT_TRUE(dialog.AVPresetComboBox->isEnabled());
    }
}

// A single edit: the mouse-box rule sets and locks the key boxes, both
// values are stored and act, and the preset box says "User Preset".
TEST_F(PreferenceDialogTest, ASingleBindingEditStoresActsAndMakesItTheUserPreset)
{
    PreferenceDialogWindow& w = Make(false);
    DialogPreference dialog(&w);
    dialog.AVPresetComboBox->setCurrentIndex(1);
    // Preset 1 rotates with the right button, index 1, and no key. Choosing the left button, index
    // 0, puts the first key box on index 2, Alt, so one edit changes two stored values.
    dialog.AVRotation_mouse->setCurrentIndex(0);
    QMap<QString, double> stored = StoredBindings();
    EXPECT_EQ(stored.value("AVRotation_mouse"), 0);
    EXPECT_EQ(stored.value("AVRotation_key1"), 2);
    // Preset 0 is the user's own: after an edit the bindings no longer match the fixed preset.
    EXPECT_EQ(stored.value("AVPreset"), 0);
    EXPECT_EQ(dialog.AVPresetComboBox->currentText(), "User Preset");
    EXPECT_FALSE(dialog.AVRotation_key1->isEnabled());
    EXPECT_FALSE(dialog.AVRotation_key2->isEnabled());
    EXPECT_EQ(gLibrary.viewControl->rotationMouse, ViewButtonLeft);
    EXPECT_EQ(gLibrary.viewControl->rotationKey1, ViewKeyAlt);
    EXPECT_EQ(dialog.BindingSnapshot().rotationKey1, ViewKeyAlt);
    // Another button frees them again.
    dialog.AVRotation_mouse->setCurrentIndex(2);
    EXPECT_TRUE(dialog.AVRotation_key1->isEnabled());

    // Back to a fixed preset, so that the 0 checked below comes from the zoom edit and not from
    // the rotation edit before it.
    dialog.AVPresetComboBox->setCurrentIndex(1);
    dialog.ZoomIncrement->setValue(2.5);
    stored = StoredBindings();
    EXPECT_DOUBLE_EQ(stored.value("ZoomIncrement"), 2.5);
    EXPECT_EQ(stored.value("AVPreset"), 0);
    EXPECT_FLOAT_EQ(gLibrary.viewControl->zoomIncrement, 2.5f);
}

// The User preset is what was stored at opening with the single edits
// since; the fixed presets leave it alone.
TEST_F(PreferenceDialogTest, TheUserPresetWritesBackTheOpeningBindings)
{
    PreferenceDialogWindow& w = Make(false);
    {
        // Leaves Maya's bindings in the store and closes, so the next dialog opens with them as
        // its user bindings.
        DialogPreference first(&w);
        first.AVPresetComboBox->setCurrentIndex(2); // Maya
    }
    QMap<QString, double> opening = StoredBindings();
    DialogPreference dialog(&w);
    EXPECT_EQ(dialog.AVPresetComboBox->currentIndex(), 2);
    dialog.AVPresetComboBox->setCurrentIndex(3);
    // Makes sure preset 3 really overwrote the store; otherwise the return to the opening values
    // would prove nothing.
    EXPECT_NE(StoredBindings(), opening);
    dialog.AVPresetComboBox->setCurrentIndex(0);
    // Every binding comes back as it was; only the preset number differs, since it now names the
    // user's preset, 0, and not 2.
    opening["AVPreset"] = 0;
    EXPECT_EQ(StoredBindings(), opening);
    // Alt and the left button are Maya's. Preset 3 had set no key and the middle button, so the
    // live bindings were written back as well.
    EXPECT_EQ(gLibrary.viewControl->panningKey1, ViewKeyAlt);
    EXPECT_EQ(gLibrary.viewControl->rotationMouse, ViewButtonLeft);
}

// Opening shows the stored preset: Style Cad with its entries and the boxes
// locked, Maya without them, a preset outside 0..4 as the user's.
TEST_F(PreferenceDialogTest, OpeningShowsTheStoredPreset)
{
    PreferenceDialogWindow& w = Make(false);
    {
        DialogPreference styleCad(&w);
        // Stores Style Cad through a dialog of its own, which is closed before the next one opens.
        styleCad.AVPresetComboBox->setCurrentIndex(4);
    }
    {
        DialogPreference dialog(&w);
        EXPECT_EQ(dialog.AVPresetComboBox->currentIndex(), 4);
        // The stored index 4 can only be selected once the extra entry is in the list, so the
        // entries have to be added before the stored values are shown.
        EXPECT_EQ(dialog.AVPanning_key1->currentText(), "Space");
        EXPECT_EQ(dialog.AVPanning_mouse->count(), 4);
        EXPECT_FALSE(dialog.AVPanning_key1->isEnabled());
        EXPECT_FALSE(dialog.AVRotation_mouse->isEnabled());
    }
    {
        DialogPreference maya(&w);
        maya.AVPresetComboBox->setCurrentIndex(2);
    }
    QSettings preference(Org(), "preference");
    {
        DialogPreference dialog(&w);
        EXPECT_EQ(dialog.AVPresetComboBox->currentText(), "Maya Preset");
        // Back to four entries: the extra one depends on the stored preset and does not carry over
        // from earlier dialogs.
        EXPECT_EQ(dialog.AVPanning_key1->count(), 4);
        EXPECT_TRUE(dialog.AVRotation_mouse->isEnabled());
    }
    // One number above the range, one below it and one text that is not a number. Each is stored
    // before a new dialog is built, as the preset is read on opening.
    for (const QVariant& bad : {QVariant(9), QVariant(-2), QVariant("Maya")}) {
        preference.setValue("View Control/3D ViewControl/AVPreset", bad);
        preference.sync();
        DialogPreference dialog(&w);
        EXPECT_EQ(dialog.AVPresetComboBox->currentText(), "User Preset") << bad.toString().toStdString();
    }
}

// A preset gives the simulation switch its key as a key capture would: the
// command that held it loses it, so the key keeps one command.
TEST_F(PreferenceDialogTest, APresetsSimulationKeyClearsTheCommandThatHeldIt)
{
    PreferenceDialogWindow& w = Make(false);
    QAction* holder = w.action_FileLoadCloth;
    // The holder gets "`", the key Style Cad gives the simulation switch, and the switch itself is
    // left without one. Both are set before the dialog is built, so that its tree already shows
    // them.
    holder->setShortcut(QKeySequence(Qt::Key_QuoteLeft));
    w.action_SimStop->setShortcut(QKeySequence());
    DialogPreference dialog(&w);
    ASSERT_NE(FindItem(dialog.Shortcut, "action_SimStop"), nullptr);
    // Confirms that the row shows the key before the preset is chosen, so the empty cell at the
    // end is a real change.
    ASSERT_EQ(FindItem(dialog.Shortcut, holder->objectName())->text(1), "`");
    dialog.AVPresetComboBox->setCurrentIndex(4);
    EXPECT_EQ(w.action_SimStop->shortcut(), QKeySequence(Qt::Key_QuoteLeft));
    EXPECT_TRUE(holder->shortcut().isEmpty());
    EXPECT_EQ(StoredShortcut(holder), "");
    // The store has to agree as well, or the old owner of the key would return with the next
    // start.
    EXPECT_EQ(StoredShortcut(w.action_SimStop), "`");
    EXPECT_EQ(FindItem(dialog.Shortcut, holder->objectName())->text(1), "");
}
