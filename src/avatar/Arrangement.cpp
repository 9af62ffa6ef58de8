/*
 * Draws an arrangement point on its bounding volume, reads and writes its document record, places
 * it from a PACX record and converts its values for the property controls. The volume is held by
 * name and looked up in gLibrary when needed, so a point can exist without one. Positions are
 * fractions of the volume's perimeter and height and become lengths only for a surface frame or a
 * shift. Read chooses the binary or text reader by file version; WriteBinary writes the newest
 * layout. The GLEW header has to come before the other OpenGL headers.
 */
#include <GL/glew.h>

#include "avatar/Arrangement.h"

#include "avatar/Pan.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "core/XmlTextWriter.h"
#include "document/Library.h"
#include "scene/DrawContext.h"

#include <GL/glu.h>

#include <cctype>
#include <cmath>

namespace Sartorine {

namespace {

// Records of this file version and later are binary, earlier ones text.
constexpr int32_t kFirstBinaryVersion = 50;
constexpr int32_t kWrapDirectionVersion = 88;
// Concerns text records only: the binary ones hold the two mirror flags in every version.
constexpr int32_t kReverseFlagsVersion = 40;

} // namespace

Arrangement::Arrangement() { InitDefaults(); }

// Element is default-constructed rather than copied, which is what gives the copy its own id. The
// kind and the name belong to Element, so they are set in the body.
Arrangement::Arrangement(const Arrangement& other)
    : Element(),
      boundingVolumeName(other.boundingVolumeName),
      type(other.type),
      positionX(other.positionX),
      positionY(other.positionY),
      offset(other.offset),
      orientation(other.orientation),
      upDownReverse(other.upDownReverse),
      leftRightReverse(other.leftRightReverse),
      shown(other.shown),
      wrapDirection(other.wrapDirection),
      forceUpdate(other.forceUpdate)
{
    kind = KindArrangement;
    name = other.name;
}

// The type comes from the document store, so it can differ from the member's initial value in the
// class.
void Arrangement::InitDefaults()
{
    kind = KindArrangement;
    name = QStringLiteral("Arrangement Point");
    boundingVolumeName.clear();
    type = gLibrary.arrangementType;
    positionX = 0.0f;
    positionY = 0.0f;
    offset = 0.0f;
    orientation = 0.0f;
    upDownReverse = false;
    leftRightReverse = false;
    shown = true;
    wrapDirection = 1;
    forceUpdate = 1;
}

// Positions are scaled to lengths for the surface frame: a positionX of 0.25 on a perimeter of 800
// mm lies 200 mm along the outline. The attribute and matrix pushes are matched by pops even when
// no volume is found, so the caller's lighting, colour and matrix come back.
void Arrangement::DrawPoint(float radius)
{
    if (!shown) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    // This replaces the top of the OpenGL name stack, so a caller that draws for picking must have
    // pushed a name before.
    glLoadName(static_cast<GLuint>(id));
    if (IsSelected())
        glColor4f(0.74f, 1.0f, 0.0f, 1.0f);
    else
        glColor4f(0.149f, 0.506f, 1.0f, 0.7f);
    if (const Pan* pan = gLibrary.FindByName(boundingVolumeName)) {
        Matrix4 frame;
        pan->GetSurfaceFrame(frame, Vector2(positionX * pan->GetPerimeter(), positionY * pan->height));
        glMultMatrixf(frame.Data());
        // The extra 1 keeps the disk from coinciding with the surface when the offset is 0.
        glTranslatef(0.0f, 0.0f, offset + 1.0f);
        // The shared quadric is used if there is one. Otherwise a temporary one is made, and the
        // comparison after the drawing makes sure that only the temporary one is deleted.
        GLUquadric* quadric = Drawing().quadric ? Drawing().quadric : gluNewQuadric();
        gluDisk(quadric, 0.0, radius, 30, 1);
        if (quadric != Drawing().quadric) gluDeleteQuadric(quadric);
    }
    glPopMatrix();
    glPopAttrib();
}

// The order must match ReadBinary. No version is stored here and the wrap direction is always
// written, so the enclosing file must carry version 88 or later.
bool Arrangement::WriteBinary(FILE* file) const
{
    if (!WriteStringToFile(file, name) || !WriteStringToFile(file, boundingVolumeName)) return false;
    RecordWriter out(file);
    out.WriteI32(type);
    out.WriteFloat(positionX);
    out.WriteFloat(positionY);
    out.WriteFloat(offset);
    out.WriteFloat(orientation);
    out.WriteBool(upDownReverse);
    out.WriteBool(leftRightReverse);
    out.WriteI32(wrapDirection);
    return out.Ok();
}

// Counts four bytes for each string, as if both were empty: 34 bytes from version 88, 30 from
// version 50, and 9 characters for text. The value is a lower bound, so it must not exceed what a
// valid record can take.
uint32_t Arrangement::MinRecordBytes(int32_t version)
{
    if (version >= kWrapDirectionVersion) return 2 * 4 + 4 + 4 * 4 + 2 + 4;
    if (version >= kFirstBinaryVersion) return 2 * 4 + 4 + 4 * 4 + 2;
    // Two pairs of quotes and five numbers of at least one character.
    return 4 + 5;
}

// Members are filled directly, so on false those read before the failure have already changed.
// Before version 88 the wrap direction keeps the value it had.
bool Arrangement::ReadBinary(FILE* file, int32_t version)
{
    RecordReader in(file);
    if (!ReadStringFromFile(file, name) || !ReadStringFromFile(file, boundingVolumeName) ||
        !in.ReadI32(type) || !in.ReadFloat(positionX) || !in.ReadFloat(positionY) ||
        !in.ReadFloat(offset) || !in.ReadFloat(orientation) || !in.ReadBool(upDownReverse) ||
        !in.ReadBool(leftRightReverse))
        return false;
    return version < kWrapDirectionVersion || in.ReadI32(wrapDirection);
}

// Like the binary reader, this may leave some members changed when it returns false. Before
// version 40 the mirror flags are not in the record and keep their values.
bool Arrangement::ReadText(FILE* file, int32_t version)
{
    ReadQuotedString(file, name);
    ReadQuotedString(file, boundingVolumeName);
    if (std::feof(file) || std::ferror(file)) return false;
    int t = 0;
    if (std::fscanf(file, "%d %f %f %f %f", &t, &positionX, &positionY, &offset, &orientation) != 5)
        return false;
    // Scanning with %f accepts "nan" and "inf", so a successful scan does not yet mean usable
    // numbers.
    if (!AllFinite({positionX, positionY, offset, orientation})) return false;
    type = t;
    if (version >= kReverseFlagsVersion) {
        int upDown = 0, leftRight = 0;
        if (std::fscanf(file, " %d %d", &upDown, &leftRight) != 2) return false;
        upDownReverse = upDown != 0;
        leftRightReverse = leftRight != 0;
    }
    // The line end; the last record of a file may lack it.
    int c;
    while ((c = std::fgetc(file)) != EOF && std::isspace(c)) {
    }
    // The first character that is not a space belongs to whatever follows, so it goes back to the
    // stream.
    if (c != EOF) std::ungetc(c, file);
    return true;
}

bool Arrangement::Read(FILE* file, int32_t version)
{
    if (!file) return false;
    return version >= kFirstBinaryVersion ? ReadBinary(file, version) : ReadText(file, version);
}

// ---- The click on the point, the PACX element and the property controls

namespace {
// One function serves all points, and a later installation replaces the earlier one.
void (*applier)(Arrangement&) = nullptr;

// Placing divides by these sizes, so a zero or non-finite one would spoil the positions.
bool IsUsableVolume(const Pan& pan)
{
    const float h = pan.height, p = pan.GetPerimeter();
    return std::isfinite(h) && std::isfinite(p) && h != 0.0f && p != 0.0f;
}

} // namespace

void SetArrangementApplier(void (*apply)(Arrangement& point)) { applier = apply; }

void Arrangement::ApplyToSelectedPatterns()
{
    if (applier) applier(*this);
}

// Without a document point of the record's name, the base positions are 0 and no volume is
// assigned.
void Arrangement::SetFromPlacementRecord(const ArrangementPlacementRecord& record)
{
    name = record.name;
    const Arrangement* base = nullptr;
    // The loop runs to the end, so among points of the same name the last one counts, whereas
    // FindDocumentPoint takes the first.
    for (const Arrangement* point : gLibrary.arrangements)
        if (point && point->name == record.name) base = point;
    const float baseX = base ? base->positionX : 0.0f;
    const float baseY = base ? base->positionY : 0.0f;
    boundingVolumeName = base ? base->boundingVolumeName : QString();
    positionX = baseX;
    positionY = baseY;
    // A degenerate volume or a non-finite shift cannot place the point: the
    // base positions stay.
    const Pan* pan = gLibrary.FindByName(boundingVolumeName);
    // The shifts are in millimetres, so the base fraction is turned into a length, shifted and
    // turned back. For the height, a base of 0.1 on 500 mm with a shift of 25 gives (50 + 25) /
    // 500 = 0.15.
    if (pan && IsUsableVolume(*pan) && std::isfinite(record.shiftX) && std::isfinite(record.shiftY)) {
        positionX = pan->ArcLengthToFraction(baseX * pan->GetPerimeter() + record.shiftX);
        positionY = (baseY * pan->height + record.shiftY) / pan->height;
    }
    type = record.type;
    // A non-finite offset or orientation is passed over, and the point keeps the value it had.
    if (std::isfinite(record.offset)) offset = record.offset;
    if (std::isfinite(record.orientation)) orientation = record.orientation;
    upDownReverse = record.upDownReverse;
    leftRightReverse = record.leftRightReverse;
}

const Arrangement* Arrangement::FindDocumentPoint(const QString& name)
{
    for (const Arrangement* point : gLibrary.arrangements)
        if (point && point->name == name) return point;
    return nullptr;
}

// The volume measured along is that of the named document point, not this point's own, and neither
// the volume's name nor the wrap direction is written.
void Arrangement::WritePacx(XmlTextWriter& writer) const
{
    // The positions as readers take them back: the shift in centimetres from
    // the named point along its volume (outline, height); 0 without one.
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    const Arrangement* base = nullptr;
    for (const Arrangement* point : gLibrary.arrangements)
        if (point && point->name == name) base = point;
    const Pan* pan = base ? gLibrary.FindByName(base->boundingVolumeName) : nullptr;
    if (pan && IsUsableVolume(*pan)) {
        // Dividing by 10 turns millimetres into centimetres: 0.3 against a base of 0.25 on a
        // perimeter of 800 mm gives 4.
        shiftX = (positionX - base->positionX) * pan->GetPerimeter() / 10.0f;
        shiftY = (positionY - base->positionY) * pan->height / 10.0f;
        // One non-finite shift clears both, so the element never holds half a displacement.
        if (!std::isfinite(shiftX) || !std::isfinite(shiftY)) shiftX = shiftY = 0.0f;
    }
    writer.writeStartElement("Arrangement");
    writer.writeAttribute("Name", name);
    writer.writeAttribute("Type", type);
    writer.writeAttribute("UpDownReverse", upDownReverse ? "true" : "false");
    writer.writeAttribute("LeftRightReverse", leftRightReverse ? "true" : "false");
    writer.writeAttribute("PositionX", shiftX);
    writer.writeAttribute("PositionY", shiftY);
    writer.writeAttribute("Orientation", orientation + 180.0f);
    // The same scale as the offset slider but without rounding: 0 mm is written as 50 and 30 mm as
    // 65.
    writer.writeAttribute("Offset", offset * 0.5f + 50.0f);
    writer.writeAttribute("ForceToUpdate", "true");
    writer.writeEndElement();
}

int Arrangement::GetBoundingVolumeIndex() const
{
    for (size_t i = 0; i < gLibrary.pans.size(); ++i)
        if (gLibrary.pans[i] && gLibrary.pans[i]->name == boundingVolumeName) return int(i);
    return -1;
}

// A negative index changes nothing, so handing back the -1 of GetBoundingVolumeIndex keeps the
// name as it is. A null entry in the list also leaves the name alone.
void Arrangement::SetBoundingVolumeIndex(int index)
{
    if (index < 0) return;
    if (size_t(index) >= gLibrary.pans.size())
        boundingVolumeName.clear();
    else if (const Pan* pan = gLibrary.pans[size_t(index)])
        boundingVolumeName = pan->name;
}

// A null volume still gets an empty item, so that item numbers equal indices into gLibrary.pans.
// With three volumes "not assigned" is item 3, the index that makes SetBoundingVolumeIndex clear
// the name.
QStringList Arrangement::GetBoundingVolumeItems() const
{
    QStringList items;
    for (const Pan* pan : gLibrary.pans) items << (pan ? pan->name : QString());
    items << "not assigned";
    return items;
}

// Slider 50 is the middle: -0.5 gives 0, 0.25 gives 75 and 0.5 gives 100. Truncation goes toward
// zero, so 0.257 also shows as 75, and setting 75 stores 0.25.
int Arrangement::GetPositionXSlider() const { return 50 + int(std::trunc(100.0f * positionX)); }
void Arrangement::SetPositionXSlider(int value) { positionX = float(value - 50) / 100.0f; }
int Arrangement::GetPositionYSlider() const { return 50 + int(std::trunc(100.0f * positionY)); }
void Arrangement::SetPositionYSlider(int value) { positionY = float(value - 50) / 100.0f; }
// One slider step is 2 mm, so the way back can lose a little: an offset of 31 gives 131 / 2 = 65,
// and setting 65 stores 30.
int Arrangement::GetOffsetSlider() const { return (int(std::trunc(offset)) + 100) / 2; }
void Arrangement::SetOffsetSlider(int value) { offset = float((value - 50) * 2); }
// The stored values are 1 and 2, the indices 0 and 1; a stored value above 2 also reads as index
// 1.
int Arrangement::GetWrapDirectionIndex() const { return wrapDirection > 1 ? 1 : 0; }
void Arrangement::SetWrapDirectionIndex(int index) { wrapDirection = index != 0 ? 2 : 1; }
// The order must follow the indices of GetWrapDirectionIndex.
QStringList Arrangement::GetWrapDirectionNames() { return {QStringLiteral("Down"), QStringLiteral("Up")}; }

} // namespace Sartorine
