// The console's listener on the host's symbol event publisher: it writes every notification
// down in the scenario's spelling (`move(a,1,2)`, `begin-update(sys)`, ...), prints it at
// once when asked to, and counts the ones a long `dock` publishes for its progress line.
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

    const std::vector<std::string>& Events() const noexcept { return All; }
    // The events since the previous call (or the start), and a new checkpoint.
    std::vector<std::string> TakeSinceCheckpoint();
    std::uint64_t ResetColoringCount() const noexcept { return ResetColorings; }

private:
    ~EventLog() override = default;
    std::string Spell(VELSchSymbolNotif& notification) const;

    const HostWorld& World;
    std::function<void(const std::string&)> Printer;
    std::vector<std::string> All;
    std::size_t Checkpoint = 0;
    std::uint64_t ResetColorings = 0;
};

}  // namespace veldock
