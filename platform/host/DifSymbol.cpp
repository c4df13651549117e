#include "platform/host/DifSymbol.h"

#include <new>

#include "platform/host/DifDocument.h"
#include "platform/host/DifPort.h"
#include "platform/host/DifView.h"
#include "platform/host/HostEdits.h"
#include "platform/host/SchComponents.h"

VELDifSymbol::VELDifSymbol(const char* lateType, VELDifDocument* document, const VELDifBox& box,
                           const VELMathPoint2D& position)
    : VELDifHostClass(lateType), BoxValue(box), PositionValue(position), Document(document),
      DocumentLink(document) {}

VELDifSymbol::~VELDifSymbol() {
    if (Component2D)
        Component2D->Release();
}

VELDifSchematicFacet::VELDifSchematicFacet(VELDifSymbol* symbol) : Symbol(symbol) {
    // Both base-object parts forward counting and casts to the symbol.
    static_cast<VELISchSymbol*>(this)->VELBaseUnknown::SetImpl(static_cast<VELHostObject*>(symbol));
    static_cast<VELIDibDelegateVisu*>(this)->VELBaseUnknown::SetImpl(
        static_cast<VELHostObject*>(symbol));
}

HRESULT VELDifSchematicFacet::QueryInterface(const IID& iid, void** out) {
    return Symbol->QueryInterface(iid, out);
}

HRESULT VELDifSchematicFacet::QueryInterface(const char* name, void** out) {
    return Symbol->QueryInterface(name, out);
}

std::uint32_t VELDifSchematicFacet::AddRef() {
    return Symbol->AddRef();
}

std::uint32_t VELDifSchematicFacet::Release() {
    return Symbol->Release();
}

VELBaseUnknown* VELDifSchematicFacet::GetImpl(int) const {
    return Symbol->GetImpl(0);
}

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
    if (Traits && iid == VELISchSymbol::Iid)
        return static_cast<VELISchSymbol*>(&Schematic);
    if (Traits && iid == VELIDibDelegateVisu::Iid)
        return static_cast<VELIDibDelegateVisu*>(&Schematic);
    return nullptr;
}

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
    SetGeometry(box, position);
    return S_OK;
}

VELListValVELBaseUnknown_var VELDifSymbol::GetPorts() {
    return Ports;
}

HRESULT VELDifSymbol::GetAttachedSymbols(VELListValVELBaseUnknown_var& attached) {
    for (const VELBaseUnknown_WR& link : Attached) {
        VELBaseUnknown_var other = link.Get();
        if (other)
            attached.Append(other);
    }
    return S_OK;
}

VELBaseUnknown_var VELDifSymbol::GetOwnerContainer() {
    return DocumentLink.Get();
}

VELBoolean VELDifSymbol::IsComponentCandidate() {
    Questions.Note(VELSchTraitQuestion::ComponentCandidate);
    return Traits && Traits->ComponentCandidate ? VELTrue : VELFalse;
}

HRESULT VELDifSymbol::GetComponentVeto(int& veto) {
    Questions.Note(VELSchTraitQuestion::ComponentVeto);
    if (Traits && !Traits->Veto)
        veto = 0;
    return S_OK;
}

VELBoolean VELDifSymbol::IsCompositeOfKindA() {
    Questions.Note(VELSchTraitQuestion::KindA);
    return Traits && Traits->KindA ? VELTrue : VELFalse;
}

VELBoolean VELDifSymbol::IsCompositeOfKindB() {
    Questions.Note(VELSchTraitQuestion::KindB);
    return Traits && Traits->KindB ? VELTrue : VELFalse;
}

VELBaseUnknown_var VELDifSymbol::GetDelegatedObject() {
    if (!Component2D)
        return VELBaseUnknown_var();
    return VELBaseUnknown_var(static_cast<VELISch2DComponent*>(Component2D));
}

void VELDifSymbol::SetBox(const VELDifBox& box) {
    const double offsetX = PositionValue.X - BoxValue.Min1;
    const double offsetY = PositionValue.Y - BoxValue.Min2;
    BoxValue = box;
    PositionValue = {box.Min1 + offsetX, box.Min2 + offsetY};
    NoteGeometryChange();
}

