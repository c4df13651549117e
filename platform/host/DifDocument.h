// VELDifDocument: the host's in-memory diagram document (this header brings in the whole host
// model). It owns its views, symbols, routes and one undo session, and is what
// VELISpecObject::GetOwnerContainer answers for every object in it. Releasing the document releases
// all of them; nothing in it holds the document, so no reference cycle forms (objects point
// back without a reference, and the document orphans them before it goes: from then on they
// answer a null owner and lie in no view).
//
// Create functions give a pointer that the document keeps alive until it dies: the caller
// does not release it, and takes a handle to keep the object longer. They give null, and
// leave the document as it was, when an allocation fails or an argument is unusable (a view,
// port or route of another document). None of them records an undo step.
//
//   VELDifDocument* doc = VELDifDocument::Create();     // one reference for the caller
//   VELDifView* view = doc->CreateView();                // "ZULMemDIFView"
//   VELDifSymbol* s = doc->CreateSymbol(view, "VELUseCase", {0, 10, 0, 10});
//   VELDifPort* p = s->AddPort();
//   doc->Release();                                      // frees everything
#pragma once

#include <array>
#include <vector>

#include "platform/host/DifHostClass.h"
#include "platform/host/DifPort.h"
#include "platform/host/DifRoute.h"
#include "platform/host/DifSymbol.h"
#include "platform/host/DifView.h"
#include "platform/host/SchComponents.h"
#include "platform/host/UndoSession.h"

class VELDifDocument final : public VELDifHostClass<VELDifDocument> {
public:
    static constexpr IID Iid{VELDifHostIidHigh, 0x0000000000000001ull};

    // A new document with one reference for the caller, or null.
    static VELDifDocument* Create();

    // name empty: the view is named after its late type.
    VELDifView* CreateView(const char* lateType = "ZULMemDIFView", const char* name = "");
    // view null: a stray symbol that lies in no view. A symbol of the late type
    // "VELSchSymbolInstance" without traits in the options gets the default VELSchTraits.
    VELDifSymbol* CreateSymbol(VELDifView* view, const char* lateType, const VELDifBox& box,
                               const VELDifSymbolOptions& options = {});
    // Each point gets the identifier of its place, 1 to n. view null: in no view.
    VELDifRoute* CreateRoute(VELDifView* view, VELDifRouteEndpoint start, VELDifRouteEndpoint end,
                             const std::vector<VELMathPoint2D>& points = {},
                             const VELDifRouteOptions& options = {});

    int ViewCount() const noexcept { return Views.Size(); }
    // 1-based; null outside 1..ViewCount.
    VELDifView* ViewAt(int position) const;
    // Every symbol made in this document, deleted ones included, in creation order.
    const VELListValVELBaseUnknown_var& AllSymbols() const noexcept { return Symbols; }

    VELOmbUndoSession& GetUndoSession() noexcept { return Session; }

    // The geometry generation its views answer (VELIDifGeometryGeneration): it changes with
    // every change of a symbol's box, position, view or traits. A document made while
    // SetAnswersGeometryGenerationByDefault(false) holds answers no generation: its views do
    // not answer the interface, so the docking module walks every container it is offered.
    std::uint64_t GeometryGeneration() const noexcept { return Generation; }
    // Moves the generation on for a change of the symbol, and keeps the change among the last
    // JournalSize ones that VELIDifGeometryChanges answers.
    void NoteGeometryChange(const VELIDifGeometryChanges::Change& change) noexcept;
    // The changes after the generation `since`: S_OK; S_FALSE (changes empty) when some of them
    // are no longer kept.
    HRESULT ChangesSince(std::uint64_t since,
                         std::vector<VELIDifGeometryChanges::Change>& changes) const;
    bool AnswersGeometryGeneration() const noexcept { return AnswersGeneration; }
    // For documents created from then on; true unless set.
    static void SetAnswersGeometryGenerationByDefault(bool answers) noexcept;
    static bool AnswersGeometryGenerationByDefault() noexcept;

private:
    VELDifDocument();
    ~VELDifDocument() override;

    VELOmbUndoSession Session;
    VELListValVELBaseUnknown_var Views;
    VELListValVELBaseUnknown_var Symbols;
    VELListValVELBaseUnknown_var Routes;
    std::uint64_t Generation = 0;
    const bool AnswersGeneration;
    // The last changes, the one of generation g at g % JournalSize; a symbol is kept alive by
    // the document, so the pointers stay good.
    static constexpr std::size_t JournalSize = 64;
    std::array<VELIDifGeometryChanges::Change, JournalSize> Journal{};
};

using VELDifDocument_var = VELHandle<VELDifDocument>;
