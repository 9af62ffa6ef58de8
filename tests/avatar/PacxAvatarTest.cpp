// The avatar's element of the pattern interchange file: its measures written
// in centimetres from the current body, and read values applied back.
#include "avatar/Avatar.h"
#include "core/XmlTextWriter.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

using namespace Sartorine;

namespace {

// Gives each index its own value so that a swapped or shifted index shows up: length i holds
// 1000.5 + 10 i mm and fatness i holds 200 + i mm. Length 7 is 1070.5, for example, and fatness 16
// is 216.
Body NumberedBody()
{
    Body body;
    body.lengthValues.resize(Body::LengthCount);
    body.fatnessValues.resize(Body::FatnessCount);
    for (int i = 0; i < Body::LengthCount; ++i) body.lengthValues[size_t(i)] = 1000.0f + 10.0f * i + 0.5f;
    for (int i = 0; i < Body::FatnessCount; ++i) body.fatnessValues[size_t(i)] = 200.0f + i;
    // Replaces the numbered value with one whose centimetre form, 130.9, has no exact float, so
    // the test also covers how the number is turned into text.
    body.lengthValues[Body::ToNeck] = 1309.0f;
    return body;
}

// The attributes of the one element written, in order; empty without one.
std::vector<std::pair<QString, QString>> AvatarElement(const Avatar& avatar)
{
    QByteArray text;
    XmlTextWriter writer(&text);
    // The avatar's element needs an enclosing element, and it also keeps the text well formed when
    // the avatar writes nothing. In that case the reader meets only Root and the returned list
    // stays empty.
    writer.writeStartElement("Root");
    avatar.WritePacxAvatar(writer, "woman_west");
    writer.writeEndElement();
    QXmlStreamReader reader(text);
    std::vector<std::pair<QString, QString>> attributes;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd())
        if (reader.isStartElement() && reader.name() == QLatin1String("Avatar"))
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes.emplace_back(a.name().toString(), a.value().toString());
    return attributes;
}

} // namespace

TEST(PacxAvatar, WritesTheMeasuresInCentimetresInFileOrder)
{
    Avatar avatar;
    avatar.currentBody = NumberedBody();
    const auto attributes = AvatarElement(avatar);
    // Two text attributes, eight lengths and seventeen fatness values make 27.
    ASSERT_EQ(attributes.size(), 27u);
    EXPECT_EQ(attributes[0], std::make_pair(QString("AvatarName"), QString("woman_west")));
    EXPECT_EQ(attributes[1], std::make_pair(QString("Path"), QString()));
    EXPECT_EQ(attributes[2], std::make_pair(QString("HeightToNeck"), QString("130.9")));
    // Stored millimetres are divided by ten: length 1 is 1010.5 mm and is written as 101.05.
    EXPECT_EQ(attributes[3], std::make_pair(QString("HeightToWaist"), QString("101.05")));
    EXPECT_EQ(attributes[4], std::make_pair(QString("HeightToHip"), QString("100.05")));
    EXPECT_EQ(attributes[7], std::make_pair(QString("ShoulderLength"), QString("106.05")));
    // The left arm; neither right arm nor Head Length is written.
    EXPECT_EQ(attributes[8], std::make_pair(QString("ArmLength"), QString("107.05")));
    EXPECT_EQ(attributes[9], std::make_pair(QString("UpperArmLength"), QString("109.05")));
    EXPECT_EQ(attributes[10], std::make_pair(QString("HeadWidth"), QString("20")));
    // The last attribute is fatness 16: 200 + 16 = 216 mm, written as 21.6.
    EXPECT_EQ(attributes[26], std::make_pair(QString("FootWidth"), QString("21.6")));

    // A body without length values writes nothing; a short one writes 0
    // for what it lacks.
    avatar.currentBody.lengthValues.clear();
    EXPECT_TRUE(AvatarElement(avatar).empty());
    avatar.currentBody = NumberedBody();
    // Only fatness 0 to 2 remain. The attribute for index 16 must still be written, as 0, so the
    // count stays at 27 and the order does not shift.
    avatar.currentBody.fatnessValues.resize(3);
    const auto shortBody = AvatarElement(avatar);
    ASSERT_EQ(shortBody.size(), 27u);
    EXPECT_EQ(shortBody[26].second, "0");
}

