// VELDifRoute: a route (a connection line) of the host's diagram, with numbered points.
//
// Made by VELDifDocument::CreateRoute; the document keeps it. Each end (extremity) is connected
// to a port, to another route, or to nothing; connections are weak, so routes may connect to
// each other in any way. A route answers VELIDifRoute, VELIDifRouteDescription,
// VELISchManageEvent and VELISpecObject (its document). Its extremities are small objects of
// the late type "VELDifRouteExtremity"; a route made without one answers a null extremity.
//
// Points carry identifiers stored as doubles, 1 to n unless SetPointIds says otherwise.
// GetPoint(id) finds the first point whose identifier, truncated toward zero, is id: E_INVALIDARG
// when there is none, E_FAIL when FailGetPoint(id) made that point unreadable. SetPoint
// rewrites a known point (E_INVALIDARG otherwise), readable or not; while a user edit is open on
// the route's document it also records the rewrite in that edit (a memento that cannot be
// allocated leaves the rewrite unrecorded).
//
//   VELDifRoute* wire = doc->CreateRoute(view, portA, portB, {{0, 0}, {5, 0}, {5, 5}});
//   wire->FailGetPoint(2);
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/host/DiagramModel.h"
#include "platform/host/DifHostClass.h"
#include "platform/host/SchematicModel.h"
#include "platform/runtime/WeakRef.h"

class VELDifDocument;
class VELDifPort;
class VELDifView;
class VELDifRouteEnd;
class VELDifRoute;

// What a route end is connected to: a port, a route, or nothing.
class VELDifRouteEndpoint {
public:
    VELDifRouteEndpoint(std::nullptr_t = nullptr) noexcept {}
    VELDifRouteEndpoint(VELDifPort* port) noexcept : Port(port) {}
    VELDifRouteEndpoint(VELDifRoute* route) noexcept : Route(route) {}

    VELDifPort* Port = nullptr;
    VELDifRoute* Route = nullptr;
};

struct VELDifRoutePoint {
    double Id = 0.0;
    double X = 0.0;
    double Y = 0.0;
};

struct VELDifRouteOptions {
    const char* LateType = "VELDifRoute";
    // false: GetStartExtremity / GetEndExtremity give null.
    bool HasStartExtremity = true;
    bool HasEndExtremity = true;
};

// What tests set on a route or read of it (the points made to fail, the ManageUpdate calls),
// made at the first of either: most routes have none.
struct VELDifRouteRecord {
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block, std::size_t size) noexcept;

    std::vector<int> FailingIds;
    std::vector<std::pair<int, int>> ManageUpdates;
};

class VELDifRoute final : public VELDifHostClass<VELDifRoute, VELIDifRoute, VELIDifRouteDescription,
                                                 VELISchManageEvent, VELISpecObject> {
public:
    static constexpr IID Iid{VELDifHostIidHigh, 0x0000000000000005ull};

    // VELIDifRoute
    VELIDifRouteExtremity_var GetStartExtremity() override;
    VELIDifRouteExtremity_var GetEndExtremity() override;
    // VELIDifRouteDescription
    HRESULT GetPointIds(VELRawColldouble& ids) override;
    HRESULT GetPoint(int id, double& x, double& y) override;
    HRESULT BeginUpdate() override;
    HRESULT SetPoint(int id, double x, double y) override;
    // VELISchManageEvent: logs (flags, mode) and sets nothing.
    HRESULT ManageUpdate(int& flags, int mode) override;
    // VELISpecObject
    VELBaseUnknown_var GetOwnerContainer() override;

    const std::vector<VELDifRoutePoint>& Points() const noexcept { return PointList; }
    // Replaces the identifiers, in point order; E_INVALIDARG when the count differs.
    HRESULT SetPointIds(const std::vector<double>& ids);
    // Makes GetPoint fail with E_FAIL for that identifier. Throws std::bad_alloc when there is
    // no memory for it, as a standard container does.
    void FailGetPoint(int id);

    int BeginUpdateCount() const noexcept { return BeginUpdateCalls; }
    int SetPointCount() const noexcept { return SetPointCalls; }
    int ManageUpdateCount() const noexcept { return static_cast<int>(ManageUpdateCalls().size()); }
    // (flags as passed in, mode) of each ManageUpdate call.
    const std::vector<std::pair<int, int>>& ManageUpdateCalls() const noexcept;

    // The view the route lies in, null when in none; the document, null once it is gone.
    VELDifView* GetView() const noexcept;
    VELDifDocument* GetDocument() const noexcept;

private:
    friend class VELDifDocument;
    friend class VELDifRoutePointMemento;

    VELDifRoute(const char* lateType, VELDifDocument* document, VELDifView* view,
                const std::vector<VELMathPoint2D>& points);
    ~VELDifRoute() override;
    // Makes the extremities and connects them; E_OUTOFMEMORY when one cannot be allocated.
    HRESULT Connect(const VELDifRouteEndpoint& start, const VELDifRouteEndpoint& end,
                    const VELDifRouteOptions& options);
    VELDifRoutePoint* Find(int id) noexcept;
    // Null when the record cannot be allocated.
    VELDifRouteRecord* MakeRecord() noexcept;
    void Orphan();

    // Plain pointers: the document orphans its routes before it goes, and keeps its views
    // until then.
    VELDifDocument* Document = nullptr;
    VELDifView* View = nullptr;
    VELDifRouteEnd* Start = nullptr;
    VELDifRouteEnd* End = nullptr;
    std::vector<VELDifRoutePoint> PointList;
    VELDifRouteRecord* Record = nullptr;
    int BeginUpdateCalls = 0;
    int SetPointCalls = 0;
};
