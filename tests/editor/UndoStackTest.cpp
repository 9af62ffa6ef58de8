// The undo records' base operations and the pattern editor's stack: pushes,
// undo and redo orders, busy flags, the sync after each step, record removal
// by side, range replays, the dump and who deletes what.
#include "avatar/Measure.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "support/RecordingFrame.h"
#include "support/TestSeams.h"
#include "undo/UnReSetParameter.h"
#include "undo/UnReStartSync.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Sartorine;

namespace {

// What the probe records saw, in order: "A-" for A's undo, "A+" for its
// redo, "~A" when it was destroyed.
std::vector<std::string>* gLog = nullptr;

class ProbeRecord : public UnReFunctionCloth {
public:
    ProbeRecord(Editor2D* owner, std::string name, int level = 0)
        : UnReFunctionCloth(owner),
          name(std::move(name)),
          level(level)
    {
    }
    ~ProbeRecord() override
    {
        if (gLog) gLog->push_back("~" + name);
    }
    const char* ClassName() const override { return "ProbeRecord"; }
    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        if (gLog) gLog->push_back(name + "-");
    }
    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        if (gLog) gLog->push_back(name + "+");
    }
    int GetUpdateLevel() override { return level; }

    std::string name;
    int level;
};

class AvatarProbe : public UnReFunctionAvatar {
public:
    AvatarProbe(Editor2D* owner, std::string name)
        : UnReFunctionAvatar(owner),
          name(std::move(name))
    {
    }
    const char* ClassName() const override { return "AvatarProbe"; }
    std::string name;
};

// A pattern editor whose sync answers from a script and counts its calls.
class ScriptedEditor : public PatternEditor {
public:
    bool SyncTo3D(bool, bool) override
    {
        ++syncCalls;
        syncIndices.push_back(currentUndoIndex);
        if (answers.empty()) return true;
        const SyncFailure answer = answers.front();
        answers.erase(answers.begin());
        lastSyncFailure = answer;
        return answer == SyncSucceeded;
    }
    void ResetEditState() override
    {
        ++resets;
        PatternEditor::ResetEditState();
    }
    int syncCalls = 0;
    int resets = 0;
    std::vector<int> syncIndices;
    std::vector<SyncFailure> answers; // empty: every sync succeeds
};

class PropertyFrame : public VstTest::RecordingFrame {
public:
    void RefreshPropertyPanel() override { ++panelRefreshes; }
    void RefreshMeasureTree(Element* selected) override { measureTrees.push_back(selected); }
    int panelRefreshes = 0;
    std::vector<Element*> measureTrees;
};

std::string Names(const Editor2D& editor)
{
    std::string out;
    for (UnReFunction* r : editor.undoStack) {
        if (auto* p = dynamic_cast<ProbeRecord*>(r)) out += p->name;
        if (auto* a = dynamic_cast<AvatarProbe*>(r)) out += a->name;
    }
    return out;
}

std::string DumpOf(const Editor2D& editor)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* file = open_memstream(&buffer, &size);
    editor.DumpUndoStack(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

class UndoStack : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
};

} // namespace

