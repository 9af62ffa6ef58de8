// ButtonBase: what button heads and button holes share: the tacks that
// fasten them to the cloth. GUI thread only.
#pragma once

#include "sewing/Tack.h"

#include <vector>

namespace Sartorine {

class ButtonBase {
public:
    ButtonBase() = default;
    ButtonBase(const ButtonBase&) = delete;
    ButtonBase& operator=(const ButtonBase&) = delete;
    virtual ~ButtonBase();

    // Deletes every tack and empties the list.
    void ClearTacks();

    std::vector<Tack*> tacks; // owned
};

} // namespace Sartorine
