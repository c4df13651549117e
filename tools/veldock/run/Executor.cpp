#include "run/Executor.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/Allocator.h"
#include "run/NestingLimit.h"

namespace veldock {

Executor::Executor(const ModuleServices& module, std::string file, const RunSettings& settings)
    : Module(module), Protocol(module.CreateMementoEntry), File(std::move(file)),
      Settings(settings) {
    VELSchHostEventPublisher::Instance().Reset();
    std::function<void(const std::string&)> printer;
    if (Settings.EventOutput || Settings.Reporter)
        printer = [this](const std::string& event) {
            if (Settings.EventOutput)
                *Settings.EventOutput << event << '\n';
            if (DockTotal > 0 && Settings.Reporter && Log)
                Settings.Reporter->Update(DockLabel, Log->ResetColoringCount() - DockStart,
                                          DockTotal);
        };
    Log = new EventLog(World, std::move(printer));
    if (Log)
        VELSchHostEventPublisher::Instance().Subscribe(Log);
    Reentrant = new ReentrantListener(World, Module);
}

Executor::~Executor() {
    VELAllocator::ClearFailure();
    if (Log) {
        VELSchHostEventPublisher::Instance().Unsubscribe(Log);
        Log->Release();
    }
    if (Reentrant) {
        VELSchHostEventPublisher::Instance().Unsubscribe(Reentrant);
        Reentrant->Release();
    }
    VELSchHostEventPublisher::Instance().Reset();
}

int Executor::Run(const Script& script) {
    const auto& statements = script.Statements;
    if (!World.IsUsable() || !Log) {
        *Settings.Diagnostics << File << ": error: the host could not make its document\n";
        return 1;
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (Settings.Reporter)
            Settings.Reporter->Update(File + ": statements", i, statements.size());
        RunStatement(statements[i]);
    }
    if (Settings.Reporter)
        Settings.Reporter->Finish();
    return Failures + Errors;
}

Executor::Outcome Executor::RunStatement(const Statement& statement) {
    const int failures = Failures;
    const int errors = Errors;
    if (Settings.LetExceptionsThrough) {
        Execute(statement);
    } else {
        try {
            Execute(statement);
        } catch (const std::exception& thrown) {
            Error(statement, std::string("the statement threw: ") + thrown.what());
            return Outcome::Threw;
        }
    }
    if (std::exchange(RefusedTooDeep, false))
        Error(statement, NestingLimitMessage(0));
    if (Settings.AfterStatement)
        Settings.AfterStatement(statement, World.Doc());
    if (Errors != errors)
        return Outcome::Error;
    return Failures != failures ? Outcome::Failed : Outcome::Done;
}

void Executor::Execute(const Statement& statement) {
    // A name whose object the host could not make (reported where it was declared) stops
    // every later statement that uses it.
    const bool declares = statement.Kind == Op::DeclareView ||
                          statement.Kind == Op::DeclareSymbol ||
                          statement.Kind == Op::DeclarePort || statement.Kind == Op::DeclareRoute ||
                          statement.Kind == Op::Create;
    std::vector<const std::string*> used{&statement.Other, &statement.Third};
    if (!declares)
        used.push_back(&statement.Name);
    for (const auto& name : statement.Names)
        used.push_back(&name);
    for (const std::string* name : used) {
        if (!name->empty() && !World.Find(*name)) {
            Error(statement, "'" + *name + "' was not made by the host");
            return;
        }
    }
    switch (statement.Kind) {
    case Op::DeclareView:
    case Op::DeclareSymbol:
    case Op::DeclarePort:
    case Op::DeclareRoute:
    case Op::Attach:
        Declare(statement);
        return;
    case Op::Drag:
    case Op::SetBox:
    case Op::Publisher:
    case Op::Listener:
    case Op::FailAllocations:
    case Op::CutFather:
        HostAction(statement);
        return;
    case Op::Create:
    case Op::Delete:
    case Op::ModifyBox:
    case Op::ModifyBy:
    case Op::Undo:
    case Op::Redo:
        Edit(statement);
        return;
    case Op::ExpectResult:
    case Op::ExpectFather:
    case Op::ExpectChildren:
    case Op::ExpectDescendants:
    case Op::ExpectContainers:
    case Op::ExpectBox:
    case Op::ExpectPosition:
    case Op::ExpectPoints:
    case Op::ExpectArea:
    case Op::ExpectInitialized:
    case Op::ExpectSuper:
    case Op::ExpectUndoSteps:
    case Op::ExpectEvents:
    case Op::ExpectPlm:
    case Op::ExpectManageUpdate:
        ++Expectations;
        Check(statement);
        return;
    default:
        CallModule(statement);
        return;
    }
}

VELBaseUnknown_var Executor::HostOf(const std::string& name) const {
    const NamedObject* object = World.Find(name);
    return object ? VELBaseUnknown_var(object->Host()) : VELBaseUnknown_var();
}

VELDifSymbol* Executor::SymbolOf(const std::string& name) const {
    const NamedObject* object = World.Find(name);
    return object ? object->Symbol : nullptr;
}

VELISchSymbolDockingContainer_var Executor::ContainerOf(const std::string& name) const {
    return VELISchSymbolDockingContainer_var(HostOf(name));
}

VELISchSymbolDockingContainee_var Executor::ContaineeOf(const std::string& name) const {
    return VELISchSymbolDockingContainee_var(HostOf(name));
}

VELHandle<VELISchSymbolDocking> Executor::MoverOf(const std::string& name) const {
    if (auto container = ContainerOf(name))
        return VELHandle<VELISchSymbolDocking>(container.GetPointer());
    if (auto containee = ContaineeOf(name))
        return VELHandle<VELISchSymbolDocking>(containee.GetPointer());
    return {};
}

VELISchSymbolDockingContainer_var Executor::RequireContainer(const Statement& statement,
                                                             const std::string& name) {
    auto container = ContainerOf(name);
    if (!container)
        Error(statement, "'" + name + "' answers no docking container interface");
    return container;
}

void Executor::Fail(const Statement& statement, const std::string& what,
                    const std::string& expected, const std::string& got) {
    ++Failures;
    *Settings.Diagnostics << File << ":" << statement.Pos.Line << ": expectation failed: " << what
                          << ": expected " << expected << ", got " << got << '\n';
}

void Executor::Error(const Statement& statement, const std::string& message) {
    ++Errors;
    *Settings.Diagnostics << File << ":" << statement.Pos.Line << ": error: " << message << '\n';
}

void Executor::Compare(const Statement& statement, const std::string& what,
                       const std::string& expected, const std::string& got) {
    if (expected != got)
        Fail(statement, what, expected, got);
}

FileSnapshot Executor::Snapshot() {
    FileSnapshot snapshot;
    snapshot.File = File;
    for (const NamedObject* object : World.Objects()) {
        if (!object->View)
            continue;
        SnapshotView view;
        view.Name = object->Name;
        view.LateType = static_cast<VELHostObject*>(object->View)->GetLateType();
        if (const auto root = ContainerOf(object->Name)) {
            root->GetBoundingBox(view.Bounds.Min1, view.Bounds.Max1, view.Bounds.Min2,
                                 view.Bounds.Max2);
            view.HasBounds = true;
        }
        std::unordered_map<const VELBaseUnknown*, int> index;
        for (int i = 1; i <= object->View->SymbolCount(); ++i) {
            VELDifSymbol* symbol = object->View->SymbolAt(i);
            const VELDifBox& box = symbol->Box();
            SnapshotSymbol entry;
            entry.Name = World.NameOf(static_cast<VELIDifSymbol*>(symbol));
            entry.LateType = symbol->GetLateType();
            entry.Bounds = {box.Min1, box.Max1, box.Min2, box.Max2};
            entry.Position = {symbol->Position().X, symbol->Position().Y};
            entry.Container = static_cast<bool>(
                VELISchSymbolDockingContainer_var(static_cast<VELIDifSymbol*>(symbol)));
            entry.Containee = static_cast<bool>(
                VELISchSymbolDockingContainee_var(static_cast<VELIDifSymbol*>(symbol)));
            index[static_cast<VELIDifSymbol*>(symbol)->GetImpl(0)] =
                static_cast<int>(view.Symbols.size());
            view.Symbols.push_back(std::move(entry));
        }
        // Walks the tree from the view's container; a visited set guards against a cycle.
        std::unordered_set<const VELBaseUnknown*> visited;
        std::vector<std::pair<VELISchSymbolDockingContainer_var, int>> pending;
        pending.emplace_back(ContainerOf(object->Name), -1);
        while (!pending.empty()) {
            auto [container, parent] = std::move(pending.back());
            pending.pop_back();
            if (!container || !visited.insert(container->GetImpl(0)).second)
                continue;
            VELListValVELBaseUnknown_var children;
            container->RetrieveAllChildren(children, VELFalse);
            std::vector<std::pair<VELISchSymbolDockingContainer_var, int>> next;
            for (int i = 1; i <= children.Size(); ++i) {
                if (!children[i])
                    continue;
                const auto found = index.find(children[i]->GetImpl(0));
                if (found == index.end() || view.Symbols[found->second].Father != -2)
                    continue;
                SnapshotSymbol& child = view.Symbols[found->second];
                child.Father = parent;
                child.Depth = parent < 0 ? 1 : view.Symbols[parent].Depth + 1;
                (parent < 0 ? view.TopLevel : view.Symbols[parent].Children)
                    .push_back(found->second);
                next.emplace_back(VELISchSymbolDockingContainer_var(children[i]), found->second);
            }
            // Read after RetrieveAllChildren, which has refreshed stale data already.
            VELListValVELBaseUnknown_var containers;
            container->RetrieveFirstLevelContainers(containers);
            std::vector<int>& offered =
                parent < 0 ? view.TopLevelContainers : view.Symbols[parent].ChildContainers;
            for (int i = 1; i <= containers.Size(); ++i) {
                const auto found =
                    containers[i] ? index.find(containers[i]->GetImpl(0)) : index.end();
                if (found != index.end())
                    offered.push_back(found->second);
            }
            for (auto it = next.rbegin(); it != next.rend(); ++it)
                pending.push_back(std::move(*it));
        }
        for (const NamedObject* route : World.Objects()) {
            if (!route->Route || route->Route->GetView() != object->View)
                continue;
            SnapshotRoute entry;
            entry.Name = route->Name;
            for (const auto& point : route->Route->Points())
                entry.Points.push_back({point.X, point.Y});
            view.Routes.push_back(std::move(entry));
        }
        snapshot.Views.push_back(std::move(view));
    }
    if (Log)
        snapshot.Events = Log->Events();
    return snapshot;
}

}  // namespace veldock
