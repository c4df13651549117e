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

#include <utility>
#include <vector>

#include "platform/host/SymbolEventPublisher.h"
#include "run/HostWorld.h"

namespace veldock {

// Objects by their host objects (GetImpl(0)), which the document keeps for as long as it
// lives; a list may name an object more than once.
struct TouchedObjects {
    std::vector<const VELBaseUnknown*> Objects;
    // Containers whose children may have changed: their children are read again.
    std::vector<const VELBaseUnknown*> Containers;
    // Each symbol the module asked the host to move, by the translation it asked for, in the
    // order asked: the last one of a symbol counts. A moved symbol is touched too.
    std::vector<std::pair<const VELBaseUnknown*, Point>> Moves;
    // The symbol that a move or a drag moved, which an undo or a redo of it moves back or
    // again: what is docked below it may travel as one translation.
    const NamedObject* Moved = nullptr;
    // Set: more changed than the objects say (a view docked anew, a view declared).
    bool Everything = false;

    void Merge(const TouchedObjects& other);
    // What an undo or a redo of the step other touches: the same objects, moved by vectors of
    // their own (an undo moves them back).
    void MergeReplayed(const TouchedObjects& other);
    bool Empty() const noexcept { return Objects.empty() && Containers.empty() && Moves.empty(); }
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

    const HostWorld& World;
    TouchedObjects Pending;
    std::size_t ObjectsSeen = 0;
    // Each route with the number of its point rewrites seen.
    std::vector<std::pair<const NamedObject*, int>> Routes;
};

}  // namespace veldock
