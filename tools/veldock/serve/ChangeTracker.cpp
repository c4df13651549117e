/*
 * Collects what the host's notifications name into one pending record, which Take hands over and
 * empties. Route points are found another way: Take compares each route's count of point rewrites
 * with the count it saw last. Records of several statements can then be joined with Merge, or with
 * MergeReplayed when a step is undone or redone.
 */
#include "serve/ChangeTracker.h"

#include <utility>

namespace veldock {

namespace {

template <typename T> void Append(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

}  // namespace

// The lists are appended in order, so that the later move of a symbol stays the one that counts.
// Moved is replaced only when other has one.
void TouchedObjects::Merge(const TouchedObjects& other) {
    Append(Objects, other.Objects);
    Append(Containers, other.Containers);
    Append(Moves, other.Moves);
    Moved = other.Moved ? other.Moved : Moved;
    Everything = Everything || other.Everything;
}

void TouchedObjects::MergeReplayed(const TouchedObjects& other) {
    Append(Objects, other.Objects);
    // The translations are dropped and the symbols kept as plain touched objects, because a replay
    // moves them by other vectors.
    for (const auto& move : other.Moves)
        Objects.push_back(move.first);
    Append(Containers, other.Containers);
    Moved = other.Moved ? other.Moved : Moved;
    Everything = Everything || other.Everything;
}

void ChangeTracker::OnSchSymbolEvent(VELSchSymbolNotif& notification) {
    using Kind = VELSchSymbolNotif::Kind;
    switch (notification.GetKind()) {
    case Kind::DockingMove: {
        const auto& move = static_cast<VELSchSymbolMoveNotif&>(notification);
        const auto& by = move.GetTranslation().GetTranslation();
        Pending.Moves.push_back({HostObjectOf(move.GetSymbol()), {by.X, by.Y}});
        return;
    }
    case Kind::EndDockingMove:
        Pending.Objects.push_back(
            HostObjectOf(static_cast<VELSchSymbolMoveNotif&>(notification).GetSymbol()));
        return;
    // The begin and the end of one update both name the container, so it is usually listed twice,
    // which the lists allow.
    case Kind::BeginDockingUpdateChildren:
    case Kind::EndDockingUpdateChildren:
        Pending.Containers.push_back(HostObjectOf(
            static_cast<VELSchDockingUpdateChildrenNotif&>(notification).GetContainer()));
        return;
    case Kind::ResetColoring: {
        const VELListValVELBaseUnknown_var& objects =
            static_cast<VELSchSymbolResetColoringNotif&>(notification).GetObjects();
        // This list counts from 1, so the last index is Size() itself.
        for (int i = 1; i <= objects.Size(); ++i)
            Pending.Objects.push_back(HostObjectOf(objects[i].GetPointer()));
        return;
    }
    }
}

TouchedObjects ChangeTracker::Take(bool withRoutes) {
    // The route counts stay as they are here, so rewrites made meanwhile are still reported by the
    // next call that asks for routes.
    if (!withRoutes)
        return std::exchange(Pending, {});
    // The objects are listed in declaration order: only the ones declared since are new.
    const auto& objects = World.Objects();
    // A new route starts with 0 rewrites seen, so one whose points were already set is reported at
    // its first look.
    for (; ObjectsSeen < objects.size(); ++ObjectsSeen)
        if (objects[ObjectsSeen]->Route)
            Routes.push_back({objects[ObjectsSeen], 0});
    for (auto& [object, seen] : Routes) {
        if (seen != object->Route->SetPointCount())
            Pending.Objects.push_back(HostObjectOf(object->Host()));
        seen = object->Route->SetPointCount();
    }
    return std::exchange(Pending, {});
}

}  // namespace veldock
