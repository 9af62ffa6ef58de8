#include "core/ModelParameter.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Sartorine {

ModelParameter ModelParameter::Of(float scale, bool autoScale, int axisX, int axisY, int axisZ,
                                  bool negateX, bool negateY, bool negateZ)
{
    ModelParameter p;
    p.scale = scale;
    p.autoScale = autoScale;
    const int axes[3] = {axisX, axisY, axisZ};
    const bool negate[3] = {negateX, negateY, negateZ};
    for (int k = 0; k < 3; ++k) {
        p.axes[k] = axes[k] >= 0 && axes[k] <= 2 ? axes[k] : k;
        p.negate[k] = negate[k];
    }
    return p;
}

QString ModelParameter::ToText() const
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "%f %d %d %d %d %d %d %d", double(scale), autoScale ? 1 : 0,
                  axes[0], axes[1], axes[2], negate[0] ? 1 : 0, negate[1] ? 1 : 0,
                  negate[2] ? 1 : 0);
    return QString::fromLatin1(buf);
}

bool ModelParameter::FromText(const QByteArray& text, ModelParameter& out)
{
    const QList<QByteArray> words = text.simplified().split(' ');
    ModelParameter p;
    bool ok = false;
    const float scale = words.isEmpty() ? 0.0f : words[0].toFloat(&ok);
    // A scale that is no finite number would reach every vertex read.
    if (!ok || !std::isfinite(scale)) return false;
    p.scale = scale;
    // Each number after the scale counts only while the run of numbers
    // goes on; the first word that is not one ends it.
    int values[7] = {0, 0, 1, 2, 0, 0, 0};
    for (int i = 1; i < words.size() && i <= 7; ++i) {
        bool n = false;
        const int v = words[i].toInt(&n);
        if (!n) break;
        values[i - 1] = v;
    }
    p.autoScale = values[0] != 0;
    for (int k = 0; k < 3; ++k) {
        p.axes[k] = values[1 + k] >= 0 && values[1 + k] <= 2 ? values[1 + k] : k;
        p.negate[k] = values[4 + k] != 0;
    }
    out = p;
    return true;
}

} // namespace Sartorine
