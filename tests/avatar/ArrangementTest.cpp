#include "avatar/Arrangement.h"

#include "core/XmlTextWriter.h"
#include "document/Library.h"
#include "support/MemoryFile.h"

#include <gtest/gtest.h>


#include <cstdio>
#include <string>

using namespace Sartorine;

namespace {

VstTest::MemoryFile& PutString(VstTest::MemoryFile& f, const std::string& s)
{
    f.Put(static_cast<int32_t>(s.size()));
    return f.Text(s);
}

// The binary record as the file holds it, wrap direction optional.
std::string BinaryRecord(bool withWrap)
{
    VstTest::MemoryFile f;
    PutString(f, "Front Chest");
    PutString(f, "Torso");
    f.Put(int32_t(0)).Put(0.25f).Put(-0.125f).Put(5.0f).Put(30.0f);
    f.Put(uint8_t(1)).Put(uint8_t(0));
    if (withWrap) f.Put(int32_t(2));
    return f.Bytes();
}

} // namespace

TEST(ArrangementTest, NewPointTakesTheDocumentDefaultType)
{
    const int saved = gLibrary.arrangementType;
    gLibrary.arrangementType = 0;
    Arrangement point;
    gLibrary.arrangementType = saved;
    EXPECT_EQ(point.kind, KindArrangement);
    EXPECT_EQ(point.name, QString("Arrangement Point"));
    EXPECT_EQ(point.type, 0);
    EXPECT_TRUE(point.boundingVolumeName.isEmpty());
    EXPECT_EQ(point.wrapDirection, 1);
    EXPECT_TRUE(point.shown);
    EXPECT_FALSE(point.upDownReverse || point.leftRightReverse);
    EXPECT_EQ(point.positionX + point.positionY + point.offset + point.orientation, 0.0f);
}

TEST(ArrangementTest, RecordsAreReadByVersion)
{
    const std::string text39 = "\"Back\" \"Torso\"\n1 0.250000 -0.100000 4.000000 90.000000\n";
    const std::string text40 = "\"Back\" \"Torso\"\n1 0.250000 -0.100000 4.000000 90.000000 0 1\n";
    struct Case {
        const char* name;
        int version;
        std::string bytes;
        bool ok;
        QString pointName;
        int wrap;
        bool upDown;
        bool leftRight;
    } cases[] = {
        {"binary before wrap direction", 87, BinaryRecord(false), true, "Front Chest", 1, true, false},
        {"binary with wrap direction", 88, BinaryRecord(true), true, "Front Chest", 2, true, false},
        {"binary of version 88 cut short", 88, BinaryRecord(false), false, "", 1, false, false},
        {"text before the mirror flags", 39, text39, true, "Back", 1, false, false},
        {"text with the mirror flags", 40, text40, true, "Back", 1, false, true},
        {"text with its flags missing", 45, text39, false, "", 1, false, false},
        {"text with a number missing", 39, "\"Back\" \"Torso\" 1 0.5", false, "", 1, false, false},
    };
    for (const Case& c : cases) {
        VstTest::MemoryFile file(c.bytes);
        Arrangement point;
        point.shown = false;
        point.wrapDirection = 1;
        EXPECT_EQ(point.Read(file.Open(), c.version), c.ok) << c.name;
        EXPECT_FALSE(point.shown) << c.name << ": not stored";
        if (!c.ok) continue;
        EXPECT_EQ(point.name, c.pointName) << c.name;
        EXPECT_EQ(point.boundingVolumeName, QString("Torso")) << c.name;
        EXPECT_EQ(point.wrapDirection, c.wrap) << c.name;
        EXPECT_EQ(point.upDownReverse, c.upDown) << c.name;
        EXPECT_EQ(point.leftRightReverse, c.leftRight) << c.name;
        EXPECT_EQ(file.Position(), static_cast<long>(c.bytes.size())) << c.name;
        if (c.version >= 50) {
            EXPECT_EQ(point.type, 0);
            EXPECT_EQ(point.positionY, -0.125f);
        } else {
            EXPECT_EQ(point.type, 1);
            EXPECT_EQ(point.orientation, 90.0f);
        }
    }
}

