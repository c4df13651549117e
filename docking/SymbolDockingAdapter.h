// VELISchSymbolDockingAdapter: the base of every docking adapter. It answers the bounding
// box and position of its symbol from the diagram model, keeps the initialised and invalid
// marks, and implements the start of a move and one drag step.
//
// An adapter is an extension object: the object runtime attaches it to one host object (a
// diagram symbol or view), which GetImpl gives. It is abstract; the containee and container
// adapters derive from it.
#pragma once

#include "docking/Export.h"
#include "docking/SymbolDocking.h"

class VEL_DOCKING_API VELISchSymbolDockingAdapter : public VELISchSymbolDocking {
public:
    VELISchSymbolDockingAdapter();
    ~VELISchSymbolDockingAdapter() override;

    // Inline and final: the walks ask an adapter for its host object at every offer.
    VELBaseUnknown* GetImpl(int = 0) const final { return ChainEnd(); }

    // Saves the symbol's position in SavedX, SavedY. 0 always.
    HRESULT BeginMove() override;
    // Publishes a VELSchDockingMoveNotif for the host to move the symbol by (dx, dy), or moves
    // it directly when no publisher or no notification can be had. 0; E_FAIL when the object
    // is no diagram symbol.
    HRESULT Move(float dx, float dy) override;
    // The symbol's box; E_FAIL, leaving the arguments alone, when the object is no symbol.
    HRESULT GetBoundingBox(double& min1, double& max1, double& min2, double& max2) override;
    VELBoolean IsInitialized() override;
    void SetIntializedStatus() override;
    void OnRemove() override = 0;
    void InvalidDockingData() override;

protected:
    // The symbol's position in single precision; leaves x, y alone when it is no symbol.
    void GetPosition(float& x, float& y);

    float SavedX = 0.0f;
    float SavedY = 0.0f;
    VELBoolean Initialized = VELFalse;
    VELBoolean DockingDataInvalid = VELFalse;
};
