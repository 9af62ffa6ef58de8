// DxfRecords: the plain records a loaded DXF drawing keeps: table entries,
// the entity header and one data record per kept entity type. They are
// copied byte for byte into and out of the entity stores, so every one is
// trivially copyable; a polyline's vertex array is the one owned pointer
// (freed by DestroyDxfLoader). Lengths in file units, angles in degrees.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Sartorine {

// Text fields hold up to 511 characters, a TEXT string up to 2047.
constexpr int kDxfNameCapacity = 512;
constexpr int kDxfTextCapacity = 2048;
constexpr int kDxfDashCapacity = 30;

enum DxfSection : uint32_t {
    DxfSectionNone = 0,
    DxfSectionHeader = 1,
    DxfSectionTables = 4,
    DxfSectionBlocks = 8,
    DxfSectionEntities = 16,
    DxfSectionOther = 64,
};

enum DxfTableType : uint32_t {
    DxfTableNone = 0,
    DxfTableDimStyle = 4,
    DxfTableLayer = 8,
    DxfTableLineType = 16,
    DxfTableStyle = 32,
    DxfTableOther = 512,
};

enum DxfEntityType : uint16_t {
    DxfEntityNone = 0,
    DxfEntityLine = 1,
    DxfEntityPoint = 2,
    DxfEntityCircle = 3,
    DxfEntityEllipse = 5,
    DxfEntityText = 7,
    DxfEntityArc = 8,
    DxfEntitySolid = 11,
    DxfEntityInsert = 14,
    DxfEntityPolyline = 19,
    DxfEntityDimension = 23,
};

// Access modes of GetEntity and FindTableEntry.
enum DxfAccessMode : uint32_t {
    DxfFirst = 1,
    DxfLast = 2,
    DxfNext = 4,
    DxfPrevious = 8,
    DxfByName = 0x200,
    DxfByHandle = 0x400,
};

struct DxfLayer {
    uint32_t handle = 0;
    char name[kDxfNameCapacity] = {};
    uint8_t flags = 0;
    int16_t colour = 0;
    uint32_t lineTypeHandle = 0;
};

struct DxfLineType {
    uint32_t handle = 0;
    char name[kDxfNameCapacity] = {};
    uint8_t flags = 0;
    char description[kDxfNameCapacity] = {};
    int16_t dashCount = 0;
    double dashLengths[kDxfDashCapacity] = {};
    double patternLength = 0.0;
};

struct DxfTextStyle {
    uint32_t handle = 0;
    char name[kDxfNameCapacity] = {};
    uint8_t flags = 0;
    uint8_t generationFlags = 0;
    char fontFile[kDxfNameCapacity] = {};
    double obliqueAngle = 0.0;
    double fixedHeight = 0.0;
    double widthFactor = 0.0;
    double lastHeight = 0.0;
};

struct DxfEntityHeader {
    uint16_t type = DxfEntityNone;
    uint32_t handle = 0;
    uint32_t layerHandle = 0;
    uint32_t lineTypeHandle = 0;
    uint8_t skip = 0;
    int16_t colour = 256;
    double thickness = 0.0;
    double lineTypeScale = 1.0;
    double extrusion[3] = {0.0, 0.0, 1.0};
    uint32_t previous = 0;
    uint32_t next = 0;
};

struct DxfVertex {
    double x = 0.0, y = 0.0, z = 0.0, bulge = 0.0;
};

struct DxfLineEntity {
    int16_t layer = 0;
    double start[3] = {};
    double end[3] = {};
};

struct DxfPointEntity {
    int16_t layer = 0;
    double point[3] = {};
    double angle = 0.0;
};

struct DxfCircleEntity {
    double centre[3] = {};
    double radius = 0.0;
};

struct DxfTextEntity {
    double point[3] = {};
    double height = 0.0;
    double rotation = 0.0;
    double widthFactor = 0.0;
    uint8_t horizontalJustification = 0;
    uint8_t verticalJustification = 0;
    double alignment[3] = {};
    uint32_t styleHandle = 0;
    char text[kDxfTextCapacity] = {};
};

struct DxfArcEntity {
    double centre[3] = {};
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
};

struct DxfSolidEntity {
    double corners[4][3] = {};
};

struct DxfInsertEntity {
    double point[3] = {};
    double scale[3] = {1.0, 1.0, 1.0};
    double rotation = 0.0;
    uint32_t blockHandle = 0;
};

struct DxfPolylineEntity {
    DxfVertex* vertices = nullptr; // owned by the stored record
    int32_t vertexCount = 0;
    int16_t flags = 0;
    uint16_t role = 0; // group 250
    int16_t vertexLayer = 0;
};

// Room for the data record of any kept type.
union DxfEntityData {
    DxfLineEntity line;
    DxfPointEntity point;
    DxfCircleEntity circle;
    DxfTextEntity text;
    DxfArcEntity arc;
    DxfSolidEntity solid;
    DxfInsertEntity insert;
    DxfPolylineEntity polyline;
    DxfEntityData() : text() {}
};

static_assert(std::is_trivially_copyable<DxfEntityHeader>::value, "stored byte for byte");
static_assert(std::is_trivially_copyable<DxfEntityData>::value, "stored byte for byte");

// Size of the data record of a kept type; 0 for any other type.
uint32_t DxfDataSize(uint16_t type);

} // namespace Sartorine
