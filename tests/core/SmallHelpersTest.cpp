#include "core/SmallHelpers.h"

#include "support/TestSeams.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Sartorine;

TEST(BuildCirclePoints, CountAndCornersFollowTheRadius)
{
    struct Case {
        float radius;
        size_t count;
    };
    const Case cases[] = {{4.99f, 12}, {5.0f, 16}, {9.99f, 16}, {10.0f, 20}, {250.0f, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        std::vector<Vector2> points;
        std::vector<int> kinds;
        BuildCirclePoints(0.0f, 0.0f, c.radius, points, kinds);
        ASSERT_EQ(points.size(), c.count);
        ASSERT_EQ(kinds.size(), c.count);
        const size_t n = c.count;
        for (size_t i = 0; i < n; ++i) {
            const bool corner = i % (n / 4) == 0;
            EXPECT_EQ(kinds[i], corner ? 0 : 2) << "index " << i;
            EXPECT_NEAR(points[i].Length(), c.radius, c.radius * 1e-5f);
        }
    }
}

TEST(BuildCirclePoints, StartsAboveTheCentreAndRunsCounterClockwiseAppending)
{
    std::vector<Vector2> points{{-1.0f, -1.0f}};
    std::vector<int> kinds{7};
    BuildCirclePoints(10.0f, 20.0f, 10.0f, points, kinds);
    ASSERT_EQ(points.size(), 21u);
    EXPECT_EQ(kinds[0], 7);
    EXPECT_EQ(points[0], Vector2(-1.0f, -1.0f));
    EXPECT_NEAR(points[1].x, 10.0f, 1e-5f);
    EXPECT_NEAR(points[1].y, 30.0f, 1e-5f);
    // A quarter turn later the point is left of the centre.
    EXPECT_NEAR(points[6].x, 0.0f, 1e-4f);
    EXPECT_NEAR(points[6].y, 20.0f, 1e-4f);
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const Vector2 a = points[i] - Vector2(10.0f, 20.0f);
        const Vector2 b = points[i + 1] - Vector2(10.0f, 20.0f);
        EXPECT_GT(a.Cross(b), 0.0f) << "index " << i;
    }
}

TEST(SnapAngleTo45, SnapsOnlyStrictlyWithinTolerance)
{
    struct Case {
        float angle, tolerance, expected;
    };
    const Case cases[] = {
        {44.0f, 2.0f, 45.0f},   {42.0f, 2.0f, 42.0f},   {47.0f, 2.0f, 47.0f},
        {-23.0f, 5.0f, -23.0f}, {-44.0f, 2.0f, -45.0f}, {22.5f, 23.0f, 45.0f},
        {-22.5f, 23.0f, -45.0f}, {0.5f, 1.0f, 0.0f},    {181.0f, 2.0f, 180.0f},
        {-359.0f, 2.0f, -360.0f}, {1e30f, 1.0f, 1e30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " tol " << c.tolerance);
        EXPECT_EQ(SnapAngleTo45(c.angle, c.tolerance), c.expected);
    }
    EXPECT_TRUE(std::isnan(SnapAngleTo45(std::numeric_limits<float>::quiet_NaN(), 5.0f)));
}

TEST(CombineFlagAndTypeIndex, SixVariantsAndCheckedOutOfRange)
{
    for (int type = 0; type < 3; ++type) {
        EXPECT_EQ(CombineFlagAndTypeIndex(true, type), type);
        EXPECT_EQ(CombineFlagAndTypeIndex(false, type), type + 3);
    }
    struct Case {
        bool flag;
        int type, expected;
    };
    for (const Case& c : {Case{true, 3, 0}, Case{false, 3, 3}, Case{true, -1, 0}, Case{false, 99, 3}}) {
        VstTest::AssertRecorder recorder;
        EXPECT_EQ(CombineFlagAndTypeIndex(c.flag, c.type), c.expected);
        ASSERT_EQ(recorder.Failures().size(), 1u) << "type " << c.type;
        EXPECT_NE(recorder.Failures()[0].file.find("SmallHelpers.cpp"), std::string::npos);
    }
}

TEST(ClockTexts, RoundToTwoDecimalsBeforeSplitting)
{
    struct Case {
        float seconds;
        const char* clock;
        QStringList parts;
    };
    const Case cases[] = {
        {125.5f, "0 : 2 : 5.50", {"0", "2", "5"}},
        {59.999f, "0 : 1 : 0.00", {"0", "1", "0"}},
        {0.0f, "0 : 0 : 0.00", {"0", "0", "0"}},
        {3725.25f, "1 : 2 : 5.25", {"1", "2", "5"}},
        {36000.0f, "10 : 0 : 0.00", {"10", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(SecondsToTimeString(c.seconds), QString(c.clock));
        EXPECT_EQ(SecondsToHmsList(c.seconds), c.parts);
    }
    // No decimal point to split at: still a clock text.
    EXPECT_EQ(SecondsToTimeString(std::numeric_limits<float>::quiet_NaN()), QString("0 : 0 : 0.00"));
    EXPECT_EQ(SecondsToHmsList(std::numeric_limits<float>::infinity()).size(), 3);
}

TEST(ReadLanguageSetting, FirstCheckedEntryInTableOrderWins)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        int code;
        const char* type;
    };
    const Case cases[] = {
        {"none", {}, 5007, "English"},
        {"french and korean", {{"actionFrench", 2}, {"actionKorean", 2}}, 5000, "Korean"},
        {"unchecked korean", {{"actionKorean", 1}, {"actionFrench", 2}}, 5004, "French"},
        {"spanish before portuguese", {{"actionPortuguese_Brazil", 2}, {"actionSpanish", 2}}, 5009,
         "Spanish"},
        {"portuguese", {{"actionPortuguese_Brazil", 2}}, 5008, "Portuguese(Brazil)"},
        {"turkish", {{"actionTurkish", 2}}, 5006, "Turkish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings settings("Vestoria 4 Dorozuro", "preference");
        settings.remove("menu_Setting");
        for (const auto& kv : c.stored)
            settings.setValue(QString("menu_Setting/menuLanguage/check/") + kv.first, kv.second);
        EXPECT_EQ(ReadLanguageSetting(), c.code);
        EXPECT_EQ(settings.value("menu_Setting/menuLanguage/check/type").toString(), QString(c.type));
    }
}
