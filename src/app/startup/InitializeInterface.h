// InitializeInterface: how the main window ends the program in an orderly
// way. The start-up object implements it; the main window keeps a pointer.
#pragma once

namespace Sartorine {

class InitializeInterface {
public:
    virtual ~InitializeInterface() = default;
    virtual void Quit() = 0;
};

} // namespace Sartorine
