#include "core/ViewControlSettings.h"

#include "core/HeldKeys.h"
#include "core/VersionInfo.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

const int Ctrl = ViewKeyCtrl;
const int Shift = ViewKeyShift;
const int Alt = ViewKeyAlt;
const int Space = ViewKeySpace;
const int L = ViewButtonLeft;
const int R = ViewButtonRight;
const int M = ViewButtonMiddle;

struct Held {
    Held(int keys, int buttons)
    {
        HeldKeyState = keys;
        HeldButtonState = buttons;
    }
    ~Held()
    {
        HeldKeyState = 0;
        HeldButtonState = 0;
    }
};

QSettings ViewControlStore()
{
    return QSettings(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
}

void ClearStore()
{
    QSettings s(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    s.remove(QStringLiteral("View Control"));
}

void StoreIndex(const char* key, const QVariant& value)
{
    QSettings s(VersionInfo::Instance().GetOrganizationName(), QStringLiteral("preference"));
    s.setValue(QStringLiteral("View Control/3D ViewControl/") + key, value);
}

} // namespace

TEST(ViewControlBinding, MatchesHeldKeysAndButtons)
{
    struct Case {
        const char* name;
        int bindingKeys, bindingButtons, heldKeys, heldButtons;
        bool matches;
    };
    const Case cases[] = {
        // No keys, right button: Ctrl and Shift may be held, the left button too.
        {"right", 0, R, 0, R, true},
        {"right+ctrl", 0, R, Ctrl, R, true},
        {"right+shift", 0, R, Shift, R, true},
        {"right+ctrl+shift", 0, R, Ctrl | Shift, R, true},
        {"left and right", 0, R, 0, L | R, true},
        {"right+alt", 0, R, Alt, R, false},
        {"right+space", 0, R, Space, R, false},
        {"right+middle", 0, R, 0, R | M, false},
        {"nothing held", 0, R, 0, 0, false},
        // A left binding needs the left button alone.
        {"left alone", 0, L, 0, L, true},
        {"left with right", 0, L, 0, L | R, false},
        // Ctrl alone: Ctrl must be held, Shift may join.
        {"ctrl binding, ctrl", Ctrl, M, Ctrl, M, true},
        {"ctrl binding, ctrl+shift", Ctrl, M, Ctrl | Shift, M, true},
        {"ctrl binding, shift", Ctrl, M, Shift, M, false},
        {"ctrl binding, ctrl+alt", Ctrl, M, Ctrl | Alt, M, false},
        // Bindings with Space or Alt, and Ctrl with Shift, need exactly their keys.
        {"ctrl+space exact", Ctrl | Space, M, Ctrl | Space, M, true},
        {"ctrl+space with shift", Ctrl | Space, M, Ctrl | Space | Shift, M, false},
        {"ctrl+space, ctrl only", Ctrl | Space, M, Ctrl, M, false},
        {"shift+space exact", Shift | Space, M, Shift | Space, M, true},
        {"shift+space with ctrl", Shift | Space, M, Shift | Space | Ctrl, M, false},
        {"ctrl+shift exact", Ctrl | Shift, M, Ctrl | Shift, M, true},
        {"ctrl+shift, ctrl only", Ctrl | Shift, M, Ctrl, M, false},
        {"alt+middle", Alt, M, Alt, M, true},
        {"alt+middle, left too", Alt, M, Alt, M | L, true},
        {"alt+middle with ctrl", Alt, M, Alt | Ctrl, M, false},
        {"alt+middle, no key", Alt, M, 0, M, false},
        // Button mask 0 (an unknown stored index): no button, or the left alone.
        {"no buttons, none held", 0, 0, 0, 0, true},
        {"no buttons, left held", 0, 0, 0, L, true},
        {"no buttons, right held", 0, 0, 0, R, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Held held(c.heldKeys, c.heldButtons);
        EXPECT_EQ(IsInputBindingPressed(c.bindingKeys, c.bindingButtons), c.matches);
    }
}

TEST(ViewControlBinding, PanningAndAxisMovement)
{
    ViewControlSettings s;
    s.panningMouse = M;
    s.panningSubMouse = M;
    s.axisMovementKey = Shift;
    {
        Held held(0, M);
        EXPECT_TRUE(s.IsPanningBindingPressed());
        EXPECT_FALSE(s.IsAxisMovementKeyPressed());
    }
    {
        Held held(Space, M);
        EXPECT_FALSE(s.IsPanningBindingPressed());
    }
    {
        Held held(Shift, M);
        EXPECT_TRUE(s.IsAxisMovementKeyPressed());
    }

    // Keys Ctrl+Space on the middle button, sub-button right: the sub-button
    // pans without the keys; with equal buttons it needs them.
    s.panningKey1 = Ctrl;
    s.panningKey2 = Space;
    s.panningSubMouse = R;
    {
        Held held(Ctrl | Space, M);
        EXPECT_TRUE(s.IsPanningBindingPressed());
    }
    {
        Held held(0, R);
        EXPECT_TRUE(s.IsPanningBindingPressed());
        EXPECT_FALSE(s.IsAxisMovementKeyPressed());
    }
    {
        Held held(Shift, R);
        EXPECT_TRUE(s.IsAxisMovementKeyPressed());
    }
    s.panningSubMouse = M;
    {
        Held held(0, M);
        EXPECT_FALSE(s.IsPanningBindingPressed());
    }
}

TEST(ViewControlBinding, PlainLeftButton)
{
    struct Case {
        int keys, buttons;
        bool plain;
    };
    const Case cases[] = {
        {0, L, true},      {Ctrl, L, true},    {Shift, L, true}, {Alt | Ctrl, L, true},
        {Alt, L, false},   {Space, L, false},  {0, L | R, false}, {0, R, false},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << " " << c.buttons);
        Held held(c.keys, c.buttons);
        EXPECT_EQ(IsPlainLeftButtonHeld(), c.plain);
    }
}

TEST(ViewControlSettingsStore, DefaultsWrittenToEmptyStoreLoadAsDocumented)
{
    ClearStore();
    StoreMissingViewControlDefaults();
    ViewControlSettings r;
    r.panningKey1 = 99; // values before the load are overwritten
    LoadViewControlSettings(r);

    EXPECT_EQ(r.panningMouse, M);
    EXPECT_EQ(r.panningSubMouse, M);
    EXPECT_EQ(r.axisMovementKey, Shift);
    EXPECT_EQ(r.popupMenuMouse, R);
    EXPECT_EQ(r.rotationMouse, R);
    EXPECT_EQ(r.selectMouse, L);
    EXPECT_EQ(r.multiSelectKey1, Shift);
    EXPECT_EQ(r.multiSelectKey2, Ctrl);
    EXPECT_EQ(r.zoomMouse, L | R);
    EXPECT_FLOAT_EQ(r.zoomIncrement, 1.0f);
    EXPECT_EQ(r.zoomDirection, 1);
    for (int k : {r.panningKey1, r.panningKey2, r.popupMenuKey1, r.popupMenuKey2, r.rotationKey1,
                  r.rotationKey2, r.selectKey1, r.selectKey2, r.zoomKey1, r.zoomKey2})
        EXPECT_EQ(k, 0);

    QSettings store = ViewControlStore();
    EXPECT_EQ(store.value("View Control/3D ViewControl/AVPreset").toInt(), 0);
    EXPECT_TRUE(store.contains("View Control/3D ViewControl/AVPreset"));
}

TEST(ViewControlSettingsStore, StoredIndicesConvertAndExistingValuesStay)
{
    ClearStore();
    StoreIndex("AVPanning_mouse", 3);  // panning takes 3 as the left button
    StoreIndex("AVRotation_mouse", 3); // others as left and right
    StoreIndex("AVZoom_mouse", 7);     // unknown: no button
    StoreIndex("AVPopupMenu_key1", 7); // unknown: no key
    StoreIndex("AVPopupMenu_key2", 2);
    StoreIndex("AVRotation_key1", 4);
    StoreIndex("ZoomIncrement", 1.25f);
    StoreIndex("ZoomDirection", 0);
    StoreMissingViewControlDefaults();

    ViewControlSettings r;
    LoadViewControlSettings(r);
    EXPECT_EQ(r.panningMouse, L);
    EXPECT_EQ(r.rotationMouse, L | R);
    EXPECT_EQ(r.zoomMouse, 0);
    EXPECT_EQ(r.popupMenuKey1, 0);
    EXPECT_EQ(r.popupMenuKey2, Alt);
    EXPECT_EQ(r.rotationKey1, Space);
    EXPECT_FLOAT_EQ(r.zoomIncrement, 1.25f);
    EXPECT_EQ(r.zoomDirection, 0);
    EXPECT_EQ(r.panningSubMouse, M); // missing, so its default was written
}

TEST(ViewControlSettingsStore, MissingKeysLoadAsZero)
{
    ClearStore();
    ViewControlSettings r;
    r.axisMovementKey = Shift;
    r.zoomIncrement = 3.0f;
    LoadViewControlSettings(r);
    EXPECT_EQ(r.axisMovementKey, 0);
    EXPECT_EQ(r.panningMouse, L);
    EXPECT_EQ(r.zoomMouse, L);
    EXPECT_FLOAT_EQ(r.zoomIncrement, 0.0f);
    EXPECT_EQ(r.zoomDirection, 0);
}

TEST(HeldKeyTable, UnknownKeysReadAsNotHeld)
{
    HeldKeyTable keys;
    const int w = 0x57, shift = 0x01000020;
    EXPECT_FALSE(keys.IsHeld(w));
    keys.Set(w, true);
    keys.Set(shift, false);
    EXPECT_TRUE(keys.IsHeld(w));
    EXPECT_FALSE(keys.IsHeld(shift));
    EXPECT_FALSE(keys.IsHeld(0x41));
    keys.Set(w, false);
    EXPECT_FALSE(keys.IsHeld(w));
}
