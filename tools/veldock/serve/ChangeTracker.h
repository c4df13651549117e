// The studio's listener on the host's symbol event publisher: it writes down the objects that
// the notifications of one statement name (moved and recoloured symbols, containers that
// updated their children), so that an answer reads back only those objects instead of the
// whole diagram.
//
// A runtime object, made with new (null on allocation failure), subscribed while its
// document lives:
//
//   ChangeTracker* tracker = new ChangeTracker(world);
//   VELSchHostEventPublisher::Instance().Subscribe(tracker);
//   ...                                   // run a statement
//   TouchedObjects touched = tracker->Take();
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/host/SymbolEventPublisher.h"
#include "run/HostWorld.h"

namespace veldock {

// The objects of the host world, which keeps each named object where it is for as long as the
// document lives (a name is only ever dropped when its creation failed, before any answer).
struct TouchedObjects {
    std::unordered_set<const NamedObject*> Objects;
    // Containers whose children may have changed: their children are read again.
    std::unordered_set<const NamedObject*> Containers;
    // The translation the module last asked the host to move each symbol by.
    std::unordered_map<const NamedObject*, Point> Moves;
    // Set: more changed than the objects say (a view docked anew, a view declared).
    bool Everything = false;

    void Merge(const TouchedObjects& other);
};

class ChangeTracker final : public VELSchSymbolEventListener {
public:
    explicit ChangeTracker(const HostWorld& world) : World(world) {}

    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override;

    // What the notifications named since the previous call and, withRoutes, the routes whose
    // points the host rewrote since then (the module moves a route's points through the host).
    TouchedObjects Take(bool withRoutes = true);

private:
    ~ChangeTracker() override = default;
    const NamedObject* Note(const VELBaseUnknown* object);

    const HostWorld& World;
    TouchedObjects Pending;
    std::size_t ObjectsSeen = 0;
    // Each route with the number of its point rewrites seen.
    std::vector<std::pair<const NamedObject*, int>> Routes;
};

}  // namespace veldock
