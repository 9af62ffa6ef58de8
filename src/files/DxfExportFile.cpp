// The DXF export command: the pattern editor's part of the export and the
// main frame's frame around it (the file beside its target, the progress,
// the renames as an undo step, the current file name).
#include "editor/PatternEditor.h"

#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "exchange/DxfExport.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UnReSetParameter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

namespace Sartorine {

// With no patterns it returns false and leaves renames untouched. Otherwise renames is filled even
// when the export fails, so the caller must check the result before applying them.
bool PatternEditor::ExportDxf(QIODevice& file, const QString& path, bool outlineFlag,
                              std::vector<DxfPatternRename>* renames)
{
    if (patterns.empty()) return false;
    const std::vector<Pattern*> listed(patterns.begin(), patterns.end());
    // The namespace is needed here: inside this method the bare name would find the member
    // function ExportDxf, not the exporter class.
    Sartorine::ExportDxf exporter;
    const bool written = exporter.Export(file, listed, path, outlineFlag);
    if (renames) *renames = exporter.Renames();
    return written;
}

void PatternEditor::RenamePatternsWithUndo(const std::vector<DxfPatternRename>& renames)
{
    if (renames.empty()) return;
    std::vector<Pattern*> targets;
    std::vector<QString> before;
    targets.reserve(renames.size());
    before.reserve(renames.size());
    // Each old name is stored before it is overwritten. Entries without a pattern are skipped in
    // both lists, so targets[i] and before[i] keep belonging together.
    for (const DxfPatternRename& rename : renames) {
        if (!rename.pattern) continue;
        targets.push_back(rename.pattern);
        before.push_back(rename.pattern->name);
        rename.pattern->name = rename.name;
    }
    using Getter = QString (Pattern::*)() const;
    using Setter = void (Pattern::*)(QString);
    // The accessors are members of Shape2D, while the undo step is built for Pattern, so the casts
    // turn them into Pattern member pointers.
    AddUndo(new UnReSetParameter<Pattern, QString>(this, targets, before,
                                                   static_cast<Getter>(&Shape2D::GetName),
                                                   static_cast<Setter>(&Shape2D::SetName)));
}

bool MainFrameBase::ExportDxfFile(const QString& path, bool outlineFlag)
{
    View2DBase* view2D = GetView2D();
    auto* editor = view2D ? dynamic_cast<PatternEditor*>(view2D->editor) : nullptr;
    if (!editor) return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an export
    // that stops early keeps the previous file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    STProgressManager* progress = StoreProgress();
    if (progress)
        progress->SetProgressText(QCoreApplication::translate("MainFrameBase", "Exporting DXF"), 0);
    std::vector<DxfPatternRename> renames;
    if (!editor->ExportDxf(file, path, outlineFlag, &renames)) {
        file.cancelWriting();
        return false;
    }
    RefreshSceneTree(nullptr);
    if (progress) progress->SetProgress(80);
    // A failed commit returns before the renames, the undo step and the new current file name.
    if (!CommitWhole(file)) return false;
    // The refresh finds the pieces again by these names.
    editor->RenamePatternsWithUndo(renames);
    // Keeps the name without its folder: "out/shirt.dxf" becomes "shirt.dxf".
    SetCurrentFileName(QFileInfo(path).fileName());
    return true;
}

} // namespace Sartorine
