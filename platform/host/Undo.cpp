// The bodies of the undo contract: the memento and factory base classes and the session
// recorder, which finds the undo session of a document or of an object in one.
#include "platform/host/Undo.h"

#include "platform/host/DifDocument.h"
#include "platform/host/SchematicModel.h"
#include "platform/host/UndoSession.h"
#include "platform/runtime/MetaClass.h"

VELOmbUndoRedoMemento::VELOmbUndoRedoMemento(bool) {}

VELMetaClass* VELOmbUndoRedoMemento::MetaObject() {
    static VELMetaClass* meta = nullptr;
    if (!meta)
        meta = fct_RetrieveMetaObject("VELOmbUndoRedoMemento", VELMetaClass::LateType,
                                      VELBaseUnknown::MetaObject(), "VELOmbUndoRedoMemento",
                                      "VELPlatform", sizeof(VELOmbUndoRedoMemento));
    return meta;
}

VELMetaClass* VELOmbUndoRedoMemento::GetMetaObject() const {
    return MetaObject();
}

HRESULT VELOmbUndoRedoMemento::Redo() {
    return ApplyRedo();
}

HRESULT VELOmbUndoRedoMemento::Undo() {
    return ApplyUndo();
}

HRESULT VELOmbUndoRedoMemento::SwapData() {
    return S_OK;
}

HRESULT VELOmbUndoRedoMemento::UnMarshall(const void*, std::uint32_t) {
    return S_OK;
}

HRESULT VELOmbUndoRedoMemento::Marshall(void*, std::uint32_t& size) const {
    size = 0;
    return S_OK;
}

VELOmbUndoRedoMementoFactory::VELOmbUndoRedoMementoFactory(bool) {}

VELOmbUndoRedoMementoFactory::~VELOmbUndoRedoMementoFactory() = default;

HRESULT VELOmbUndoRedoMementoFactory::BuildOmeMemento(VELBaseUnknown*& memento) const {
    VELOmbUndoRedoMemento* built = nullptr;
    const HRESULT rc = BuildMemento(built);
    memento = built;
    return rc;
}

namespace {

// The document behind the object: the object itself, or its owner container.
VELDifDocument* FindDocument(const VELBaseUnknown* object) {
    if (!object)
        return nullptr;
    auto* target = const_cast<VELBaseUnknown*>(object);
    VELHandle<VELDifDocument> document(target);
    if (!document) {
        const VELISpecObject_var spec(target);
        if (spec)
            document = VELHandle<VELDifDocument>(spec->GetOwnerContainer());
    }
    // Someone else keeps the document alive: the recorder lives for one call only.
    return document.GetPointer();
}

}  // namespace

VELOmbSessionRecorder::VELOmbSessionRecorder(const VELBaseUnknown* container) {
    if (VELDifDocument* document = FindDocument(container)) {
        Session = &document->GetUndoSession();
        return;
    }
    // As with the document, the caller keeps the stack's owner alive for this one call.
    if (container)
        Stack = VELHandle<VELIOmbUndoStack>(const_cast<VELBaseUnknown*>(container)).GetPointer();
}

VELOmbSessionRecorder::~VELOmbSessionRecorder() = default;

HRESULT VELOmbSessionRecorder::RecordMemento(const VELOmbUndoRedoMementoFactory& factory,
                                             VELOmbMementoId& id) {
    if (!Session && !Stack)
        return E_FAIL;
    VELOmbUndoRedoMemento* memento = nullptr;
    factory.BuildMemento(memento);
    if (!memento)
        return E_FAIL;
    const HRESULT rc = Session ? Session->Record(memento, id) : Stack->RecordMemento(memento, id);
    memento->Release();
    return rc;
}
