// A small editor with objects of its own: a document with its own undo stack, pages and
// shapes. None of them is a class of the in-memory host; they answer the platform interfaces
// the docking module calls, and the module docks them like any other host's objects.
//
//   EdDocument_var doc = EdDocument::Create();
//   EdPage* page = doc->AddPage("ZULMemUseCaseDiagram");
//   EdShape* shape = doc->AddShape(page, "VELUseCase", {10, 20, 10, 20});
//
// Ownership: the document holds its pages and shapes (a deleted shape too, until the
// document dies) and its undo steps; a shape knows its page and its document by plain
// pointers, which the document outlives. The docking module's mementos sit in the undo steps.
#pragma once

#include <VELSchematicDocking/platform/host/DiagramModel.h>
#include <VELSchematicDocking/platform/host/SchematicModel.h>
#include <VELSchematicDocking/platform/host/SymbolEventPublisher.h>
#include <VELSchematicDocking/platform/host/Undo.h>
#include <VELSchematicDocking/platform/runtime/HostObject.h>
#include <functional>
#include <string>
#include <vector>

class EdDocument;
class EdPage;
class EdRoute;

struct EdBox {
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
};

// A shape: its late type names its kind ("VELUseCase", "VELUseCaseSystem", ...), which decides
// which docking behaviour the module gives it.
class EdShape final : public VELHostImpl<VELIDifSymbol, VELISpecObject, VELIDifFeature> {
public:
    static constexpr IID Iid{0x4564536861706500ull, 0x1ull};

    EdShape(const char* kind, EdDocument* document, const EdBox& box);

    // VELIDifSymbol
    HRESULT GetBoundingBox(double& min1, double& max1, double& min2, double& max2) override;
    HRESULT GetPosition(VELMathPoint2D& position) override;
    HRESULT SetPosition(const VELMathPoint2D& position) override;
    VELListValVELBaseUnknown_var GetPorts() override { return Ports; }
    HRESULT GetAttachedSymbols(VELListValVELBaseUnknown_var&) override { return S_OK; }
    // VELISpecObject: the document, whose undo stack records the module's mementos.
    VELBaseUnknown_var GetOwnerContainer() override;
    // VELIDifFeature: the page the shape lies on, null once it is deleted.
    VELIDifView_var GetDifView() override;

    const EdBox& Box() const noexcept { return Bounds; }
    EdDocument* GetDocument() const noexcept { return Document; }
    void Translate(double dx, double dy);
    EdPage* Page = nullptr;
    // The shape's ports (VELIDifPort), which it owns.
    VELListValVELBaseUnknown_var Ports;

private:
    ~EdShape() override = default;
    void* FindOwnInterface(const IID& iid) noexcept override;

    EdDocument* Document;
    EdBox Bounds;
};

// A port of a shape: it lists the routes connected to it (plain pointers: the document owns
// the routes and outlives the port).
class EdPort final : public VELHostImpl<VELIDifPort> {
public:
    EdPort() : VELHostImpl("EdPort") {}
    HRESULT GetConnectedRoutes(VELListValVELBaseUnknown_var& routes) override;
    std::vector<EdRoute*> Routes;

private:
    ~EdPort() override = default;
};

// One end of a route, connected to a port.
class EdRouteEnd final : public VELHostImpl<VELIDifRouteExtremity> {
public:
    explicit EdRouteEnd(EdPort* port) : VELHostImpl("EdRouteEnd"), Port(port) {}
    VELBaseUnknown_var GetConnectedElement() override {
        return VELBaseUnknown_var(static_cast<VELIDifPort*>(Port));
    }

private:
    ~EdRouteEnd() override = default;
    EdPort* Port;
};

