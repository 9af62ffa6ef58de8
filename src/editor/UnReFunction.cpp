#include "editor/UnReFunction.h"

#include "editor/PatternEditor.h"

#include <cxxabi.h>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace Sartorine {

namespace {

std::string TypeName(const std::type_info& info)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(info.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : info.name();
    std::free(demangled);
    return name;
}

PatternEditor* AsPatternEditor(Editor2D* editor) { return dynamic_cast<PatternEditor*>(editor); }

} // namespace

UnReFunction::UnReFunction(Editor2D* owner)
{
    if (PatternEditor* pe = AsPatternEditor(owner)) savedSyncFlag = pe->syncFlag;
}

UnReFunction::~UnReFunction() = default;

void UnReFunction::Undo(Editor2D* editor) { SwapSyncFlag(editor); }
void UnReFunction::Redo(Editor2D* editor) { SwapSyncFlag(editor); }
int UnReFunction::GetUpdateLevel() { return 0; }
int UnReFunction::StampUpdateLevel() { return GetUpdateLevel(); }

void UnReFunction::Dump(FILE* file)
{
    std::fprintf(file, savedSyncFlag ? "O %s\n" : "X %s\n", TypeName(typeid(*this)).c_str());
}

void UnReFunction::SwapSyncFlag(Editor2D* editor)
{
    if (PatternEditor* pe = AsPatternEditor(editor)) std::swap(savedSyncFlag, pe->syncFlag);
}

UnReFunctionCloth::UnReFunctionCloth(Editor2D* owner) : UnReFunction(owner)
{
    if (owner) savedTransformCenter = owner->rotationCenter;
}

void UnReFunctionCloth::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fputs("- Cloth\n", file);
}

void UnReFunctionCloth::ApplyState(Editor2D*, bool) {}

void UnReFunctionCloth::SwapPivotOnUndo(Editor2D* editor)
{
    if (!AsPatternEditor(editor)) return;
    const Vector2 remembered = editor->rotationCenter;
    editor->rotationCenter = savedTransformCenter;
    editor->scalingCenter = savedTransformCenter;
    savedTransformCenter = remembered;
}

void UnReFunctionCloth::SwapPivotOnRedo(Editor2D* editor) { SwapPivotOnUndo(editor); }

UnReFunctionAvatar::UnReFunctionAvatar(Editor2D* owner) : UnReFunction(owner) {}

void UnReFunctionAvatar::Dump(FILE* file)
{
    UnReFunction::Dump(file);
    std::fputs("- Avatar\n", file);
}

} // namespace Sartorine
