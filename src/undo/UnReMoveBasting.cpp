/*
 * Saves the state of one tack when built and trades it with the live tack on each application. The
 * constructor finds the kind by dynamic_cast, so at most one live and stored pair is set, and Undo
 * acts on that pair.
 */
#include "undo/UnReMoveBasting.h"

#include "pattern/pieces/GarmentLink.h"
#include "sewing/Tack.h"
#include "sewing/TackOnAvatar.h"

#include <cstdio>

namespace Sartorine {

namespace {

// The live basting and its stored state change places; the garment's tack
// springs are made again from the ends now live.
template <class Kind> void ExchangeBastingState(Kind& live, Kind& stored)
{
    // A third object is needed since each copy overwrites its target: with live at A and stored at
    // B, kept takes A, live becomes B, and stored ends at A for the next call.
    Kind kept;
    kept.CopyFrom(live);
    live.CopyFrom(stored);
    if (GarmentLink* garment = CurrentGarment()) garment->ResetSimulationData();
    stored.CopyFrom(kept);
}

} // namespace

UnReMoveBasting::UnReMoveBasting(Editor2D* editor, Basting* basting) : UnReFunctionCloth(editor)
{
    if (auto* tack = dynamic_cast<Tack*>(basting)) {
        storedTack = std::make_unique<Tack>();
        storedTack->CopyFrom(*tack);
        liveTack = tack;
    } else if (auto* avatarTack = dynamic_cast<TackOnAvatar*>(basting)) {
        storedAvatarTack = std::make_unique<TackOnAvatar>();
        storedAvatarTack->CopyFrom(*avatarTack);
        liveAvatarTack = avatarTack;
    }
}

UnReMoveBasting::~UnReMoveBasting() = default;

void UnReMoveBasting::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    if (liveTack && storedTack)
        ExchangeBastingState(*liveTack, *storedTack);
    else if (liveAvatarTack && storedAvatarTack)
        ExchangeBastingState(*liveAvatarTack, *storedAvatarTack);
}

} // namespace Sartorine