// A route between two ports, with points numbered from 1. The module rewrites the points of
// the routes around a moved container; the route records each rewrite in the open edit.
class EdRoute final
    : public VELHostImpl<VELIDifRoute, VELIDifRouteDescription, VELISchManageEvent> {
public:
    EdRoute(EdDocument* document, EdPort* start, EdPort* end, std::vector<VELMathPoint2D> points);

    VELIDifRouteExtremity_var GetStartExtremity() override { return Start; }
    VELIDifRouteExtremity_var GetEndExtremity() override { return End; }
    HRESULT GetPointIds(VELRawColldouble& ids) override;
    HRESULT GetPoint(int id, double& x, double& y) override;
    HRESULT BeginUpdate() override { return S_OK; }
    HRESULT SetPoint(int id, double x, double y) override;
    HRESULT ManageUpdate(int&, int) override { return S_OK; }

    std::vector<VELMathPoint2D> Points;

private:
    ~EdRoute() override = default;
    EdDocument* Document;
    VELIDifRouteExtremity_var Start;
    VELIDifRouteExtremity_var End;
};

// A page: a diagram view whose late type gives it the view's docking container.
class EdPage final : public VELHostImpl<VELIDifView, VELIDifSymbolContainer, VELIDifFeature> {
public:
    explicit EdPage(const char* kind) : VELHostImpl(kind) {}

    const char* GetViewName() const override { return "page"; }
    HRESULT ListSymbols(VELListValVELBaseUnknown_var& symbols) override;
    VELIDifView_var GetDifView() override {
        return VELIDifView_var(static_cast<VELIDifView*>(this));
    }

    // The page's shapes in the order they were put on it.
    std::vector<EdShape*> Shapes;

private:
    ~EdPage() override = default;
};

// The document and its undo stack. An edit gathers the editor's own actions and the module's
// mementos into one step; undo runs a step's parts in reverse, redo in order.
class EdDocument final : public VELHostImpl<VELIOmbUndoStack> {
public:
    // A new document; the handle holds its one reference.
    static VELHandle<VELIOmbUndoStack> Create(EdDocument*& document);

    EdPage* AddPage(const char* kind);
    // Made by the document and put on the page, recorded in the open edit.
    EdShape* AddShape(EdPage* page, const char* kind, const EdBox& box);
    void RemoveShape(EdShape* shape);
    void MoveShape(EdShape* shape, double dx, double dy);
    // A route from a new port of one shape to a new port of the other.
    EdRoute* AddRoute(EdShape* from, EdShape* to, std::vector<VELMathPoint2D> points);
    // Sets a point of a route, recorded in the open edit.
    void MovePoint(EdRoute* route, std::size_t index, const VELMathPoint2D& point);

    void BeginEdit() { Open = true; }
    void EndEdit();
    bool IsEditOpen() const noexcept { return Open; }
    bool Undo();
    bool Redo();

    // VELIOmbUndoStack: a module memento joins the open edit, or becomes a step of its own.
    HRESULT RecordMemento(VELOmbUndoRedoMemento* memento, VELOmbMementoId& id) override;

private:
    struct Part {
        std::function<void()> Undo;
        std::function<void()> Redo;
        VELHandle<VELOmbUndoRedoMemento> Memento;
    };
    using Step = std::vector<Part>;

    EdDocument() : VELHostImpl("EdDocument") {}
    ~EdDocument() override = default;
    void Record(Part part);
    bool Replay(std::vector<Step>& from, std::vector<Step>& to, bool undo);
    void PutOnPage(EdShape* shape, EdPage* page, std::size_t place);
    std::size_t TakeOffPage(EdShape* shape);

    std::vector<VELHandle<VELIDifView>> Pages;
    std::vector<VELIDifSymbol_var> AllShapes;
    std::vector<VELIDifRoute_var> Routes;
    std::vector<Step> Done;
    std::vector<Step> Undone;
    Step Current;
    bool Open = false;
};

// The editor's reaction to the module's move requests: it moves its own shapes by the
// translation, recorded in the edit open on their document (outside an edit, not recorded).
class EdMoveListener final : public VELSchSymbolEventListener {
public:
    EdMoveListener() = default;
    void OnSchSymbolEvent(VELSchSymbolNotif& notification) override;

private:
    ~EdMoveListener() override = default;
};
