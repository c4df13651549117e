/*
 * Keeps a route's numbered points and ties its two ends to ports or other routes. The constructor
 * numbers the points, then Connect makes the extremities and links them. Reading, rewriting and
 * undoing a point all find it through Find, so they agree on which point an identifier means.
 * SetPoint also leaves a memento with the document's undo session while an edit is open. The
 * record of failing identifiers and ManageUpdate calls is made on first need and lives until the
 * destructor.
 */
#include "platform/host/DifRoute.h"

#include <algorithm>
#include <new>

#include "platform/host/DifDocument.h"
#include "platform/host/DifPort.h"
#include "platform/host/DifView.h"

// One end of a route: the port or route it is connected to, held weakly.
class VELDifRouteEnd final : public VELHostImpl<VELIDifRouteExtremity> {
public:
    VELDifRouteEnd() : VELHostImpl("VELDifRouteExtremity") {}

    VELBaseUnknown_var GetConnectedElement() override { return Element.Get(); }
    void ConnectTo(VELBaseUnknown* element) { Element = element; }

private:
    ~VELDifRouteEnd() override = default;

    VELBaseUnknown_WR Element;
};

VELDifRoute::VELDifRoute(const char* lateType, VELDifDocument* document, VELDifView* view,
                         const std::vector<VELMathPoint2D>& points)
    : VELDifHostClass(lateType), Document(document), View(view) {
    PointList.reserve(points.size());
    // Identifiers start at 1: three points get 1.0, 2.0 and 3.0.
    for (std::size_t i = 0; i < points.size(); ++i)
        PointList.push_back({static_cast<double>(i + 1), points[i].X, points[i].Y});
}

// Drops the reference each extremity was made with. Either may be null, when the options left it
// out or Connect ran out of memory.
VELDifRoute::~VELDifRoute() {
    if (Start)
        Start->Release();
    if (End)
        End->Release();
    delete Record;
}

// Because this is noexcept, a null result makes the new expression give null without running the
// constructor; MakeRecord depends on that.
void* VELDifRouteRecord::operator new(std::size_t size) noexcept {
    return VELAllocator::Allocate(size, VELAllocator::Kind::Storage);
}

void VELDifRouteRecord::operator delete(void* block, std::size_t size) noexcept {
    VELAllocator::Free(block, size, VELAllocator::Kind::Storage);
}

VELDifRouteRecord* VELDifRoute::MakeRecord() noexcept {
    if (!Record)
        Record = new VELDifRouteRecord;
    return Record;
}

// Both extremities are made before anything is linked, so running out of memory leaves no port
// knowing this route. One made before the failure is released by the destructor.
HRESULT VELDifRoute::Connect(const VELDifRouteEndpoint& start, const VELDifRouteEndpoint& end,
                             const VELDifRouteOptions& options) {
    if (options.HasStartExtremity) {
        Start = new VELDifRouteEnd;
        if (!Start)
            return E_OUTOFMEMORY;
    }
    if (options.HasEndExtremity) {
        End = new VELDifRouteEnd;
        if (!End)
            return E_OUTOFMEMORY;
    }
    const VELDifRouteEndpoint* endpoints[] = {&start, &end};
    VELDifRouteEnd* extremities[] = {Start, End};
    for (int i = 0; i < 2; ++i) {
        const VELDifRouteEndpoint& endpoint = *endpoints[i];
        VELDifRouteEnd* extremity = extremities[i];
        // A port learns of the route even when that end has no extremity. A route endpoint is told
        // nothing: the link lives in the extremity alone, and without one it is not kept.
        if (endpoint.Port) {
            endpoint.Port->Connect(this);
            if (extremity)
                extremity->ConnectTo(static_cast<VELIDifPort*>(endpoint.Port));
        } else if (endpoint.Route && extremity) {
            extremity->ConnectTo(static_cast<VELIDifRoute*>(endpoint.Route));
        }
    }
    return S_OK;
}

VELIDifRouteExtremity_var VELDifRoute::GetStartExtremity() {
    return VELIDifRouteExtremity_var(static_cast<VELIDifRouteExtremity*>(Start));
}

VELIDifRouteExtremity_var VELDifRoute::GetEndExtremity() {
    return VELIDifRouteExtremity_var(static_cast<VELIDifRouteExtremity*>(End));
}

// Appends to whatever the list already holds, and gives the doubles as stored, fractions included.
HRESULT VELDifRoute::GetPointIds(VELRawColldouble& ids) {
    for (const VELDifRoutePoint& point : PointList)
        ids.Append(point.Id);
    return S_OK;
}

