// The diagram model's interfaces: symbols, symbol containers and views, ports, routes and
// route descriptions, and the service that finds the view of an object.
//
// Bounding boxes are four doubles min1, max1, min2, max2 (low and high x, then low and high
// y); positions and route points are doubles (x, y). Results said to be ignored by the module
// are still honest: 0 on success, E_FAIL when the value could not be had.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/List.h"
#include "platform/runtime/MetaClass.h"
#include "platform/runtime/RawCollections.h"

struct VELMathPoint2D {
    double X = 0.0;
    double Y = 0.0;
};

class VELIDifSymbol : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000001ull};
    static VELMetaClass* MetaObject();

    virtual HRESULT GetBoundingBox(double& min1, double& max1, double& min2, double& max2) = 0;
    virtual HRESULT GetPosition(VELMathPoint2D& position) = 0;
    // Moves the box with the position, by the same offset.
    virtual HRESULT SetPosition(const VELMathPoint2D& position) = 0;
    virtual VELListValVELBaseUnknown_var GetPorts() = 0;
    // Appends the objects that the host moves together with this symbol.
    virtual HRESULT GetAttachedSymbols(VELListValVELBaseUnknown_var& attached) = 0;
};
using VELIDifSymbol_var = VELHandle<VELIDifSymbol>;

class VELIDifSymbolContainer : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000002ull};
    static VELMetaClass* MetaObject();

    // Appends every symbol the container holds, in the order they were added.
    virtual HRESULT ListSymbols(VELListValVELBaseUnknown_var& symbols) = 0;
};
using VELIDifSymbolContainer_var = VELHandle<VELIDifSymbolContainer>;

class VELIDifView : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000003ull};
    static VELMetaClass* MetaObject();

    virtual const char* GetViewName() const = 0;
};
using VELIDifView_var = VELHandle<VELIDifView>;

// Optional, answered through a cast of a view: a geometry generation, a counter that changes
// whenever a symbol of the view's document changes box or position, enters or leaves a view,
// or changes the traits that decide which docking interfaces it answers. What a caller derived
// from geometry at one generation still holds while the counter keeps that value. A host that
// cannot tell does not answer the interface.
class VELIDifGeometryGeneration : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000008ull};
    static VELMetaClass* MetaObject();

    virtual std::uint64_t GetGeometryGeneration() = 0;
};
using VELIDifGeometryGeneration_var = VELHandle<VELIDifGeometryGeneration>;

// Optional, answered through a cast of a view while it answers VELIDifGeometryGeneration: the
// changes that moved the generation on, so that what a caller derived from geometry at one
// generation can be brought up to date instead of derived anew. A host that keeps no record of
// them does not answer the interface.
class VELIDifGeometryChanges : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000009ull};
    static VELMetaClass* MetaObject();

    enum class Kind : std::uint8_t { Geometry, LeftView, EnteredView };
    // One change of one symbol of the document: of its box, position or traits, or of the view
    // it lies in, with the place in that view's list it left or took (0 when not known).
    struct Change {
        Kind What = Kind::Geometry;
        VELBaseUnknown* Symbol = nullptr;
        int Place = 0;
    };
    // S_OK and, in their order, every change made after the generation `since`; S_FALSE when
    // the host no longer holds them all (changes is then left empty).
    virtual HRESULT GetChangesSince(std::uint64_t since, std::vector<Change>& changes) = 0;
};
using VELIDifGeometryChanges_var = VELHandle<VELIDifGeometryChanges>;

class VELIDifPort : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000004ull};
    static VELMetaClass* MetaObject();

    // Appends the routes connected to the port.
    virtual HRESULT GetConnectedRoutes(VELListValVELBaseUnknown_var& routes) = 0;
};
using VELIDifPort_var = VELHandle<VELIDifPort>;

class VELIDifRouteExtremity : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000005ull};
    static VELMetaClass* MetaObject();

    // The port or route this end is attached to; null when it hangs free.
    virtual VELBaseUnknown_var GetConnectedElement() = 0;
};
using VELIDifRouteExtremity_var = VELHandle<VELIDifRouteExtremity>;

class VELIDifRoute : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000006ull};
    static VELMetaClass* MetaObject();

    virtual VELIDifRouteExtremity_var GetStartExtremity() = 0;
    virtual VELIDifRouteExtremity_var GetEndExtremity() = 0;
};
using VELIDifRoute_var = VELHandle<VELIDifRoute>;

class VELIDifRouteDescription : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000007ull};
    static VELMetaClass* MetaObject();

    // Appends one identifier per point, stored as a double.
    virtual HRESULT GetPointIds(VELRawColldouble& ids) = 0;
    // E_INVALIDARG for an unknown identifier; E_FAIL for a point that cannot be read.
    virtual HRESULT GetPoint(int id, double& x, double& y) = 0;
    virtual HRESULT BeginUpdate() = 0;
    virtual HRESULT SetPoint(int id, double x, double y) = 0;
};
using VELIDifRouteDescription_var = VELHandle<VELIDifRouteDescription>;

// Answered by an editor's own diagram objects (symbols, ports, routes, views) so that
// VELSchDifModelServices::GetDifViewFromFeature finds their view; the in-memory host's objects
// need not answer it.
class VELIDifFeature : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4469660000ull, 0x0000000000000010ull};
    static VELMetaClass* MetaObject();

    // The view the object lies in (a view gives itself), or null when it lies in none.
    virtual VELIDifView_var GetDifView() = 0;
};
using VELIDifFeature_var = VELHandle<VELIDifFeature>;

class VELSchDifModelServices {
public:
    // Sets view to the diagram view the object lies in (the view itself for a view); leaves it
    // null for an object in no view. 0 when a view was found, else 1. The in-memory host's
    // objects are known; any other object is asked through VELIDifFeature.
    static HRESULT GetDifViewFromFeature(const VELBaseUnknown_var& object, VELIDifView_var& view);
};

// A span of calls in which each symbol is repositioned at most once. The docking module opens
// one around the end of a container's move, where a symbol may be asked for both on its own and
// as the attached symbol of a sibling; whoever repositions a symbol for a move request (the
// host's move listener, the module's own moves without a publisher) claims it first and skips
// it when the claim fails. A round opened inside another joins it, unless it is opened with its
// own claims: the end of a move that a listener makes inside another's is a move of its own,
// and the two do not skip each other's symbols. Outside a round, and when the round cannot
// remember one more symbol, every claim succeeds: a symbol moved twice is a lesser fault than
// one left behind.
class VELDifRepositionRound {
public:
    explicit VELDifRepositionRound(bool ownClaims = false) noexcept;
    VELDifRepositionRound(const VELDifRepositionRound&) = delete;
    VELDifRepositionRound& operator=(const VELDifRepositionRound&) = delete;
    ~VELDifRepositionRound();

    // False when the open round repositioned the symbol (by its host object) already.
    static bool Claim(const VELBaseUnknown* symbol) noexcept;

private:
    enum class Opened { Joined, Kept, Unkept };
    Opened Kind = Opened::Joined;
};
