// Outside bytes refreshed into a small sewn garment. The first byte picks
// the source kind (PACX, AMX or DXF, whose question is answered YES); the
// rest is the file. A refusal leaves the
// garment, its seams, the undo stack and the document as they were; an
// accepted refresh is one step, and undo gives the patterns, their names,
// places and outlines and the seams back exactly.
#include "FuzzOpenGarment.h"

#include "exchange/AmxText.h"
#include "exchange/PacxText.h"

#include "core/DialogMessageBox.h"
#include "editor/PatternEditor.h"
#include "exchange/DxfExport.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/seams/SeamLine.h"
#include "sewing/SeamLinePair.h"

using namespace Sartorine;
using namespace VstFuzz;
using namespace VstTest;

namespace {

// The garment imported from a PACX file: two lines of its one pattern
// carry identities and are sewn together.
void SewnGarment(OpenGarment& g)
{
    g.Reset();
    Pattern* p = g.editor.patterns[0];
    p->identity.Set(QStringLiteral("source.pacx"), 5, 0);
    p->name = QStringLiteral("Front");
    int line = 10;
    for (Line* l : p->Lines) l->identity.Set(QStringLiteral("source.pacx"), 0, ++line);
    auto* pair = new SeamLinePair();
    pair->firstLine.SetUp(p, p->Lines[0], p->Lines[0], 0, 1, true);
    pair->secondLine.SetUp(p, p->Lines[2], p->Lines[2], 0, 1, false);
    g.editor.seamLinePairs.push_back(pair);
    ++pair->referenceCount;
    gLibrary.seamLinePairs.push_back(pair);
}

std::string Garment(const OpenGarment& g)
{
    std::string s;
    for (const Pattern* p : g.editor.patterns) {
        if (!p) continue;
        s += std::to_string(p->GetId()) + ":" + p->name.toStdString() + ":" + std::to_string(p->Lines.size()) + "@" +
             std::to_string(p->matrix[6]) + "/" + std::to_string(p->matrix[7]);
        for (const Sartorine::Point* point : p->Points)
            if (point) s += ";" + std::to_string(point->position.x) + "/" + std::to_string(point->position.y);
        s += ",";
    }
    for (const SeamLinePair* pair : g.editor.seamLinePairs)
        s += "|" + std::to_string(reinterpret_cast<uintptr_t>(pair ? pair->firstLine.StartLine : nullptr)) + "-" +
             std::to_string(reinterpret_cast<uintptr_t>(pair ? pair->secondLine.StartLine : nullptr));
    return s;
}

std::string RefreshState(const OpenGarment& g)
{
    return g.State() + "|" + Garment(g) + "|" + std::to_string(g.editor.undoStack.size()) + "|" +
           std::to_string(g.editor.currentUndoIndex);
}

// While alive, the questions of kind 3 (the DXF refresh's) are answered
// YES; every box still reaches the presenter that was installed.
class YesToQuestions {
public:
    YesToQuestions()
    {
        previous = DialogMessageBox::SetPresenter(nullptr);
        const DialogMessageBox::Presenter next = previous;
        DialogMessageBox::SetPresenter([next](DialogMessageBox& box) {
            if (box.GetKind() == 3) box.ClickButton(QStringLiteral("YES"));
            if (next) next(box);
        });
    }
    ~YesToQuestions() { DialogMessageBox::SetPresenter(previous); }
    YesToQuestions(const YesToQuestions&) = delete;
    YesToQuestions& operator=(const YesToQuestions&) = delete;

private:
    DialogMessageBox::Presenter previous;
};

} // namespace

