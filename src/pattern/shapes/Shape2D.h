// Shape2D: the 2D outline element of the pattern window (element kind 17 for
// inner shapes, internal lines and holes; patterns set 15). A 2D scene node
// whose children are further shapes; owns its outline points and lines and
// its memos, while its segments are owned by the sewing code. Shape2DList: a
// list of shapes, not owning unless its holder says so. GUI thread only.
#pragma once

#include "core/SuperVector.h"
#include "core/Vector3.h"
#include "pattern/curves/LineList.h"
#include "pattern/curves/Memo.h"
#include "pattern/curves/PointList.h"
#include "pattern/shapes/BoundingRectangle.h"
#include "scene/SymmetricElement.h"
#include "scene/Transformer2D.h"

#include <QString>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <vector>

class QPainter;

namespace Sartorine {

class Comment;
class Pattern;
class Segment;
struct DisplayState2D;

class Shape2D : public Transformer2D, public SymmetricElement {
public:
    // Bit of the draw flags: point markers are drawn.
    static constexpr int DrawPointsFlag = 4;
    // Bit of the draw flags: state 0 takes the caller's colour.
    static constexpr int CallerColourFlag = 0x20;

    Shape2D();
    // A closed or open outline of straight lines through the positions.
    Shape2D(const std::vector<Vector2>& positions, Transformer2D* referenceShape, bool closed,
            bool isHole, bool centre);
    // An outline from positions and point kinds, centred on its box.
    Shape2D(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
            Transformer2D* referenceShape, bool closed, bool isHole);
    // A copy of the source (see CopyFrom).
    Shape2D(Shape2D& source, bool mirrorX, const Vector2& offset, Transformer2D* frameShape,
            bool linked);
    Shape2D(const Shape2D&) = delete;
    Shape2D& operator=(const Shape2D&) = delete;
    ~Shape2D() override;

    // Without keepIdentity also the node part, kind 17, name and fold
    // values; always the flags, the colour by kind and the stroke style.
    void InitDefaults(bool keepIdentity = false);
    // Colour by kind: pattern, hole or other shape.
    void ResetColor();

    // Outline builders. With a reference shape the positions are world
    // positions that the shape keeps once attached under it; without one,
    // `centre` puts the shape's origin at its box centre.
    void InitFromPointsStraight(const std::vector<Vector2>& positions,
                                Transformer2D* referenceShape, bool closed, bool isHole,
                                bool centre);
    // kinds: 0 corner point; a positive value marks a control point of a
    // curve of that type (1 quadratic, 2 cubic, 3 cubic Bezier).
    void InitFromPoints(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                        Transformer2D* referenceShape, bool closed, bool isHole, bool centre);
    void BuildOutlineLines(const std::vector<Vector2>& positions, const std::vector<int>& kinds,
                           Transformer2D* referenceShape, bool closed, bool centre);
    // The source's outline, flags and colour; mirrored in x about its box
    // centre when asked, then moved by the world offset. With a frame shape
    // the copy keeps its world place once attached under the frame. A linked
    // copy remembers its source.
    void CopyFrom(Shape2D& source, bool mirrorX, const Vector2& offset, Transformer2D* frameShape,
                  bool linked);

    // Scales about a world point; the points stay, the local matrix changes.
    void Scale(const Vector2& factors, const Vector2& centre);
    using Element::Scale;
    // Moves the shape by an offset in world coordinates.
    void Translate(const Vector2& offset);
    using Element::Translate;
    // Maps every outline point and control point (and their size positions).
    void TransformPoints(const Matrix3& m);
    // Children, points and lines get their positions as indices.
    void RenumberChildren() override;

    // Curves, list parameters and boxes. The attached decorations are not
    // held by shapes yet, so the flag changes nothing.
    void UpdateGeometry(bool withAttachments);
    // The boxes of this shape (children first when asked) and of the
    // patterns above it.
    void UpdateBoundingBox(bool withChildren);
    Vector2 GetBoxCentre();
    void UpdateAll() override;

