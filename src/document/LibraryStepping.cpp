#include "document/Library.h"

#include "document/AvatarLoadingSupport.h"

#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/Mesh.h"
#include "core/PerfCounter.h"
#include "scene/SimulationProperties.h"
#include "scene/WindController.h"

#include <climits>
#include <cstdint>

namespace Sartorine {

namespace {

constexpr float kTimeEpsilon = 1e-5f;
constexpr float kSmallestSubStep = 3.33333e-4f;

SkinController* AsSkin(Controller* controller)
{
    if (!controller || controller->GetKind() != KindSkinController) return nullptr;
    return dynamic_cast<SkinController*>(controller);
}

} // namespace

void Library::PlanSubSteps(float& dt, uint32_t& count, float& stepEndTime)
{
    const float T = simulationProperties.timeStep;
    const uint32_t steps = simulationProperties.subStepCount;
    const float N = static_cast<float>(steps);
    if (!avatarMotion.recording) {
        dt = T / N;
        count = steps;
        stepEndTime = 0.0f;
    } else {
        float start;
        if (avatarMotion.HasAvatarAnimation()) {
            start = avatarMotion.currentTime;
            stepEndTime = avatarMotion.GetNextTime(T);
        } else {
            start = clothAnimation.currentTime;
            stepEndTime = start + T;
        }
        // In single precision (start + T) - start can fall just short of T,
        // and the truncation below then plans one sub-step fewer.
        const float span = stepEndTime - start;
        if (span > kTimeEpsilon) {
            const float base = T / N;
            if (base > span) {
                dt = span;
                count = 1;
            } else {
                // A ratio past the unsigned range (a far frame time of a
                // damaged cache) saturates instead of overflowing.
                const float ratio = span / base;
                count = ratio >= 4294967296.0f ? UINT32_MAX : static_cast<uint32_t>(ratio);
                dt = span / static_cast<float>(count);
            }
        } else {
            dt = T / N;
            count = steps;
        }
    }
    // The count stays: a tick of very short sub-steps simulates more than T.
    if (dt < kSmallestSubStep) dt = kSmallestSubStep;
}

void Library::StepControllers(uint32_t count, float dt, bool& animationEnded)
{
    animationEnded = false;
    bool poseReached = false;
    bool measuredSkinMoved = false;
    ClothController* cloth = currentClothController;
    if (cloth && cloth->HasSimulationData() && cloth->running) cloth->PrepareCollision();

    for (uint32_t step = 0; step < count; ++step) {
        const bool clothReady = cloth && cloth->HasSimulationData();
        const bool clothRunning = clothReady && cloth->running;

        // Motion flags describe exactly this sub-step: cleared now, raised by
        // the garment animations and changed skins, latched at its end.
        if (clothReady) {
            for (Mesh* collider : cloth->colliders)
                if (collider) collider->ClearMovedFlag();
            avatarMotion.AnnounceStep(dt);
        }

        const int avatarMotionsOnly = AnimationController::ArticulatedOnly;
        const bool advanced = avatarMotion.Step(static_cast<double>(dt), &avatarMotionsOnly);
        if (avatarMotion.HasAvatarAnimation() && avatarMotion.running && !advanced)
            animationEnded = true;
        // The step that brings the avatar's motion to its end leaves the
        // pose the 2D window's outline should show (once, not every tick).
        if (advanced && avatarMotion.HasAvatarAnimation() &&
            avatarMotion.currentTime >= avatarMotion.endTime)
            poseReached = true;

        if (cloth) {
            for (size_t i = 0; i < controllers.size(); ++i)
                if (SkinController* skin = AsSkin(controllers[i]))
                    if (skin->NeedsReskin()) skin->moved = true;
            // Before the skins move: the solver sweeps from these positions.
            if (clothRunning)
                for (Mesh* collider : cloth->colliders)
                    if (collider) collider->SavePreviousPositions();
        }

        // The vertex animations at the motion's time: SetTime snaps it onto
        // a near end of the play range, applies them and resets their targets.
        avatarMotion.SetTime(AnimationController::DeformableOnly, avatarMotion.currentTime, dt);

        // Asked only while there are measures: the question walks the skeleton.
        if (!measuredSkinMoved && !avatar.measures.empty() && avatar.mainSkinController &&
            avatar.mainSkinController->NeedsReskin())
            measuredSkinMoved = true;
        tickCounterNow = PerfCounter::Now();
        tickCounterPrevious = tickCounterNow;
        StepControllersOfKind(KindSkinController, dt);
        tickCounterNow = PerfCounter::Now();
        lastTickSeconds = static_cast<double>(tickCounterNow - tickCounterPrevious) /
                          static_cast<double>(counterFrequency);
        tickCounterPrevious = tickCounterNow;

        if (clothRunning)
            for (Mesh* collider : cloth->colliders)
                if (collider) collider->Advance(dt);

        StepControllersOfKind(KindWindController, dt);
        StepControllersOfKind(KindClothController, dt);

        if (clothReady)
            for (Mesh* collider : cloth->colliders)
                if (collider) collider->LatchMovedFlag();

        for (size_t i = 0; i < controllers.size(); ++i)
            if (SkinController* skin = AsSkin(controllers[i])) {
                skin->dirty = false;
                skin->ClearNodeChangeFlags();
            }
    }
    // Once per tick, not per sub-step: the measures follow the skin's last shape.
    if (measuredSkinMoved) avatar.RecomputeMeasures();
    if (poseReached) AvatarLoadingSupport::RebuildAvatarOutline();
}

void Library::StepControllersOfKind(int kind, float dt)
{
    // A step may change the list; its length is read again for every element.
    for (size_t i = 0; i < controllers.size(); ++i) {
        Controller* controller = controllers[i];
        if (!controller || controller->GetKind() != kind) continue;
        if (kind != KindClothController) {
            controller->Step(dt, nullptr);
            continue;
        }
        DeforSartorProperties record = simulationProperties.solver;
        if (currentWindController)
            record.wind = static_cast<const WindProperties&>(*currentWindController);
        else
            record.wind = WindProperties();
        controller->Step(dt, &record);
    }
}

bool Library::AnySkinNeedsReskin()
{
    for (size_t i = 0; i < controllers.size(); ++i)
        if (SkinController* skin = AsSkin(controllers[i]))
            if (skin->NeedsReskin()) return true;
    return false;
}

void Library::ReskinChangedSkins()
{
    const bool measuredSkinMoved = !avatar.measures.empty() && avatar.mainSkinController &&
                                   avatar.mainSkinController->NeedsReskin();
    for (size_t i = 0; i < controllers.size(); ++i)
        if (SkinController* skin = AsSkin(controllers[i]))
            if (skin->NeedsReskin()) skin->Step(0.0f, nullptr);
    for (size_t i = 0; i < controllers.size(); ++i)
        if (SkinController* skin = AsSkin(controllers[i])) {
            skin->dirty = false;
            skin->ClearNodeChangeFlags();
        }
    if (measuredSkinMoved) avatar.RecomputeMeasures();
}

} // namespace Sartorine
