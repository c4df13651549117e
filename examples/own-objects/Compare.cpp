// Runs one diagram and one sequence of edits through the editor's own objects and through the
// in-memory host, with the same docking steps, and compares what the module made of both:
// the docking tree and the boxes after every step, and the events published.
#include <VELSchematicDocking/docking/SymbolDocking.h>
#include <VELSchematicDocking/platform/host/DifDocument.h>
#include <VELSchematicDocking/platform/host/HostEdits.h>
#include <VELSchematicDocking/platform/runtime/ModuleLoader.h>
#include <VELSchematicDocking/services/DockingServiceEntryPoints.h>
#include <cstdio>
#include <dlfcn.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Editor.h"

namespace {

// The module's services, looked up by their C names: this host does not link the module.
struct Services {
    // Both stay null until Find in main has looked them up, and main ends before any run if either
    // one is missing, so Run and Protocol call them without a test.
    VELSchDockingInitializeViewFunction InitializeView = nullptr;
    VELSchDockingCreateMementoFunction CreateMemento = nullptr;
};

// What the docking steps need of a host: its view, its own edits, and its undo.
class Host {
public:
    virtual ~Host() = default;
    virtual VELIDifView* View() = 0;
    // The result is the object's host object (GetImpl(0)), because Run uses this pointer as the
    // key under which NameOf later looks the object up.
    virtual VELBaseUnknown* Add(const char* kind, const EdBox& box) = 0;
    // Takes the object off the view but must not destroy it: Run goes on describing it by the same
    // pointer, and an undo puts it back.
    virtual void Take(VELBaseUnknown* object) = 0;
    virtual void Translate(VELBaseUnknown* object, double dx, double dy) = 0;
    // A route from a new port of one symbol to a new port of the other; not recorded.
    virtual VELBaseUnknown* Connect(VELBaseUnknown* from, VELBaseUnknown* to,
                                    const std::vector<VELMathPoint2D>& points) = 0;
    // What a host records between BeginEdit and EndEdit has to come back with a single Undo, since
    // Protocol counts one entry for each such pair.
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

class MemoryHost final : public Host {
public:
    // Create hands over a reference that the caller must release; Adopt takes it over without
    // adding another, so the document goes when this host does.
    MemoryHost() : Document(VELDifDocument_var::Adopt(VELDifDocument::Create())) {
        Page = Document->CreateView("ZULMemUseCaseDiagram");
    }
    VELIDifView* View() override { return Page; }
    VELBaseUnknown* Add(const char* kind, const EdBox& box) override {
        VELDifSymbol* symbol = VELHostEdit::CreateSymbol(*Document, Page, kind,
                                                         {box.XMin, box.XMax, box.YMin, box.YMax});
        return symbol ? symbol->GetImpl(0) : nullptr;
    }
    void Take(VELBaseUnknown* object) override { VELHostEdit::DeleteSymbol(Symbol(object)); }
    void Translate(VELBaseUnknown* object, double dx, double dy) override {
        VELHostEdit::Move(Symbol(object), dx, dy);
    }
    VELBaseUnknown* Connect(VELBaseUnknown* from, VELBaseUnknown* to,
                            const std::vector<VELMathPoint2D>& points) override {
        VELDifRoute* route =
            Document->CreateRoute(Page, Symbol(from)->AddPort(), Symbol(to)->AddPort(), points);
        return route ? route->GetImpl(0) : nullptr;
    }
    void BeginEdit() override { Document->GetUndoSession().BeginEdit(); }
    void EndEdit() override { Document->GetUndoSession().EndEdit(); }
    void Undo() override { Document->GetUndoSession().Undo(); }
    void Redo() override { Document->GetUndoSession().Redo(); }

private:
    static VELDifSymbol* Symbol(VELBaseUnknown* object) {
        return VELHandle<VELDifSymbol>(object).GetPointer();
    }
    VELDifDocument_var Document;
    VELDifView* Page = nullptr;
};

class OwnHost final : public Host {
public:
    // Create writes the plain pointer into Document and returns the owning handle for Keep. The
    // body can use Document because both members are set by then.
    OwnHost() : Keep(EdDocument::Create(Document)) {
        Page = Document->AddPage("ZULMemUseCaseDiagram");
    }
    VELIDifView* View() override { return Page; }
    VELBaseUnknown* Add(const char* kind, const EdBox& box) override {
        return Document->AddShape(Page, kind, box)->GetImpl(0);
    }
    void Take(VELBaseUnknown* object) override { Document->RemoveShape(Shape(object)); }
    void Translate(VELBaseUnknown* object, double dx, double dy) override {
        Document->MoveShape(Shape(object), dx, dy);
    }
    VELBaseUnknown* Connect(VELBaseUnknown* from, VELBaseUnknown* to,
                            const std::vector<VELMathPoint2D>& points) override {
        return Document->AddRoute(Shape(from), Shape(to), points)->GetImpl(0);
    }
    void BeginEdit() override { Document->BeginEdit(); }
    void EndEdit() override { Document->EndEdit(); }
    void Undo() override { Document->Undo(); }
    void Redo() override { Document->Redo(); }

private:
    // EdShape answers its own Iid with itself, which is how the cast gets from a host object back
    // to the class. The handle ends with the statement, so the pointer owns nothing; the
    // document's AllShapes keeps the shape alive, on the page or off it.
    static EdShape* Shape(VELBaseUnknown* object) {
        return VELHandle<EdShape>(object).GetPointer();
    }
    // Has to stay declared before Keep: members are initialized in this order, and the null
    // written here would otherwise wipe out the pointer that Create stored while Keep was being
    // made.
    EdDocument* Document = nullptr;
    VELHandle<VELIOmbUndoStack> Keep;
    EdPage* Page = nullptr;
};

// The docking steps of each edit, the same for every host, and of its undo and redo.
class Protocol {
public:
    Protocol(Host& host, const Services& services) : On(host), Module(services) {}

