// PatternWindowEditClothWindowAction: the pattern window's tool of modes 33
// to 36, a box or lasso over the patterns' 2D particles that selects them
// (select mode) or pins them (pin mode) in the current garment, with the
// hover mark of the particle under the cursor. Owned by the pattern editor
// for as long as its tool mode lasts; the camera is the editor's, not owned.
// Points are in pattern space (mm). GUI thread only.
#pragma once

#include "core/frame/PatternWindowAction.h"
#include "tools/SelectingTool3D.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Sartorine {

class Camera;
class ClothController;
class Pattern;
class PatternEditor;

class PatternWindowEditClothWindowAction : public PatternWindowAction {
public:
    enum PinMode : int32_t { SelectParticles = 0, PinParticles = 1 };

    PatternWindowEditClothWindowAction(bool lasso, int32_t pinMode, Camera* camera,
                                       PatternEditor* editor);

    void Draw() override;
    void MousePress(const Vector2& point, bool doubleClick, unsigned keys, int& cursor) override;
    bool MouseMove(const Vector2& point, bool anyButtonHeld, unsigned keys, int& cursor,
                   bool& editorFlag) override;
    void MouseRelease(const Vector2& point, const Vector2& drag) override;
    void KeyPress(int key, int& cursor) override;
    void KeyRelease(int key, int& cursor) override;

    // The particle of an active pattern under the point: true when the view
    // needs a redraw. Needs the pattern window's GL context current.
    bool HoverParticle(const Vector2& point);
    // The cursor code of the current state and keys.
    int CursorCode() const;

    bool hover = false;
    SelectingTool3D band;
    int32_t pinMode = SelectParticles;
    Camera* camera = nullptr;
    bool shiftHeld = false;
    bool ctrlHeld = false;

private:
    void KeyChanged(int& cursor);
    // The band's (controller index, vertex) pairs over the editor's active
    // patterns of the garment; patternsByIndex names each index's pattern.
    void CollectParticlesInBand(ClothController& cloth, int checkLine,
                                std::set<SelectingTool3D::PointKey>& out);

    PatternEditor* editor = nullptr;
    // Kept between releases and moves so that neither allocates anew.
    std::vector<std::vector<Vector2>> pointsByIndex;
    std::vector<Pattern*> patternsByIndex;
    uint32_t selectionBuffer[512] = {};
};

} // namespace Sartorine
