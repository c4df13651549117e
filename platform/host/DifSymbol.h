// VELDifSymbol: a symbol of the host's in-memory diagram, of any late type.
//
// Made by VELDifDocument::CreateSymbol, which gives a pointer that the document keeps alive
// until it dies (take a handle to keep the symbol longer). A symbol answers VELIDifSymbol and
// VELISpecObject (its owner container is its document; null once the document is gone). With
// schematic traits (given at creation, or by default for the late type "VELSchSymbolInstance")
// it also answers VELISchSymbol and VELIDibDelegateVisu.
//
// Geometry: a box (min1, max1, min2, max2 = low x, high x, low y, high y) and a position,
// (min1, min2) unless given. SetPosition and Translate move box and position by the same
// offset; SetBox keeps the position at its offset from the box's low corner; SetGeometry sets
// both exactly. None of these record undo steps (HostEdits.h has the recorded edits), but
// SetPosition, the diagram model's operation, inside a user edit open on the symbol's document:
// it records the change in that edit, as the host's own edits do.
//
// Attached symbols are held weakly: a symbol lists the live ones, in the order attached.
// VELDifDragSymbol moves a symbol and the symbols it lists (one level, each once): that is what
// the host does when the user drags a symbol and when a docking move notification arrives.
//
//   VELDifSymbol* box = doc->CreateSymbol(view, "VELUseCaseSystem", {0, 100, 0, 50});
//   VELDifSymbol* comp = doc->CreateSymbol(view, "VELSchSymbolInstance", {10, 20, 10, 20},
//       {.Traits = VELSchTraits{.ComponentCandidate = true, .Has2DComponent = true,
//                               .HasPLMComponent = true}});
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host/DiagramModel.h"
#include "platform/host/DifHostClass.h"
#include "platform/host/SchematicModel.h"
#include "platform/host/TraitQuestionLog.h"
#include "platform/runtime/WeakRef.h"

class VELDifDocument;
class VELDifView;
class VELDifPort;
class VELSch2DComponent;
class VELSchPLMComponent;

struct VELDifBox {
    double Min1 = 0.0;
    double Max1 = 0.0;
    double Min2 = 0.0;
    double Max2 = 0.0;
    friend bool operator==(const VELDifBox&, const VELDifBox&) = default;
};

// The answers of a schematic symbol instance.
struct VELSchTraits {
    bool ComponentCandidate = false;
    // true: GetComponentVeto leaves the caller's integer untouched; false: sets it to 0.
    bool Veto = false;
    bool KindA = false;
    bool KindB = false;
    // GetDelegatedObject gives a 2D component (else null) ...
    bool Has2DComponent = false;
    // ... whose GetPLMComponent gives a PLM component (else nothing). Needs Has2DComponent.
    bool HasPLMComponent = false;
};

struct VELDifSymbolOptions {
    std::optional<VELMathPoint2D> Position = std::nullopt;
    std::optional<VELSchTraits> Traits = std::nullopt;
};

class VELDifSymbol;

// The schematic part of a symbol: its traits, the questions it was asked, its 2D component, and
// the interfaces that a cast of a schematic symbol answers (VELISchSymbol and VELIDibDelegateVisu,
// which count for and cast like the symbol). Made with the symbol's first traits, so that the
// symbols that have none (most of a diagram) carry one pointer for it.
class VELDifSchematicFacet final : public VELISchSymbol, public VELIDibDelegateVisu {
public:
    VELDifSchematicFacet(VELDifSymbol* symbol, const VELSchTraits& traits);
    VELDifSchematicFacet(const VELDifSchematicFacet&) = delete;
    VELDifSchematicFacet& operator=(const VELDifSchematicFacet&) = delete;
    ~VELDifSchematicFacet() override;

    using VELISchSymbol::operator new;
    using VELISchSymbol::operator delete;

    HRESULT QueryInterface(const IID& iid, void** out) override;
    HRESULT QueryInterface(const char* name, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    VELBaseUnknown* GetImpl(int level = 0) const override;

    VELBoolean IsComponentCandidate() override;
    HRESULT GetComponentVeto(int& veto) override;
    VELBoolean IsCompositeOfKindA() override;
    VELBoolean IsCompositeOfKindB() override;
    VELBaseUnknown_var GetDelegatedObject() override;

    VELSchTraits Traits;
    VELSchTraitQuestionLog Questions;
    // Held with one reference; null when the traits ask for none.
    VELSch2DComponent* Component2D = nullptr;

private:
    VELDifSymbol* Symbol;
};

// What few symbols have: ports and attached symbols, made with the first of either. Its storage
// is the runtime's (StorageAllocator.h): null when it cannot be had.
struct VELDifSymbolLinks {
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    VELListValVELBaseUnknown_var Ports;
    std::vector<VELBaseUnknown_WR> Attached;
};

class VELDifSymbol final : public VELDifHostClass<VELDifSymbol, VELIDifSymbol, VELISpecObject> {
public:
    static constexpr IID Iid{VELDifHostIidHigh, 0x0000000000000003ull};

