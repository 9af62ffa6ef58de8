#include "editor/PatternEditor.h"

namespace Sartorine {

PatternEditor::PatternEditor()
{
    kind = KindPatternEditor;
    name = QStringLiteral("2D Pattern Design");
}

} // namespace Sartorine
