#include "editor/SketchEditor.h"

namespace Sartorine {

SketchEditor::SketchEditor() { kind = KindSketchEditor; }

} // namespace Sartorine
