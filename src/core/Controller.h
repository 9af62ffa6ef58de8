// Controller: a scene object stepped once per simulation sub-step (skin,
// cloth, animation, wind). GUI thread only.
#pragma once

#include "core/SceneObject.h"
#include "core/SuperVector.h"

namespace Sartorine {

class DeforSartorProperties;

class Controller : public SceneObject {
public:
    Controller() = default;
    Controller(const Controller& other) = default;
    Controller& operator=(const Controller& other) = default;

    virtual bool Step(float dt, DeforSartorProperties* properties);
    virtual void SetRunning(bool run);

    bool running = true;
};

// The controllers of the document store and of a 3D node; not owning unless
// the holder sets the flag.
class ControllerLibrary : public ElementVector<Controller*> {
public:
    ControllerLibrary() = default;
};

} // namespace Sartorine
