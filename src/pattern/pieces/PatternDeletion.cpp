// The pattern's check for successive outline points that coincide, with its
// message.
#include "pattern/pieces/Pattern.h"

#include "core/Failure.h"
#include "pattern/curves/Line.h"

#include <QCoreApplication>

namespace Sartorine {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Pattern", text); }

} // namespace

void ShowDuplicatedPointsMessage(int patternIndex, int first, int second)
{
    ShowMessageBox(Tr("Two successive points are duplicated. Please remove a point. ") +
                   QStringLiteral("(%1 %2, %3 %4 and %5)")
                       .arg(Tr("Pattern:"), QString::number(patternIndex), Tr("Points:"),
                            QString::number(first), QString::number(second)));
}

bool Pattern::HasTooClosePoints(bool report)
{
    const LineList* found = nullptr;
    unsigned number = 0;
    if (!Lines.empty() && Lines.FindDegenerateLine(number)) {
        found = &Lines;
    } else {
        for (Shape2D* shape : innerShapes) {
            if (shape && !shape->Lines.empty() && shape->Lines.FindDegenerateLine(number)) {
                found = &shape->Lines;
                break;
            }
        }
    }
    if (!found) return false;
    if (report) {
        const Line* line = found->elements[number];
        ShowDuplicatedPointsMessage(index, int(line->start->index), int(line->end->index));
    }
    return true;
}

} // namespace Sartorine
