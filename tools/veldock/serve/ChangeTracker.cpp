#include "serve/ChangeTracker.h"

#include <utility>

namespace veldock {

void TouchedObjects::Merge(const TouchedObjects& other) {
    Names.insert(other.Names.begin(), other.Names.end());
    Containers.insert(other.Containers.begin(), other.Containers.end());
    for (const auto& [name, by] : other.Moves)
        Moves[name] = by;
    Everything = Everything || other.Everything;
}

void ChangeTracker::Note(const VELBaseUnknown* object) {
    const std::string name = World.NameOf(object);
    if (name != "?" && name != "none")
        Pending.Names.insert(name);
}

void ChangeTracker::OnSchSymbolEvent(VELSchSymbolNotif& notification) {
    using Kind = VELSchSymbolNotif::Kind;
    switch (notification.GetKind()) {
    case Kind::DockingMove:
    case Kind::EndDockingMove: {
        const auto& move = static_cast<VELSchSymbolMoveNotif&>(notification);
        Note(move.GetSymbol());
        if (notification.GetKind() == Kind::DockingMove) {
            const auto& by = move.GetTranslation().GetTranslation();
            Pending.Moves[World.NameOf(move.GetSymbol())] = {by.X, by.Y};
        }
        return;
    }
    case Kind::BeginDockingUpdateChildren:
    case Kind::EndDockingUpdateChildren: {
        const auto& update = static_cast<VELSchDockingUpdateChildrenNotif&>(notification);
        const std::string name = World.NameOf(update.GetContainer());
        if (name != "?" && name != "none")
            Pending.Containers.insert(name);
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
            Pending.Names.insert(object->Name);
        seen = object->Route->SetPointCount();
    }
    return std::exchange(Pending, {});
}

}  // namespace veldock
