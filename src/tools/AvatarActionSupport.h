// What the 3D window's actions share: the garment store's selection and
// the shown avatar they act on, and the key and mode numbers they test.
#pragma once

#include <vector>

namespace Sartorine {

class SelectionSnapshot;
class Transformer3D;

namespace AvatarActions {

constexpr int kKeyQ = 0x51; // Qt::Key_Q
constexpr int kKeyW = 0x57; // Qt::Key_W
constexpr int kTextureEditMode = 6;
// The cloth's display modes.
constexpr int kThickMode = 0;
constexpr int kTextureMode = 1;
constexpr int kPressureMode = 5;
constexpr int kStrainMode = 6;
constexpr int kFitMode = 7;

// The 3D modes of the edit-cloth tools.
inline bool IsEditClothMode(int mode) { return mode >= 13 && mode <= 16; }
// The scene's avatar root while it is shown, else null.
Transformer3D* ShownAvatarRoot();
// The garment store's selection; empty without a store.
void CollectSelection(std::vector<SelectionSnapshot>& out);

} // namespace AvatarActions
} // namespace Sartorine
