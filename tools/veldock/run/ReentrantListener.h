// A listener that re-enters the module from inside every notification it hears: it docks each
// view of the run again (InitializeDockingData of the view), the way a hostile or careless host
// does. It does not re-enter from inside its own re-entry.
//
// A runtime object, made with new (null on allocation failure) and subscribed while a
// scenario's `listener reentrant on` holds:
//
//   ReentrantListener* listener = new ReentrantListener(world, module);
//   VELSchHostEventPublisher::Instance().Subscribe(listener);
#pragma once

#include "platform/host/SymbolEventPublisher.h"
#include "run/HostWorld.h"
#include "run/ModuleServices.h"

namespace veldock {

class ReentrantListener final : public VELSchSymbolEventListener {
public:
    ReentrantListener(const HostWorld& world, const ModuleServices& module)
        : World(world), Module(module) {}

    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override;

private:
    ~ReentrantListener() override = default;

    const HostWorld& World;
    const ModuleServices& Module;
    bool Inside = false;
};

}  // namespace veldock
