// What the test report tells of the scene, for a test that drives the
// window with real input: where on the screen the arrangement points, the
// patterns' outline corners in the 2D window and their middles in the 3D
// window are, what is selected, sewn and placed, and the garment's mean
// speed; and, while nothing simulates, a side file with the garment's and
// the avatar's vertices and the avatar's joints, for checks of the drape.
// Written only when the program runs with a test report. GUI thread only.
#pragma once

#include "core/Vector3.h"

#include <QJsonObject>
#include <QString>

#include <vector>

namespace Sartorine {

class Vestoria;

class TestReportScene {
public:
    // Adds the scene's parts to the report; at most every call a new mean
    // speed from the garment's move since the previous call, in mm per
    // simulated second: per wall-clock second a drape starved of CPU
    // would look settled while it still falls.
    void Describe(Vestoria* window, QJsonObject& report);
    // The garment's vertices ("garment" and a count, then lines of x y z,
    // the pattern's index and the 2D window's x y), the
    // avatar's ("skin", x y z and the normal's x y z) and its joints
    // ("joint", name and x y z), in millimetres, to path; false when
    // nothing could be written.
    static bool WriteShape(const QString& path);

private:
    std::vector<Vector3> lastPositions;
    qint64 lastMs = 0;
    int lastSteps = 0;
    double meanSpeed = -1.0;
};

} // namespace Sartorine
