#include "core/SelectionSnapshot.h"

#include "core/Element.h"

#include <algorithm>

namespace Sartorine {

namespace {
std::map<int, SelectionRestorer>& Restorers()
{
    static std::map<int, SelectionRestorer> restorers;
    return restorers;
}
} // namespace

void SetSelectionRestorer(int kind, SelectionRestorer restorer)
{
    if (restorer)
        Restorers()[kind] = restorer;
    else
        Restorers().erase(kind);
}

SelectionSnapshot::SelectionSnapshot(Element* e) : element(e), elementId(e ? e->id : 0) {}

SelectionSnapshot::~SelectionSnapshot() = default;

Element* SelectionSnapshot::GetElement() const
{
    return FindElementById(static_cast<unsigned>(elementId)) == element ? element : nullptr;
}

void SelectionSnapshot::Restore() const
{
    Element* e = GetElement();
    if (!e) return;
    auto it = Restorers().find(e->kind);
    if (it != Restorers().end()) {
        it->second(e, *this);
        return;
    }
    e->Select();
}

namespace {

// Bits of the first list that the second does not have count as different.
bool SameBits(const std::vector<bool>& first, const std::vector<bool>& second)
{
    if (second.size() < first.size()) return false;
    return std::equal(first.begin(), first.end(), second.begin());
}

} // namespace

bool IsSameSelection(const std::vector<SelectionSnapshot>& first,
                     const std::vector<SelectionSnapshot>& second)
{
    if (first.size() != second.size()) return false;
    for (size_t i = 0; i < first.size(); ++i) {
        const SelectionSnapshot& a = first[i];
        const SelectionSnapshot& b = second[i];
        if (a.GetElement() != b.GetElement()) return false;
        if (!SameBits(a.pointBits, b.pointBits) || !SameBits(a.lineBits, b.lineBits)) return false;
        if (b.controlPointBits.size() < a.controlPointBits.size()) return false;
        for (size_t line = 0; line < a.controlPointBits.size(); ++line)
            if (!SameBits(a.controlPointBits[line], b.controlPointBits[line])) return false;
        if (a.particleMarks != b.particleMarks) return false;
    }
    return true;
}

} // namespace Sartorine
