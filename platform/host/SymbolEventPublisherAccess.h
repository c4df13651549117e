// VELSymbolEventPublisherAccess: the symbol event publisher for one call that publishes, asked
// for anew when the access is made and released, whatever the host handed out with whatever
// result, when it goes out of scope. Every publishing site of the docking module uses it.
//
//   VELSymbolEventPublisherAccess access;
//   if (VELSchSymbolEventPublisher* publisher = access.Get())
//       VELPublishAndRelease(*publisher, new VELSchEndDockingMoveNotif(symbol, &translation));
#pragma once

#include "platform/host/Events.h"

class VELSymbolEventPublisherAccess {
public:
    VELSymbolEventPublisherAccess()
        : Granted(VELSchematicEventServices::GetSchSymbolEventPublisher(Pointer) >= 0) {}
    VELSymbolEventPublisherAccess(const VELSymbolEventPublisherAccess&) = delete;
    VELSymbolEventPublisherAccess& operator=(const VELSymbolEventPublisherAccess&) = delete;
    ~VELSymbolEventPublisherAccess() {
        if (Pointer)
            Pointer->Release();
    }

    // The publisher when the host handed it out with a success result, else null.
    VELSchSymbolEventPublisher* Get() const noexcept { return Granted ? Pointer : nullptr; }
    // Whatever pointer the host handed out, also along with a failure result.
    VELSchSymbolEventPublisher* GetEvenIfRefused() const noexcept { return Pointer; }

private:
    VELSchSymbolEventPublisher* Pointer = nullptr;
    bool Granted = false;
};

// Publishes a notification made by the caller and releases the caller's reference. False,
// with nothing published, when the notification is null (its allocation failed).
inline bool VELPublishAndRelease(VELSchSymbolEventPublisher& publisher,
                                 VELSchSymbolNotif* notification) {
    if (!notification)
        return false;
    publisher.PublishSchSymbolEvent(notification);
    notification->Release();
    return true;
}
