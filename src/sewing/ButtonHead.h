// ButtonHead: a button placed on a pattern; itself a curved pattern of the
// garment, tied to its host by the tacks of its button part. GUI thread only.
#pragma once

#include "pattern/pieces/CurvedPattern.h"
#include "sewing/ButtonBase.h"

namespace Sartorine {

class ButtonHead : public CurvedPattern, public ButtonBase {
public:
    ButtonHead() = default;
    ~ButtonHead() override = default;
};

} // namespace Sartorine