    VELBaseUnknown* Create(const char* kind, const EdBox& box) {
        On.BeginEdit();
        VELBaseUnknown* object = On.Add(kind, box);
        // The new object is offered to the view's own container first, so that it has its place in
        // the tree before it gathers children of its own.
        if (const VELISchSymbolDockingContainer_var root(On.View()); root && object)
            root->InsertInSmallestContainer(VELBaseUnknown_var(object));
        // A new container then collects what lies inside its box, which may take symbols over from
        // the container that held them.
        if (const VELISchSymbolDockingContainer_var container(object); container)
            container->UpdateChildren();
        // Made after Add and before EndEdit, so it belongs to the same step. With the parts
        // replayed backwards, an undo runs the memento while the object is still on the view; a
        // redo puts the object back first.
        Module.CreateMemento(object, 0);
        On.EndEdit();
        Recorded(nullptr);
        return object;
    }

    void Delete(VELBaseUnknown* object) {
        On.BeginEdit();
        const VELISchSymbolDockingContainer_var container(object);
        const VELISchSymbolDockingContainee_var containee(object);
        // The container role is wound up before the containee role, while the object is still on
        // the view and in its father.
        if (container) {
            container->OnRemove();
            const VELISchSymbolDockingContainer_var root(On.View());
            // An object that is no containee cannot leave the tree through a containee's OnRemove,
            // so it is taken out of the view's container directly.
            if (!containee && root)
                root->Remove(VELBaseUnknown_var(object));
        }
        if (containee)
            containee->OnRemove();
        // Recorded before Take, the reverse of Create: an undo puts the object back before the
        // memento runs, and a redo runs the memento before the object leaves. In both edits the
        // memento thus finds the object on the view.
        Module.CreateMemento(object, 1);
        On.Take(object);
        On.EndEdit();
        Recorded(nullptr);
    }

    // `object` must be a container, as the handle is used without a test. BeginMove has to come
    // before the translation and EndMove after it, and EndMove before EndEdit, so that shapes a
    // listener moves during EndMove are recorded in this same edit.
    void MoveContainer(VELBaseUnknown* object, double dx, double dy) {
        const VELISchSymbolDockingContainer_var container(object);
        On.BeginEdit();
        container->BeginMove();
        On.Translate(object, dx, dy);
        container->EndMove(VELTrue);
        Module.CreateMemento(object, 2);
        On.EndEdit();
        Recorded(object);
    }

