/*
 * Holds a symbol's box and position, its ports and attachments, and the optional schematic facet
 * that SetTraits makes. SetPosition goes through the document's undo session while an edit is
 * open; SetBox, SetGeometry and Translate write straight away and then tell the document's change
 * journal. The facet shares the symbol's identity: it sends counting, casts and questions to the
 * symbol, which reads the traits back from the facet. VELDifDragSymbol works from outside, through
 * the symbol interface, and carries the attached symbols along.
 */
#include "platform/host/DifSymbol.h"

#include <new>

#include "platform/host/DifDocument.h"
#include "platform/host/DifPort.h"
#include "platform/host/DifView.h"
#include "platform/host/HostEdits.h"
#include "platform/host/SchComponents.h"

VELDifSymbol::VELDifSymbol(const char* lateType, VELDifDocument* document, const VELDifBox& box,
                           const VELMathPoint2D& position)
    : VELDifHostClass(lateType), BoxValue(box), PositionValue(position), Document(document) {}

// Ports are orphaned while the list still holds them. Deleting Links drops the list's references,
// and a port held elsewhere would otherwise keep pointing at a symbol that is gone. The list
// counts from 1.
VELDifSymbol::~VELDifSymbol() {
    delete Schematic;
    if (!Links)
        return;
    // A port kept beyond its symbol answers no symbol from here on.
    for (int i = 1; i <= Links->Ports.Size(); ++i)
        static_cast<VELDifPort*>(static_cast<VELIDifPort*>(Links->Ports[i].GetPointer()))->Orphan();
    delete Links;
}

// Being noexcept, it may answer null, which MakeLinks passes on to its callers.
void* VELDifSymbolLinks::operator new(std::size_t size) noexcept {
    return VELAllocator::Allocate(size, VELAllocator::Kind::Storage);
}

void VELDifSymbolLinks::operator delete(void* block, std::size_t size) noexcept {
    VELAllocator::Free(block, size, VELAllocator::Kind::Storage);
}

// Each of the two interfaces brings its own VELBaseUnknown part, so each is set separately, with a
// cast to choose which.
VELDifSchematicFacet::VELDifSchematicFacet(VELDifSymbol* symbol, const VELSchTraits& traits)
    : Traits(traits), Symbol(symbol) {
    // Both base-object parts forward counting and casts to the symbol.
    static_cast<VELISchSymbol*>(this)->VELBaseUnknown::SetImpl(static_cast<VELHostObject*>(symbol));
    static_cast<VELIDibDelegateVisu*>(this)->VELBaseUnknown::SetImpl(
        static_cast<VELHostObject*>(symbol));
}

VELDifSchematicFacet::~VELDifSchematicFacet() {
    if (Component2D)
        Component2D->Release();
}

// Asking the symbol lets a caller get from a schematic interface to the symbol's other interfaces
// and back. Symbol stays valid here because the symbol deletes its facet in its own destructor.
HRESULT VELDifSchematicFacet::QueryInterface(const IID& iid, void** out) {
    return Symbol->QueryInterface(iid, out);
}

HRESULT VELDifSchematicFacet::QueryInterface(const char* name, void** out) {
    return Symbol->QueryInterface(name, out);
}

// References to the facet count on the symbol; with a count of its own, the symbol could go while
// a caller still held one of these interfaces.
std::uint32_t VELDifSchematicFacet::AddRef() {
    return Symbol->AddRef();
}

std::uint32_t VELDifSchematicFacet::Release() {
    return Symbol->Release();
}

VELBaseUnknown* VELDifSchematicFacet::GetImpl(int) const {
    return Symbol->GetImpl(0);
}

// This and the questions below make a round trip: the symbol looks the trait up in this facet and
// notes the question here, so asking either object leaves the same trace.
VELBoolean VELDifSchematicFacet::IsComponentCandidate() {
    return Symbol->IsComponentCandidate();
}

HRESULT VELDifSchematicFacet::GetComponentVeto(int& veto) {
    return Symbol->GetComponentVeto(veto);
}

VELBoolean VELDifSchematicFacet::IsCompositeOfKindA() {
    return Symbol->IsCompositeOfKindA();
}

VELBoolean VELDifSchematicFacet::IsCompositeOfKindB() {
    return Symbol->IsCompositeOfKindB();
}

VELBaseUnknown_var VELDifSchematicFacet::GetDelegatedObject() {
    return Symbol->GetDelegatedObject();
}

