// FeatureSwitches: the main window's fixed table of 49 switches that decide
// which optional parts of its interface are built. The window takes the
// table when it is constructed and never changes it. Shipped: every switch
// on but 9 (the avatar authoring tools), 23 (measures), 37 (the
// sewing-style page) and 38 (the button pages). Tests install a table of their own for the windows they make.
// GUI thread only.
#pragma once

#include <array>
#include <optional>

namespace Sartorine {

class FeatureSwitches {
public:
    static constexpr int kCount = 49;
    static constexpr int kAvatarAuthoring = 9;
    static constexpr int kAnimationEditor = 10;
    static constexpr int kFreeSewingShift = 20;
    static constexpr int kMeasures = 23;
    static constexpr int kLibraryDock = 24;
    static constexpr int kSewingStylePage = 37;
    static constexpr int kButtonPages = 38;

    static FeatureSwitches Shipped()
    {
        FeatureSwitches table;
        table.on.fill(true);
        for (int off : {kAvatarAuthoring, kMeasures, kSewingStylePage, kButtonPages}) table.on[off] = false;
        return table;
    }
    // The table a window made now takes: the installed one, else the
    // shipped one.
    static FeatureSwitches ForNewWindow() { return Installed() ? *Installed() : Shipped(); }
    // Returns the table installed before; none puts the shipped one back.
    static std::optional<FeatureSwitches> Install(std::optional<FeatureSwitches> table)
    {
        std::optional<FeatureSwitches> previous = Installed();
        Installed() = table;
        return previous;
    }

    // Out-of-range numbers are off.
    bool IsOn(int index) const { return index >= 0 && index < kCount && on[size_t(index)]; }
    FeatureSwitches& Set(int index, bool value)
    {
        if (index >= 0 && index < kCount) on[size_t(index)] = value;
        return *this;
    }

private:
    static std::optional<FeatureSwitches>& Installed()
    {
        static std::optional<FeatureSwitches> table;
        return table;
    }
    std::array<bool, kCount> on{};
};

} // namespace Sartorine