void VELDifSymbol::SetGeometry(const VELDifBox& box, const VELMathPoint2D& position) {
    BoxValue = box;
    PositionValue = position;
    NoteGeometryChange();
}

void VELDifSymbol::Translate(double dx, double dy) {
    BoxValue.Min1 += dx;
    BoxValue.Max1 += dx;
    BoxValue.Min2 += dy;
    BoxValue.Max2 += dy;
    PositionValue.X += dx;
    PositionValue.Y += dy;
    NoteGeometryChange();
}

VELDifPort* VELDifSymbol::AddPort() {
    auto* port = new VELDifPort(this);
    if (!port)
        return nullptr;
    // The symbol's list holds the only reference: a port it cannot list is not made.
    const VELIDifPort_var keep = VELIDifPort_var::Adopt(static_cast<VELIDifPort*>(port));
    if (VEL_FAILED(Ports.Append(VELBaseUnknown_var(keep.GetPointer()))))
        return nullptr;
    return port;
}

void VELDifSymbol::Attach(VELDifSymbol* other) {
    if (!other)
        return;
    Attached.emplace_back(static_cast<VELIDifSymbol*>(other));
}

VELDifView* VELDifSymbol::GetView() const noexcept {
    return ViewLink.IsEmpty() ? nullptr : View;
}

VELDifDocument* VELDifSymbol::GetDocument() const noexcept {
    return DocumentLink.IsEmpty() ? nullptr : Document;
}

HRESULT VELDifSymbol::SetTraits(const VELSchTraits& traits) {
    const bool needs2D = traits.Has2DComponent;
    const bool needsPLM = needs2D && traits.HasPLMComponent;
    VELSch2DComponent* made2D = nullptr;
    if (needs2D && !Component2D) {
        made2D = VELSch2DComponent::Create();
        if (!made2D)
            return E_OUTOFMEMORY;
    }
    VELSch2DComponent* target = Component2D ? Component2D : made2D;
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
        Component2D = made2D;
    if (!needs2D && Component2D) {
        Component2D->Release();
        Component2D = nullptr;
    }
    if (Component2D && !needsPLM)
        Component2D->SetPLM(nullptr);
    Traits = traits;
    NoteGeometryChange();
    return S_OK;
}

VELSchPLMComponent* VELDifSymbol::GetPLMComponent() const noexcept {
    return Component2D ? Component2D->GetPLM() : nullptr;
}

void VELDifSymbol::SetView(VELDifView* view, int place) {
    NoteGeometryChange(view ? VELIDifGeometryChanges::Kind::EnteredView
                            : VELIDifGeometryChanges::Kind::LeftView,
                       place);
    View = view;
    if (view)
        ViewLink = static_cast<VELIDifView*>(view);
    else
        ViewLink = static_cast<VELBaseUnknown*>(nullptr);
}

void VELDifSymbol::NoteGeometryChange(VELIDifGeometryChanges::Kind kind, int place) noexcept {
    if (VELDifDocument* document = GetDocument())
        document->NoteGeometryChange({kind, static_cast<VELIDifSymbol*>(this), place});
}

void VELDifSymbol::Orphan() {
    SetView(nullptr);
    Document = nullptr;
    DocumentLink = static_cast<VELBaseUnknown*>(nullptr);
}

HRESULT VELDifDragSymbol(VELIDifSymbol* symbol, double dx, double dy) {
    if (!symbol)
        return E_INVALIDARG;
    VELIDifSymbol_var self(symbol);
    VELMathPoint2D position;
    if (VELDifRepositionRound::Claim(self.GetPointer())) {
        self->GetPosition(position);
        self->SetPosition({position.X + dx, position.Y + dy});
    }

    VELListValVELBaseUnknown_var attached;
    self->GetAttachedSymbols(attached);
    const VELBaseUnknown_var selfObject(self);
    for (int i = 1; i <= attached.Size(); ++i) {
        const VELBaseUnknown_var entry = attached[i];
        if (entry.IsSameObject(selfObject) || attached.Locate(entry) < i)
            continue;
        VELIDifSymbol_var other(entry);
        if (!other || !VELDifRepositionRound::Claim(other.GetPointer()))
            continue;
        other->GetPosition(position);
        other->SetPosition({position.X + dx, position.Y + dy});
    }
    return S_OK;
}
