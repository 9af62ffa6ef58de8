// WindController: the wind source of the scene (element kind 11), planar or
// spherical, whose strength oscillates and varies randomly per step. Held by
// the document store's controller list, which remembers the current one; the
// cloth solver receives a copy of its WindProperties. GUI thread only.
#pragma once

#include "cloth/solver/WindProperties.h"
#include "core/Controller.h"
#include "core/Matrix4.h"

#include <QStringList>

#include <random>

namespace Sartorine {

class WindController : public WindProperties, public Controller {
public:
    WindController();
    ~WindController() override;

    void Translate(const Vector3& offset, bool particlesOnly = false) override;
    // Turns the wind about its own position; the centre is not used.
    void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center,
                           bool particlesOnly = false) override;
    Vector3 GetPosition() override;
    Vector3 TransformDirection(const Vector3& v) override;
    Matrix4 GetMatrix() override;
    void Draw(int pass, cwc::glShader* program) override;
    void DrawForPicking(bool flag) override;
    // Oscillation and turbulence of the current strength; always true.
    bool Step(float dt, DeforSartorProperties* properties) override;

    // Copies the frame's translation and third column into position and
    // direction.
    void SyncFromFrame();
    // Turbulence draws from this source; tests seed it to repeat a run.
    void SeedRandom(unsigned seed) { random.seed(seed); }

    bool GetActive() const { return active; }
    void SetActive(bool value) { active = value; }
    int GetType() const { return type ? 1 : 0; }
    void SetType(int value) { type = value != 0; }
    static QStringList GetTypeNames();
    float GetStrength() const { return strength; }
    void SetStrength(float value) { strength = value; }
    float GetDecay() const { return decay; }
    void SetDecay(float value) { decay = value; }
    float GetFrequency() const { return frequency; }
    void SetFrequency(float value) { frequency = value; }
    float GetTurbulence() const { return turbulence; }
    void SetTurbulence(float value) { turbulence = value; }

    float time = 0.0f; // seconds of steps so far
    Matrix4 frame;

    // Frame from position and direction.
    void BuildFrame();

private:

    std::mt19937 random;
};

} // namespace Sartorine