void VstFuzz::WriteSeeds()
{
    const std::string square = PacxSquareBody({{"M", PacxSquare(0, 0, 120)}});
    Seed("renamed.pacx", std::string(1, '\0') + PacxDocument(PacxPatternXml(PacxInstanceXml(5, "Front 2") + PacxBoundaryXml(square))));
    Seed("added.pacx", std::string(1, '\0') + PacxDocument(PacxSquarePattern(5, "Front") + PacxSquarePattern(7, "Yoke", 300)));
    Seed("gone.pacx", std::string(1, '\0') + PacxDocument(PacxSquarePattern(8, "Other")));
    // The garment's pattern listed twice, and a new one twice.
    Seed("listed-twice.pacx", std::string(1, '\0') + PacxDocument(PacxSquarePattern(5, "Front") + PacxSquarePattern(7, "Yoke", 300) +
                                                                 PacxSquarePattern(5, "Front") + PacxSquarePattern(7, "Yoke", 300)));
    Seed("source.amx", std::string("\x01<amx/>"));
    // The garment's pattern grown and renamed, its seam moved to other
    // lines, an internal line, and a part the garment lacks.
    const auto amx = [](double width, bool withYoke) {
        AmxText t;
        t.Sized();
        t.Part("Front 2").Pos(5, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(0, 0, width, 80), 11);
        t.Open("internallines", {{"gid", "30"}});
        t.Open("internalline", {{"gid", "31"}}).Line({{20, 20, 1}, {60, 20, 1}}).Close().Close().Close();
        std::vector<AmxText::Entry> entries{{"normalPos", 5, "", 70, true}};
        if (withYoke) {
            t.Part("Yoke").Pos(8, 0, 0, 0, 100, 0).SewLines(AmxText::ChainRect(300, 0, 60, 40), 40).Close();
            entries.push_back({"normalPos", 8, "", 50, true});
        }
        t.Open("sewing").Open("seam", {{"gid", "7"}, {"foldAngle", "90"}});
        t.Side(5, 0, 12, 0, 12, 1).Side(5, 0, 14, 0.5, 14, 1, true).Close().Close();
        t.Open("arrangement").Group("all", "", entries).Close();
        return std::string(1, '\x01') + t.str();
    };
    Seed("grown.amx", amx(160, true));
    Seed("same.amx", amx(100, false));
    // The program's own export: the pattern of the garment grown, and a
    // piece the garment lacks.
    Pattern front(std::vector<Vector2>{{0, 0}, {140, 0}, {140, 90}, {0, 90}});
    front.name = QStringLiteral("FRONT");
    Pattern yoke(std::vector<Vector2>{{300, 0}, {360, 0}, {330, 40}});
    yoke.name = QStringLiteral("Yoke");
    ExportDxf exporter;
    Seed("own.dxf", std::string(1, '\x02') +
                        exporter.BuildText({&front, &yoke}, QStringLiteral("own.dxf"), false).toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int kind = data[0] % 3;
    const QString path = WriteInput(kind == 1 ? "input.amx" : kind == 2 ? "input.dxf" : "input.pacx",
                                    data + 1, size - 1);
    OpenGarment& g = TheGarment();
    SewnGarment(g);
    const std::string before = RefreshState(g);
    const std::string garmentBefore = Garment(g);
    const size_t records = g.editor.undoStack.size();
    const DocumentSnapshot document = TakeSnapshot(before);
    bool refreshed = false;
    if (kind == 2) {
        const YesToQuestions yes;
        refreshed = g.editor.RefreshFromDxf(path);
    } else {
        refreshed = g.editor.RefreshFromGarmentFile(path, QString(), path);
    }
    if (!refreshed) {
        RequireUnchanged(document, RefreshState(g));
    } else {
        Require(g.editor.undoStack.size() == records + 1, "a refresh is not one undo step");
        for (const Pattern* p : g.editor.patterns)
            if (p) RequireFiniteShape(*p, "a refreshed pattern holds a non-finite number");
        const std::string after = Garment(g);
        g.editor.Undo();
        Require(Garment(g) == garmentBefore, "an undone refresh left the garment changed");
        g.editor.Redo();
        Require(Garment(g) == after, "a redone refresh differs from the refresh");
    }
    g.editor.ClearUndoStack();
    g.Reset();
    Require(FailedChecks() == 0, "an internal check failed");
    EndInput();
    return 0;
}
