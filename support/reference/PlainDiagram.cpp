/*
 * Copies each symbol's box and docking roles out of a host view into plain structs, which the
 * reference algorithms can then read without the host.
 */
#include "support/reference/PlainDiagram.h"

#include "docking/SymbolDocking.h"
#include "platform/host/DifView.h"

VELBenchPlainDiagram VELBenchExtract(VELDifView& view) {
    VELBenchPlainDiagram plain;
    plain.Symbols.reserve(static_cast<std::size_t>(view.SymbolCount()));
    for (int i = 1; i <= view.SymbolCount(); ++i) {
        VELDifSymbol* symbol = view.SymbolAt(i);
        VELBenchPlainSymbol entry;
        if (symbol) {
            entry.Box = symbol->Box();
            entry.IsContainer = static_cast<bool>(VELISchSymbolDockingContainer_var(symbol));
            entry.IsContainee = static_cast<bool>(VELISchSymbolDockingContainee_var(symbol));
        }
        // A null symbol still gets an entry, with neither role, so that later indices stay aligned
        // with the view.
        plain.Symbols.push_back(entry);
    }
    return plain;
}
