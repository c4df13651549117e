// VELESchComponentSymbolDocking: a schematic component symbol as a containee that keeps the
// host's product structure in step with its docking.
//
// Docked in a composite symbol, its PLM component is attached below the composite's (kind A,
// kind B or both, as the father answers); leaving its father detaches it. The object runtime
// gives it to "VELSchSymbolInstance" objects for which VELSchComponentSymbolDocking_Cond holds.
// Every cast that finds nothing ends its chain silently: no father symbol, no 2D component or
// no PLM component means that the matching host calls are not made.
#pragma once

#include "docking/ContaineeAdapter.h"
#include "extensions/DockingExtension.h"

class VELESchComponentSymbolDocking final
    : public VELDockingExtension<VELESchComponentSymbolDocking,
                                 VELISchSymbolDockingContaineeAdapter> {
public:
    // Null while it cannot be allocated.
    static VELMetaClass* MetaObject();

    // Sets Father as the adapter does; then, for a father that is a schematic symbol, detaches
    // the own PLM component when the father has no 2D component and attaches it after the
    // father's kinds, below the father's PLM component (null when it has none).
    void SetFather(VELISchSymbolDockingContainer_var father) override;
    // Leaves the father as the adapter does, then detaches the own PLM component. When the
    // father lists the symbol, its Remove re-enters here, so the detachment happens twice.
    void RemoveFromFather() override;

private:
    ~VELESchComponentSymbolDocking() override = default;
};
