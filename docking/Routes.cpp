// Keeping the routes of a container's docked symbols in shape while the symbols move.
#include <cmath>
#include <limits>
#include <utility>

#include "docking/internal/ContainerAdapterSteps.h"
#include "docking/internal/RouteRecord.h"
#include "platform/host/DiagramModel.h"
#include "platform/host/SchematicModel.h"

namespace {

// Point identifiers travel as doubles; truncate toward zero. A value outside the range of a
// 32-bit integer saturates and a NaN gives 0, rather than the undefined conversion.
int ToPointId(double value) {
    if (std::isnan(value))
        return 0;
    // Both int limits are exact as doubles, so the cast below sees only values strictly between
    // them: 2147483646.9 becomes 2147483646, while 2147483647.5 gives the maximum. NaN compares
    // false with both limits, which is why it is tested first.
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

VELBaseUnknown_var ConnectedElement(const VELIDifRouteExtremity_var& extremity) {
    if (!extremity)
        return VELBaseUnknown_var();
    return extremity->GetConnectedElement();
}

// A route that hangs on another collected route follows that route; it is not reshaped.
bool IsAttachedToCollectedRoute(const VELBaseUnknown_var& element,
                                const VELListValVELBaseUnknown_var& routes) {
    // List positions count from 1, so 0 means not found. An extremity with no connected element
    // counts as unattached.
    return element && routes.Locate(element, 1) != 0;
}

}  // namespace

// Walks from the container's descendants to their ports and on to the connected routes, and leaves
// a record of each route's points in RouteRecords for ManageDifRoutesStep2 to use up. It has to
// run before those routes change, because the second step offsets the coordinates saved here.
void VELContainerAdapterSteps::ManageDifRoutesStep1(
    VELISchSymbolDockingContainerAdapter& container) {
    VELListValVELBaseUnknown_var descendants;
    container.RetrieveAllChildren(descendants, VELTrue);

    VELListValVELBaseUnknown_var routes;
    for (int i = 1; i <= descendants.Size(); ++i) {
        VELIDifSymbol_var symbol(descendants[i]);
        if (!symbol)
            continue;
        const VELListValVELBaseUnknown_var ports = symbol->GetPorts();
        for (int j = 1; j <= ports.Size(); ++j) {
            VELIDifPort_var port(ports[j]);
            if (port)
                port->GetConnectedRoutes(routes);
        }
    }
    // A route joining two docked symbols is collected through a port at each end and would
    // otherwise get two records.
    routes.RemoveDuplicates();

    for (int i = 1; i <= routes.Size(); ++i) {
        VELIDifRoute_var route(routes[i]);
        if (!route)
            continue;
        const VELBaseUnknown_var start = ConnectedElement(route->GetStartExtremity());
        const VELBaseUnknown_var end = ConnectedElement(route->GetEndExtremity());
        if (IsAttachedToCollectedRoute(start, routes) || IsAttachedToCollectedRoute(end, routes))
            continue;
        VELIDifRouteDescription_var description(route);
        if (!description)
            continue;

        VELRawColldouble ids(0);
        VELRawColldouble coordinates(0);
        description->GetPointIds(ids);
        for (int j = 1; j <= ids.Size(); ++j) {
            double x = 0.0, y = 0.0;
            // The id of a point that cannot be read stays in ids while its coordinates are left
            // out. With three ids and one failure, four coordinates are kept instead of six, and
            // the second step detects the mismatch by count.
            if (VEL_FAILED(description->GetPoint(ToPointId(ids[j]), x, y)))
                continue;
            coordinates.Append(x);
            coordinates.Append(y);
        }

        auto* record = new VELSchDockingRouteRecord();
        if (!record)
            continue;
        record->Route = route;
        record->PointIds = std::move(ids);
        record->PointCoordinates = std::move(coordinates);
        // A record the container cannot keep drops its route, like one that cannot be made.
        if (VEL_FAILED(container.RouteRecords.Append(record)))
            record->Release();
    }
}

// Offsets the saved coordinates, not the current ones, so (dx, dy) is the whole displacement since
// the first step and not an increment. A point saved at (10, 20) and moved by (5, -2) is set to
// (15, 18).
void VELContainerAdapterSteps::ManageDifRoutesStep2(VELISchSymbolDockingContainerAdapter& container,
                                                    float dx, float dy) {
    VELRawCollPV& records = container.RouteRecords;
    for (int i = 1; i <= records.Size(); ++i) {
        auto* entry = static_cast<VELSchDockingRouteRecord*>(records[i]);
        if (!entry)
            continue;
        // Held for the calls into the host, which may end up releasing the entry.
        const VELHandle<VELSchDockingRouteRecord> record(entry);
        VELIDifRouteDescription_var description(record->Route);
        if (!description)
            continue;
        const VELRawColldouble& ids = record->PointIds;
        const VELRawColldouble& coordinates = record->PointCoordinates;
        // Point j has its coordinates at 2j - 1 and 2j, so point 2 uses entries 3 and 4. When a
        // point could not be read this pairing no longer holds, so no point of the route is
        // written; ManageUpdate is still called.
        if (coordinates.Size() == 2 * ids.Size()) {
            description->BeginUpdate();
            for (int j = 1; j <= ids.Size(); ++j) {
                description->SetPoint(ToPointId(ids[j]),
                                      static_cast<double>(dx) + coordinates[2 * j - 1],
                                      static_cast<double>(dy) + coordinates[2 * j]);
            }
        }
        VELISchManageEvent_var manageEvent(description);
        if (manageEvent) {
            int flags = 0;
            manageEvent->ManageUpdate(flags, 0);
        }
    }
    // A separate pass, so that records skipped above are released too. Each slot is cleared before
    // its Release, so the list does not keep a pointer to a record it has given up.
    for (int i = 1; i <= records.Size(); ++i) {
        if (auto* record = static_cast<VELSchDockingRouteRecord*>(records[i])) {
            records[i] = nullptr;
            record->Release();
        }
    }
    records.RemoveAll(VELCollec::ReleaseAllocation);
}
