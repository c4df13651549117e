/*
 * Builds, on first request, the meta-class that attaches the plain containee behaviour to use
 * cases and nine state-machine element types.
 */
#include "extensions/GenericDockingContainee.h"

#include "extensions/internal/ExtensionMeta.h"

namespace {

// Null until first made; later calls return it without building another.
VELMetaClass* Meta = nullptr;

constexpr const char* FurtherLateTypes[] = {
    "VELSMState",           "VELSMInitialState",     "VELSMFinalState",
    "VELSMSubMachineState", "VELSMCompositeState",   "VELSMHistoryState",
    "VELSMJunctionState",   "VELSMDeepHistoryState", "VELSMTerminateState",
};

}  // namespace

VELMetaClass* VELEGenericDockingContainee::MetaObject() {
    if (Meta)
        return Meta;
    return VELRetrieveExtensionMeta(Meta, {"VELEGenericDockingContainee", nullptr, "VELUseCase",
                                           FurtherLateTypes, sizeof(VELEGenericDockingContainee)});
}