    // Some point, line or control point is selected (or, with the twin, the
    // twin's item at the same index). The element's own selected flag, which
    // the scene tree sets, is apart from it.
    bool HasSelection(bool withTwin);
    // The shape at the same place in the twin pattern's inner shapes; null
    // when the lists differ in length or there is no twin.
    SymmetricElement* GetTwin() override;

    // GL drawing in the 2D window, inside the parent's pushed matrix.
    // `code` is the display-state code, `flags` the draw flags, `colour` the
    // caller's colour (RGB 0..1).
    void Draw(int code, int flags, const Vector3& colour);
    void DrawOutline(const Vector3& c, float width, int flags, bool smallPoints, bool linesInColour,
                     bool pointsInColour);
    void DrawInColour(const Vector3& c, float width, int flags);
    void DrawSketchStroke(const Vector3& c, float thickness, int flags);
    void DrawPointsAndLines(const DisplayState2D& state);
    // QPainter drawing through the world matrix; highlight 0 plain, 2 and 3
    // emphasised, others lighter.
    virtual void DrawPainter(QPainter* painter, int highlight);
    void DrawOutlinePainter(QPainter& painter, const Vector3& c);

    // Binary record (current form). Renumbers points and lines first.
    bool Write(FILE* file);
    // Text record up to version 49, binary from 50; the lines are bound to
    // the pattern's element id, the memos to the pattern and this shape, and
    // every bending-wing index is shifted by the offset. A damaged record
    // (a count or index the file cannot hold, a cut, an unknown block) gives
    // false and leaves the shape as it was. The folder is for the stitch and
    // thick-line blocks, which are refused when not empty.
    bool Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder = QString(),
              int bendingOffset = 0);

    // The outline. The lists own their points and lines.
    PointList points{true};
    LineList lines;
    BoundingRectangle Box;
    bool Visible = true;
    Point* HoveredPoint = nullptr;
    Line* HoveredLine = nullptr;
    float HoveredParameter = 0.0f;
    Vector2 HoveredPosition;
    float HoverDistance = FLT_MAX;
    SuperVector<Segment*> segments;
    int UpdateLevel = 7;
    std::vector<int32_t> BendingWingIndices;
    bool HoverHighlight = false;
    bool IsHole = false;
    bool HidePoints = false;
    bool FoldRendering = true;
    Vector3 Color;
    MemoList Memos;
    float StrokeWidth = 1.0f; // mm
    float StrokeColor[4] = {50.0f / 255.0f, 5.0f / 255.0f, 105.0f / 255.0f, 1.0f};
    int LineType = 0; // 0 normal, 1 dotted
    bool SelectWholeOnly = false;
    bool IsCommentLeader = false;
    Sartorine::Comment* Comment = nullptr; // the note a leader belongs to; not owned
    // The leader's comment in the sketch editor's list, kept as read.
    uint32_t CommentIndex = 0;
    int LinkedSourceId = 0;
    float FoldStrength = 1.0f;
    float FoldAngleSine = 0.0f;
    bool Locked = false;

protected:
    // The outline becomes the lists' points and lines, which are taken over
    // (both lists are left empty); the hover links to the old ones go.
    void TakeOutline(PointList& newPoints, LineList& newLines);
    // The record's local matrix (see Transformer2D::ReadTransform); the
    // shape keeps its own until the caller takes the one read.
    bool ReadRecordMatrix(FILE* file, unsigned version, Matrix3& read);
};

class Shape2DList : public TransformerVector<Shape2D*> {
public:
    explicit Shape2DList(bool owns = false) : TransformerVector<Shape2D*>(owns) {}

    void Draw(int code, int flags);
    // The count, then every shape's binary record.
    bool Write(FILE* file) const;
    // Text form up to version 49, binary from 50. The shapes become children
    // of the pattern when one is given. A damaged record appends nothing.
    bool Read(FILE* file, unsigned version, Pattern* pattern, const QString& folder = QString(),
              int bendingOffset = 0);
};

} // namespace Sartorine