TEST_F(UndoStack, ScriptsOfPushUndoAndRedo)
{
    struct Case {
        const char* script; // p<name> push, u undo, r redo, b busy flag n on (1..3), c all off
        const char* records;
        int index;
        const char* destroyed;
    };
    const Case cases[] = {
        {"pApBupC", "AC", 1, "~B"},   {"pAuu", "A", -1, ""},    {"u", "", -1, ""},
        {"pApBr", "AB", 1, ""},       {"pApBuur", "AB", 0, ""}, {"pApBb1u", "AB", 1, ""},
        {"pApBb2u", "AB", 1, ""},     {"pApBb3u", "AB", 1, ""}, {"pApBub1r", "AB", 0, ""},
        {"b1pApBcu", "AB", 0, ""},    // a push ignores the busy flags
        {"pApBuupC", "C", 0, "~B~A"}, // the redo branch goes from the top down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        log.clear();
        ScriptedEditor editor;
        const std::string script = c.script;
        for (size_t i = 0; i < script.size(); ++i) {
            switch (script[i]) {
            case 'p': editor.AddUndo(new ProbeRecord(&editor, std::string(1, script[++i]))); break;
            case 'u': editor.Undo(); break;
            case 'r': editor.Redo(); break;
            case 'b': {
                const char flag = script[++i];
                (flag == '1'   ? editor.leftDrag
                 : flag == '2' ? editor.panning
                               : editor.contextButtonDown) = true;
                break;
            }
            case 'c': editor.leftDrag = editor.panning = editor.contextButtonDown = false; break;
            }
        }
        EXPECT_EQ(Names(editor), c.records);
        EXPECT_EQ(editor.currentUndoIndex, c.index);
        std::string destroyed;
        for (const std::string& entry : log)
            if (entry[0] == '~') destroyed += entry;
        EXPECT_EQ(destroyed, c.destroyed);
        EXPECT_EQ(editor.syncCalls, 0); // sync off throughout
    }
}

TEST_F(UndoStack, UndoAppliesThenLowersAndRedoRaisesThenApplies)
{
    ScriptedEditor editor;
    editor.syncFlag = true;
    editor.AddUndo(new ProbeRecord(&editor, "A"));
    editor.AddUndo(new ProbeRecord(&editor, "B"));
    EXPECT_EQ(editor.syncIndices, (std::vector<int>{0, 1}));
    const int resetsBefore = editor.resets;
    editor.Undo();
    editor.Undo();
    editor.Redo();
    EXPECT_EQ(log, (std::vector<std::string>{"B-", "A-", "A+"}));
    // The sync runs with the index already moved.
    EXPECT_EQ(editor.syncIndices, (std::vector<int>{0, 1, 0, -1, 0}));
    EXPECT_EQ(editor.resets - resetsBefore, 3);
    // A step at the end of the stack syncs and resets nothing.
    editor.Redo();
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(editor.syncCalls, 6);
    EXPECT_EQ(editor.resets - resetsBefore, 4);
}

TEST_F(UndoStack, SyncFollowsTheFlagAndTheRecordsSavedFlag)
{
    ScriptedEditor editor;
    // Built with sync off: undo and redo sync nothing until sync is on.
    editor.AddUndo(new ProbeRecord(&editor, "A", 6));
    editor.Undo();
    editor.Redo();
    EXPECT_EQ(editor.syncCalls, 0);
    editor.syncFlag = true;
    editor.AddUndo(new ProbeRecord(&editor, "B", 6));
    EXPECT_EQ(editor.syncCalls, 1);
    // B was built with sync on: its undo keeps sync on; A's undo restores
    // the off it was built with, so nothing syncs after it.
    editor.Undo();
    EXPECT_TRUE(editor.syncFlag);
    EXPECT_EQ(editor.syncCalls, 2);
    editor.Undo();
    EXPECT_FALSE(editor.syncFlag);
    EXPECT_EQ(editor.syncCalls, 2);
    // Redo of A brings back the on that was in force before its undo.
    editor.Redo();
    EXPECT_TRUE(editor.syncFlag);
    EXPECT_EQ(editor.syncCalls, 3);
}

