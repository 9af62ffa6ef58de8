// The 3D view as the window's loaders see it in the offscreen suites: a
// scene graph with the view's timer flag; and a BVH motion of two joints of
// the test body (J0 and J2) over three frames.
#pragma once

#include "core/frame/View3DBase.h"
#include "scene/SceneGraph.h"

namespace VstTest {

class SceneView3D : public Sartorine::SceneGraph, public Sartorine::View3DBase {
public:
    void SetTimerRunning(bool on) override { running = on; }
    bool IsTimerActive() const override { return running; }
    void RequestRedraw(bool) override {}
    bool running = true;
};

inline const char kTwoJointBvh[] =
    "HIERARCHY\nROOT J0\n{\n OFFSET 0 0 0\n CHANNELS 6 Xposition Yposition "
    "Zposition Zrotation Xrotation Yrotation\n JOINT J2\n {\n  OFFSET 0 10 0\n  "
    "CHANNELS 3 Zrotation Xrotation Yrotation\n  End Site\n  {\n   OFFSET 0 5 0\n  "
    "}\n }\n}\nMOTION\nFrames: 3\nFrame Time: 0.5\n0 0 0 0 0 0 0 0 0\n"
    "0 10 0 0 0 10 0 20 0\n0 20 0 0 0 20 0 40 0\n";

} // namespace VstTest
