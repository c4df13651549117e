/*
 * Builds and owns the in-memory diagram and keeps a short record of its geometry changes. Each
 * create function checks its arguments first, puts the new object in a local handle, sets it up
 * and appends it to a document list, whose reference keeps the returned raw pointer good. Geometry
 * changes advance a counter and fill a ring of recent entries, from which a caller can catch up
 * from an older generation. Destruction cuts the objects' links to the document before any list is
 * emptied.
 */
#include "platform/host/DifDocument.h"

#include <cstring>
#include <new>

#include "platform/host/DifPort.h"

namespace {

// Goes back through I, the interface under which the object was listed, because a direct cast from
// the base could be ambiguous or land on the wrong subobject. Nothing is checked at run time: the
// caller must name the right types and a valid position, counted from 1.
template <class T, class I> T* Entry(const VELListValVELBaseUnknown_var& list, int position) {
    return static_cast<T*>(static_cast<I*>(list[position].GetPointer()));
}

// No view counts as belonging, since symbols and routes may lie in none.
bool InDocument(const VELDifView* view, const VELDifDocument* document) {
    return !view || view->GetDocument() == document;
}

bool InDocument(const VELDifRouteEndpoint& endpoint, const VELDifDocument* document) {
    // A port decides alone, even if a route is set too, and it must have a symbol in this
    // document. An end with neither port nor route hangs free and passes.
    if (endpoint.Port) {
        const VELDifSymbol* symbol = endpoint.Port->GetSymbol();
        return symbol && symbol->GetDocument() == document;
    }
    return !endpoint.Route || endpoint.Route->GetDocument() == document;
}

bool AnswersGenerationByDefault = true;

}  // namespace

void VELDifDocument::NoteGeometryChange(const VELIDifGeometryChanges::Change& change) noexcept {
    // Counting first makes the first change generation 1. With 64 slots, generation 65 lands in
    // slot 1 and replaces it.
    ++Generation;
    Journal[Generation % JournalSize] = change;
}

HRESULT VELDifDocument::ChangesSince(std::uint64_t since,
                                     std::vector<VELIDifGeometryChanges::Change>& changes) const {
    changes.clear();
    // The first test also keeps the unsigned subtraction from wrapping. At generation 100, since
    // 36 needs changes 37 to 100, all 64 still held; since 35 also needs 36, whose slot generation
    // 100 has taken.
    if (since > Generation || Generation - since > JournalSize)
        return S_FALSE;
    try {
        for (std::uint64_t g = since + 1; g <= Generation; ++g)
            changes.push_back(Journal[g % JournalSize]);
    } catch (const std::bad_alloc&) {
        // Drops a partly filled list, so that S_FALSE comes with no changes.
        changes.clear();
        return S_FALSE;
    }
    return S_OK;
}

void VELDifDocument::SetAnswersGeometryGenerationByDefault(bool answers) noexcept {
    AnswersGenerationByDefault = answers;
}

bool VELDifDocument::AnswersGeometryGenerationByDefault() noexcept {
    return AnswersGenerationByDefault;
}

VELDifDocument::VELDifDocument()
    : VELDifHostClass("VELDifDocument"), AnswersGeneration(AnswersGenerationByDefault) {}

VELDifDocument* VELDifDocument::Create() {
    return new VELDifDocument;
}

VELDifDocument::~VELDifDocument() {
    // Nothing reaches the document from here on, even from a destructor that runs below.
    for (int i = 1; i <= Symbols.Size(); ++i)
        Entry<VELDifSymbol, VELIDifSymbol>(Symbols, i)->Orphan();
    // An object that someone else still holds outlives the lists below, so every one must lose its
    // way back to the document, not just those about to be freed.
    for (int i = 1; i <= Routes.Size(); ++i)
        Entry<VELDifRoute, VELIDifRoute>(Routes, i)->Orphan();
    for (int i = 1; i <= Views.Size(); ++i)
        Entry<VELDifView, VELIDifView>(Views, i)->Orphan();
    Session.Clear();
    Routes.RemoveAll();
    Views.RemoveAll();
    Symbols.RemoveAll();
}

VELDifView* VELDifDocument::CreateView(const char* lateType, const char* name) {
    if (!lateType || !*lateType)
        return nullptr;
    auto* view = new VELDifView(lateType, this, name);
    if (!view)
        return nullptr;
    // The document's list holds the only reference: a view it cannot list is not made.
    const VELIDifView_var keep = VELIDifView_var::Adopt(static_cast<VELIDifView*>(view));
    if (VEL_FAILED(Views.Append(VELBaseUnknown_var(keep.GetPointer()))))
        return nullptr;
    return view;
}

VELDifSymbol* VELDifDocument::CreateSymbol(VELDifView* view, const char* lateType,
                                           const VELDifBox& box,
                                           const VELDifSymbolOptions& options) {
    if (!lateType || !*lateType || !InDocument(view, this))
        return nullptr;
    // Without a given position the low corner is used: a box from 0 to 10 in x and 5 to 15 in y is
    // placed at (0, 5).
    const VELMathPoint2D position = options.Position.value_or(VELMathPoint2D{box.Min1, box.Min2});
    auto* symbol = new VELDifSymbol(lateType, this, box, position);
    if (!symbol)
        return nullptr;
    // Takes over the reference from creation without adding one; the list adds its own, and this
    // one goes when the function returns.
    const VELIDifSymbol_var keep = VELIDifSymbol_var::Adopt(static_cast<VELIDifSymbol*>(symbol));
    std::optional<VELSchTraits> traits = options.Traits;
    // Traits given in the options win over this default; other late types without traits are left
    // with none set.
    if (!traits && std::strcmp(lateType, "VELSchSymbolInstance") == 0)
        traits = VELSchTraits{};
    if (traits && VEL_FAILED(symbol->SetTraits(*traits)))
        return nullptr;
    if (VEL_FAILED(Symbols.Append(VELBaseUnknown_var(keep.GetPointer()))))
        return nullptr;
    if (view && VEL_FAILED(view->InsertSymbol(symbol)))
        return nullptr;
    return symbol;
}

VELDifRoute* VELDifDocument::CreateRoute(VELDifView* view, VELDifRouteEndpoint start,
                                         VELDifRouteEndpoint end,
                                         const std::vector<VELMathPoint2D>& points,
                                         const VELDifRouteOptions& options) {
    if (!options.LateType || !*options.LateType || !InDocument(view, this) ||
        !InDocument(start, this) || !InDocument(end, this))
        return nullptr;
    auto* route = new VELDifRoute(options.LateType, this, view, points);
    if (!route)
        return nullptr;
    const VELIDifRoute_var keep = VELIDifRoute_var::Adopt(static_cast<VELIDifRoute*>(route));
    // Connecting comes before listing, so a route whose ends could not be attached never enters
    // the document's list.
    if (VEL_FAILED(route->Connect(start, end, options)))
        return nullptr;
    if (VEL_FAILED(Routes.Append(VELBaseUnknown_var(keep.GetPointer()))))
        return nullptr;
    return route;
}

VELDifView* VELDifDocument::ViewAt(int position) const {
    if (position < 1 || position > Views.Size())
        return nullptr;
    // The cast holds because CreateView alone appends to this list, always through VELIDifView.
    return Entry<VELDifView, VELIDifView>(Views, position);
}
