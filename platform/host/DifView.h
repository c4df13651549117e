// VELDifView: a diagram view of the host, of one of the view late types ("ZULMemDIFView",
// "ZULMemLocationPlanView", "ZULMemUseCaseDiagram", "ZULMemSequenceDiagram",
// "ZULMemStateMachineDiagram", "ZULMemActivityDiagram"; any other name is accepted too).
//
// Made by VELDifDocument::CreateView; the document keeps it. A view answers VELIDifView,
// VELIDifSymbolContainer (ListSymbols: every symbol lying in the view, containers and plain
// symbols alike, in the order they were added) and VELISpecObject (its document). A view is
// not itself a VELIDifSymbol. It answers VELIDifGeometryGeneration (its document's counter)
// and VELIDifGeometryChanges (its document's last changes) while its document answers them.
//
// RemoveSymbol is the host's delete: the symbol stays alive (its document keeps it) but lies in
// no view from then on. InsertSymbol puts it back, at its former place when given that place.
// Neither records an undo step (HostEdits.h has the recorded edits).
#pragma once

#include <string>

#include "platform/host/DiagramModel.h"
#include "platform/host/DifHostClass.h"
#include "platform/host/SchematicModel.h"
#include "platform/runtime/WeakRef.h"

class VELDifDocument;
class VELDifSymbol;

class VELDifView final
    : public VELDifHostClass<VELDifView, VELIDifView, VELIDifSymbolContainer, VELISpecObject,
                             VELIDifGeometryGeneration, VELIDifGeometryChanges> {
public:
    static constexpr IID Iid{VELDifHostIidHigh, 0x0000000000000002ull};

    // VELIDifView
    const char* GetViewName() const override { return Name.c_str(); }
    // VELIDifSymbolContainer
    HRESULT ListSymbols(VELListValVELBaseUnknown_var& symbols) override;
    // VELISpecObject
    VELBaseUnknown_var GetOwnerContainer() override;
    // VELIDifGeometryGeneration, answered while the document answers it
    std::uint64_t GetGeometryGeneration() override;
    // VELIDifGeometryChanges, answered with VELIDifGeometryGeneration: its document's last
    // changes
    HRESULT GetChangesSince(std::uint64_t since,
                            std::vector<VELIDifGeometryChanges::Change>& changes) override;

    int SymbolCount() const noexcept { return Symbols.Size(); }
    // 1-based; null outside 1..SymbolCount.
    VELDifSymbol* SymbolAt(int position) const;
    // The symbol's place in the view, 0 when it does not lie here.
    int PositionOf(const VELDifSymbol* symbol) const;

    // Takes the symbol out of this view. Gives the place it had, 0 when it was not here.
    int RemoveSymbol(VELDifSymbol* symbol);
    // Puts a symbol of the same document that lies in no view into this one, at that place
    // (appended when the place is 0 or beyond the end). E_INVALIDARG for a null symbol, one of
    // another document, or one that already lies in a view; E_OUTOFMEMORY, changing nothing,
    // when the list cannot grow.
    HRESULT InsertSymbol(VELDifSymbol* symbol, int position = 0);

    // Null once the document is gone.
    VELDifDocument* GetDocument() const noexcept;

private:
    friend class VELDifDocument;

    VELDifView(const char* lateType, VELDifDocument* document, const char* name);
    ~VELDifView() override = default;
    void* FindOwnInterface(const IID& iid) noexcept override;
    void Orphan();

    std::string Name;
    // A plain pointer: the document orphans its views before it goes.
    VELDifDocument* Document = nullptr;
    // Counted handles to the symbols' VELIDifSymbol interfaces.
    VELListValVELBaseUnknown_var Symbols;
};
