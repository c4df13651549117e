// The undo session's contract with the module: the session recorder, the memento
// identifier, and the base classes of mementos and memento factories.
//
//   VELOmbSessionRecorder recorder(ownerContainer.GetPointer());
//   VELOmbMementoId id;
//   recorder.RecordMemento(MyFactory(object), id);   // builds one memento, records one step
#pragma once

#include <cstdint>

#include "platform/runtime/BaseUnknown.h"
#include "platform/runtime/MetaClass.h"

class VELOmbUndoSession;

struct VELOmbMementoId {
    std::int32_t First = -1;
    std::int32_t Second = 0;
};

// One undo step's pair of actions. The session calls Undo and Redo, which run ApplyUndo
// and ApplyRedo.
class VELOmbUndoRedoMemento : public VELBaseUnknown {
public:
    // Mementos are constructed with true; the argument selects nothing in this session.
    explicit VELOmbUndoRedoMemento(bool owned);

    // The meta-class "VELOmbUndoRedoMemento", which every memento answers through IsA.
    static VELMetaClass* MetaObject();
    VELMetaClass* GetMetaObject() const override;

    virtual HRESULT Redo();
    virtual HRESULT Undo();
    virtual HRESULT SwapData();
    virtual HRESULT ApplyRedo() = 0;
    virtual HRESULT ApplyUndo() = 0;
    virtual HRESULT UnMarshall(const void* data, std::uint32_t size);
    virtual HRESULT Marshall(void* data, std::uint32_t& size) const;
};

class VELOmbUndoRedoMementoFactory {
public:
    // Factories are constructed with true; the argument selects nothing in this session.
    explicit VELOmbUndoRedoMementoFactory(bool owned);

    // Builds through BuildMemento and gives the memento as a base object.
    virtual HRESULT BuildOmeMemento(VELBaseUnknown*& memento) const;
    virtual const char* GetType() const = 0;
    virtual ~VELOmbUndoRedoMementoFactory();
    // Stores a new memento, with one reference for the caller, or null.
    virtual HRESULT BuildMemento(VELOmbUndoRedoMemento*& memento) const = 0;
};

// Answered by the owner container of an editor's own objects (its document, say): the adapter
// through which the recorder hands the module's mementos to the editor's own undo stack.
class VELIOmbUndoStack : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C4F6D620000ull, 0x0000000000000001ull};
    static VELMetaClass* MetaObject();

    // Takes the memento as one undo step, or as part of the edit open on the stack; keeps a
    // reference of its own when it keeps the memento. A failure code: nothing was recorded.
    virtual HRESULT RecordMemento(VELOmbUndoRedoMemento* memento, VELOmbMementoId& id) = 0;
};

// Opens recording on the undo session of the given object's document (the in-memory host's),
// or on the undo stack the object answers through VELIOmbUndoStack; lives for one call.
class VELOmbSessionRecorder {
public:
    explicit VELOmbSessionRecorder(const VELBaseUnknown* container);
    VELOmbSessionRecorder(const VELOmbSessionRecorder&) = delete;
    VELOmbSessionRecorder& operator=(const VELOmbSessionRecorder&) = delete;
    ~VELOmbSessionRecorder();

    // Builds one memento through the factory during the call and records it (one step, or part
    // of the open edit). Records nothing and gives E_FAIL when there is no session or the
    // factory gives no memento.
    HRESULT RecordMemento(const VELOmbUndoRedoMementoFactory& factory, VELOmbMementoId& id);

private:
    VELOmbUndoSession* Session = nullptr;
    VELIOmbUndoStack* Stack = nullptr;
};
