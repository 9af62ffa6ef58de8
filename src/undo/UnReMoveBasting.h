// UnReMoveBasting: the undo record of an end of a tack moved with the 3D
// basting tool. Made before the move; it keeps a copy of the tack as it was
// (owned) and the live tack (not owned), and every application exchanges
// the two, so Redo is Undo. A basting of another kind is not stored and
// only the sync flag swaps. GUI thread only.
#pragma once

#include "editor/UnReFunction.h"

#include <memory>

namespace Sartorine {

class Basting;
class Tack;
class TackOnAvatar;

class UnReMoveBasting : public UnReFunctionCloth {
public:
    UnReMoveBasting(Editor2D* editor, Basting* basting);
    ~UnReMoveBasting() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    bool DumpsClothLine() const override { return true; }
    const char* ClassName() const override { return "UnReMoveBasting"; }

    std::unique_ptr<Tack> storedTack;
    Tack* liveTack = nullptr;
    std::unique_ptr<TackOnAvatar> storedAvatarTack;
    TackOnAvatar* liveAvatarTack = nullptr;
};

} // namespace Sartorine
