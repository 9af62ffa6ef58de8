// PatternEditor: the 2D pattern editor, one instance named
// "2D Pattern Design", owner of the undo stack. Hangs under the document
// store's root node. GUI thread only.
#pragma once

#include "editor/Editor2D.h"

namespace Sartorine {

class PatternEditor : public Editor2D {
public:
    PatternEditor();

    bool syncFlag = false;       // true while 2D-to-3D synchronisation is on
    int lastSyncUndoIndex = -1;  // undo index of the last synchronisation
    int savedUndoIndex = -1;     // undo index at the last save
    int toolMode = 0;
};

} // namespace Sartorine
