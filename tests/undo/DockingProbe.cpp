/*
 * Reads the docking links of a document through the container and containee interfaces and turns
 * them into names, a text tree or a list of contradictions that a test can compare with an
 * expected string. Everything is reduced to raw host pointers first, so that identity, map lookup
 * and duplicate checks are plain pointer comparisons. The tree and the link check are built on the
 * same small reads of father, containees and child containers. Those reads can refresh stale
 * docking data, so asking a question here may change the state of the document. The name table is
 * the only state kept between calls.
 */
#include "tests/undo/DockingProbe.h"

#include <algorithm>
#include <sstream>

#include "docking/SymbolDocking.h"

namespace {

VELBaseUnknown* HostOf(const VELBaseUnknown_var& handle) {
    return handle ? handle->GetImpl(0) : nullptr;
}

// Both ends are included and indexes start at 1, so a range from 1 to 0 gives an empty vector.
std::vector<VELBaseUnknown*> HostsOf(const VELListValVELBaseUnknown_var& list, int from, int to) {
    std::vector<VELBaseUnknown*> hosts;
    for (int i = from; i <= to; ++i)
        hosts.push_back(HostOf(list[i]));
    return hosts;
}

// Views first, then every symbol the document ever made, deleted ones included.
std::vector<VELBaseUnknown*> ObjectsOf(VELDifDocument& document) {
    std::vector<VELBaseUnknown*> objects;
    for (int i = 1; i <= document.ViewCount(); ++i)
        objects.push_back(document.ViewAt(i)->GetImpl(0));
    const VELListValVELBaseUnknown_var& symbols = document.AllSymbols();
    for (int i = 1; i <= symbols.Size(); ++i)
        objects.push_back(HostOf(symbols[i]));
    return objects;
}

// Takes its own copy because sorting brings equal pointers together, while the caller's list must
// keep its order.
bool HasDuplicate(std::vector<VELBaseUnknown*> objects) {
    std::sort(objects.begin(), objects.end());
    return std::adjacent_find(objects.begin(), objects.end()) != objects.end();
}

// An object that is not a symbol, such as a view, counts as lying in a view, so only symbols can
// fail this test.
bool LiesInAView(VELBaseUnknown* object) {
    const VELHandle<VELDifSymbol> symbol(object);
    return !symbol || symbol->GetView() != nullptr;
}

}  // namespace

// Names are filed under the host pointer, so an object named through one interface is found
// through another. Naming it again replaces the old name, and null is ignored.
void VELDockingProbe::Name(const VELBaseUnknown* object, const std::string& name) {
    if (object)
        Names[const_cast<VELBaseUnknown*>(object)->GetImpl(0)] = name;
}

std::string VELDockingProbe::NameOf(const VELBaseUnknown* object) const {
    if (!object)
        return "-";
    const auto found = Names.find(const_cast<VELBaseUnknown*>(object)->GetImpl(0));
    if (found != Names.end())
        return found->second;
    return VELHandle<VELDifView>(const_cast<VELBaseUnknown*>(object)) ? "view" : "?";
}

// Null means either no father or no containee interface; LinkErrors queries the interface again
// where the difference matters. The pointer returned holds no reference, so something else must
// keep the father alive.
VELBaseUnknown* VELDockingProbe::FatherOf(VELBaseUnknown* object) {
    const VELISchSymbolDockingContainee_var containee(object);
    if (!containee)
        return nullptr;
    return HostOf(VELBaseUnknown_var(containee->GetFather()));
}

std::vector<VELBaseUnknown*> VELDockingProbe::ContaineesOf(VELBaseUnknown* container) {
    const VELISchSymbolDockingContainer_var docking(container);
    if (!docking)
        return {};
    VELListValVELBaseUnknown_var all;
    VELListValVELBaseUnknown_var containers;
    docking->RetrieveAllChildren(all, VELFalse);
    docking->RetrieveFirstLevelContainers(containers);
    // This relies on the child containers forming the tail of the full list: with 5 children of
    // which 2 are containers, entries 1 to 3 are the containees.
    return HostsOf(all, 1, all.Size() - containers.Size());
}

std::vector<VELBaseUnknown*> VELDockingProbe::ContainersOf(VELBaseUnknown* container) {
    const VELISchSymbolDockingContainer_var docking(container);
    if (!docking)
        return {};
    VELListValVELBaseUnknown_var containers;
    docking->RetrieveFirstLevelContainers(containers);
    return HostsOf(containers, 1, containers.Size());
}

