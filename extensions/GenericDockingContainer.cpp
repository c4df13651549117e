/*
 * Builds, on first request, the meta-class that gives use-case systems, states and blank regions
 * the plain container behaviour.
 */
#include "extensions/GenericDockingContainer.h"

#include "extensions/internal/ExtensionMeta.h"

namespace {

VELMetaClass* Meta = nullptr;

// VELUseCaseSystem is passed separately below, which makes three extended types.
constexpr const char* FurtherLateTypes[] = {"VELSMState", "VELSMBlankRegion"};

}  // namespace

VELMetaClass* VELEGenericDockingContainer::MetaObject() {
    if (Meta)
        return Meta;
    return VELRetrieveExtensionMeta(Meta,
                                    {"VELEGenericDockingContainer", nullptr, "VELUseCaseSystem",
                                     FurtherLateTypes, sizeof(VELEGenericDockingContainer)});
}
