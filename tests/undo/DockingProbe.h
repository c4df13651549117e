// Reads the docking links of a test document from the host's side, through the docking
// interfaces only, and checks them: the fixture base of the undo tests.
//
// Objects are named by the test (Name), so that a tree or a broken link reads as names. Every
// read goes through the interfaces a host calls (GetFather, RetrieveAllChildren,
// RetrieveFirstLevelContainers), so a read may run the lazy refresh of stale docking data.
//
//   VELDockingProbe probe;
//   probe.Name(system, "system");
//   EXPECT_EQ(probe.LinkErrors(*doc), "");
//   EXPECT_EQ(probe.FatherName(useCase), "system");
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/host/DifDocument.h"

// A handle to the host object of a host-model pointer (whose classes have several
// VELBaseUnknown bases); null for null.
template <class T> VELBaseUnknown_var HostHandle(T* object) {
    return object ? VELBaseUnknown_var(object->GetImpl(0)) : VELBaseUnknown_var();
}

class VELDockingProbe {
public:
    void Name(const VELBaseUnknown* object, const std::string& name);
    // The test's name for the host object behind the pointer, "view" for a view without a name
    // of its own, "-" for null, "?" for an unnamed object.
    std::string NameOf(const VELBaseUnknown* object) const;

    // The host object of the containee's father; null without father or containee interface.
    static VELBaseUnknown* FatherOf(VELBaseUnknown* object);
    std::string FatherName(VELBaseUnknown* object) const { return NameOf(FatherOf(object)); }
    std::string FatherName(VELDifSymbol* symbol) const { return FatherName(symbol->GetImpl(0)); }
    // The container's first-level children of each kind, as host objects, in list order.
    static std::vector<VELBaseUnknown*> ContaineesOf(VELBaseUnknown* container);
    static std::vector<VELBaseUnknown*> ContainersOf(VELBaseUnknown* container);
    // Names of both, sorted, e.g. "a b | system".
    std::string ChildrenNames(VELBaseUnknown* container) const;
    template <class T> std::string ChildrenNames(T* container) const {
        return ChildrenNames(container->GetImpl(0));
    }

    // Queries every object of the document once (its father, its children), so that the
    // docking data that undo or redo marked stale is rebuilt before the links are read.
    static void Settle(VELDifDocument& document);

    // One line per container of the view that has children, "name: containees | containers",
    // sorted, with the view first: the docking tree, whatever order the lists hold.
    std::string Tree(VELDifView* view) const;
    // Every broken link of the document, one per line; empty when every containee is listed by
    // its father and by no other container, every listed child points back, no object is
    // listed twice by one list, and no object that lies in no view is docked or listed.
    std::string LinkErrors(VELDifDocument& document) const;

private:
    std::map<const VELBaseUnknown*, std::string> Names;
};
