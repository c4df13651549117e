// Helpers shared by the extension tests: the extension object behind a host object, a
// reference count probe, and a recording listener subscribed for the length of a scope.
#pragma once

#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/HostObject.h"
#include "platform/runtime/MetaClass.h"

// The extension object of that extension class made for the host object, or null.
inline VELBaseUnknown* ExtensionOf(const VELHostObject* host, const char* extensionClass) {
    VELMetaClass* meta = fct_FindMetaObject(extensionClass);
    return host && meta ? host->FindExtension(meta->GetClassId()) : nullptr;
}

// The current reference count of the object that p counts for.
inline std::uint32_t CountOf(VELBaseUnknown* p) {
    p->AddRef();
    return p->Release();
}

// Records every symbol event published while it lives.
class ScopedRecorder {
public:
    ScopedRecorder() : Listener(new VELSchRecordingListener) {
        VELSchHostEventPublisher::Instance().Subscribe(Listener);
    }
    ScopedRecorder(const ScopedRecorder&) = delete;
    ScopedRecorder& operator=(const ScopedRecorder&) = delete;
    ~ScopedRecorder() {
        if (!Listener)
            return;
        VELSchHostEventPublisher::Instance().Unsubscribe(Listener);
        Listener->Release();
    }

    VELSchRecordingListener* operator->() const { return Listener; }
    int CountOf(VELSchSymbolNotif::Kind kind) const {
        int count = 0;
        for (VELSchSymbolNotif::Kind received : Listener->Kinds())
            count += received == kind;
        return count;
    }

private:
    VELSchRecordingListener* Listener;
};
