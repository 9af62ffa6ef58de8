// PatternEditor: the Lock menu's two commands, each one undo step that swaps
// the lock flags of the shapes it changed.
#include "editor/PatternEditor.h"

#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"

#include <vector>

namespace Sartorine {

namespace {

// Keeps each shape's other lock state; undo and redo are one swap. The shapes
// are the garment's and outlive the record on the stack.
class UnReChangeLocks : public UnReFunctionCloth {
public:
    UnReChangeLocks(Editor2D* editor, std::vector<Shape2D*> shapes, std::vector<bool> other)
        : UnReFunctionCloth(editor),
          shapes(std::move(shapes)),
          other(std::move(other))
    {
    }
    const char* ClassName() const override { return "UnReChangeLocks"; }
    void Undo(Editor2D*) override
    {
        for (size_t i = 0; i < shapes.size(); ++i) {
            const bool now = shapes[i]->Locked;
            shapes[i]->Locked = other[i];
            other[i] = now;
        }
    }
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

private:
    std::vector<Shape2D*> shapes;
    std::vector<bool> other;
};

void LockAll(PatternEditor& editor, const std::vector<Shape2D*>& shapes, bool locked)
{
    if (shapes.empty()) return;
    std::vector<bool> before;
    before.reserve(shapes.size());
    for (Shape2D* shape : shapes) {
        before.push_back(shape->Locked);
        shape->Locked = locked;
    }
    editor.AddUndo(new UnReChangeLocks(&editor, shapes, std::move(before)));
}

} // namespace

void PatternEditor::SetAllPatternsLocked(bool locked)
{
    std::vector<Shape2D*> shapes;
    for (Pattern* pattern : patterns) shapes.push_back(pattern);
    LockAll(*this, shapes, locked);
}

void PatternEditor::SetAllInnerShapesLocked(bool locked)
{
    std::vector<Shape2D*> shapes;
    for (Pattern* pattern : patterns)
        for (Shape2D* inner : pattern->innerShapes) shapes.push_back(inner);
    LockAll(*this, shapes, locked);
}

bool PatternEditor::HasLockedPattern() const
{
    for (const Pattern* pattern : patterns)
        if (pattern && pattern->Locked) return true;
    return false;
}

bool PatternEditor::HasLockedInnerShape() const
{
    for (const Pattern* pattern : patterns) {
        if (!pattern) continue;
        for (const Shape2D* inner : pattern->innerShapes)
            if (inner && inner->Locked) return true;
    }
    return false;
}

} // namespace Sartorine
