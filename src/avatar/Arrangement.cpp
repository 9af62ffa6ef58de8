#include <GL/glew.h>

#include "avatar/Arrangement.h"

#include "avatar/Pan.h"
#include "core/RecordStream.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/DrawContext.h"

#include <GL/glu.h>

#include <cctype>

namespace Sartorine {

namespace {

constexpr int32_t kFirstBinaryVersion = 50;
constexpr int32_t kWrapDirectionVersion = 88;
constexpr int32_t kReverseFlagsVersion = 40;

} // namespace

Arrangement::Arrangement() { InitDefaults(); }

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
      wrapDirection(other.wrapDirection)
{
    kind = KindArrangement;
    name = other.name;
}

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
}

void Arrangement::DrawPoint(float radius)
{
    if (!shown) return;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glLoadName(static_cast<GLuint>(id));
    if (IsSelected())
        glColor4f(0.74f, 1.0f, 0.0f, 1.0f);
    else
        glColor4f(0.149f, 0.506f, 1.0f, 0.7f);
    if (const Pan* pan = gLibrary.FindByName(boundingVolumeName)) {
        Matrix4 frame;
        pan->GetSurfaceFrame(frame, Vector2(positionX * pan->GetPerimeter(), positionY * pan->height));
        glMultMatrixf(frame.Data());
        glTranslatef(0.0f, 0.0f, offset + 1.0f);
        GLUquadric* quadric = Drawing().quadric ? Drawing().quadric : gluNewQuadric();
        gluDisk(quadric, 0.0, radius, 30, 1);
        if (quadric != Drawing().quadric) gluDeleteQuadric(quadric);
    }
    glPopMatrix();
    glPopAttrib();
}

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

uint32_t Arrangement::MinRecordBytes(int32_t version)
{
    if (version >= kWrapDirectionVersion) return 2 * 4 + 4 + 4 * 4 + 2 + 4;
    if (version >= kFirstBinaryVersion) return 2 * 4 + 4 + 4 * 4 + 2;
    // Two pairs of quotes and five numbers of at least one character.
    return 4 + 5;
}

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

bool Arrangement::ReadText(FILE* file, int32_t version)
{
    ReadQuotedString(file, name);
    ReadQuotedString(file, boundingVolumeName);
    if (std::feof(file) || std::ferror(file)) return false;
    int t = 0;
    if (std::fscanf(file, "%d %f %f %f %f", &t, &positionX, &positionY, &offset, &orientation) != 5)
        return false;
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
    if (c != EOF) std::ungetc(c, file);
    return true;
}

bool Arrangement::Read(FILE* file, int32_t version)
{
    if (!file) return false;
    return version >= kFirstBinaryVersion ? ReadBinary(file, version) : ReadText(file, version);
}

} // namespace Sartorine
