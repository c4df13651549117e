/*
 * Hands out one process-wide publisher according to its mode and delivers each published
 * notification synchronously to its subscribers. PublishSchSymbolEvent works on a snapshot of the
 * listener list and looks each listener up in the live list just before calling it, so listeners
 * may change subscriptions while they are being called. The default move listener turns a docking
 * move notification into a drag of its symbol, and the recording listener keeps what it receives.
 * Publisher and default listener live in static storage with a reference count that Release stops
 * at 1.
 */
#include "platform/host/SymbolEventPublisher.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>

#include "platform/host/DifSymbol.h"

// A null translation becomes a move by the zero vector, so readers of the notification need no
// null check.
VELSchSymbolMoveNotif::VELSchSymbolMoveNotif(Kind kind, VELIDifSymbol* symbol,
                                             const VELMathTransformation2D* translation)
    : VELSchSymbolNotif(kind), Symbol(symbol),
      Translation(translation ? *translation : VELMathTransformation2D(VELMathVector2D{})) {}

HRESULT
VELSchematicEventServices::GetSchSymbolEventPublisher(VELSchSymbolEventPublisher*& publisher) {
    VELSchHostEventPublisher& host = VELSchHostEventPublisher::Instance();
    // Cleared before the switch, so the modes that give no publisher leave null and not the
    // caller's old value.
    publisher = nullptr;
    switch (host.GetMode()) {
    case VELSchHostEventPublisher::Mode::On:
        host.AddRef();
        publisher = &host;
        return S_OK;
    case VELSchHostEventPublisher::Mode::Null:
        return S_OK;
    case VELSchHostEventPublisher::Mode::Fail:
        return E_FAIL;
    // The failure result comes with a counted reference, so a caller that looks only at the result
    // would leave HeldReferences too high.
    case VELSchHostEventPublisher::Mode::FailWithPublisher:
        host.AddRef();
        publisher = &host;
        return E_FAIL;
    }
    return E_FAIL;
}

VELSchHostEventPublisher& VELSchHostEventPublisher::Instance() {
    // Built once in static storage and never destroyed, so that no exit-time destructor
    // touches listeners or the allocator.
    alignas(
        VELSchHostEventPublisher) static unsigned char storage[sizeof(VELSchHostEventPublisher)];
    static VELSchHostEventPublisher* instance = ::new (storage) VELSchHostEventPublisher;
    return *instance;
}

VELSchHostEventPublisher::VELSchHostEventPublisher() {
    // Added without AddRef, unlike in Subscribe. The default listener's Release never goes below
    // 1, so a later Unsubscribe or Reset can still release it.
    Listeners.push_back(&VELSchDefaultMoveListener::Instance());
}

std::uint32_t VELSchHostEventPublisher::AddRef() {
    return static_cast<std::uint32_t>(++ReferenceCount);
}

std::uint32_t VELSchHostEventPublisher::Release() {
    // The last reference stands for the static object itself. With two handed out the count is 3
    // and HeldReferences gives 2; after both releases it rests at 1, and a further Release changes
    // nothing.
    if (ReferenceCount > 1)
        --ReferenceCount;
    return static_cast<std::uint32_t>(ReferenceCount);
}

HRESULT VELSchHostEventPublisher::PublishSchSymbolEvent(VELSchSymbolNotif* notification) {
    if (!notification)
        return E_INVALIDARG;
    ++Published;
    // The notification may lose its publisher's reference inside a listener: hold one here.
    const VELHandle<VELSchSymbolNotif> held(notification);
    // Delivery goes to the listeners subscribed when it began, whatever they change. The copy
    // stays on the stack while they are few, so that a publish allocates nothing: the module
    // publishes at every docking and every move.
    std::array<VELSchSymbolEventListener*, 8> few;
    VELStorageVector<VELSchSymbolEventListener*> many;
    std::span<VELSchSymbolEventListener*> snapshot;
    // Up to eight listeners fit the array; a ninth moves the whole copy to the vector. The span
    // only points into one of the two, so both are declared outside this branch.
    if (Listeners.size() <= few.size()) {
        std::copy(Listeners.begin(), Listeners.end(), few.begin());
        snapshot = std::span(few.data(), Listeners.size());
    } else {
        try {
            many.assign(Listeners.begin(), Listeners.end());
        } catch (const std::bad_alloc&) {
            // No listener has been referenced or called yet, so there is nothing to undo here.
            return E_OUTOFMEMORY;
        }
        snapshot = std::span(many);
    }
    // All are referenced before the first call, so a listener that an earlier one unsubscribes
    // stays alive until the last loop.
    for (VELSchSymbolEventListener* listener : snapshot)
        listener->AddRef();
    for (VELSchSymbolEventListener* listener : snapshot) {
        // With A and B in the snapshot, if A unsubscribes B during its call, B is skipped here but
        // still gets its matching Release below.
        if (IsSubscribed(listener))
            listener->OnSchSymbolEvent(*notification);
    }
    for (VELSchSymbolEventListener* listener : snapshot)
        listener->Release();
    return S_OK;
}

