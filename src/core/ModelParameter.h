// ModelParameter: the eight import values of a model file (body model,
// accessory, scene prop): scale, auto-scale, the source axis of each output
// coordinate (0 x, 1 y, 2 z) and a negation per output coordinate. A plain
// value; the document store keeps its copies in its import fields.
#pragma once

#include <QByteArray>
#include <QString>

namespace Sartorine {

struct ModelParameter {
    float scale = 1.0f;
    bool autoScale = false;
    int axes[3] = {0, 1, 2};
    bool negate[3] = {false, false, false};

    // The loose values of a loader's call; an axis outside 0..2 takes its
    // default.
    static ModelParameter Of(float scale, bool autoScale, int axisX, int axisY, int axisZ,
                             bool negateX, bool negateY, bool negateZ);
    // "%f %d %d %d %d %d %d %d", the avatar record's form.
    QString ToText() const;
    // Reads the form above from text, numbers separated by white space.
    // False when not even the scale can be read as a finite number; numbers
    // missing after it
    // keep the defaults, and an axis outside 0..2 gives its default too.
    static bool FromText(const QByteArray& text, ModelParameter& out);

    bool operator==(const ModelParameter& o) const
    {
        return scale == o.scale && autoScale == o.autoScale && axes[0] == o.axes[0] &&
               axes[1] == o.axes[1] && axes[2] == o.axes[2] && negate[0] == o.negate[0] &&
               negate[1] == o.negate[1] && negate[2] == o.negate[2];
    }
    bool operator!=(const ModelParameter& o) const { return !(*this == o); }
};

} // namespace Sartorine
