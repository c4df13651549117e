// The console's listener on the host's symbol event publisher: it writes every notification
// down, spells it in the scenario's spelling (`move(a,1,2)`, `begin-update(sys)`, ...) when
// asked, prints it at once when asked to, and counts the ones a long `dock` publishes for its
// progress line.
//
// A move or a children update is kept as its object and vector and spelled when read, so that
// a move of a container holding many symbols costs no name lookup or text per symbol until
// someone reads those events. The objects are the document's, which lives as long as the log.
//
// A runtime object, made with new (null on allocation failure) and subscribed for one run:
//
//   EventLog* log = new EventLog(world, printer);
//   VELSchHostEventPublisher::Instance().Subscribe(log);
//   ...
//   VELSchHostEventPublisher::Instance().Unsubscribe(log);
//   log->Release();
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/SymbolEventPublisher.h"
#include "run/HostWorld.h"

namespace veldock {

class EventLog final : public VELSchSymbolEventListener {
public:
    // printer, when set, receives each event as it is published.
    EventLog(const HostWorld& world, std::function<void(const std::string&)> printer);

    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override;

    std::size_t Count() const noexcept { return All.size(); }
    // The events from first to before last, spelled.
    std::vector<std::string> Spelled(std::size_t first, std::size_t last) const;
    std::vector<std::string> Events() const { return Spelled(0, All.size()); }
    // The events since the previous call (or the start), and a new checkpoint.
    std::vector<std::string> TakeSinceCheckpoint();
    std::uint64_t ResetColoringCount() const noexcept { return ResetColorings; }

private:
    struct Event {
        VELSchSymbolNotif::Kind Kind = VELSchSymbolNotif::Kind::DockingMove;
        // The host object of the symbol moved or the container updated.
        const VELBaseUnknown* Object = nullptr;
        double X = 0;
        double Y = 0;
        std::string Text;  // a recolouring, spelled as it is published
    };

    ~EventLog() override = default;
    std::string Spell(const Event& event) const;

    const HostWorld& World;
    std::function<void(const std::string&)> Printer;
    // A deque, so that a long session's log grows without being copied.
    std::deque<Event> All;
    std::size_t Checkpoint = 0;
    std::uint64_t ResetColorings = 0;
};

}  // namespace veldock
