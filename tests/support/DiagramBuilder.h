// VELDiagramBuilder: builds a test diagram in one short line per object.
//
// It owns one document (released by its destructor or by Reset). View() makes a view and makes
// it the current one; Symbol() and Route() put their object into the current view (or into no
// view before the first View()). Every function gives the document's borrowed pointer, or null
// when the object cannot be made (allocation failure, no document).
//
//   VELDiagramBuilder b;
//   VELDifView* view = b.View();
//   VELDifSymbol* outer = b.Symbol("VELUseCaseSystem", {0, 100, 0, 100});
//   VELDifSymbol* inner = b.Symbol("VELUseCase", {10, 20, 10, 20});
//   VELDifRoute* wire = b.Route(b.Port(outer), b.Port(inner), {{0, 0}, {10, 10}});
#pragma once

#include <vector>

#include "platform/host/DifDocument.h"

class VELDiagramBuilder {
public:
    VELDiagramBuilder();
    VELDiagramBuilder(const VELDiagramBuilder&) = delete;
    VELDiagramBuilder& operator=(const VELDiagramBuilder&) = delete;
    ~VELDiagramBuilder();

    // Null after Reset or when the document could not be made.
    VELDifDocument* Doc() const noexcept { return Document; }
    VELOmbUndoSession* Session() const noexcept;

    VELDifView* View(const char* lateType = "ZULMemDIFView", const char* name = "");
    VELDifSymbol* Symbol(const char* lateType, const VELDifBox& box,
                         const VELDifSymbolOptions& options = {});
    // A "VELSchSymbolInstance" with those traits.
    VELDifSymbol* SchSymbol(const VELDifBox& box, const VELSchTraits& traits);
    // A symbol that lies in no view.
    VELDifSymbol* Stray(const char* lateType, const VELDifBox& box);
    VELDifPort* Port(VELDifSymbol* symbol);
    VELDifRoute* Route(VELDifRouteEndpoint start, VELDifRouteEndpoint end,
                       const std::vector<VELMathPoint2D>& points = {},
                       const VELDifRouteOptions& options = {});

    // Releases the document (and so every object of it) now.
    void Reset();

private:
    VELDifDocument* Document = nullptr;
    VELDifView* Current = nullptr;
};