void* VELDifSymbol::FindOwnInterface(const IID& iid) noexcept {
    // The interfaces every symbol answers first: the box reads ask for one of them, and need
    // not read the traits.
    if (void* own = VELDifHostClass::FindOwnInterface(iid))
        return own;
    // Until SetTraits has made the facet, both schematic identifiers end in null here. The cast to
    // the exact interface matters because the result is a void pointer, and the two interfaces sit
    // at different places in the facet.
    if (Schematic && iid == VELISchSymbol::Iid)
        return static_cast<VELISchSymbol*>(Schematic);
    if (Schematic && iid == VELIDibDelegateVisu::Iid)
        return static_cast<VELIDibDelegateVisu*>(Schematic);
    return nullptr;
}

// Axis 1 is X and axis 2 is Y, as the shifts in SetPosition and Translate apply them.
HRESULT VELDifSymbol::GetBoundingBox(double& min1, double& max1, double& min2, double& max2) {
    min1 = BoxValue.Min1;
    max1 = BoxValue.Max1;
    min2 = BoxValue.Min2;
    max2 = BoxValue.Max2;
    return S_OK;
}

HRESULT VELDifSymbol::GetPosition(VELMathPoint2D& position) {
    position = PositionValue;
    return S_OK;
}

// The box shifts by the same amount as the position. With X from 0 to 10 and position X 2, setting
// X to 5 gives dx = 3 and a box from 3 to 13.
HRESULT VELDifSymbol::SetPosition(const VELMathPoint2D& position) {
    ++SetPositionCalls;
    const double dx = position.X - PositionValue.X;
    const double dy = position.Y - PositionValue.Y;
    const VELDifBox box{BoxValue.Min1 + dx, BoxValue.Max1 + dx, BoxValue.Min2 + dy,
                        BoxValue.Max2 + dy};
    // A position set while a user edit is open on the document (the host's drag of a symbol,
    // or the docking module moving one itself) is part of that edit, so undo puts it back. One
    // that cannot be recorded still happens.
    if (Document && Document->GetUndoSession().IsEditOpen() &&
        VELHostEdit::SetGeometry(this, box, position) != E_OUTOFMEMORY)
        return S_OK;
    // Reached with no document, no open edit, or an edit that ran out of memory. The move is then
    // noted in the journal but cannot be undone.
    SetGeometry(box, position);
    return S_OK;
}

VELListValVELBaseUnknown_var VELDifSymbol::GetPorts() {
    return Links ? Links->Ports : VELListValVELBaseUnknown_var();
}

// Appends the attachments still alive, in the order they were attached. Duplicates and the symbol
// itself are passed on if Attach was given them, which is why VELDifDragSymbol filters.
HRESULT VELDifSymbol::GetAttachedSymbols(VELListValVELBaseUnknown_var& attached) {
    if (!Links)
        return S_OK;
    for (const VELBaseUnknown_WR& link : Links->Attached) {
        VELBaseUnknown_var other = link.Get();
        if (other)
            attached.Append(other);
    }
    return S_OK;
}

VELBaseUnknown_var VELDifSymbol::GetOwnerContainer() {
    return VELBaseUnknown_var(Document);
}

namespace {

// Logs the question on a schematic symbol and tells whether it has the trait.
bool Answer(VELDifSchematicFacet* schematic, VELSchTraitQuestion question,
            bool VELSchTraits::*trait) {
    if (!schematic)
        return false;
    // Noted before the trait is read, so a question answered with no is logged as well. A symbol
    // without the facet logs nothing.
    schematic->Questions.Note(question);
    return schematic->Traits.*trait;
}

}  // namespace

VELBoolean VELDifSymbol::IsComponentCandidate() {
    return Answer(Schematic, VELSchTraitQuestion::ComponentCandidate,
                  &VELSchTraits::ComponentCandidate)
               ? VELTrue
               : VELFalse;
}

// veto is written only when traits are set and Veto is off. A caller passing 1 gets 0 back in that
// case, and keeps its 1 when Veto is on or the symbol has no traits.
HRESULT VELDifSymbol::GetComponentVeto(int& veto) {
    if (Schematic && !Answer(Schematic, VELSchTraitQuestion::ComponentVeto, &VELSchTraits::Veto))
        veto = 0;
    return S_OK;
}

