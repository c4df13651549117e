/*
 * Keeps the ordered list of symbols of one diagram view and the symbols' own view pointers in
 * step: whatever enters or leaves the list is told so through SetView, with the place concerned.
 * Places are 1-based and 0 means absent. Geometry questions are passed on to the document; once
 * Orphan has cleared that pointer, the view can still list and remove symbols but refuses new
 * ones.
 */
#include "platform/host/DifView.h"

#include "platform/host/DifDocument.h"
#include "platform/host/DifSymbol.h"

VELDifView::VELDifView(const char* lateType, VELDifDocument* document, const char* name)
    : VELDifHostClass(lateType), Name(name && *name ? name : GetLateType()), Document(document) {}

HRESULT VELDifView::ListSymbols(VELListValVELBaseUnknown_var& symbols) {
    symbols.Append(Symbols);
    return S_OK;
}

VELBaseUnknown_var VELDifView::GetOwnerContainer() {
    return VELBaseUnknown_var(Document);
}

VELDifSymbol* VELDifView::SymbolAt(int position) const {
    if (position < 1 || position > Symbols.Size())
        return nullptr;
    // InsertSymbol stores each entry as a VELIDifSymbol pointer, so the cast goes back through
    // that interface to reach the class.
    return static_cast<VELDifSymbol*>(static_cast<VELIDifSymbol*>(Symbols[position].GetPointer()));
}

int VELDifView::PositionOf(const VELDifSymbol* symbol) const {
    if (!symbol)
        return 0;
    for (int i = 1; i <= Symbols.Size(); ++i) {
        if (SymbolAt(i) == symbol)
            return i;
    }
    return 0;
}

int VELDifView::RemoveSymbol(VELDifSymbol* symbol) {
    const int position = PositionOf(symbol);
    if (position == 0)
        return 0;
    // The list may hold the last reference but the document's; keep the symbol for the call.
    const VELIDifSymbol_var keep(static_cast<VELIDifSymbol*>(symbol));
    Symbols.RemovePosition(position);
    // The place is handed over because it can no longer be looked up once the entry has left the
    // list.
    symbol->SetView(nullptr, position);
    return position;
}

HRESULT VELDifView::InsertSymbol(VELDifSymbol* symbol, int position) {
    if (!symbol || symbol->GetView() || symbol->GetDocument() != GetDocument() || !GetDocument())
        return E_INVALIDARG;
    if (VEL_FAILED(
            Symbols.Insert(position, VELBaseUnknown_var(static_cast<VELIDifSymbol*>(symbol)))))
        return E_OUTOFMEMORY;
    // Size already counts the new entry here. With three symbols before the call, place 2 is
    // reported as 2, while 0 or 9 is reported as 4, the end.
    symbol->SetView(this, position < 1 || position >= Symbols.Size() ? Symbols.Size() : position);
    return S_OK;
}

std::uint64_t VELDifView::GetGeometryGeneration() {
    const VELDifDocument* document = GetDocument();
    return document ? document->GeometryGeneration() : 0;
}

HRESULT VELDifView::GetChangesSince(std::uint64_t since,
                                    std::vector<VELIDifGeometryChanges::Change>& changes) {
    changes.clear();
    const VELDifDocument* document = GetDocument();
    return document ? document->ChangesSince(since, changes) : S_FALSE;
}

void* VELDifView::FindOwnInterface(const IID& iid) noexcept {
    if (iid == VELIDifGeometryGeneration::Iid || iid == VELIDifGeometryChanges::Iid) {
        const VELDifDocument* document = GetDocument();
        if (!document || !document->AnswersGeometryGeneration())
            return nullptr;
    }
    return VELDifHostClass::FindOwnInterface(iid);
}

VELDifDocument* VELDifView::GetDocument() const noexcept {
    return Document;
}

void VELDifView::Orphan() {
    Document = nullptr;
}
