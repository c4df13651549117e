/*
 * Forwards each building call to one document and keeps the view that new symbols and routes go
 * into. Once the document is gone, the calls made through it give null.
 */
#include "tests/support/DiagramBuilder.h"

#include "platform/host/DifPort.h"

VELDiagramBuilder::VELDiagramBuilder() : Document(VELDifDocument::Create()) {}

VELDiagramBuilder::~VELDiagramBuilder() {
    Reset();
}

VELOmbUndoSession* VELDiagramBuilder::Session() const noexcept {
    return Document ? &Document->GetUndoSession() : nullptr;
}

VELDifView* VELDiagramBuilder::View(const char* lateType, const char* name) {
    if (!Document)
        return nullptr;
    VELDifView* view = Document->CreateView(lateType, name);
    // A failed creation keeps the former current view, so later symbols and routes still go there.
    if (view)
        Current = view;
    return view;
}

VELDifSymbol* VELDiagramBuilder::Symbol(const char* lateType, const VELDifBox& box,
                                        const VELDifSymbolOptions& options) {
    return Document ? Document->CreateSymbol(Current, lateType, box, options) : nullptr;
}

VELDifSymbol* VELDiagramBuilder::SchSymbol(const VELDifBox& box, const VELSchTraits& traits) {
    return Symbol("VELSchSymbolInstance", box, {.Traits = traits});
}

VELDifSymbol* VELDiagramBuilder::Stray(const char* lateType, const VELDifBox& box) {
    return Document ? Document->CreateSymbol(nullptr, lateType, box) : nullptr;
}

VELDifPort* VELDiagramBuilder::Port(VELDifSymbol* symbol) {
    // The symbol makes the port without asking the document, so a symbol kept from before Reset
    // must not be passed.
    return symbol ? symbol->AddPort() : nullptr;
}

VELDifRoute* VELDiagramBuilder::Route(VELDifRouteEndpoint start, VELDifRouteEndpoint end,
                                      const std::vector<VELMathPoint2D>& points,
                                      const VELDifRouteOptions& options) {
    return Document ? Document->CreateRoute(Current, start, end, points, options) : nullptr;
}

void VELDiagramBuilder::Reset() {
    // The view is borrowed from the document, so both pointers are cleared together. A second
    // call, such as the destructor's after an explicit Reset, finds null and releases nothing.
    Current = nullptr;
    if (Document)
        Document->Release();
    Document = nullptr;
}