// The bounds are exclusive and lie one beyond int, so -2147483648.5 still passes and truncates to
// the smallest int. NaN fails both comparisons, so the cast never meets a value int cannot hold.
VELDifRoutePoint* VELDifRoute::Find(int id) noexcept {
    for (VELDifRoutePoint& point : PointList) {
        // Identifiers outside the int range match no int.
        if (point.Id > -2147483649.0 && point.Id < 2147483648.0 && static_cast<int>(point.Id) == id)
            return &point;
    }
    return nullptr;
}

// x and y stay untouched on either failure. Failing identifiers are matched by number, not by
// point, so after SetPointIds the failure follows the identifier.
HRESULT VELDifRoute::GetPoint(int id, double& x, double& y) {
    const VELDifRoutePoint* point = Find(id);
    if (!point)
        return E_INVALIDARG;
    if (Record && std::find(Record->FailingIds.begin(), Record->FailingIds.end(), id) !=
                      Record->FailingIds.end())
        return E_FAIL;
    x = point->X;
    y = point->Y;
    return S_OK;
}

// Only counts; SetPoint does not check that it was called.
HRESULT VELDifRoute::BeginUpdate() {
    ++BeginUpdateCalls;
    return S_OK;
}

// A point rewritten while a user edit is open on the route's document (the docking module keeps
// routes in shape during a container move) is part of that edit, so undo puts it back.
class VELDifRoutePointMemento final : public VELOmbUndoRedoMemento {
public:
    VELDifRoutePointMemento(VELDifRoute* route, int id, const VELMathPoint2D& before,
                            const VELMathPoint2D& after)
        : VELOmbUndoRedoMemento(true), Route(route), Id(id), Before(before), After(after) {}

    HRESULT ApplyRedo() override { return Put(After); }
    HRESULT ApplyUndo() override { return Put(Before); }

private:
    // Writes the point directly: going through SetPoint would raise its call count and could
    // record the undo itself as a new change.
    HRESULT Put(const VELMathPoint2D& at) {
        VELDifRoutePoint* point = Route->Find(Id);
        if (!point)
            return E_INVALIDARG;
        point->X = at.X;
        point->Y = at.Y;
        return S_OK;
    }

    VELHandle<VELDifRoute> Route;
    int Id;
    VELMathPoint2D Before;
    VELMathPoint2D After;
};

// The call is counted before the lookup, so rewrites of unknown points count too.
HRESULT VELDifRoute::SetPoint(int id, double x, double y) {
    ++SetPointCalls;
    VELDifRoutePoint* point = Find(id);
    if (!point)
        return E_INVALIDARG;
    if (Document && Document->GetUndoSession().IsEditOpen()) {
        // Made before the point is overwritten, while it still holds the old values: moving (5, 0)
        // to (5, 2) stores (5, 0) as before and (5, 2) as after.
        auto* memento = new VELDifRoutePointMemento(this, id, {point->X, point->Y}, {x, y});
        if (memento) {
            VELOmbMementoId recorded;
            Document->GetUndoSession().Record(memento, recorded);
            memento->Release();
        }
    }
    point->X = x;
    point->Y = y;
    return S_OK;
}

HRESULT VELDifRoute::ManageUpdate(int& flags, int mode) {
    if (!MakeRecord())
        return E_OUTOFMEMORY;
    // Growing the vector can throw, and the exception is turned into a result code here. The
    // caller's flags are left as they came.
    try {
        Record->ManageUpdates.emplace_back(flags, mode);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

VELBaseUnknown_var VELDifRoute::GetOwnerContainer() {
    return VELBaseUnknown_var(Document);
}

// Reading makes no record; the static empty list gives the returned reference something lasting to
// refer to.
const std::vector<std::pair<int, int>>& VELDifRoute::ManageUpdateCalls() const noexcept {
    static const std::vector<std::pair<int, int>> none;
    return Record ? Record->ManageUpdates : none;
}

// The count is checked first, so a refused call changes no identifier. Duplicates are accepted,
// and Find then gives the earlier point.
HRESULT VELDifRoute::SetPointIds(const std::vector<double>& ids) {
    if (ids.size() != PointList.size())
        return E_INVALIDARG;
    for (std::size_t i = 0; i < ids.size(); ++i)
        PointList[i].Id = ids[i];
    return S_OK;
}

void VELDifRoute::FailGetPoint(int id) {
    if (!MakeRecord())
        throw std::bad_alloc();
    Record->FailingIds.push_back(id);
}

VELDifView* VELDifRoute::GetView() const noexcept {
    return View;
}

VELDifDocument* VELDifRoute::GetDocument() const noexcept {
    return Document;
}

// From here on SetPoint still rewrites points but records nothing, having no document to ask for
// an open edit.
void VELDifRoute::Orphan() {
    View = nullptr;
    Document = nullptr;
}