VELBoolean VELDifSymbol::IsCompositeOfKindA() {
    return Answer(Schematic, VELSchTraitQuestion::KindA, &VELSchTraits::KindA) ? VELTrue : VELFalse;
}

VELBoolean VELDifSymbol::IsCompositeOfKindB() {
    return Answer(Schematic, VELSchTraitQuestion::KindB, &VELSchTraits::KindB) ? VELTrue : VELFalse;
}

// Null unless the traits ask for a 2D component. Unlike the trait questions, this call is not
// noted.
VELBaseUnknown_var VELDifSymbol::GetDelegatedObject() {
    if (!Schematic || !Schematic->Component2D)
        return VELBaseUnknown_var();
    return VELBaseUnknown_var(static_cast<VELISch2DComponent*>(Schematic->Component2D));
}

std::vector<VELSchTraitQuestion> VELDifSymbol::TraitQuestions() const {
    return Schematic ? Schematic->Questions.Questions() : std::vector<VELSchTraitQuestion>();
}

void VELDifSymbol::ClearTraitQuestions() noexcept {
    if (Schematic)
        Schematic->Questions.Clear();
}

// Keeps the position's offset from the box's minimum corner, so the offsets must be taken before
// the box is replaced. Minimum (0, 0) with position (2, 1), given a box starting at (10, 20), puts
// the position at (12, 21), whatever the new size.
void VELDifSymbol::SetBox(const VELDifBox& box) {
    const double offsetX = PositionValue.X - BoxValue.Min1;
    const double offsetY = PositionValue.Y - BoxValue.Min2;
    BoxValue = box;
    PositionValue = {box.Min1 + offsetX, box.Min2 + offsetY};
    NoteGeometryChange();
}

// Takes both values as given, without checking that they fit together, and does not look for an
// open edit.
void VELDifSymbol::SetGeometry(const VELDifBox& box, const VELMathPoint2D& position) {
    BoxValue = box;
    PositionValue = position;
    NoteGeometryChange();
}

// Shifts like SetPosition, but neither raises its call count nor records anything for undo.
void VELDifSymbol::Translate(double dx, double dy) {
    BoxValue.Min1 += dx;
    BoxValue.Max1 += dx;
    BoxValue.Min2 += dy;
    BoxValue.Max2 += dy;
    PositionValue.X += dx;
    PositionValue.Y += dy;
    NoteGeometryChange();
}

VELDifSymbolLinks* VELDifSymbol::MakeLinks() noexcept {
    if (!Links)
        Links = new VELDifSymbolLinks;
    return Links;
}

VELDifPort* VELDifSymbol::AddPort() {
    if (!MakeLinks())
        return nullptr;
    auto* port = new VELDifPort(this);
    if (!port)
        return nullptr;
    // The symbol's list holds the only reference: a port it cannot list is not made.
    const VELIDifPort_var keep = VELIDifPort_var::Adopt(static_cast<VELIDifPort*>(port));
    // On success the list has its own reference before keep gives up the first one. On failure
    // keep's release ends the port, so null is returned instead of a pointer to it.
    if (VEL_FAILED(Links->Ports.Append(VELBaseUnknown_var(keep.GetPointer()))))
        return nullptr;
    // Handed out without a reference: a caller that needs the port beyond the symbol must take its
    // own.
    return port;
}

// One-way: the other symbol is not told. A null is ignored, while repeats and the symbol itself
// are accepted.
void VELDifSymbol::Attach(VELDifSymbol* other) {
    if (!other)
        return;
    if (!MakeLinks())
        throw std::bad_alloc();
    Links->Attached.emplace_back(static_cast<VELIDifSymbol*>(other));
}

VELDifView* VELDifSymbol::GetView() const noexcept {
    return View;
}

VELDifDocument* VELDifSymbol::GetDocument() const noexcept {
    return Document;
}

// A new facet is prepared aside and installed only once its components exist, so on E_OUTOFMEMORY
// the symbol keeps its former traits and interfaces.
HRESULT VELDifSymbol::SetTraits(const VELSchTraits& traits) {
    VELDifSchematicFacet* made = nullptr;
    if (!Schematic) {
        made = new VELDifSchematicFacet(this, traits);
        if (!made)
            return E_OUTOFMEMORY;
    }
    VELDifSchematicFacet* target = Schematic ? Schematic : made;
    if (VEL_FAILED(MatchComponents(*target, traits))) {
        // Null when the symbol already had a facet, and deleting null does nothing.
        delete made;
        return E_OUTOFMEMORY;
    }
    target->Traits = traits;
    Schematic = target;
    // Noted on each successful call, even when the new traits equal the old.
    NoteGeometryChange();
    return S_OK;
}

