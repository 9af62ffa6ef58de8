// Helpers of the fabric and physical-property suites: bytes assembled field
// by field, the bytes a writer produces, the bytes read back through a real
// file (so that readers can weigh counts against its size), and a main
// window stand-in that records the 3D view's timer.
#pragma once

#include "support/DocumentFixture.h"
#include "support/RecordFiles.h"
#include "support/TestSeams.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace VstTest {

class TimerView3D : public RecordingView3D {
public:
    bool IsTimerActive() const override { return running; }
    void SetTimerRunning(bool on) override
    {
        running = on;
        ++switches;
    }
    bool running = true;
    int switches = 0;
};

class TimerFrame : public TestFrame {
public:
    TimerFrame() { view3D = &view; }
    TimerView3D view;
};

} // namespace VstTest