TEST(ArrangementTest, WriteBinaryWritesTheCurrentRecord)
{
    Arrangement point;
    point.name = "Front Chest";
    point.boundingVolumeName = "Torso";
    point.type = 0;
    point.positionX = 0.25f;
    point.positionY = -0.125f;
    point.offset = 5.0f;
    point.orientation = 30.0f;
    point.upDownReverse = true;
    point.wrapDirection = 2;
    FILE* f = std::tmpfile();
    ASSERT_TRUE(point.WriteBinary(f));
    const long size = std::ftell(f);
    std::rewind(f);
    std::string bytes(static_cast<size_t>(size), '\0');
    ASSERT_EQ(std::fread(&bytes[0], 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    EXPECT_EQ(bytes, BinaryRecord(true));
}

TEST(ArrangementTest, CopyIsANewElementWithThePointsValues)
{
    Arrangement point;
    point.name = "Front";
    point.boundingVolumeName = "Torso";
    point.type = Arrangement::ArrangementFlat;
    point.positionX = 0.25f;
    point.positionY = -0.125f;
    point.offset = 5.0f;
    point.orientation = 30.0f;
    point.upDownReverse = true;
    point.leftRightReverse = true;
    point.shown = false;
    point.wrapDirection = 2;
    point.text1 = "note";
    point.Select();

    Arrangement copy(point);
    EXPECT_NE(copy.id, point.id);
    EXPECT_EQ(ElementIdMap().at(unsigned(copy.id)), &copy);
    EXPECT_EQ(copy.kind, KindArrangement);
    EXPECT_EQ(copy.name, QString("Front"));
    EXPECT_EQ(copy.boundingVolumeName, QString("Torso"));
    EXPECT_EQ(copy.type, Arrangement::ArrangementFlat);
    EXPECT_EQ(copy.positionX, 0.25f);
    EXPECT_EQ(copy.positionY, -0.125f);
    EXPECT_EQ(copy.offset, 5.0f);
    EXPECT_EQ(copy.orientation, 30.0f);
    EXPECT_TRUE(copy.upDownReverse && copy.leftRightReverse);
    EXPECT_FALSE(copy.shown);
    EXPECT_EQ(copy.wrapDirection, 2);
    EXPECT_FALSE(copy.IsSelected()) << "the selection is the point's own";
    EXPECT_TRUE(copy.text1.isEmpty());
}

TEST(ArrangementTest, PropertyControlsMapByTruncation)
{
    struct Case {
        float positionX, offset;
        int wrap;
        int xSlider, offsetSlider, wrapIndex;
    } cases[] = {
        {0.25f, 0.0f, 1, 75, 50, 0},    {-0.255f, -100.0f, 2, 25, 0, 1},
        {0.499f, 100.0f, 3, 99, 100, 1}, {-0.5f, -0.9f, 0, 0, 50, 0},
    };
    for (const Case& c : cases) {
        Arrangement point;
        point.positionX = point.positionY = c.positionX;
        point.offset = c.offset;
        point.wrapDirection = c.wrap;
        EXPECT_EQ(point.GetPositionXSlider(), c.xSlider) << c.positionX;
        EXPECT_EQ(point.GetPositionYSlider(), c.xSlider) << c.positionX;
        EXPECT_EQ(point.GetOffsetSlider(), c.offsetSlider) << c.offset;
        EXPECT_EQ(point.GetWrapDirectionIndex(), c.wrapIndex) << c.wrap;
    }
    Arrangement point;
    point.SetPositionXSlider(75);
    point.SetPositionYSlider(20);
    point.SetOffsetSlider(0);
    EXPECT_FLOAT_EQ(point.positionX, 0.25f);
    EXPECT_FLOAT_EQ(point.positionY, -0.3f);
    EXPECT_FLOAT_EQ(point.offset, -100.0f);
    point.SetWrapDirectionIndex(1);
    EXPECT_EQ(point.wrapDirection, 2);
    point.SetWrapDirectionIndex(0);
    EXPECT_EQ(point.wrapDirection, 1);
}

TEST(ArrangementTest, PacxElementWritesItsAttributesInOrder)
{
    Arrangement point;
    point.name = "Front";
    point.type = 0;
    point.upDownReverse = true;
    point.positionX = 0.123456789f;
    point.positionY = -0.5f;
    point.orientation = 12.5f;
    point.offset = 7.0f;
    QByteArray text;
    XmlTextWriter writer(&text);
    point.WritePacx(writer);
    EXPECT_EQ(text.toStdString(),
              "<Arrangement Name=\"Front\" Type=\"0\" UpDownReverse=\"true\" LeftRightReverse=\"false\" "
              "PositionX=\"0\" PositionY=\"0\" Orientation=\"192.5\" Offset=\"53.5\" "
              "ForceToUpdate=\"true\"/>");
}