    // The modification record only marks the moved container's data stale on undo and redo:
    // the container is docked again once the whole edit has run, so that the lists match the
    // geometry before the next move.
    void Undo() {
        // The host goes first, so that Redock sees the geometry restored. After a move, a creation
        // and a deletion, Moved is {outer, null, null} and Done is 3: the first two undos read the
        // null entries 2 and 1, and the third reads entry 0 and docks outer again.
        On.Undo();
        if (Done > 0)
            Redock(Moved[--Done]);
    }
    // Mirrors Undo: the entry at Done is the next edit to redo, so in the same example the first
    // redo docks outer again.
    void Redo() {
        On.Redo();
        if (Done < Moved.size())
            Redock(Moved[Done++]);
    }

private:
    // Cuts off the entries of undone edits before adding the new one, as an undo stack drops its
    // redo steps. With three edits and one undone, Done is 2: two entries stay and the new one
    // becomes the third.
    void Recorded(VELBaseUnknown* moved) {
        Moved.resize(Done);
        Moved.push_back(moved);
        ++Done;
    }
    void Redock(VELBaseUnknown* object) {
        const VELISchSymbolDockingContainer_var container(object);
        // Creations and deletions have null entries; this test keeps them from being docked again.
        if (!container)
            return;
        const VELISchSymbolDockingContainer_var root(On.View());
        const VELISchSymbolDockingContainee_var containee(object);
        // A container that is no containee has no father to ask, so the view's container stands in
        // for it.
        const VELISchSymbolDockingContainer_var father = containee ? containee->GetFather() : root;
        // Taken from its old father before it is offered to the view again, so that it is not
        // listed in two places; its own children are collected last, once its place is settled.
        if (father)
            father->Remove(VELBaseUnknown_var(object));
        if (root)
            root->InsertInSmallestContainer(VELBaseUnknown_var(object));
        container->UpdateChildren();
    }

