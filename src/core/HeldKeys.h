// HeldKeys: which keyboard keys are held now, by Qt key code, beside the held
// modifier and button masks of the views. The main window's key handling
// sets and clears entries; a key it never saw reads as not held. GUI thread.
#pragma once

#include <unordered_map>

namespace Sartorine {

class HeldKeyTable {
public:
    void Set(int key, bool held) { held_[key] = held; }
    bool IsHeld(int key) const
    {
        const auto it = held_.find(key);
        return it != held_.end() && it->second;
    }
    void Clear() { held_.clear(); }

private:
    std::unordered_map<int, bool> held_;
};

extern HeldKeyTable HeldKeys;

} // namespace Sartorine
