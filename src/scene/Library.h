// Library: the one document store of the program, a static object built
// before main and destroyed at exit. Every subsystem reaches the document
// through it. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "sewing/SewingStyleProperty.h"

#include <QString>

#include <vector>

namespace Sartorine {

class Element;
class PatternEditor;

class Library {
public:
    Library();
    virtual ~Library();

    // Writes a bug report (check line and/or undo history) and returns its
    // path; keep makes it the run's kept report.
    QString WriteBugReport(bool keep, const char* sourceFile, int line);

    PatternEditor* GetPatternEditor() const;
    void SetPatternEditor(PatternEditor* editor);

    void CopySewingStyles(std::vector<Element*>& out) const;
    void ReplaceSewingStyles(const std::vector<Element*>& styles);
    void RefreshSewingStyles(int kind);

    ElementPointerLibrary<SewingStyleProperty>* sewingStyles = nullptr;
    SewingStylePropertyLibrary sewingStyleList;

    bool DrawingEnabled = true;
    QString CurrentBugReportPath;

private:
    PatternEditor* patternEditor = nullptr;
};

extern Library gLibrary;

} // namespace Sartorine
