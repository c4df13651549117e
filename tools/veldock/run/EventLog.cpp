/*
 * Keeps the host's notifications as small records in the order of publishing and turns them into
 * text on demand. OnSchSymbolEvent appends one record per notification, and Spell turns a record
 * into text, both for the printer and for later readers. Readers address records by index and the
 * checkpoint is such an index, so records may be appended but not removed or reordered.
 */
#include "run/EventLog.h"

#include <utility>

#include "script/Numbers.h"

namespace veldock {
namespace {

// A recolouring names a list of objects that lives only as long as its notification.
std::string SpellColoring(const HostWorld& world, VELSchSymbolNotif& notification) {
    const auto& coloring = static_cast<VELSchSymbolResetColoringNotif&>(notification);
    const VELListValVELBaseUnknown_var& objects = coloring.GetObjects();
    std::string text = "reset-coloring(";
    // The host's list counts from 1, and the comma goes before each name but the first: objects a
    // and b give reset-coloring(a,b), an empty list reset-coloring(none).
    for (int i = 1; i <= objects.Size(); ++i)
        text += (i > 1 ? "," : "") + world.NameOf(objects[i].GetPointer());
    if (objects.Size() == 0)
        text += "none";
    return text + ")";
}

// The name of a host object the log keeps, found without reading the object.
std::string NameOfHost(const HostWorld& world, const VELBaseUnknown* host) {
    if (!host)
        return "none";
    if (const NamedObject* named = world.ObjectOfHost(host))
        return named->Name;
    // An object the world has no name for still gets a spelling, distinct from the none of a null
    // pointer.
    return "?";
}

}  // namespace

EventLog::EventLog(const HostWorld& world, std::function<void(const std::string&)> printer)
    : World(world), Printer(std::move(printer)) {}

void EventLog::OnSchSymbolEvent(VELSchSymbolNotif& notification) {
    using Kind = VELSchSymbolNotif::Kind;
    Event event;
    event.Kind = notification.GetKind();
    // The kind decides which notification class the casts below assume, so a new kind needs its
    // matching class here and a case in Spell.
    switch (event.Kind) {
    case Kind::DockingMove:
    case Kind::EndDockingMove: {
        const auto& move = static_cast<VELSchSymbolMoveNotif&>(notification);
        const auto& vector = move.GetTranslation().GetTranslation();
        event.Object = HostObjectOf(move.GetSymbol());
        event.X = vector.X;
        event.Y = vector.Y;
        break;
    }
    case Kind::BeginDockingUpdateChildren:
    case Kind::EndDockingUpdateChildren:
        event.Object = HostObjectOf(
            static_cast<VELSchDockingUpdateChildrenNotif&>(notification).GetContainer());
        break;
    case Kind::ResetColoring:
        event.Text = SpellColoring(World, notification);
        ++ResetColorings;
        break;
    }
    // The record is moved into the log first, so the printer has to read it from there and no
    // longer from the local.
    All.push_back(std::move(event));
    if (Printer)
        Printer(Spell(All.back()));
}

std::vector<std::string> EventLog::Spelled(std::size_t first, std::size_t last) const {
    std::vector<std::string> events;
    // The sizes are unsigned: with first past last the difference would wrap round to a huge
    // number, so nothing is reserved.
    events.reserve(last > first ? last - first : 0);
    for (std::size_t i = first; i < last && i < All.size(); ++i)
        events.push_back(Spell(All[i]));
    return events;
}

std::vector<std::string> EventLog::TakeSinceCheckpoint() {
    // With the checkpoint at 3 and five records this spells records 3 and 4, and the next call
    // starts at 5.
    std::vector<std::string> events = Spelled(Checkpoint, All.size());
    Checkpoint = All.size();
    return events;
}

std::string EventLog::Spell(const Event& event) const {
    using Kind = VELSchSymbolNotif::Kind;
    switch (event.Kind) {
    case Kind::DockingMove:
    case Kind::EndDockingMove:
        return std::string(event.Kind == Kind::DockingMove ? "move(" : "end-move(") +
               NameOfHost(World, event.Object) + "," + FormatNumber(event.X) + "," +
               FormatNumber(event.Y) + ")";
    case Kind::BeginDockingUpdateChildren:
    case Kind::EndDockingUpdateChildren:
        return std::string(event.Kind == Kind::BeginDockingUpdateChildren ? "begin-update("
                                                                          : "end-update(") +
               NameOfHost(World, event.Object) + ")";
    case Kind::ResetColoring:
        return event.Text;
    }
    return "unknown-event()";
}

}  // namespace veldock