TEST_F(UndoStack, FailedSyncOfAPushByReason)
{
    // Declined: the edit stays applied and pending, sync off.
    {
        ScriptedEditor editor;
        editor.syncFlag = true;
        editor.answers = {PatternEditor::SyncDeclined};
        editor.AddUndo(new ProbeRecord(&editor, "A", 7));
        EXPECT_EQ(editor.currentUndoIndex, 0);
        EXPECT_FALSE(editor.syncFlag);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(editor.syncCalls, 1);
    }
    log.clear();
    // Failed seam check: the record is undone (and can be redone); its undo
    // puts sync back on and the re-sync covers it.
    {
        ScriptedEditor editor;
        editor.syncFlag = true;
        editor.answers = {PatternEditor::SyncSeamCheckFailed, PatternEditor::SyncSucceeded};
        editor.AddUndo(new ProbeRecord(&editor, "A", 7));
        EXPECT_EQ(editor.currentUndoIndex, -1);
        ASSERT_EQ(editor.undoStack.size(), 1u);
        EXPECT_EQ(log, (std::vector<std::string>{"A-"}));
        EXPECT_TRUE(editor.syncFlag);
        EXPECT_EQ(editor.syncIndices, (std::vector<int>{0, -1}));
        editor.Redo();
        EXPECT_EQ(editor.currentUndoIndex, 0);
    }
    log.clear();
    // A failed sync after undo only turns sync off; the step stays.
    {
        ScriptedEditor editor;
        editor.syncFlag = true;
        editor.AddUndo(new ProbeRecord(&editor, "A", 7));
        editor.answers = {PatternEditor::SyncSeamCheckFailed};
        editor.Undo();
        EXPECT_EQ(editor.currentUndoIndex, -1);
        EXPECT_FALSE(editor.syncFlag);
    }
}

TEST_F(UndoStack, RemovingRecordsBySideLowersEveryIndexAtOrAbove)
{
    struct Case {
        const char* stack; // lower case: garment record, upper case: avatar record
        int current, lastSync, saved;
        bool avatarSide;
        const char* left;
        int newCurrent, newLastSync, newSaved;
    };
    const Case cases[] = {
        {"XgY", 2, 1, 0, false, "XY", 1, 0, 0},   {"aBc", 2, 2, -1, false, "B", 0, 0, -1},
        {"aBc", 0, -1, 1, false, "B", -1, -1, 0}, {"aBc", 2, 1, 2, true, "ac", 1, 0, 1},
        {"AB", 1, 1, 1, true, "", -1, -1, -1},    {"ab", 1, 0, -1, true, "ab", 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack);
        ScriptedEditor editor;
        for (const char* p = c.stack; *p; ++p) {
            const std::string name(1, *p);
            if (std::isupper(static_cast<unsigned char>(*p)))
                editor.undoStack.push_back(new AvatarProbe(&editor, name));
            else
                editor.undoStack.push_back(new ProbeRecord(&editor, name));
        }
        editor.currentUndoIndex = c.current;
        int lastSync = c.lastSync, saved = c.saved;
        if (c.avatarSide)
            editor.DeleteAvatarUndoRecords(lastSync, saved);
        else
            editor.DeleteNonAvatarUndoRecords(lastSync, saved);
        EXPECT_EQ(Names(editor), c.left);
        EXPECT_EQ(editor.currentUndoIndex, c.newCurrent);
        EXPECT_EQ(lastSync, c.newLastSync);
        EXPECT_EQ(saved, c.newSaved);
    }
}

