#include "serve/ChangeTracker.h"

#include <utility>

namespace veldock {

void TouchedObjects::Merge(const TouchedObjects& other) {
    Objects.insert(other.Objects.begin(), other.Objects.end());
    Containers.insert(other.Containers.begin(), other.Containers.end());
    for (const auto& [object, by] : other.Moves)
        Moves[object] = by;
    Everything = Everything || other.Everything;
}

const NamedObject* ChangeTracker::Note(const VELBaseUnknown* object) {
    const NamedObject* named = World.ObjectOf(object);
    if (named)
        Pending.Objects.insert(named);
    return named;
}

void ChangeTracker::OnSchSymbolEvent(VELSchSymbolNotif& notification) {
    using Kind = VELSchSymbolNotif::Kind;
    switch (notification.GetKind()) {
    case Kind::DockingMove:
    case Kind::EndDockingMove: {
        const auto& move = static_cast<VELSchSymbolMoveNotif&>(notification);
        const NamedObject* symbol = Note(move.GetSymbol());
        if (symbol && notification.GetKind() == Kind::DockingMove) {
            const auto& by = move.GetTranslation().GetTranslation();
            Pending.Moves[symbol] = {by.X, by.Y};
        }
        return;
    }
    case Kind::BeginDockingUpdateChildren:
    case Kind::EndDockingUpdateChildren: {
        const auto& update = static_cast<VELSchDockingUpdateChildrenNotif&>(notification);
        if (const NamedObject* container = World.ObjectOf(update.GetContainer()))
            Pending.Containers.insert(container);
        return;
    }
    case Kind::ResetColoring: {
        const VELListValVELBaseUnknown_var& objects =
            static_cast<VELSchSymbolResetColoringNotif&>(notification).GetObjects();
        for (int i = 1; i <= objects.Size(); ++i)
            Note(objects[i].GetPointer());
        return;
    }
    }
}

TouchedObjects ChangeTracker::Take(bool withRoutes) {
    if (!withRoutes)
        return std::exchange(Pending, {});
    // The objects are listed in declaration order: only the ones declared since are new.
    const auto& objects = World.Objects();
    for (; ObjectsSeen < objects.size(); ++ObjectsSeen)
        if (objects[ObjectsSeen]->Route)
            Routes.push_back({objects[ObjectsSeen], 0});
    for (auto& [object, seen] : Routes) {
        if (seen != object->Route->SetPointCount())
            Pending.Objects.insert(object);
        seen = object->Route->SetPointCount();
    }
    return std::exchange(Pending, {});
}

}  // namespace veldock
