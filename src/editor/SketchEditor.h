// SketchEditor: a sketch layer of the pattern window (element kind 2), a 2D
// editor of its own. SketchEditorList: the document store's list of them.
// GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "editor/Editor2D.h"

namespace Sartorine {

class SketchEditor : public Editor2D {
public:
    SketchEditor();
};

class SketchEditorList : public TransformerVector<SketchEditor*> {
public:
    explicit SketchEditorList(bool owns = false) : TransformerVector<SketchEditor*>(owns) {}
};

} // namespace Sartorine
