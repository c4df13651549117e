// The three docking interfaces that the host calls on its objects.
//
// VELISchSymbolDocking is the common base: moving, bounding box, initialisation,
// invalidation and removal. VELISchSymbolDockingContainee adds the link to the father;
// VELISchSymbolDockingContainer adds the children, insertion, removal, area and the end of a
// move. The host obtains them by casting its objects:
//
//   VELISchSymbolDockingContainer_var view(viewObject);
//   HRESULT rc = view->InsertInSmallestContainer(symbol);   // 0 docked, 1 not enclosed
//
// The operations that walk down the docked tree (insertion, listing all children, the start
// and the end of a container's move) follow at most VELSchDockingMaxNesting levels of nested
// containers below the container they are called on, and never follow a cycle in the lists
// twice. An insertion that would dock an object deeper is refused with VELSchDockingTooDeep;
// the other walks stop at that depth.
#pragma once

#include "docking/Export.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/List.h"
#include "platform/runtime/MetaClass.h"

class VELISchSymbolDockingContainer;

inline constexpr int VELSchDockingMaxNesting = 1000;
inline constexpr HRESULT VELSchDockingTooDeep = static_cast<HRESULT>(0x800703E9u);
using VELISchSymbolDockingContainer_var = VELHandle<VELISchSymbolDockingContainer>;

inline constexpr IID IID_VELISchSymbolDockingContainee{0x56454C446F636B00ull,
                                                       0x0000000000000001ull};
inline constexpr IID IID_VELISchSymbolDockingContainer{0x56454C446F636B00ull,
                                                       0x0000000000000002ull};
inline constexpr IID IID_VELISchSymbolDocking{0x56454C446F636B00ull, 0x0000000000000003ull};

class VELISchSymbolDocking : public VELBaseUnknown {
public:
    static constexpr const IID& Iid = IID_VELISchSymbolDocking;

    virtual HRESULT BeginMove() = 0;
    virtual HRESULT Move(float dx, float dy) = 0;
    virtual HRESULT GetBoundingBox(double& min1, double& max1, double& min2, double& max2) = 0;
    virtual VELBoolean IsInitialized() = 0;
    virtual void SetIntializedStatus() = 0;
    virtual void OnRemove() = 0;
    virtual void InvalidDockingData() = 0;
};

class VELISchSymbolDockingContainee : public VELISchSymbolDocking {
public:
    static constexpr const IID& Iid = IID_VELISchSymbolDockingContainee;
    VEL_DOCKING_API static VELMetaClass* MetaObject();

    virtual void SetFather(VELISchSymbolDockingContainer_var father) = 0;
    virtual VELISchSymbolDockingContainer_var GetFather() = 0;
    virtual void RemoveFromFather() = 0;
    virtual void UpdateFather() = 0;
};
using VELISchSymbolDockingContainee_var = VELHandle<VELISchSymbolDockingContainee>;

class VELISchSymbolDockingContainer : public VELISchSymbolDocking {
public:
    static constexpr const IID& Iid = IID_VELISchSymbolDockingContainer;
    VEL_DOCKING_API static VELMetaClass* MetaObject();

    virtual HRESULT InsertInSmallestContainer(VELBaseUnknown_var object) = 0;
    virtual HRESULT Remove(VELBaseUnknown_var object) = 0;
    virtual double GetArea() = 0;
    virtual HRESULT EndMove(float dx, float dy) = 0;
    virtual HRESULT EndMove(VELBoolean updateChildren) = 0;
    virtual VELBoolean IsSuperContainer() = 0;
    virtual HRESULT UpdateChildren() = 0;
    virtual void RetrieveAllChildren(VELListValVELBaseUnknown_var& children,
                                     VELBoolean recursive) = 0;
    virtual void RetrieveFirstLevelContainers(VELListValVELBaseUnknown_var& containers) = 0;
    virtual void SetIsAboutToBeDestroyed(VELBoolean aboutToBeDestroyed) = 0;
};