// Names are sorted within each half, so the text does not depend on docking order: containees b
// and a with child container c give "a b | c".
std::string VELDockingProbe::ChildrenNames(VELBaseUnknown* container) const {
    auto names = [this](const std::vector<VELBaseUnknown*>& objects) {
        std::vector<std::string> sorted;
        for (VELBaseUnknown* object : objects)
            sorted.push_back(NameOf(object));
        std::sort(sorted.begin(), sorted.end());
        std::string joined;
        for (const std::string& name : sorted)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    };
    return names(ContaineesOf(container)) + " | " + names(ContainersOf(container));
}

// The results are dropped on purpose: the reads themselves make stale data refresh.
void VELDockingProbe::Settle(VELDifDocument& document) {
    for (VELBaseUnknown* object : ObjectsOf(document)) {
        FatherOf(object);
        ContainersOf(object);
    }
}

std::string VELDockingProbe::Tree(VELDifView* view) const {
    std::vector<std::string> lines;
    for (int i = 1; i <= view->SymbolCount(); ++i) {
        VELBaseUnknown* symbol = view->SymbolAt(i)->GetImpl(0);
        if (!VELISchSymbolDockingContainer_var(symbol))
            continue;
        const std::string children = ChildrenNames(symbol);
        // Two empty halves leave just the separator, so containers without children get no line.
        // The view's own line is written even when it is empty.
        if (children != " | ")
            lines.push_back(NameOf(symbol) + ": " + children);
    }
    std::sort(lines.begin(), lines.end());
    VELBaseUnknown* viewObject = view->GetImpl(0);
    std::string tree = NameOf(viewObject) + ": " + ChildrenNames(viewObject);
    for (const std::string& line : lines)
        tree += "\n" + line;
    return tree;
}

std::string VELDockingProbe::LinkErrors(VELDifDocument& document) const {
    std::ostringstream errors;
    const std::vector<VELBaseUnknown*> objects = ObjectsOf(document);
    // Filled completely by the first loop before the second one reads it, since an object's
    // listers may come anywhere in the document.
    std::map<VELBaseUnknown*, std::vector<VELBaseUnknown*>> listedBy;
    for (VELBaseUnknown* container : objects) {
        if (!VELISchSymbolDockingContainer_var(container))
            continue;
        const std::vector<VELBaseUnknown*> children = ContaineesOf(container);
        for (VELBaseUnknown* child : children) {
            listedBy[child].push_back(container);
            if (FatherOf(child) != container)
                errors << NameOf(container) << " lists " << NameOf(child) << " whose father is "
                       << NameOf(FatherOf(child)) << "\n";
        }
        const std::vector<VELBaseUnknown*> containers = ContainersOf(container);
        for (VELBaseUnknown* child : containers) {
            const bool containee = VELISchSymbolDockingContainee_var(child) ? true : false;
            // An object with both interfaces is expected among the containees too, where it was
            // already counted. Counting it here as well would give 2 listers for a correct link;
            // only container-only objects are added.
            if (!containee)
                listedBy[child].push_back(container);
            if (containee && FatherOf(child) != container)
                errors << NameOf(container) << " lists container " << NameOf(child)
                       << " whose father is " << NameOf(FatherOf(child)) << "\n";
        }
        if (HasDuplicate(children) || HasDuplicate(containers))
            errors << NameOf(container) << " lists a child twice\n";
    }
    for (VELBaseUnknown* object : objects) {
        VELBaseUnknown* father = FatherOf(object);
        const std::vector<VELBaseUnknown*>& listers = listedBy[object];
        // A docked object needs exactly one lister, its father. Being listed twice by the right
        // father also fails, with a count of 2.
        if (father && (listers.size() != 1 || listers.front() != father))
            errors << NameOf(object) << " has father " << NameOf(father) << " but is listed by "
                   << listers.size() << " container(s)\n";
        if (!father && VELISchSymbolDockingContainee_var(object) && !listers.empty())
            errors << NameOf(object) << " has no father but is listed\n";
        // Container-only objects have no father to compare with, so one lister is accepted and a
        // second is an error.
        if (!father && listers.size() > 1)
            errors << NameOf(object) << " is listed by " << listers.size() << " containers\n";
        // Deleted symbols are still among the objects walked, so a link left behind by a deletion
        // shows up here.
        if (!LiesInAView(object) && (father || !listers.empty()))
            errors << NameOf(object) << " lies in no view but is still docked\n";
    }
    return errors.str();
}
