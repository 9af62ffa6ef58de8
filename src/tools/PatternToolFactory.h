// The pattern window's tools by tool mode, for PatternEditor::SetToolMode:
// the cloth selection and pinning tools of modes 33 to 36; other modes give
// none. The program installs it with PatternEditor::SetToolActionFactory.
// GUI thread only.
#pragma once

namespace Sartorine {

class PatternEditor;
class PatternWindowAction;

// A new tool owned by the caller, on the editor's camera; null for a mode
// without one.
PatternWindowAction* CreatePatternWindowTool(PatternEditor& editor, int mode);

} // namespace Sartorine
