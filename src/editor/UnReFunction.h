// UnReFunction: base of every undo record. A record undoes and redoes one
// change, tells the 2D-to-3D sync how much to rebuild (its update level) and
// writes one line about itself into the bug report's undo history. Owned by
// the pattern editor's undo stack once handed to it. GUI thread only.
//
// Ownership, the rule every record keeps: a record owns, and deletes, only
// what lies outside the model in its current state. While its step is undone
// that is what its command created (added shapes, stitches, pins...); while
// it is applied, what its command removed. Destroyed in the other state it
// deletes nothing, because the live lists still hold those objects: the
// stack drops applied records (clearing a garment) as well as undone ones
// (a push above them).
#pragma once

#include "core/Vector2.h"

#include <cstdio>
#include <vector>

namespace Sartorine {

class Editor2D;
class SeamLinePair;

class UnReFunction {
public:
    // Owner: the editor whose stack takes the record (may be null). A
    // pattern editor's sync flag is saved, else false.
    explicit UnReFunction(Editor2D* owner);
    virtual ~UnReFunction();

    virtual void Undo(Editor2D* editor);
    virtual void Redo(Editor2D* editor);
    virtual int GetUpdateLevel();
    // Raises the update level of what the record touched; returns the level.
    virtual int StampUpdateLevel();
    // "O name" when the record was built with synchronisation on, else "X".
    virtual void Dump(FILE* file);
    // The record class's own name, for the dump: the same on every compiler.
    virtual const char* ClassName() const { return "UnReFunction"; }
    // The sync-start marker, which the range replays skip.
    virtual bool IsSyncStart() const { return false; }
    // Whether undoing or redoing the record changes what a save writes (a
    // selection step does not).
    virtual bool ChangesDocument() const { return true; }
    // Runs just before the stack deletes this record, undone, to make room
    // for a new step: the document goes on from the state before the
    // record, and what that state lists must outlive it.
    virtual void BeforeDiscard() {}

    // Exchanges the saved sync flag with a pattern editor's; nothing on any
    // other editor.
    void SwapSyncFlag(Editor2D* editor);
    void RedoLikeUndo(Editor2D* editor) { Undo(editor); }

    bool refreshProperties = false;
    bool savedSyncFlag = false;
};

// The undo boundary pushed when the live synchronisation is switched off: a
// plain record in every other way (it swaps the sync flag back), but the flag
// is the editor's and no save writes it.
class UnReSyncOff : public UnReFunction {
public:
    using UnReFunction::UnReFunction;
    bool ChangesDocument() const override { return false; }
};

// After a record changed the pairs' shown or active flags: their rows in the
// object browser are drawn anew (nothing for no pairs or no main frame).
void RefreshSeamLinePairRows(Editor2D* editor, const std::vector<SeamLinePair*>& pairs);

// Base of the garment-side records: keeps the editor's pivot at the time of
// recording, which the stack exchanges back after every undo and redo.
class UnReFunctionCloth : public UnReFunction {
public:
    explicit UnReFunctionCloth(Editor2D* owner);

    const char* ClassName() const override { return "UnReFunctionCloth"; }
    // The base line, then "- Cloth" for the records that carry it.
    void Dump(FILE* file) override;
    // Most garment records keep the plain line; the few whose history
    // names the garment side answer true.
    virtual bool DumpsClothLine() const { return false; }
    // A hook for records with one more piece of state to exchange; the
    // record's own Undo calls it with true, its Redo with false.
    virtual void ApplyState(Editor2D* editor, bool undoing);
    // On a pattern editor: both its pivots take the saved one and the record
    // keeps the pivot the editor had. Nothing on any other editor.
    virtual void SwapPivotOnUndo(Editor2D* editor);
    virtual void SwapPivotOnRedo(Editor2D* editor);

    Vector2 savedTransformCenter;
};

// Base of the avatar-side records: survive a new garment, dropped when the
// avatar is reset.
class UnReFunctionAvatar : public UnReFunction {
public:
    explicit UnReFunctionAvatar(Editor2D* owner);

    const char* ClassName() const override { return "UnReFunctionAvatar"; }
    // The base line, then "- Avatar".
    void Dump(FILE* file) override;
};

} // namespace Sartorine
