#include "core/SmallHelpers.h"

#include "core/Failure.h"

#include <QSettings>

#include <cmath>

namespace Sartorine {

namespace {

const float kPi = 3.1415927f;
const int kCornerPoint = 0;
const int kCubicControlPoint = 2;

struct ClockParts {
    long long hours = 0, minutes = 0, seconds = 0;
    QString decimals;
};

ClockParts SplitClock(float value)
{
    // Rounded to two decimals before the split, so 59.999 becomes a minute.
    const QStringList parts = QString::number(value, 'f', 2).split('.');
    ClockParts c;
    const long long s = parts[0].toLongLong();
    c.hours = s / 3600;
    c.minutes = (s % 3600) / 60;
    c.seconds = (s % 3600) % 60;
    // nan and inf have no decimal point.
    c.decimals = parts.size() > 1 ? parts[1] : QStringLiteral("00");
    return c;
}

struct LanguageEntry {
    const char* key;
    const char* name;
    int code;
};

// In reading order; the first checked entry wins.
const LanguageEntry kLanguages[] = {
    {"actionKorean", "Korean", 5000},
    {"actionArabic", "Arabic", 5001},
    {"actionChinese", "Chinese", 5002},
    {"actionJapanese", "Japanese", 5003},
    {"actionFrench", "French", 5004},
    {"actionRussian", "Russian", 5005},
    {"actionTurkish", "Turkish", 5006},
    {"actionSpanish", "Spanish", 5009},
    {"actionPortuguese_Brazil", "Portuguese(Brazil)", 5008},
};

const int kEnglish = 5007;
const int kCheckedAction = 2;

} // namespace

void BuildCirclePoints(float centreX, float centreY, float radius, std::vector<Vector2>& points,
                       std::vector<int>& kinds)
{
    const int n = radius < 5.0f ? 12 : (radius < 10.0f ? 16 : 20);
    const float halfPi = kPi / 2.0f;
    points.reserve(points.size() + static_cast<size_t>(n));
    kinds.reserve(kinds.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = (360.0f / static_cast<float>(n)) / 180.0f * kPi * static_cast<float>(i);
        points.emplace_back(centreX + std::cos(a + halfPi) * radius,
                            centreY + std::sin(a + halfPi) * radius);
        bool onAxis = false;
        for (int q = 0; q <= 4 && !onAxis; ++q)
            onAxis = std::fabs(a - halfPi * static_cast<float>(q)) < 1e-5f;
        kinds.push_back(onAxis ? kCornerPoint : kCubicControlPoint);
    }
}

float SnapAngleTo45(float angle, float tolerance)
{
    // trunc rather than an int cast: no overflow for any float.
    const float m = 45.0f * std::trunc(angle >= 0.0f ? angle / 45.0f + 0.5f : angle / 45.0f - 0.5f);
    return std::fabs(angle - m) < tolerance ? m : angle;
}

int CombineFlagAndTypeIndex(bool flag, int type)
{
    if (type < 0 || type > 2) {
        ST_ASSERT(false);
        return flag ? 0 : 3;
    }
    return flag ? type : type + 3;
}

QString SecondsToTimeString(float seconds)
{
    const ClockParts c = SplitClock(seconds);
    return QString::number(c.hours) + " : " + QString::number(c.minutes) + " : " +
           QString::number(c.seconds) + "." + c.decimals;
}

QStringList SecondsToHmsList(float seconds)
{
    const ClockParts c = SplitClock(seconds);
    return {QString::number(c.hours), QString::number(c.minutes), QString::number(c.seconds)};
}

int ReadLanguageSetting()
{
    // Read before start-up names the settings organisation, so the name is
    // given here.
    QSettings settings(QStringLiteral("Vestoria 4 Dorozuro"), QStringLiteral("preference"));
    settings.beginGroup(QStringLiteral("menu_Setting"));
    settings.beginGroup(QStringLiteral("menuLanguage"));
    settings.beginGroup(QStringLiteral("check"));
    for (const LanguageEntry& e : kLanguages) {
        if (settings.value(QString::fromLatin1(e.key), 0).toInt() == kCheckedAction) {
            settings.setValue(QStringLiteral("type"), QString::fromLatin1(e.name));
            return e.code;
        }
    }
    settings.setValue(QStringLiteral("type"), QStringLiteral("English"));
    return kEnglish;
}

} // namespace Sartorine