void VELSchHostEventPublisher::Subscribe(VELSchSymbolEventListener* listener) {
    if (!listener || IsSubscribed(listener))
        return;
    listener->AddRef();
    Listeners.push_back(listener);
}

int VELSchHostEventPublisher::Unsubscribe(VELSchSymbolEventListener* listener) {
    auto found = std::find(Listeners.begin(), Listeners.end(), listener);
    if (found == Listeners.end())
        return 0;
    // Erased before the release, so a destructor that reaches the publisher no longer finds the
    // listener in the list.
    Listeners.erase(found);
    listener->Release();
    return 1;
}

bool VELSchHostEventPublisher::IsSubscribed(
    const VELSchSymbolEventListener* listener) const noexcept {
    return std::find(Listeners.begin(), Listeners.end(), listener) != Listeners.end();
}

void VELSchHostEventPublisher::Reset() {
    CurrentMode = Mode::On;
    std::vector<VELSchSymbolEventListener*> dropped;
    // The list is emptied before any release, so code run by a listener's destructor never meets a
    // half-released list. The published count and the references handed out are left as they are.
    dropped.swap(Listeners);
    for (VELSchSymbolEventListener* listener : dropped)
        listener->Release();
    Subscribe(&VELSchDefaultMoveListener::Instance());
}

void VELSchRecordingListener::OnSchSymbolEvent(VELSchSymbolNotif& notification) {
    notification.AddRef();
    Received.push_back(&notification);
    // Runs last, so the hook already finds the notification in Received, and a Clear from within
    // it releases that one as well.
    if (Hook)
        Hook(notification);
}

VELSchRecordingListener::~VELSchRecordingListener() {
    Clear();
}

VELSchSymbolNotif* VELSchRecordingListener::At(int index) const noexcept {
    if (index < 0 || index >= Count())
        return nullptr;
    return Received[static_cast<std::size_t>(index)];
}

std::vector<VELSchSymbolNotif::Kind> VELSchRecordingListener::Kinds() const {
    std::vector<VELSchSymbolNotif::Kind> kinds;
    for (const VELSchSymbolNotif* notification : Received)
        kinds.push_back(notification->GetKind());
    return kinds;
}

void VELSchRecordingListener::Clear() noexcept {
    std::vector<VELSchSymbolNotif*> dropped;
    // Swapped out first, so a notification's destructor sees an empty recorder.
    dropped.swap(Received);
    for (VELSchSymbolNotif* notification : dropped)
        notification->Release();
}

VELSchDefaultMoveListener& VELSchDefaultMoveListener::Instance() {
    alignas(
        VELSchDefaultMoveListener) static unsigned char storage[sizeof(VELSchDefaultMoveListener)];
    static VELSchDefaultMoveListener* instance = ::new (storage) VELSchDefaultMoveListener;
    return *instance;
}

std::uint32_t VELSchDefaultMoveListener::AddRef() {
    return static_cast<std::uint32_t>(++ReferenceCount);
}

std::uint32_t VELSchDefaultMoveListener::Release() {
    if (ReferenceCount > 1)
        --ReferenceCount;
    return static_cast<std::uint32_t>(ReferenceCount);
}

void VELSchDefaultMoveListener::OnSchSymbolEvent(VELSchSymbolNotif& notification) {
    if (notification.GetKind() != VELSchSymbolNotif::Kind::DockingMove)
        return;
    // The kind check above is all that backs this cast: whatever reports DockingMove must be a
    // VELSchSymbolMoveNotif.
    auto& move = static_cast<VELSchSymbolMoveNotif&>(notification);
    const VELMathVector2D& by = move.GetTranslation().GetTranslation();
    // Inside a user edit the positions it sets belong to that edit (VELDifSymbol::SetPosition),
    // so that its undo brings the docked symbols back with their container.
    VELDifDragSymbol(move.GetSymbol(), by.X, by.Y);
}
