#include "core/SelectionSnapshot.h"

#include "core/Element.h"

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

} // namespace Sartorine