TEST(PacxAvatar, AppliedValuesSetBothArmsAndLeaveZerosAlone)
{
    Avatar avatar;
    avatar.currentBody = NumberedBody();
    const Body before = avatar.currentBody;
    // The values come in centimetres and are stored tenfold, so 60 becomes 600 mm. One arm value
    // sets the left and the right side. A zero stands for a measure that was not given and must
    // not overwrite the body, and a name that matches no measure has to be tolerated.
    avatar.ApplyPacxAvatarValues({{"ArmLength", 60.0f}, {"UpperArmLength", 30.0f}, {"ChestWidth", 0.0f},
                                  {"HeightToHip", 85.5f}, {"FootWidth", 9.0f}, {"Unknown", 5.0f}});
    const Body& body = avatar.currentBody;
    EXPECT_FLOAT_EQ(body.lengthValues[Body::LeftArmLength], 600.0f);
    EXPECT_FLOAT_EQ(body.lengthValues[Body::RightArmLength], 600.0f);
    EXPECT_FLOAT_EQ(body.lengthValues[Body::LeftUpperArmLength], 300.0f);
    EXPECT_FLOAT_EQ(body.lengthValues[Body::RightUpperArmLength], 300.0f);
    EXPECT_FLOAT_EQ(body.lengthValues[Body::ToHip], 855.0f);
    EXPECT_FLOAT_EQ(body.fatnessValues[16], 90.0f);
    EXPECT_EQ(body.fatnessValues[4], before.fatnessValues[4]);
    EXPECT_EQ(body.lengthValues[Body::HeadLength], before.lengthValues[Body::HeadLength]);
    EXPECT_EQ(body.lengthValues[Body::ToNeck], before.lengthValues[Body::ToNeck]);

    // A body with short tables is filled up before it is set.
    Avatar empty;
    // A new avatar has not been given any tables here, so the call must size them before it writes
    // at index 16.
    empty.ApplyPacxAvatarValues({{"FootWidth", 9.0f}, {"KneeToHeight", 50.0f}});
    ASSERT_EQ(empty.currentBody.fatnessValues.size(), size_t(Body::FatnessCount));
    EXPECT_FLOAT_EQ(empty.currentBody.fatnessValues[16], 90.0f);
    EXPECT_FLOAT_EQ(empty.currentBody.lengthValues[Body::ToKnee], 500.0f);
}

TEST(PacxAvatar, WrittenValuesApplyBackToTheSameBody)
{
    Avatar source;
    source.currentBody = NumberedBody();
    std::map<QString, float> values;
    for (const auto& a : AvatarElement(source))
        if (a.first != "AvatarName" && a.first != "Path") values[a.first] = a.second.toFloat();
    // The 27 attributes less the name and the path.
    ASSERT_EQ(values.size(), 25u);
    Avatar target;
    target.currentBody = NumberedBody();
    // Shifts the target away from the source, so a measure that is not applied stays 7 mm or 3 mm
    // off and fails the 0.001 mm tolerance.
    for (float& v : target.currentBody.lengthValues) v += 7.0f;
    for (float& v : target.currentBody.fatnessValues) v += 3.0f;
    target.ApplyPacxAvatarValues(values);
    // The lengths that have an attribute of their own. Index 5, the head length, is not in the
    // file, so it keeps its shift and is left out here.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 9})
        EXPECT_NEAR(target.currentBody.lengthValues[size_t(i)], source.currentBody.lengthValues[size_t(i)], 1e-3) << i;
    // Only the left arm is in the file, so the right arm receives the source's left value, 1070.5,
    // and not the source's own right value.
    EXPECT_NEAR(target.currentBody.lengthValues[Body::RightArmLength], source.currentBody.lengthValues[Body::LeftArmLength], 1e-3);
    for (int i = 0; i < Body::FatnessCount; ++i)
        EXPECT_NEAR(target.currentBody.fatnessValues[size_t(i)], source.currentBody.fatnessValues[size_t(i)], 1e-3) << i;
}
