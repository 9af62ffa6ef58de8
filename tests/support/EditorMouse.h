// The pattern window's mouse as the pattern editor sees it: the held buttons
// and keys are set, then the editor's press, move or release runs at a
// pattern point (its screen point the same). The last cursor code is kept.
#pragma once

#include "core/ViewControlSettings.h"
#include "editor/PatternEditor.h"

namespace VstTest {

class EditorMouse {
public:
    explicit EditorMouse(Sartorine::PatternEditor& editor) : editor(editor) {}

    void Press(const Sartorine::Vector2& at, int keys = 0)
    {
        Sartorine::PatternEditor::SetInputState(Sartorine::ViewButtonLeft, keys);
        const float screen[2] = {at.x, at.y};
        editor.MousePress(0, at, cursor, false, screen);
    }
    void Move(const Sartorine::Vector2& at, int keys = 0, int buttons = Sartorine::ViewButtonLeft)
    {
        Sartorine::PatternEditor::SetInputState(buttons, keys);
        editor.MouseMove(0, at, Sartorine::Vector2(), buttons != 0, cursor);
    }
    void Release(const Sartorine::Vector2& at, int keys = 0)
    {
        Sartorine::PatternEditor::SetInputState(Sartorine::ViewButtonLeft, keys);
        editor.MouseRelease(at);
        Sartorine::PatternEditor::SetInputState(0, keys);
    }
    void Drag(const Sartorine::Vector2& from, const Sartorine::Vector2& to, int keys = 0)
    {
        Press(from, keys);
        Move(to, keys);
        Release(to, keys);
    }

    Sartorine::PatternEditor& editor;
    int cursor = -1;
};

} // namespace VstTest
