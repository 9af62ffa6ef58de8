/*
 * Turns a tool mode into a newly allocated tool, with one class serving four modes through its
 * box-or-lasso flag and its select-or-pin mode.
 */
#include "tools/PatternToolFactory.h"

#include "editor/PatternEditor.h"
#include "tools/PatternWindowEditClothWindowAction.h"
#include "tools/SetSubLayerAction.h"

namespace Sartorine {

PatternWindowAction* CreatePatternWindowTool(PatternEditor& editor, int mode)
{
    using Tool = PatternWindowEditClothWindowAction;
    switch (mode) {
    case PatternEditor::SetSubLayerMode: return new SetSubLayerAction(&editor);
    // The tool keeps the pointers to the editor and its camera, so it must be deleted before the
    // editor goes.
    case PatternEditor::ClothBoxSelectMode: return new Tool(false, Tool::SelectParticles, &editor.camera, &editor);
    case PatternEditor::ClothLassoSelectMode: return new Tool(true, Tool::SelectParticles, &editor.camera, &editor);
    case PatternEditor::ClothBoxPinMode: return new Tool(false, Tool::PinParticles, &editor.camera, &editor);
    case PatternEditor::ClothLassoPinMode: return new Tool(true, Tool::PinParticles, &editor.camera, &editor);
    default: return nullptr;
    }
}

} // namespace Sartorine