// Allocates all that is lacking before it removes or installs a 2D component, so a failure leaves
// the facet's components as they were. A component still needed is reused, which keeps its
// identity across calls.
HRESULT VELDifSymbol::MatchComponents(VELDifSchematicFacet& schematic, const VELSchTraits& traits) {
    const bool needs2D = traits.Has2DComponent;
    // HasPLMComponent counts only together with Has2DComponent: without the 2D component there is
    // nothing to hold a PLM.
    const bool needsPLM = needs2D && traits.HasPLMComponent;
    VELSch2DComponent* made2D = nullptr;
    if (needs2D && !schematic.Component2D) {
        made2D = VELSch2DComponent::Create();
        if (!made2D)
            return E_OUTOFMEMORY;
    }
    VELSch2DComponent* target = schematic.Component2D ? schematic.Component2D : made2D;
    if (needsPLM && target && !target->GetPLM()) {
        VELSchPLMComponent* plm = VELSchPLMComponent::Create();
        if (!plm) {
            if (made2D)
                made2D->Release();
            return E_OUTOFMEMORY;
        }
        target->SetPLM(plm);
        plm->Release();
    }
    if (made2D)
        schematic.Component2D = made2D;
    // Going from both components to 2D alone keeps the 2D component and clears its PLM; dropping
    // Has2DComponent releases the 2D component even if HasPLMComponent stays set.
    if (!needs2D && schematic.Component2D) {
        schematic.Component2D->Release();
        schematic.Component2D = nullptr;
    }
    if (schematic.Component2D && !needsPLM)
        schematic.Component2D->SetPLM(nullptr);
    return S_OK;
}

VELSchPLMComponent* VELDifSymbol::GetPLMComponent() const noexcept {
    VELSch2DComponent* component = Schematic ? Schematic->Component2D : nullptr;
    return component ? component->GetPLM() : nullptr;
}

// The note goes out first, so GetView still answers the old view while the document takes it.
// Moving straight from one view to another notes only EnteredView.
void VELDifSymbol::SetView(VELDifView* view, int place) {
    NoteGeometryChange(view ? VELIDifGeometryChanges::Kind::EnteredView
                            : VELIDifGeometryChanges::Kind::LeftView,
                       place);
    View = view;
}

void VELDifSymbol::NoteGeometryChange(VELIDifGeometryChanges::Kind kind, int place) noexcept {
    if (VELDifDocument* document = GetDocument())
        document->NoteGeometryChange({kind, static_cast<VELIDifSymbol*>(this), place});
}

void VELDifSymbol::Orphan() {
    // The document is going: its change journal need not hear of it.
    Document = nullptr;
    View = nullptr;
}

// Moves the symbol and those directly attached to it by (dx, dy); attachments of attached symbols
// are not followed.
HRESULT VELDifDragSymbol(VELIDifSymbol* symbol, double dx, double dy) {
    if (!symbol)
        return E_INVALIDARG;
    VELIDifSymbol_var self(symbol);
    VELMathPoint2D position;
    // When the claim is refused the symbol itself stays put, but its attached symbols are still
    // visited, each with a claim of its own.
    if (VELDifRepositionRound::Claim(self.GetPointer())) {
        self->GetPosition(position);
        self->SetPosition({position.X + dx, position.Y + dy});
    }

    VELListValVELBaseUnknown_var attached;
    self->GetAttachedSymbols(attached);
    const VELBaseUnknown_var selfObject(self);
    for (int i = 1; i <= attached.Size(); ++i) {
        const VELBaseUnknown_var entry = attached[i];
        // Skips the symbol itself and repeats: in a list A, B, A, the third entry is located at 1,
        // which is below 3, so A moves once.
        if (entry.IsSameObject(selfObject) || attached.Locate(entry) < i)
            continue;
        VELIDifSymbol_var other(entry);
        if (!other || !VELDifRepositionRound::Claim(other.GetPointer()))
            continue;
        // The shift is added to each symbol's own position, so spacing is kept, and SetPosition
        // records the move when an edit is open.
        other->GetPosition(position);
        other->SetPosition({position.X + dx, position.Y + dy});
    }
    return S_OK;
}
