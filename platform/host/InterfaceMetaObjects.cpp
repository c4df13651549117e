// The meta-classes of the host's diagram and schematic interfaces, made at first use. A failed
// allocation is not remembered, so that a later call can still make the meta-class.
#include "platform/host/DiagramModel.h"
#include "platform/host/SchematicModel.h"
#include "platform/host/Undo.h"
#include "platform/runtime/MetaClass.h"

namespace {

// The static pointer belongs to one instantiation, so each interface type has its own cached
// meta-class. The name is used only while that pointer is null; later calls return the stored
// pointer and ignore it.
template <class I> VELMetaClass* InterfaceMeta(const char* name) {
    static VELMetaClass* meta = nullptr;
    if (!meta)
        meta = VELInterfaceMetaObject(I::Iid, name);
    return meta;
}

}  // namespace

// The template argument selects both the cache and the Iid, while the string is passed separately.
// The compiler does not check that they agree, so a new interface needs both changed together;
// reusing another type's argument would return that type's meta-class.
VELMetaClass* VELIDifSymbol::MetaObject() {
    return InterfaceMeta<VELIDifSymbol>("VELIDifSymbol");
}
VELMetaClass* VELIDifSymbolContainer::MetaObject() {
    return InterfaceMeta<VELIDifSymbolContainer>("VELIDifSymbolContainer");
}
VELMetaClass* VELIDifView::MetaObject() {
    return InterfaceMeta<VELIDifView>("VELIDifView");
}
// This Iid and the one of VELIDifGeometryChanges are those VELDifView::FindOwnInterface tests
// before answering. The meta-class exists independently of whether a given view currently answers
// the interface.
VELMetaClass* VELIDifGeometryGeneration::MetaObject() {
    return InterfaceMeta<VELIDifGeometryGeneration>("VELIDifGeometryGeneration");
}
VELMetaClass* VELIDifGeometryChanges::MetaObject() {
    return InterfaceMeta<VELIDifGeometryChanges>("VELIDifGeometryChanges");
}
VELMetaClass* VELIDifPort::MetaObject() {
    return InterfaceMeta<VELIDifPort>("VELIDifPort");
}
VELMetaClass* VELIDifRouteExtremity::MetaObject() {
    return InterfaceMeta<VELIDifRouteExtremity>("VELIDifRouteExtremity");
}
VELMetaClass* VELIDifRoute::MetaObject() {
    return InterfaceMeta<VELIDifRoute>("VELIDifRoute");
}
VELMetaClass* VELIDifRouteDescription::MetaObject() {
    return InterfaceMeta<VELIDifRouteDescription>("VELIDifRouteDescription");
}
VELMetaClass* VELIDifFeature::MetaObject() {
    return InterfaceMeta<VELIDifFeature>("VELIDifFeature");
}
VELMetaClass* VELIOmbUndoStack::MetaObject() {
    return InterfaceMeta<VELIOmbUndoStack>("VELIOmbUndoStack");
}
// VELDifSchematicFacet implements both this interface and VELIDibDelegateVisu, yet each keeps a
// meta-class pointer of its own, because the cache follows the interface type and not the
// implementing object.
VELMetaClass* VELISchSymbol::MetaObject() {
    return InterfaceMeta<VELISchSymbol>("VELISchSymbol");
}
VELMetaClass* VELIDibDelegateVisu::MetaObject() {
    return InterfaceMeta<VELIDibDelegateVisu>("VELIDibDelegateVisu");
}
VELMetaClass* VELISchPLMComponent::MetaObject() {
    return InterfaceMeta<VELISchPLMComponent>("VELISchPLMComponent");
}
VELMetaClass* VELISch2DComponent::MetaObject() {
    return InterfaceMeta<VELISch2DComponent>("VELISch2DComponent");
}
VELMetaClass* VELISchManageEvent::MetaObject() {
    return InterfaceMeta<VELISchManageEvent>("VELISchManageEvent");
}
VELMetaClass* VELISpecObject::MetaObject() {
    return InterfaceMeta<VELISpecObject>("VELISpecObject");
}
