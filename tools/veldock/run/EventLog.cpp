/*
 * Turns each notification into text on arrival, so that nothing needs the notification afterwards.
 * The lines pile up in one list that is never trimmed; a checkpoint index marks how much of it has
 * been handed out. The HostWorld is held by reference for the names and must outlive the log.
 */
#include "run/EventLog.h"

#include <utility>

#include "script/Numbers.h"

namespace veldock {

EventLog::EventLog(const HostWorld& world, std::function<void(const std::string&)> printer)
    : World(world), Printer(std::move(printer)) {}

void EventLog::OnSchSymbolEvent(VELSchSymbolNotif& notification) {
    All.push_back(Spell(notification));
    if (notification.GetKind() == VELSchSymbolNotif::Kind::ResetColoring)
        ++ResetColorings;
    if (Printer)
        Printer(All.back());
}

std::vector<std::string> EventLog::TakeSinceCheckpoint() {
    // With 5 events and a checkpoint of 3, this copies the last two and moves the checkpoint to 5;
    // a second call at once returns none.
    std::vector<std::string> events(All.begin() + static_cast<std::ptrdiff_t>(Checkpoint),
                                    All.end());
    Checkpoint = All.size();
    return events;
}

std::string EventLog::Spell(VELSchSymbolNotif& notification) const {
    using Kind = VELSchSymbolNotif::Kind;
    switch (notification.GetKind()) {
    case Kind::DockingMove:
    case Kind::EndDockingMove: {
        // The kind alone justifies this cast, as in the cases below, so a case must stay matched
        // to its notification class.
        const auto& move = static_cast<VELSchSymbolMoveNotif&>(notification);
        const auto& vector = move.GetTranslation().GetTranslation();
        return std::string(notification.GetKind() == Kind::DockingMove ? "move(" : "end-move(") +
               World.NameOf(move.GetSymbol()) + "," + FormatNumber(vector.X) + "," +
               FormatNumber(vector.Y) + ")";
    }
    case Kind::BeginDockingUpdateChildren:
    case Kind::EndDockingUpdateChildren: {
        const auto& update = static_cast<VELSchDockingUpdateChildrenNotif&>(notification);
        return std::string(notification.GetKind() == Kind::BeginDockingUpdateChildren
                               ? "begin-update("
                               : "end-update(") +
               World.NameOf(update.GetContainer()) + ")";
    }
    case Kind::ResetColoring: {
        const auto& coloring = static_cast<VELSchSymbolResetColoringNotif&>(notification);
        const VELListValVELBaseUnknown_var& objects = coloring.GetObjects();
        std::string text = "reset-coloring(";
        // This list counts from 1, so the last index is Size() itself.
        for (int i = 1; i <= objects.Size(); ++i)
            text += (i > 1 ? "," : "") + World.NameOf(objects[i].GetPointer());
        if (objects.Size() == 0)
            text += "none";
        return text + ")";
    }
    }
    // Reached for any kind the switch does not list, which is still logged and printed.
    return "unknown-event()";
}

}  // namespace veldock
