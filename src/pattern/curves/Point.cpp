/*
 * Draws a plain outline point and moves it to and from files. Reading handles both the text and
 * the binary form: the two Read overloads pass the work to each other by version, text going to
 * the FILE form and binary to the RecordReader form. New values are held in locals until the
 * record is complete. Writing has one binary layout, plus an XML element for a chosen size.
 */
#include <GL/glew.h>

#include "pattern/curves/Point.h"

#include "core/RecordStream.h"
#include "core/XmlTextWriter.h"
#include "pattern/shapes/DisplayStatePointLine.h"

#include <QColor>
#include <QPainter>
#include <QPen>

namespace Sartorine {

namespace {

// Selection colour of the 2D views, RGB 0..1.
constexpr float kSelectionColour[3] = {46.0f / 255.0f, 170.0f / 255.0f, 241.0f / 255.0f};

// Truncates rather than rounds, so 0.5 gives 127, and does not clamp; components must lie in 0..1.
int ToByte(float component) { return static_cast<int>(component * 255.0f); }

} // namespace

Point::Point(const Vector2& position_) : position(position_) {}

Point::Point(const Vector2& position_, bool selected_, int64_t kind_)
    : position(position_), kind(kind_), selected(selected_)
{
}

Point::Point(const Vector2& position_, std::vector<Vector2>&& sizePositions_)
    : position(position_), sizePositions(std::move(sizePositions_))
{
}

Point::Point(const Vector2& position_, bool selected_, int64_t kind_,
             std::vector<Vector2>&& sizePositions_)
    : position(position_), kind(kind_), selected(selected_),
      sizePositions(std::move(sizePositions_))
{
}

// The result of Read is dropped here; after a failed read the members hold their defaults.
Point::Point(FILE* file, unsigned version) { Read(file, version); }

Point::~Point() = default;

void Point::UpdateBinding() {}
bool Point::IsBound() const { return false; }
Element* Point::GetOwner() const { return nullptr; }
// The plain point answers with the origin whatever its position is, so the result means something
// only for a class that overrides it.
Vector2 Point::GetWorldPosition2D() const { return Vector2(0.0f, 0.0f); }
Vector3 Point::GetWorldPosition3D() const { return Vector3(0.0f, 0.0f, 0.0f); }
void Point::EmitVertex2D() const {}
void Point::EmitVertex3D() const {}

void Point::DrawGL(const DisplayStatePointLine& style) const
{
    // Saves the current colour and point size, so the caller's drawing state is the same after the
    // call.
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT);
    // Selected counts 1 and highlighted 2, giving 0 to 3; a point with both flags uses entry 3.
    // The style's sizes and colours therefore need four entries each.
    const int state = (selected ? 1 : 0) + (highlighted ? 2 : 0);
    glPointSize(style.sizes[state]);
    const Vector3& c = style.colours[state];
    glColor3f(c.x, c.y, c.z);
    glBegin(GL_POINTS);
    glVertex2f(position.x, position.y);
    glEnd();
    glPopAttrib();
}

void Point::DrawPainter(QPainter& painter, const Vector3& colour) const
{
    QPen pen;
    // A cosmetic pen keeps its width in pixels at any zoom, and the round cap makes the drawn
    // point a disc.
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    pen.setWidth(6);
    if (highlighted) {
        pen.setColor(QColor(ToByte(kSelectionColour[0]), ToByte(kSelectionColour[1]),
                            ToByte(kSelectionColour[2]), 255));
    } else {
        pen.setColor(QColor(ToByte(colour.x), ToByte(colour.y), ToByte(colour.z), 255));
    }
    const QPointF at(position.x, position.y);
    painter.setPen(pen);
    painter.drawPoint(at);
    // A white disc of 4 over the one of 6 leaves a ring 1 pixel wide. A point that is selected but
    // not highlighted skips this and stays solid.
    if (!selected || highlighted) {
        pen.setWidth(4);
        pen.setColor(Qt::white);
        painter.setPen(pen);
        painter.drawPoint(at);
    }
}

bool Point::Read(FILE* file, unsigned version)
{
    if (version <= 49) {
        float x = 0.0f, y = 0.0f;
        // The %f format also accepts "nan" and "inf", so finiteness is checked separately. The
        // trailing blank in the format consumes the white space up to the next point.
        if (!file || std::fscanf(file, "%f %f ", &x, &y) != 2 || !AllFinite({x, y})) return false;
        position = Vector2(x, y);
        sizePositions.clear();
        selected = false;
        highlighted = false;
        kind = 0;
        return true;
    }
    RecordReader in(file);
    return Read(in, version);
}

bool Point::Read(RecordReader& in, unsigned version)
{
    if (version <= 49) return Read(in.File(), version);
    Vector2 p;
    if (!in.ReadFloat(p.x) || !in.ReadFloat(p.y)) return false;
    std::vector<Vector2> sizes;
    // Records of versions 50 to 90 end after the position, and such a point becomes ungraded. From
    // 91 a count and 8 bytes per size follow, so two sizes make 8 + 4 + 16 = 28 bytes.
    if (version >= 91) {
        uint32_t count = 0;
        if (!in.ReadU32(count) || !in.CanHold(count, 8)) return false;
        sizes.resize(count);
        for (Vector2& s : sizes)
            if (!in.ReadFloat(s.x) || !in.ReadFloat(s.y)) return false;
    }
    position = p;
    sizePositions = std::move(sizes);
    selected = false;
    highlighted = false;
    kind = 0;
    return true;
}

// The size count is written even when it is 0, which is the layout Read expects from version 91;
// the file must carry such a version.
void Point::WriteBinary(RecordWriter& out) const
{
    out.WriteFloat(position.x);
    out.WriteFloat(position.y);
    out.WriteU32(static_cast<uint32_t>(sizePositions.size()));
    for (const Vector2& s : sizePositions) {
        out.WriteFloat(s.x);
        out.WriteFloat(s.y);
    }
}

bool Point::WriteBinary(FILE* file) const
{
    RecordWriter out(file);
    WriteBinary(out);
    return out.Ok();
}

void Point::WriteXml(XmlTextWriter& writer, int size) const
{
    // With two size positions, sizes 0 and 1 pick their own, while -1 and 2 fall back to the
    // current position.
    const Vector2& at = size >= 0 && size_t(size) < sizePositions.size() ? sizePositions[size_t(size)] : position;
    writer.writeEmptyElement("Point");
    writer.writeAttribute("X", at.x);
    writer.writeAttribute("Y", at.y);
}

} // namespace Sartorine
