// VELBenchPlainDiagram: the geometry and docking roles of a view's symbols as plain structs, the
// input of the docking references (NaiveDocking.h, RTreeDocking.h).
//
// VELBenchExtract reads a view once: symbol i of the result is the view's symbol i + 1, with its
// box and the docking interfaces it answers (asked by casting, so the docking module must be
// loaded; the casts make the module's forwarding objects, so extract after anything that
// measures memory). A father is the index of a container symbol, VELBenchViewFather for the
// view's own container, or VELBenchNoFather for a symbol that answers no docking interface.
//
//   VELBenchPlainDiagram plain = VELBenchExtract(*view);
//   std::vector<int> fathers = VELBenchNaiveFathers(plain);
#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/DifSymbol.h"

class VELDifView;

inline constexpr int VELBenchViewFather = -1;
inline constexpr int VELBenchNoFather = -2;

struct VELBenchPlainSymbol {
    VELDifBox Box;
    bool IsContainer = false;
    bool IsContainee = false;
    // False for a symbol taken out of the view (a deletion): it docks nowhere and holds nothing.
    bool InView = true;
};

struct VELBenchPlainDiagram {
    std::vector<VELBenchPlainSymbol> Symbols;
};

VELBenchPlainDiagram VELBenchExtract(VELDifView& view);

// Strict containment on all four sides, as the module's walk tests it; false with any NaN.
inline bool VELBenchStrictlyInside(const VELDifBox& inner, const VELDifBox& outer) noexcept {
    return inner.Min1 > outer.Min1 && outer.Max1 > inner.Max1 && inner.Min2 > outer.Min2 &&
           outer.Max2 > inner.Max2;
}

inline double VELBenchArea(const VELDifBox& box) noexcept {
    return (box.Max1 - box.Min1) * (box.Max2 - box.Min2);
}

// The father that the contract gives a symbol that is only a container: the view's container.
inline bool VELBenchDocksUnderView(const VELBenchPlainSymbol& symbol) noexcept {
    return symbol.IsContainer && !symbol.IsContainee;
}