TEST_F(UndoStack, RangeReplaysSkipSyncMarkersAndLowLevelsOnRequest)
{
    ScriptedEditor editor;
    editor.undoStack = {new ProbeRecord(&editor, "a", 7), new ProbeRecord(&editor, "b", 5),
                        new UnReStartSync(&editor, PatternList(), {}, {}, -1),
                        new ProbeRecord(&editor, "d", 6)};
    editor.currentUndoIndex = 3;
    struct Case {
        bool undo;
        int from, to;
        bool geometryOnly;
        std::vector<std::string> replayed;
    };
    const Case cases[] = {
        {true, 3, 0, false, {"d-", "b-", "a-"}},
        {true, 3, 0, true, {"d-", "a-"}},
        {false, 0, 3, false, {"a+", "b+", "d+"}},
        {false, 1, 3, true, {"d+"}},
        {true, 0, 3, false, {}},
        {false, 3, 0, false, {}},
        {true, 9, 3, false, {"d-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.undo << " " << c.from << ".." << c.to);
        log.clear();
        if (c.undo)
            editor.UndoRange(c.from, c.to, c.geometryOnly);
        else
            editor.RedoRange(c.from, c.to, c.geometryOnly);
        EXPECT_EQ(log, c.replayed);
        EXPECT_EQ(editor.currentUndoIndex, 3);
    }
    editor.ClearUndoStack();
}

TEST_F(UndoStack, RefreshOfPropertiesByTheFirstSelectedElement)
{
    Transformer node;
    Measure measure;
    gLibrary.root.AddChild(&node);
    gLibrary.avatar.measures.push_back(&measure);
    struct Case {
        bool refresh, nodeSelected, measureSelected;
        int panels;
        int measureTrees;
    };
    const Case cases[] = {
        {true, true, false, 1, 0},  {true, false, true, 0, 1},  {true, true, true, 1, 0},
        {true, false, false, 0, 0}, {false, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.refresh << c.nodeSelected << c.measureSelected);
        PropertyFrame frame;
        ScriptedEditor editor;
        editor.mainFrame = &frame;
        c.nodeSelected ? node.Select() : node.Deselect();
        c.measureSelected ? measure.Select() : measure.Deselect();
        auto* record = new ProbeRecord(&editor, "A");
        record->refreshProperties = c.refresh;
        editor.AddUndo(record);
        editor.Undo();
        editor.Redo();
        EXPECT_EQ(frame.panelRefreshes, 2 * c.panels);
        EXPECT_EQ(frame.measureTrees.size(), size_t(2 * c.measureTrees));
        for (Element* e : frame.measureTrees) EXPECT_EQ(e, &measure);
    }
    node.Deselect();
    measure.Deselect();
    gLibrary.avatar.measures.elements.pop_back();
    gLibrary.root.RemoveChild(&node);
}

TEST_F(UndoStack, BaseSwapsOfSyncFlagAndPivot)
{
    // A null owner saves sync off and a zero pivot; undoing it on a pattern
    // editor exchanges them in.
    ScriptedEditor editor;
    editor.syncFlag = true;
    editor.pivot = Vector2(3, 4);
    editor.dragPivot = Vector2(7, 8);
    UnReFunctionCloth orphan(nullptr);
    EXPECT_FALSE(orphan.savedSyncFlag);
    EXPECT_EQ(orphan.savedTransformCenter, Vector2());
    orphan.Undo(&editor);
    orphan.SwapPivotOnUndo(&editor);
    EXPECT_FALSE(editor.syncFlag);
    EXPECT_EQ(editor.pivot, Vector2());
    EXPECT_EQ(editor.dragPivot, Vector2());
    EXPECT_TRUE(orphan.savedSyncFlag);
    EXPECT_EQ(orphan.savedTransformCenter, Vector2(3, 4));
    orphan.Redo(&editor);
    orphan.SwapPivotOnRedo(&editor);
    EXPECT_TRUE(editor.syncFlag);
    EXPECT_EQ(editor.pivot, Vector2(3, 4));
    EXPECT_EQ(editor.dragPivot, Vector2(3, 4));

    // Through the stack: the pivot saved at recording comes back on undo.
    editor.syncFlag = false;
    editor.pivot = Vector2(1, 1);
    editor.AddUndo(new ProbeRecord(&editor, "A"));
    editor.pivot = editor.dragPivot = Vector2(9, 9);
    editor.Undo();
    EXPECT_EQ(editor.pivot, Vector2(1, 1));
    EXPECT_EQ(editor.dragPivot, Vector2(1, 1));
    editor.Redo();
    EXPECT_EQ(editor.pivot, Vector2(9, 9));

    // On an editor that is no pattern editor nothing changes.
    Editor2D sketch;
    sketch.pivot = Vector2(5, 6);
    UnReFunctionCloth record(&editor);
    record.savedSyncFlag = true;
    record.Undo(&sketch);
    record.SwapPivotOnUndo(&sketch);
    record.Redo(&sketch);
    record.SwapPivotOnRedo(&sketch);
    EXPECT_TRUE(record.savedSyncFlag);
    EXPECT_EQ(record.savedTransformCenter, Vector2(9, 9));
    EXPECT_EQ(sketch.pivot, Vector2(5, 6));
}

TEST_F(UndoStack, DumpTextOfTheStackAndEachBase)
{
    ScriptedEditor editor;
    EXPECT_EQ(DumpOf(editor), "stack size: 0, curStackPos: -1\n");
    editor.AddUndo(new UnReFunction(&editor));
    editor.syncFlag = true;
    editor.answers = {PatternEditor::SyncSucceeded, PatternEditor::SyncSucceeded};
    editor.AddUndo(new UnReFunctionCloth(&editor));
    editor.AddUndo(new UnReFunctionAvatar(&editor));
    editor.AddUndo(new UnReSetParameter<Element, QString>(&editor, {}, {}, nullptr, nullptr));
    // A sync start made when the last synchronised index was 3.
    editor.syncFlag = false;
    editor.undoStack.push_back(new UnReStartSync(&editor, PatternList(), {}, {}, 3));
    editor.currentUndoIndex = 4;
    EXPECT_EQ(DumpOf(editor), "stack size: 5, curStackPos: 4\n"
                              "[0] X UnReFunction\n"
                              "[1] O UnReFunctionCloth\n"
                              "[2] O UnReFunctionAvatar\n- Avatar\n"
                              "[3] O UnReSetParameter\n"
                              "[4] X UnReStartSync\n- m_LastSyncStackPos : 3\n");
}

TEST_F(UndoStack, EmptyParameterRecordStampsNothingWithoutFailing)
{
    VstTest::AssertRecorder checks;
    UnReSetParameter<Pattern, bool> record(nullptr, {}, {}, &Pattern::GetFlagA,
                                           &Pattern::SetFlagAValue, 6);
    EXPECT_EQ(record.StampUpdateLevel(), 6);
    EXPECT_TRUE(checks.Failures().empty());
    UnReSetParameter<Pattern, bool> nullTarget(nullptr, {nullptr}, {true}, &Pattern::GetFlagA,
                                               &Pattern::SetFlagAValue, 6);
    nullTarget.StampUpdateLevel();
    EXPECT_TRUE(checks.Failed("UndoFunctions", 2382));
}

TEST_F(UndoStack, InitialisingWithRecordsFailsTheCheck)
{
    VstTest::AssertRecorder checks;
    ScriptedEditor editor;
    editor.AddUndo(new ProbeRecord(&editor, "A"));
    editor.Editor2D::Initialize();
    EXPECT_TRUE(checks.Failed("Editor2D", 76));
    EXPECT_EQ(editor.undoStack.size(), 1u);
}

namespace {

// A command that created an object: the live list holds it while the step
// is applied; the record holds it while the step is undone, and deletes it
// only then.
std::vector<int*> gLiveList;

class CreatingProbe : public UnReFunctionCloth {
public:
    CreatingProbe(Editor2D* owner, int* created) : UnReFunctionCloth(owner), created(created) {}
    ~CreatingProbe() override
    {
        if (undone) delete created;
    }
    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        gLiveList.erase(std::find(gLiveList.begin(), gLiveList.end(), created));
        undone = true;
    }
    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        gLiveList.push_back(created);
        undone = false;
    }
    int* created;
    bool undone = false;
};

} // namespace

TEST_F(UndoStack, RecordsDestroyedInEitherStateFreeOnlyWhatLiesOutsideTheModel)
{
    for (bool undoFirst : {false, true}) {
        SCOPED_TRACE(undoFirst);
        ScriptedEditor editor;
        int* object = new int(42);
        gLiveList.push_back(object);
        editor.AddUndo(new CreatingProbe(&editor, object));
        if (undoFirst) editor.Undo();
        int lastSync = -1, saved = -1;
        editor.DeleteNonAvatarUndoRecords(lastSync, saved);
        EXPECT_TRUE(editor.undoStack.empty());
        // Applied: the live list still holds a live object (ASan checks the
        // read). Undone: the record freed it (the leak checker checks that).
        if (!undoFirst) {
            ASSERT_EQ(gLiveList.size(), 1u);
            EXPECT_EQ(*gLiveList.front(), 42);
            delete gLiveList.front();
        }
        gLiveList.clear();
    }
}
