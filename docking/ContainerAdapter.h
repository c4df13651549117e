// VELISchSymbolDockingContainerAdapter: the docking data of a symbol or view that others can
// be docked in: its first-level children, the mark that makes it refuse insertions while it
// is being removed, and the route records of an end of move.
//
// Its virtual operations follow VELISchSymbolDockingContainer in order, so a forwarding object
// serves that interface from it. The lists hold counted handles to the children's host objects;
// each child holds only a weak link back, so no cycle forms.
#pragma once

#include <memory>

#include "docking/Export.h"
#include "docking/SymbolDockingAdapter.h"
#include "platform/runtime/List.h"
#include "platform/runtime/RawCollections.h"

class VELChildIndex;

class VEL_DOCKING_API VELISchSymbolDockingContainerAdapter : public VELISchSymbolDockingAdapter {
public:
    VELISchSymbolDockingContainerAdapter();
    ~VELISchSymbolDockingContainerAdapter() override;

    // Saves the position of the container and of its whole docked tree. 0; 1 when the
    // container's object is no diagram symbol.
    HRESULT BeginMove() override;
    // Marks the container as leaving and re-docks its containee children elsewhere.
    void OnRemove() override;
    void InvalidDockingData() override;

    // Docks the object here or in the smallest docked child container that strictly encloses
    // it. 0 docked (or already docked here, where a container child takes its place by its
    // current area), 1 not enclosed (or either box cannot be read), E_FAIL refused,
    // E_INVALIDARG for an object without docking interface, a container-only object offered
    // below a view, an object of no view or of another view, or a container offered to a
    // container docked inside it; E_OUTOFMEMORY when a docking interface of the object or room
    // in a list could not be had, and VELSchDockingTooDeep when the object would be docked
    // deeper than the nesting limit (nothing is changed then).
    virtual HRESULT InsertInSmallestContainer(VELBaseUnknown_var object);
    // Takes a listed child out. 0 removed, 1 not listed, E_INVALIDARG no docking interface.
    virtual HRESULT Remove(VELBaseUnknown_var object);
    virtual double GetArea();
    // Moves the docked children by (dx, dy) and hands the displacement down.
    virtual HRESULT EndMove(float dx, float dy);
    // Ends a move of the container itself: carries its docked tree and routes along.
    virtual HRESULT EndMove(VELBoolean updateChildren);
    virtual VELBoolean IsSuperContainer();
    // Re-collects the children from the symbols inside the box. 0 always.
    virtual HRESULT UpdateChildren();
    virtual void RetrieveAllChildren(VELListValVELBaseUnknown_var& children, VELBoolean recursive);
    virtual void RetrieveFirstLevelContainers(VELListValVELBaseUnknown_var& containers);
    virtual void SetIsAboutToBeDestroyed(VELBoolean aboutToBeDestroyed);

    // The order of ChildContainers for a list's QuickSort: negative when a's docking container
    // is smaller than b's, positive when larger, 0 when equal or not both containers.
    static int CompareByIncreasingArea(VELBaseUnknown_var* a, VELBaseUnknown_var* b);
    // The key of the same order for a list's SortByKey: the docking container's area, NaN
    // (equal to every entry) for an entry that is no container.
    static double AreaForSorting(const VELBaseUnknown_var& entry);

private:
    // The module's own helpers of children update and end of move (docking/internal/).
    friend struct VELContainerAdapterSteps;
    friend struct VELInsertionSteps;

    // Lists a container child in area order. S_OK; E_OUTOFMEMORY leaves the list as it was.
    HRESULT ListContainer(VELISchSymbolDockingContainer* container);

    VELBoolean AboutToBeDestroyed = VELFalse;
    VELListValVELBaseUnknown_var ChildContainers;
    VELListValVELBaseUnknown_var ChildContainees;
    VELRawCollPV RouteRecords{0};

    // For each kind of walk down the tree, the walk this container is on (see Walk.h).
    const void* OnWalk[4] = {};
    // Which children an offer has to reach (docking/internal/ChildIndex.h); made at first use.
    std::unique_ptr<VELChildIndex> ChildIndex;
};