    // VELIDifSymbol
    HRESULT GetBoundingBox(double& min1, double& max1, double& min2, double& max2) override;
    HRESULT GetPosition(VELMathPoint2D& position) override;
    HRESULT SetPosition(const VELMathPoint2D& position) override;
    VELListValVELBaseUnknown_var GetPorts() override;
    HRESULT GetAttachedSymbols(VELListValVELBaseUnknown_var& attached) override;
    // VELISpecObject
    VELBaseUnknown_var GetOwnerContainer() override;
    // VELISchSymbol and VELIDibDelegateVisu, as a schematic symbol answers them through a cast.
    VELBoolean IsComponentCandidate();
    HRESULT GetComponentVeto(int& veto);
    VELBoolean IsCompositeOfKindA();
    VELBoolean IsCompositeOfKindB();
    // The 2D component, or null.
    VELBaseUnknown_var GetDelegatedObject();

    const VELDifBox& Box() const noexcept { return BoxValue; }
    const VELMathPoint2D& Position() const noexcept { return PositionValue; }
    void SetBox(const VELDifBox& box);
    void SetGeometry(const VELDifBox& box, const VELMathPoint2D& position);
    void Translate(double dx, double dy);
    // How often SetPosition was called through the interface.
    int SetPositionCount() const noexcept { return SetPositionCalls; }

    // A new port on this symbol, kept by the symbol; null when it cannot be allocated.
    VELDifPort* AddPort();
    // Makes other one of this symbol's attached symbols (weakly held). Null is ignored. Throws
    // std::bad_alloc when there is no memory for it, as a standard container does.
    void Attach(VELDifSymbol* other);

    // The view the symbol lies in, null when in none; the document, null once it is gone.
    VELDifView* GetView() const noexcept;
    VELDifDocument* GetDocument() const noexcept;

    // Replaces the traits (the symbol becomes schematic) and makes or drops the 2D and PLM
    // components to match. E_OUTOFMEMORY leaves the traits and components as they were.
    HRESULT SetTraits(const VELSchTraits& traits);
    // The questions asked since the last clear, in order (the most recent 64 of them when
    // there were more).
    std::vector<VELSchTraitQuestion> TraitQuestions() const;
    void ClearTraitQuestions() noexcept;
    // Null when there is none.
    VELSchPLMComponent* GetPLMComponent() const noexcept;

private:
    friend class VELDifDocument;
    friend class VELDifView;

    VELDifSymbol(const char* lateType, VELDifDocument* document, const VELDifBox& box,
                 const VELMathPoint2D& position);
    ~VELDifSymbol() override;
    void* FindOwnInterface(const IID& iid) noexcept override;
    // place: where in the view's list the symbol leaves or enters (0 when not known).
    void SetView(VELDifView* view, int place = 0);
    // Null when the links cannot be allocated.
    VELDifSymbolLinks* MakeLinks() noexcept;
    // Makes or drops the 2D and PLM components of the schematic part to match the traits;
    // E_OUTOFMEMORY leaves them as they were.
    static HRESULT MatchComponents(VELDifSchematicFacet& schematic, const VELSchTraits& traits);
    void Orphan();
    // Tells the document that the geometry generation moves on.
    void
    NoteGeometryChange(VELIDifGeometryChanges::Kind kind = VELIDifGeometryChanges::Kind::Geometry,
                       int place = 0) noexcept;

    VELDifBox BoxValue;
    VELMathPoint2D PositionValue;
    // The document orphans its symbols before it goes, and a symbol's view is one of the
    // document's, which it keeps until then: plain pointers suffice where weak links would cost
    // a link each and a walk of the document's list at its release.
    VELDifDocument* Document = nullptr;
    VELDifView* View = nullptr;
    VELDifSymbolLinks* Links = nullptr;
    VELDifSchematicFacet* Schematic = nullptr;
    int SetPositionCalls = 0;
};

// Moves the symbol by (dx, dy) with one SetPosition, then each distinct symbol it lists in
// GetAttachedSymbols (other than itself) the same way, leaving out those that the open
// reposition round (DiagramModel.h) repositioned already. E_INVALIDARG for a null symbol.
HRESULT VELDifDragSymbol(VELIDifSymbol* symbol, double dx, double dy);
