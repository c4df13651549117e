// Symbol events: the publisher, the notifications the docking module publishes, and the 2D
// translation they carry.
//
// Notifications are runtime objects: created with new (null on allocation failure), published
// once, then released by the publisher's caller. A listener that keeps one takes its own
// reference. A notification holds counted references to the objects it names.
//
//   VELSchSymbolEventPublisher* publisher = nullptr;
//   const HRESULT rc = VELSchematicEventServices::GetSchSymbolEventPublisher(publisher);
//   if (VEL_SUCCEEDED(rc) && publisher) {
//       publisher->PublishSchSymbolEvent(notif);
//       publisher->Release();
//   }
#pragma once

#include "platform/host/DiagramModel.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/List.h"

struct VELMathVector2D {
    double X = 0.0;
    double Y = 0.0;
};

// The translation by one vector.
class VELMathTransformation2D {
public:
    explicit VELMathTransformation2D(const VELMathVector2D& translation) : Vector(translation) {}
    const VELMathVector2D& GetTranslation() const noexcept { return Vector; }

private:
    VELMathVector2D Vector;
};

class VELSchSymbolNotif : public VELBaseUnknown {
public:
    enum class Kind {
        DockingMove,
        EndDockingMove,
        BeginDockingUpdateChildren,
        EndDockingUpdateChildren,
        ResetColoring,
    };
    Kind GetKind() const noexcept { return NotifKind; }

protected:
    explicit VELSchSymbolNotif(Kind kind) : NotifKind(kind) {}

private:
    Kind NotifKind;
};

// Base of the two move notifications: a symbol and a translation (copied).
class VELSchSymbolMoveNotif : public VELSchSymbolNotif {
public:
    // The symbol may be null.
    VELIDifSymbol* GetSymbol() const noexcept { return Symbol.GetPointer(); }
    const VELMathTransformation2D& GetTranslation() const noexcept { return Translation; }

protected:
    VELSchSymbolMoveNotif(Kind kind, VELIDifSymbol* symbol,
                          const VELMathTransformation2D* translation);

private:
    VELIDifSymbol_var Symbol;
    VELMathTransformation2D Translation;
};

// Asks the host to move the symbol by the translation.
class VELSchDockingMoveNotif : public VELSchSymbolMoveNotif {
public:
    VELSchDockingMoveNotif(VELIDifSymbol* symbol, VELMathTransformation2D* translation)
        : VELSchSymbolMoveNotif(Kind::DockingMove, symbol, translation) {}
};

// A composite symbol ended a move by the translation; the host does the rest.
class VELSchEndDockingMoveNotif : public VELSchSymbolMoveNotif {
public:
    VELSchEndDockingMoveNotif(VELIDifSymbol* symbol, VELMathTransformation2D* translation)
        : VELSchSymbolMoveNotif(Kind::EndDockingMove, symbol, translation) {}
};

// Base of the two children-update notifications. The container is a docking container
// interface pointer; the host sees it as a base object and casts it as it needs.
class VELSchDockingUpdateChildrenNotif : public VELSchSymbolNotif {
public:
    VELBaseUnknown* GetContainer() const noexcept { return Container.GetPointer(); }

protected:
    VELSchDockingUpdateChildrenNotif(Kind kind, VELBaseUnknown* container)
        : VELSchSymbolNotif(kind), Container(container) {}

private:
    VELBaseUnknown_var Container;
};

class VELSchBeginDockingUpdateChildrenNotif : public VELSchDockingUpdateChildrenNotif {
public:
    explicit VELSchBeginDockingUpdateChildrenNotif(VELBaseUnknown* container)
        : VELSchDockingUpdateChildrenNotif(Kind::BeginDockingUpdateChildren, container) {}
};

class VELSchEndDockingUpdateChildrenNotif : public VELSchDockingUpdateChildrenNotif {
public:
    explicit VELSchEndDockingUpdateChildrenNotif(VELBaseUnknown* container)
        : VELSchDockingUpdateChildrenNotif(Kind::EndDockingUpdateChildren, container) {}
};

// Asks the host to reset the colouring of the listed objects.
class VELSchSymbolResetColoringNotif : public VELSchSymbolNotif {
public:
    explicit VELSchSymbolResetColoringNotif(VELListValVELBaseUnknown_var objects)
        : VELSchSymbolNotif(Kind::ResetColoring), Objects(std::move(objects)) {}
    const VELListValVELBaseUnknown_var& GetObjects() const noexcept { return Objects; }

private:
    VELListValVELBaseUnknown_var Objects;
};

class VELSchSymbolEventPublisher : public VELBaseUnknown {
public:
    // Delivers synchronously to the listeners subscribed when the call starts.
    virtual HRESULT PublishSchSymbolEvent(VELSchSymbolNotif* notification) = 0;
};

class VELSchematicEventServices {
public:
    // When the result is not negative and publisher is not null, publisher holds one
    // reference that the caller releases.
    static HRESULT GetSchSymbolEventPublisher(VELSchSymbolEventPublisher*& publisher);
};
