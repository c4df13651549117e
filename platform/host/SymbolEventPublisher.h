// The host's symbol event publisher, its listeners, a recording listener for tests and the
// host's default move listener.
//
// VELSchHostEventPublisher::Instance() is the one publisher of the process, the one that
// VELSchematicEventServices::GetSchSymbolEventPublisher hands out. It lives in static storage
// and is never freed: it is no live runtime object, and its references only count the ones
// handed out (HeldReferences), so that tests can check that every caller released its own.
// Its mode decides what GetSchSymbolEventPublisher gives: On (S_OK and the publisher), Null
// (S_OK and null), Fail (E_FAIL and null) or FailWithPublisher (E_FAIL, yet the publisher with
// a reference, which the caller must still release).
//
// Delivery is synchronous, to the listeners subscribed when PublishSchSymbolEvent starts, in
// the order they subscribed; one unsubscribed during the delivery (by itself or another) is
// skipped from then on, one subscribed during it waits for the next event. Each listener is
// held by a counted reference for its call, so it may unsubscribe itself, publish, or call into
// the host or the module. Subscribing adds a reference to the listener; unsubscribing drops it.
//
// The host's default move listener (VELSchDefaultMoveListener::Instance(), also in static
// storage) is subscribed from the start and after Reset: on a VELSchDockingMoveNotif it drags
// the symbol, with its attached symbols, by the translation (VELDifDragSymbol). While a user
// edit is open on the symbol's document those moves are recorded in that edit (by
// VELDifSymbol::SetPosition), so that undoing a container's move also puts back the symbols
// carried along; outside an edit nothing is recorded.
//
//   auto* recorder = new VELSchRecordingListener;   // null on allocation failure
//   VELSchHostEventPublisher::Instance().Subscribe(recorder);
//   ...
//   VELSchHostEventPublisher::Instance().Unsubscribe(recorder);
//   recorder->Release();
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/Events.h"
#include "platform/runtime/StorageAllocator.h"

class VELSchSymbolEventListener : public VELBaseUnknown {
public:
    virtual void OnSchSymbolEvent(VELSchSymbolNotif& notification) = 0;
};

class VELSchHostEventPublisher final : public VELSchSymbolEventPublisher {
public:
    enum class Mode { On, Null, Fail, FailWithPublisher };

    static VELSchHostEventPublisher& Instance();

    std::uint32_t AddRef() override;
    // Never frees the publisher.
    std::uint32_t Release() override;
    // E_INVALIDARG for null; E_OUTOFMEMORY, delivered to nobody, when the list of listeners to
    // deliver to cannot be allocated; else S_OK once delivered to every listener.
    HRESULT PublishSchSymbolEvent(VELSchSymbolNotif* notification) override;

    void SetMode(Mode mode) noexcept { CurrentMode = mode; }
    Mode GetMode() const noexcept { return CurrentMode; }
    // A second subscription of the same listener is ignored. Null is ignored.
    void Subscribe(VELSchSymbolEventListener* listener);
    // Nonzero when the listener was subscribed.
    int Unsubscribe(VELSchSymbolEventListener* listener);
    bool IsSubscribed(const VELSchSymbolEventListener* listener) const noexcept;
    // Mode On, every listener unsubscribed, the default move listener subscribed again.
    void Reset();

    // References handed out and not yet released.
    std::int32_t HeldReferences() const noexcept { return ReferenceCount - 1; }
    // Events published since the process started.
    std::uint64_t PublishedCount() const noexcept { return Published; }

private:
    VELSchHostEventPublisher();
    ~VELSchHostEventPublisher() override = default;

    Mode CurrentMode = Mode::On;
    std::vector<VELSchSymbolEventListener*> Listeners;
    std::uint64_t Published = 0;
};

// Keeps every notification it receives (with a reference of its own) and, when set, calls
// Hook after storing it: the place where a test unsubscribes, publishes or calls back.
class VELSchRecordingListener final : public VELSchSymbolEventListener {
public:
    VELSchRecordingListener() = default;

    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override;

    int Count() const noexcept { return static_cast<int>(Received.size()); }
    // 0-based; null outside.
    VELSchSymbolNotif* At(int index) const noexcept;
    std::vector<VELSchSymbolNotif::Kind> Kinds() const;
    void Clear() noexcept;

    std::function<void(VELSchSymbolNotif&)> Hook;

private:
    ~VELSchRecordingListener() override;

    std::vector<VELSchSymbolNotif*> Received;
};

// The host's reaction to docking move requests.
class VELSchDefaultMoveListener final : public VELSchSymbolEventListener {
public:
    static VELSchDefaultMoveListener& Instance();

    std::uint32_t AddRef() override;
    // Never frees the listener.
    std::uint32_t Release() override;
    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override;

private:
    VELSchDefaultMoveListener() = default;
    ~VELSchDefaultMoveListener() override = default;
};
