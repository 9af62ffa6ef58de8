// The shape dialogs' outline previews and the display settings the general
// property page reads and writes.
#include "editor/PatternEditor.h"

namespace Sartorine {

namespace {

// These two values are masks, not bit positions, so they can be tested and combined with
// displayFlags directly.
constexpr int kShowMeshBit = 2;
constexpr int kShowPickingPointBit = 16;

} // namespace

void PatternEditor::SetRectanglePreview(const Vector2& centre, float width, float height)
{
    const float w = width * 0.5f, h = height * 0.5f;
    // The corners run round the rectangle from the lowest x and y, so joining neighbours gives its
    // sides. Centre (10, 20) with width 4 and height 6 gives x from 8 to 12 and y from 17 to 23.
    drawnPoints.assign({{centre.x - w, centre.y - h},
                        {centre.x + w, centre.y - h},
                        {centre.x + w, centre.y + h},
                        {centre.x - w, centre.y + h}});
    drawnPointKinds.assign(drawnPoints.size(), 0);
}

void PatternEditor::SetDartPreview(const Vector2& centre, float a, float b)
{
    // Here a and b are used as half extents, without the halving the rectangle does: a = 3 makes
    // the diamond 6 wide.
    drawnPoints.assign(
        {{centre.x, centre.y + b}, {centre.x - a, centre.y}, {centre.x, centre.y - b}, {centre.x + a, centre.y}});
    drawnPointKinds.assign(drawnPoints.size(), 0);
}

bool PatternEditor::GetShowMesh() const { return (displayFlags & kShowMeshBit) != 0; }

void PatternEditor::SetShowMesh(bool show)
{
    displayFlags = show ? displayFlags | kShowMeshBit : displayFlags & ~kShowMeshBit;
}

bool PatternEditor::GetShowPickingPoint() const { return (displayFlags & kShowPickingPointBit) != 0; }

void PatternEditor::SetShowPickingPoint(bool show)
{
    displayFlags = show ? displayFlags | kShowPickingPointBit : displayFlags & ~kShowPickingPointBit;
}

} // namespace Sartorine
