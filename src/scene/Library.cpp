/*
 * Defines the global document store, its bug reports and its list of sewing styles. A report goes
 * to a text file whose path is remembered when it is to be kept, so later check failures join it.
 * The style methods copy, replace or rebuild sewingStyleList, which RefreshSewingStyles derives
 * from sewingStyles.
 */
#include "scene/Library.h"

#include "core/Utility.h"
#include "editor/PatternEditor.h"

#include <QDateTime>

#include <cstdio>

namespace Sartorine {

Library gLibrary;

Library::Library()
{
    // The id map must outlive every element the store holds.
    (void)ElementIdMap();
}

Library::~Library() = default;

PatternEditor* Library::GetPatternEditor() const { return patternEditor; }
void Library::SetPatternEditor(PatternEditor* editor) { patternEditor = editor; }

QString Library::WriteBugReport(bool keep, const char* sourceFile, int line)
{
    QString path = GetPrivateTempFolder() + "/BugReport_" +
                   QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) +
                   ".txt";
    const bool hadKept = !CurrentBugReportPath.isEmpty();
    // A kept report starts a new path and remembers it; a later check failure is redirected to
    // that path.
    if (keep)
        CurrentBugReportPath = path;
    else if (hadKept)
        path = CurrentBugReportPath;

    // Append mode preserves what an earlier report wrote to the same file.
    FILE* f = std::fopen(path.toLocal8Bit().constData(), "a+");
    if (!f) return path;
    if (!keep) std::fprintf(f, "stAssert filePath = %s, line = %d\n", sourceFile ? sourceFile : "", line);
    // The undo history is skipped only when a check failure joins a kept report, which was given
    // its own dump.
    if (keep || !hadKept) {
        if (PatternEditor* editor = GetPatternEditor()) editor->DumpUndoStack(f);
    }
    std::fclose(f);
    return path;
}

void Library::CopySewingStyles(std::vector<Element*>& out) const
{
    out.clear();
    for (SewingStyleProperty* s : sewingStyleList) out.push_back(s);
}

void Library::ReplaceSewingStyles(const std::vector<Element*>& styles)
{
    // An owning list deletes its old styles before the new ones are read, so the argument must not
    // name any of them.
    if (sewingStyleList.ownsElements) {
        for (SewingStyleProperty*& s : sewingStyleList) {
            delete s;
            s = nullptr;
        }
    }
    sewingStyleList.elements.clear();
    for (Element* e : styles) {
        // The cast drops null entries and elements of other types.
        if (auto* s = dynamic_cast<SewingStyleProperty*>(e)) sewingStyleList.push_back(s);
    }
}

void Library::RefreshSewingStyles(int kind)
{
    if (kind != KindSewingStyleProperty || !sewingStyles) return;
    // Unreferenced styles go first; the list is then cleared without touching its old pointers and
    // refilled from the survivors.
    sewingStyles->DeleteUnreferenced();
    sewingStyleList.elements.clear();
    for (SewingStyleProperty* s : *sewingStyles)
        if (s) sewingStyleList.push_back(s);
}

} // namespace Sartorine