    Host& On;
    const Services& Module;
    // Per edit, the container that a move named (null for the others); Moved[0 .. Done) done.
    std::vector<VELBaseUnknown*> Moved;
    // The number of edits now in effect; the entries of Moved from here on are undone edits that
    // can be redone.
    std::size_t Done = 0;
};

using Names = std::map<const VELBaseUnknown*, std::string>;

// Names replace pointers, which differ between the two hosts, so the texts can be compared.
// GetImpl(0) leads from whichever interface was passed to the pointer used as key. An object that
// was not registered reads as "view", so each new symbol must go through `add` in Run.
std::string NameOf(const Names& names, VELBaseUnknown* object) {
    if (!object)
        return "-";
    const auto found = names.find(object->GetImpl(0));
    return found == names.end() ? "view" : found->second;
}

// The points of a route, through its description.
std::string PointsOf(VELBaseUnknown* route) {
    // The ids come as doubles in a collection counted from 1, hence the cast before GetPoint. The
    // %g format prints six significant digits, so a smaller difference between the hosts does not
    // show.
    const VELIDifRouteDescription_var description(route);
    VELRawColldouble ids(0);
    description->GetPointIds(ids);
    std::string text;
    for (int i = 1; i <= ids.Size(); ++i) {
        double x = 0, y = 0;
        description->GetPoint(static_cast<int>(ids[i]), x, y);
        char point[64];
        std::snprintf(point, sizeof point, " %g,%g", x, y);
        text += point;
    }
    return text;
}

// One line per object: father, docked children, box; "gone" for a deleted one; a route's
// points.
std::string Describe(const Names& names, const std::vector<VELBaseUnknown*>& order) {
    std::string text;
    for (VELBaseUnknown* object : order) {
        // Routes are sorted out first: they are described by their points alone and must not reach
        // the view and box queries below.
        if (VELIDifRoute_var(object)) {
            text += NameOf(names, object) + ":" + PointsOf(object) + "\n";
            continue;
        }
        VELIDifView_var view;
        VELSchDifModelServices::GetDifViewFromFeature(VELBaseUnknown_var(object), view);
        text += NameOf(names, object) + ":";
        // A deleted object, or one whose creation was undone, has no view; its roles and box are
        // not asked for.
        if (!view) {
            text += " gone\n";
            continue;
        }
        if (const VELISchSymbolDockingContainee_var containee(object); containee) {
            const VELISchSymbolDockingContainer_var father = containee->GetFather();
            text += " in " + NameOf(names, father ? father->GetImpl(0) : nullptr);
        }
        if (const VELISchSymbolDockingContainer_var container(object); container) {
            VELListValVELBaseUnknown_var children;
            // Children are printed in the order the module lists them, so a different order in the
            // two hosts counts as a difference.
            container->RetrieveAllChildren(children, VELFalse);
            text += " holds";
            for (int i = 1; i <= children.Size(); ++i)
                text += " " + NameOf(names, children[i]->GetImpl(0));
        }
        double box[4] = {};
        VELIDifSymbol_var(object)->GetBoundingBox(box[0], box[1], box[2], box[3]);
        char numbers[96];
        // A double takes at most 13 characters in %g, as in -1.79769e+308, so four of them with
        // the label need 62 bytes with the closing zero and fit in 96.
        std::snprintf(numbers, sizeof numbers, " box %g %g %g %g\n", box[0], box[1], box[2],
                      box[3]);
        text += numbers;
    }
    return text;
}

std::string DescribeEvent(const Names& names, VELSchSymbolNotif& event) {
    using Kind = VELSchSymbolNotif::Kind;
    // The kind alone decides which class the event is cast to, so a new case must name the class
    // that really carries that kind.
    switch (event.GetKind()) {
    case Kind::DockingMove:
    case Kind::EndDockingMove: {
        auto& move = static_cast<VELSchSymbolMoveNotif&>(event);
        const VELMathVector2D& by = move.GetTranslation().GetTranslation();
        char numbers[64];
        std::snprintf(numbers, sizeof numbers, " by %g %g", by.X, by.Y);
        return "move " + NameOf(names, move.GetSymbol()) + numbers;
    }
    case Kind::BeginDockingUpdateChildren:
    case Kind::EndDockingUpdateChildren: {
        auto& update = static_cast<VELSchDockingUpdateChildrenNotif&>(event);
        const char* which = event.GetKind() == Kind::BeginDockingUpdateChildren ? "begin" : "end";
        return std::string(which) + " update " + NameOf(names, update.GetContainer());
    }
    case Kind::ResetColoring: {
        std::string text = "reset coloring";
        const auto& objects = static_cast<VELSchSymbolResetColoringNotif&>(event).GetObjects();
        for (int i = 1; i <= objects.Size(); ++i)
            text += " " + NameOf(names, objects[i] ? objects[i]->GetImpl(0) : nullptr);
        return text;
    }
    }
    // A kind without a case still yields an entry, so the events after it keep their positions in
    // both traces.
    return "?";
}

// Holds text only, because each host and its objects are gone by the time the two traces are
// compared.
struct Trace {
    std::vector<std::string> States;
    std::vector<std::string> Events;
};

// The diagram and the edits: dock, move a system (with a route between two of its use cases),
// create a system around a use case, delete a system, then undo the three edits and redo them.
Trace Run(Host& host, const Services& services) {
    // Subscribed before the diagram is made, so that the events of the first docking are recorded
    // too. The reference from `new` belongs to this function until the Release at its end.
    auto* recorder = new VELSchRecordingListener;
    VELSchHostEventPublisher::Instance().Subscribe(recorder);
    Trace trace;
    Names names;
    std::vector<VELBaseUnknown*> order;
    const auto add = [&](const char* name, VELBaseUnknown* object) {
        names[object] = name;
        order.push_back(object);
        return object;
    };
    const auto snapshot = [&] { trace.States.push_back(Describe(names, order)); };

    // This edit is opened outside Protocol, so Moved has no entry for it, and the three undos
    // below stop short of it.
    host.BeginEdit();
    VELBaseUnknown* outer = add("outer", host.Add("VELUseCaseSystem", {0, 100, 0, 100}));
    VELBaseUnknown* inner = add("inner", host.Add("VELUseCaseSystem", {10, 50, 10, 50}));
    add("a", host.Add("VELUseCase", {20, 30, 20, 30}));
    VELBaseUnknown* b = add("b", host.Add("VELUseCase", {60, 70, 60, 70}));
    VELBaseUnknown* c = add("c", host.Add("VELUseCase", {75, 85, 20, 30}));
    // Its x range of 200 to 210 lies outside outer's 0 to 100, so the move of outer is not meant
    // to carry it.
    add("far", host.Add("VELUseCase", {200, 210, 0, 10}));
    host.EndEdit();
    // The route leaves b on its right edge, x = 70, and reaches c at y = 30, the upper bound of
    // its box, so both ends touch symbols that outer holds.
    add("b-c", host.Connect(b, c, {{70, 65}, {80, 65}, {80, 30}}));
    services.InitializeView(host.View());
    snapshot();

    Protocol protocol(host, services);
    protocol.MoveContainer(outer, 5, 5);
    snapshot();
    // Once carried by (5, 5), b spans 65 to 75 both ways and lies inside this box of 58 to 98.
    // Inner at 15 to 55 and c at 25 to 35 in y lie outside, so b alone changes father.
    add("around", protocol.Create("VELUseCaseSystem", {58, 98, 58, 98}));
    snapshot();
    protocol.Delete(inner);
    snapshot();
    // Three is the number of edits made through Protocol. With the first docking and the redos, a
    // run takes 1 + 3 + 3 + 3 = 10 snapshots.
    for (int i = 0; i < 3; ++i) {
        protocol.Undo();
        snapshot();
    }
    for (int i = 0; i < 3; ++i) {
        protocol.Redo();
        snapshot();
    }

    // Described only now, because an event published while "around" was being created comes before
    // its entry in `names`.
    for (int i = 0; i < recorder->Count(); ++i)
        trace.Events.push_back(DescribeEvent(names, *recorder->At(i)));
    VELSchHostEventPublisher::Instance().Unsubscribe(recorder);
    recorder->Release();
    return trace;
}

// Runs to the end of the longer list, so an entry that one host lacks is compared with "(none)"
// and counts as a difference.
int Compare(const char* what, const std::vector<std::string>& memory,
            const std::vector<std::string>& own) {
    int failures = 0;
    for (std::size_t i = 0; i < std::max(memory.size(), own.size()); ++i) {
        const std::string expected = i < memory.size() ? memory[i] : "(none)\n";
        const std::string got = i < own.size() ? own[i] : "(none)\n";
        if (expected == got)
            continue;
        std::fprintf(stderr, "%s %zu differs:\nin-memory host:\n%s\nown objects:\n%s\n", what, i,
                     expected.c_str(), got.c_str());
        ++failures;
    }
    return failures;
}

// The type of `out` gives the looked-up address its signature; nothing checks it against the
// module, so the name and the type must belong together.
template <class Function> bool Find(void* library, const char* name, Function& out) {
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (!out)
        std::fprintf(stderr, "own_objects: the module does not export %s\n", name);
    return out != nullptr;
}

}  // namespace

int main() {
    VELLoadedModule module;
    std::string error;
    if (VELLoadModule(VEL_MODULE_PATH, module, &error) < 0) {
        std::fprintf(stderr, "own_objects: %s\n", error.c_str());
        return 1;
    }
    Services services;
    if (!Find(module.Handle, VELSchDockingInitializeViewName, services.InitializeView) ||
        !Find(module.Handle, VELSchDockingCreateMementoName, services.CreateMemento))
        return 1;

    Trace memory;
    {
        // The block ends this host before the listeners change, so that its symbols are moved by
        // the default listener throughout.
        MemoryHost host;
        memory = Run(host, services);
    }
    // The editor moves its own shapes: its listener takes the host's default one's place.
    VELSchHostEventPublisher& publisher = VELSchHostEventPublisher::Instance();
    publisher.Unsubscribe(&VELSchDefaultMoveListener::Instance());
    auto* listener = new EdMoveListener;
    publisher.Subscribe(listener);
    Trace own;
    {
        OwnHost host;
        own = Run(host, services);
    }
    publisher.Unsubscribe(listener);
    listener->Release();
    publisher.Reset();

    // Both lists are compared whatever the first result, so one run reports the differing states
    // and events together.
    const int failures =
        Compare("state", memory.States, own.States) + Compare("event", memory.Events, own.Events);
    if (failures)
        return 1;
    std::printf("own_objects: %zu states and %zu events alike in both hosts\n", own.States.size(),
                own.Events.size());
    return 0;
}
