/*
 * Times the docking module and its references on the same cached diagrams and registers each
 * benchmark under a name that bench/Table.cpp looks up. A body fetches its fixture, does its
 * set-up before the timed loop or with the clock paused, and leaves its figures in state.counters.
 * Bodies given to RegisterWalks run once for each walk; the walk is a process-wide default, set
 * around the body and read by Indexed. Registration only stores the bodies: diagrams are made when
 * a benchmark first needs them. Allocation figures are differences of process-wide counters, so
 * they include whatever else allocates between the two readings.
 */
#include "bench/Workloads.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <string>

#include "bench/Fixtures.h"
#include "bench/HeapCounter.h"
#include "bench/OfferModel.h"
#include "docking/SymbolDocking.h"
#include "platform/host/HostEdits.h"
#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/Allocator.h"
#include "services/DockingServices.h"
#include "support/reference/NaiveDocking.h"
#include "support/reference/RTreeDocking.h"

namespace {

// PrintTable has the same list; a size added here alone would run but get no row.
constexpr int Sizes[] = {1000, 10000, 100000};

// Few iterations at the large sizes keep the whole run within minutes on two cores.
int IterationsFor(int symbols, bool slow) {
    if (symbols >= 100000)
        return slow ? 1 : 3;
    if (symbols >= 10000)
        return slow ? 2 : 10;
    return slow ? 10 : 50;
}

// Whether the module benchmark being run uses the indexed walk.
bool Indexed() {
    // The answer fits the running benchmark only while its body runs, because RegisterWalks sets
    // the default back to true afterwards.
    return VELDifDocument::AnswersGeometryGenerationByDefault();
}

VELISchSymbolDockingContainer_var ContainerOf(VELDifSymbol* symbol) {
    return VELISchSymbolDockingContainer_var(symbol);
}
VELISchSymbolDockingContainer_var ViewContainer(const VELBenchHostDiagram& host) {
    return VELISchSymbolDockingContainer_var(static_cast<VELIDifView*>(host.View));
}

std::string Named(const char* prefix, int symbols) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/%d", prefix, symbols);
    return name;
}

using Body = void (*)(benchmark::State&, VELBenchShape, int);

void Register(const std::string& name, int symbols, bool slow, Body body, VELBenchShape shape) {
    // The lambda copies the body, shape and size, since it runs after Register has returned. A
    // fixed iteration count keeps the library from searching for one, so a large diagram is not
    // docked over and over to find it.
    benchmark::RegisterBenchmark(name.c_str(),
                                 [=](benchmark::State& state) { body(state, shape, symbols); })
        ->Iterations(IterationsFor(symbols, slow))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The module's benchmark twice: "<prefix>/strict/<n>" on documents that answer no geometry
// generation (the contract's walk), "<prefix>/indexed/<n>" on documents that do.
void RegisterWalks(const char* prefix, int symbols, bool slow, Body body, VELBenchShape shape) {
    for (const bool indexed : {false, true}) {
        const std::string name =
            Named((std::string(prefix) + (indexed ? "/indexed" : "/strict")).c_str(), symbols);
        benchmark::RegisterBenchmark(
            name.c_str(),
            [=](benchmark::State& state) {
                // Set before the body, so that the documents it makes follow this walk and its
                // offer count goes by the same one. Afterwards the default is true whichever walk
                // ran, so the benchmarks made with Register do not depend on what ran before them.
                VELDifDocument::SetAnswersGeometryGenerationByDefault(indexed);
                body(state, shape, symbols);
                VELDifDocument::SetAnswersGeometryGenerationByDefault(true);
            })
            ->Iterations(IterationsFor(symbols, slow))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

// Bytes the C allocator has handed out, chunk sizes and mapped blocks included: what the
// process really spends, whatever size each object asked for.
std::int64_t SpentBytes() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out the blocks that the C library maps one by one; without hblkhd a large
    // array would be missing from the difference.
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

// Workloads 1 and 2: the whole view docked on a fresh diagram each iteration.
void DockView(benchmark::State& state, VELBenchShape shape, int symbols) {
    const VELBenchFixture& fixture = VELBenchGetFixture(shape, symbols);
    std::int64_t bytes = 0;
    std::int64_t objects = 0;
    std::int64_t heap = 0;
    std::int64_t spent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto host = VELBenchMakeHost(shape, symbols, false);
        VELIDifView_var view(host->View);
        // Each variable holds the reading before the docking, and after it the difference. Pausing
        // keeps the building of the host and the readings out of the time.
        bytes = VELAllocator::LiveBytes();
        objects = VELAllocator::LiveObjects();
        heap = VELBenchHeap::LiveBytes();
        spent = SpentBytes();
        state.ResumeTiming();
        VELSchDockingServices::InitializeDockingData(view);
        state.PauseTiming();
        // Read while the host still lives, because its release would give back what the docking
        // allocated. The counters therefore describe the last iteration, not a sum.
        bytes = VELAllocator::LiveBytes() - bytes;
        objects = VELAllocator::LiveObjects() - objects;
        heap = VELBenchHeap::LiveBytes() - heap;
        spent = SpentBytes() - spent;
        host.reset();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(symbols);
    state.counters["symbols"] = n;
    state.counters["runtime_bytes"] = static_cast<double>(bytes) / n;
    state.counters["runtime_objects"] = static_cast<double>(objects) / n;
    state.counters["heap_bytes"] = static_cast<double>(heap) / n;
    state.counters["spent_bytes"] = static_cast<double>(spent) / n;
    // The offers are modelled once after the loop, on the same diagram, and not counted in the
    // module.
    state.counters["offers"] =
        static_cast<double>(VELBenchInitializeOffers(fixture.Plain, Indexed()));
}

void DockViewNaive(benchmark::State& state, VELBenchShape shape, int symbols) {
    const VELBenchFixture& fixture = VELBenchGetFixture(shape, symbols);
    for (auto _ : state)
        benchmark::DoNotOptimize(VELBenchNaiveFathers(fixture.Plain));
}

void DockViewRTree(benchmark::State& state, VELBenchShape shape, int symbols) {
    const VELBenchFixture& fixture = VELBenchGetFixture(shape, symbols);
    for (auto _ : state) {
        // The index is built inside the loop: the module too starts each iteration with an
        // undocked view.
        VELBenchRTreeDocking index(fixture.Plain);
        benchmark::DoNotOptimize(index.Fathers());
    }
}

// The floor of workloads 1 and 2: the host calls of the same docking, on a fresh diagram each
// iteration as the module's benchmark has it (support/reference/FloorDocking.h).
void DockViewFloor(benchmark::State& state, VELBenchShape shape, int symbols) {
    const VELBenchFloorPlan& plan = VELBenchGetFloorPlan(shape, symbols);
    for (auto _ : state) {
        state.PauseTiming();
        auto host = VELBenchMakeHost(shape, symbols, false);
        // The plan comes from the cache and the docking object is made with the clock paused, so
        // the time is that of Dock alone.
        auto floor = std::make_unique<VELBenchFloorDocking>(plan, *host);
        state.ResumeTiming();
        floor->Dock();
        state.PauseTiming();
        floor.reset();
        host.reset();
        state.ResumeTiming();
    }
}

// Workload 3: BeginMove, a drag and EndMove of symbol 0, to and fro, on one docked diagram.
void EndMoveOf(benchmark::State& state, int symbols, VELBoolean update) {
    // The shape is Nested whatever was registered, and it is symbol 0 that moves; the references
    // of workload 3 do the same.
    const VELBenchFixture& fixture = VELBenchGetFixture(VELBenchShape::Nested, symbols);
    auto host = VELBenchMakeHost(VELBenchShape::Nested, symbols, true);
    VELDifSymbol* moved = host->Symbols[0];
    VELISchSymbolDockingContainer_var container = ContainerOf(moved);
    double step = 1.0;
    for (auto _ : state) {
        container->BeginMove();
        VELDifDragSymbol(moved, step, step);
        container->EndMove(update);
        // Turning the sign brings the symbol back every second iteration, so it does not drift
        // away from its surroundings.
        step = -step;
    }
    // The tree's size, duplicates removed, is taken as the number of moved symbols: the counts
    // below are divided by it, and so is the time in PrintTable.
    VELListValVELBaseUnknown_var tree;
    container->RetrieveAllChildren(tree, VELTrue);
    tree.RemoveDuplicates();
    // One more move outside the timed loop, for the counts, which are read after the drag and so
    // cover EndMove alone. After 3 iterations (+1, -1, +1) step is -1 and the symbol returns to
    // where it began; after 10 it ends one step away.
    container->BeginMove();
    VELDifDragSymbol(moved, step, step);
    const std::uint64_t allocations = VELAllocator::AllocationCount();
    const std::uint64_t heapAllocations = VELBenchHeap::AllocationCount();
    const std::uint64_t published = VELSchHostEventPublisher::Instance().PublishedCount();
    container->EndMove(update);
    const double n = tree.Size();
    state.counters["symbols"] = n;
    state.counters["allocs_per_moved"] =
        static_cast<double>(VELAllocator::AllocationCount() - allocations) / n;
    state.counters["heap_allocs_per_moved"] =
        static_cast<double>(VELBenchHeap::AllocationCount() - heapAllocations) / n;
    state.counters["events_per_moved"] =
        static_cast<double>(VELSchHostEventPublisher::Instance().PublishedCount() - published) / n;
    // Without update the counter is left out and the table shows a dash.
    if (update)
        state.counters["offers"] = static_cast<double>(
            VELBenchUpdateChildrenOffers(fixture.Plain, fixture.Fathers, 0, Indexed()));
}
void EndMoveUpdate(benchmark::State& state, VELBenchShape, int symbols) {
    EndMoveOf(state, symbols, VELTrue);
}
void EndMoveNoUpdate(benchmark::State& state, VELBenchShape, int symbols) {
    EndMoveOf(state, symbols, VELFalse);
}

// Workload 3 inside an open edit, as an editor's drag is: every docked symbol's move is
// recorded in the edit, so the time shows whether recording grows with the moved tree alone.
void EndMoveInEdit(benchmark::State& state, VELBenchShape, int symbols) {
    auto host = VELBenchMakeHost(VELBenchShape::Nested, symbols, true);
    VELDifSymbol* moved = host->Symbols[0];
    VELISchSymbolDockingContainer_var container = ContainerOf(moved);
    VELOmbUndoSession& session = host->Document->GetUndoSession();
    double step = 1.0;
    for (auto _ : state) {
        session.BeginEdit();
        container->BeginMove();
        VELDifDragSymbol(moved, step, step);
        container->EndMove(VELFalse);
        session.EndEdit();
        step = -step;
        state.PauseTiming();
        // The clock stands while the session is cleared, so that this is not counted with the
        // move; BeginEdit and EndEdit are.
        session.Clear();
        state.ResumeTiming();
    }
    VELListValVELBaseUnknown_var tree;
    container->RetrieveAllChildren(tree, VELTrue);
    tree.RemoveDuplicates();
    state.counters["symbols"] = tree.Size();
}

void Translate(VELBenchPlainDiagram& plain, const std::vector<int>& symbols, double step) {
    for (const int s : symbols) {
        VELDifBox& box = plain.Symbols[static_cast<std::size_t>(s)].Box;
        // Both axes shift by the same step and the box keeps its size: {0, 10, 0, 5} with step 1
        // becomes {1, 11, 1, 6}.
        box = {box.Min1 + step, box.Max1 + step, box.Min2 + step, box.Max2 + step};
    }
}

// The references of workload 3: the moved symbols shifted, and their fathers found again.
void EndMoveNaive(benchmark::State& state, VELBenchShape, int symbols) {
    // A copy, since the fixture is shared and its boxes must stay as generated.
    VELBenchPlainDiagram plain = VELBenchGetFixture(VELBenchShape::Nested, symbols).Plain;
    // Found once: the container and all it encloses shift together, so the set stays the same.
    const std::vector<int> moved = VELBenchSymbolsWithin(plain, 0);
    std::vector<int> fathers(plain.Symbols.size(), VELBenchNoFather);
    double step = 1.0;
    for (auto _ : state) {
        Translate(plain, moved, step);
        VELBenchNaiveFathersOf(plain, moved, fathers);
        step = -step;
    }
}

void EndMoveRTree(benchmark::State& state, VELBenchShape, int symbols) {
    VELBenchPlainDiagram plain = VELBenchGetFixture(VELBenchShape::Nested, symbols).Plain;
    const std::vector<int> moved = VELBenchSymbolsWithin(plain, 0);
    VELBenchRTreeDocking index(plain);
    double step = 1.0;
    for (auto _ : state) {
        // Containers leave the index before Translate and enter it after, so each is taken out
        // under the box it was filed with. Plain symbols have no part in these steps; they are
        // only looked up.
        for (const int s : moved)
            if (plain.Symbols[static_cast<std::size_t>(s)].IsContainer)
                index.Remove(s);
        Translate(plain, moved, step);
        for (const int s : moved)
            if (plain.Symbols[static_cast<std::size_t>(s)].IsContainer)
                index.Insert(s);
        // Asked once all moved containers are back; a lookup between the insertions could miss a
        // father still to come.
        for (const int s : moved)
            benchmark::DoNotOptimize(index.FatherOf(s));
        step = -step;
    }
}

std::vector<int> AllSymbols(std::size_t count) {
    std::vector<int> all(count);
    for (std::size_t i = 0; i < count; ++i)
        all[i] = static_cast<int>(i);
    return all;
}

// Workload 4: every symbol moved a little by the host, then UpdateChildren of the view.
void UpdateView(benchmark::State& state, VELBenchShape shape, int symbols) {
    const VELBenchFixture& fixture = VELBenchGetFixture(shape, symbols);
    auto host = VELBenchMakeHost(shape, symbols, true);
    VELISchSymbolDockingContainer_var view = ViewContainer(*host);
    double step = 0.5;
    for (auto _ : state) {
        state.PauseTiming();
        // Every symbol shifts alike, so the nesting does not change and the offers counted on the
        // unmoved fixture hold for each iteration. The host's own moving is kept out of the time,
        // unlike the shift in the two references.
        for (VELDifSymbol* symbol : host->Symbols)
            symbol->Translate(step, step);
        step = -step;
        state.ResumeTiming();
        view->UpdateChildren();
    }
    state.counters["symbols"] = symbols;
    state.counters["offers"] = static_cast<double>(VELBenchUpdateChildrenOffers(
        fixture.Plain, fixture.Fathers, VELBenchViewFather, Indexed()));
}

void UpdateViewNaive(benchmark::State& state, VELBenchShape shape, int symbols) {
    VELBenchPlainDiagram plain = VELBenchGetFixture(shape, symbols).Plain;
    const std::vector<int> all = AllSymbols(plain.Symbols.size());
    double step = 0.5;
    for (auto _ : state) {
        Translate(plain, all, step);
        benchmark::DoNotOptimize(VELBenchNaiveFathers(plain));
        step = -step;
    }
}

void UpdateViewRTree(benchmark::State& state, VELBenchShape shape, int symbols) {
    VELBenchPlainDiagram plain = VELBenchGetFixture(shape, symbols).Plain;
    const std::vector<int> all = AllSymbols(plain.Symbols.size());
    double step = 0.5;
    for (auto _ : state) {
        Translate(plain, all, step);
        VELBenchRTreeDocking index(plain);
        benchmark::DoNotOptimize(index.Fathers());
        step = -step;
    }
}

// Workload 5: symbol 0 of the HundredHeld shape, the state that holds a hundred symbols.
constexpr int DeletedContainer = 0;

// The host's delete of a docked symbol as one undoable edit: the docking record first, so that
// its undo runs after the host has put the symbol back, then the docking withdrawn, then the
// host's delete.
void DeleteAsEdit(VELBenchHostDiagram& host, VELDifSymbol* symbol) {
    VELOmbUndoSession& session = host.Document->GetUndoSession();
    session.BeginEdit();
    VELBaseUnknown_var object(static_cast<VELIDifSymbol*>(symbol));
    VELSchDockingServices::CreateDockingMemento(object, VELSchDockingServices::DeletionMemento);
    VELISchSymbolDockingContainer_var container(object);
    VELISchSymbolDockingContainee_var containee(object);
    if (container)
        container->OnRemove();
    // A container that is no containee has no OnRemove of that side to call, so it is withdrawn
    // through the view's container.
    if (container && !containee)
        ViewContainer(host)->Remove(object);
    if (containee)
        containee->OnRemove();
    VELHostEdit::DeleteSymbol(symbol);
    session.EndEdit();
}

void UndoRedoDeletion(benchmark::State& state, VELBenchShape shape, int symbols) {
    const VELBenchFixture& fixture = VELBenchGetFixture(shape, symbols);
    const int deleted = DeletedContainer;
    auto host = VELBenchMakeHost(shape, symbols, true);
    // The loop starts from the deleted state, so that each iteration is one Undo, which brings the
    // container back, and one Redo, which deletes it again.
    DeleteAsEdit(*host, host->Symbols[static_cast<std::size_t>(deleted)]);
    VELOmbUndoSession& session = host->Document->GetUndoSession();
    // The first two undos file the view's symbols for the indexed walk, as the R-tree reference
    // builds its tree before its loop; the loop measures the undos and redos after them.
    for (int round = 0; round < 2; ++round) {
        session.Undo();
        session.Redo();
    }
    for (auto _ : state) {
        session.Undo();
        session.Redo();
    }
    // VELBenchSymbolsWithin counts the container too: with a hundred symbols held it gives 101,
    // less 1 is 100.
    state.counters["symbols"] =
        static_cast<double>(VELBenchSymbolsWithin(fixture.Plain, deleted).size() - 1);
}

// The references of workload 5: the container put back and taken out again, and the fathers
// of the symbols it holds found each time.
template <bool WithIndex>
void UndoRedoReference(benchmark::State& state, VELBenchShape shape, int symbols) {
    const VELBenchFixture& fixture = VELBenchGetFixture(shape, symbols);
    const int deleted = DeletedContainer;
    VELBenchPlainDiagram plain = fixture.Plain;
    const std::vector<int> affected = VELBenchSymbolsWithin(plain, deleted);
    // The container starts out of view, as it does in the module's benchmark after the first
    // delete, and the index is built in that state.
    plain.Symbols[static_cast<std::size_t>(deleted)].InView = false;
    VELBenchRTreeDocking index(plain);
    std::vector<int> fathers(plain.Symbols.size(), VELBenchNoFather);
    for (auto _ : state) {
        // One iteration is an undo (true) and a redo (false), and the fathers are found after
        // each.
        for (const bool inView : {true, false}) {
            plain.Symbols[static_cast<std::size_t>(deleted)].InView = inView;
            if constexpr (WithIndex) {
                if (inView)
                    index.Insert(deleted);
                else
                    index.Remove(deleted);
                for (const int s : affected)
                    fathers[static_cast<std::size_t>(s)] = index.FatherOf(s);
            } else {
                VELBenchNaiveFathersOf(plain, affected, fathers);
            }
        }
        benchmark::DoNotOptimize(fathers.data());
    }
}

// The floor under every walk: one refused offer, and a cast answered before.
void RefusedOffer(benchmark::State& state, VELBenchShape, int) {
    auto host = VELBenchMakeHost(VELBenchShape::Mixed, 1000, true);
    const VELBenchFixture& fixture = VELBenchGetFixture(VELBenchShape::Mixed, 1000);
    int container = 0;
    // The search has no end test and relies on the Mixed diagram having a container; the next one
    // relies on a plain symbol outside it.
    while (!fixture.Plain.Symbols[static_cast<std::size_t>(container)].IsContainer)
        ++container;
    int outside = 0;
    // Passes over containers and whatever lies strictly inside the chosen one, so that the offer
    // made below is refused.
    while (fixture.Plain.Symbols[static_cast<std::size_t>(outside)].IsContainer ||
           VELBenchStrictlyInside(fixture.Plain.Symbols[static_cast<std::size_t>(outside)].Box,
                                  fixture.Plain.Symbols[static_cast<std::size_t>(container)].Box))
        ++outside;
    VELISchSymbolDockingContainer_var target = ContainerOf(host->Symbols[container]);
    VELBaseUnknown_var object(static_cast<VELIDifSymbol*>(host->Symbols[outside]));
    const std::uint64_t allocations = VELAllocator::AllocationCount();
    for (auto _ : state)
        benchmark::DoNotOptimize(target->InsertInSmallestContainer(object));
    state.counters["allocs_per_call"] =
        static_cast<double>(VELAllocator::AllocationCount() - allocations) /
        static_cast<double>(state.iterations());
}

void RepeatedCast(benchmark::State& state, VELBenchShape, int) {
    auto host = VELBenchMakeHost(VELBenchShape::Mixed, 1000, true);
    VELDifSymbol* symbol = host->Symbols[0];
    const std::uint64_t allocations = VELAllocator::AllocationCount();
    const std::uint64_t heapAllocations = VELBenchHeap::AllocationCount();
    // The result is a temporary, given up at the end of each iteration, so every pass asks for the
    // cast anew.
    for (auto _ : state)
        benchmark::DoNotOptimize(ContainerOf(symbol).GetPointer());
    const double n = static_cast<double>(state.iterations());
    // Adds the allocations of the runtime allocator and of operator new; RefusedOffer counts the
    // former only.
    state.counters["allocs_per_call"] =
        static_cast<double>(VELAllocator::AllocationCount() - allocations +
                            VELBenchHeap::AllocationCount() - heapAllocations) /
        n;
}

}  // namespace

void VELBenchRegisterWorkloads() {
    using Shape = VELBenchShape;
    // The flag before the body marks a slow benchmark and so sets its iterations. References use
    // the shape of the module's benchmark above them; otherwise the ratios in the table would
    // compare different diagrams.
    for (const int n : Sizes) {
        RegisterWalks("W1/module", n, false, DockView, Shape::Nested);
        Register(Named("W1/naive", n), n, true, DockViewNaive, Shape::Nested);
        Register(Named("W1/rtree", n), n, false, DockViewRTree, Shape::Nested);
        Register(Named("W1/floor", n), n, false, DockViewFloor, Shape::Nested);
        RegisterWalks("W1mixed/module", n, true, DockView, Shape::Mixed);
        Register(Named("W1mixed/naive", n), n, true, DockViewNaive, Shape::Mixed);
        Register(Named("W1mixed/rtree", n), n, false, DockViewRTree, Shape::Mixed);
        Register(Named("W1mixed/floor", n), n, false, DockViewFloor, Shape::Mixed);
        RegisterWalks("W2/module", n, true, DockView, Shape::Flat);
        Register(Named("W2/naive", n), n, true, DockViewNaive, Shape::Flat);
        Register(Named("W2/rtree", n), n, false, DockViewRTree, Shape::Flat);
        Register(Named("W2/floor", n), n, false, DockViewFloor, Shape::Flat);
        RegisterWalks("W3false/module", n, false, EndMoveNoUpdate, Shape::Nested);
        RegisterWalks("W3true/module", n, true, EndMoveUpdate, Shape::Nested);
        RegisterWalks("W3edit/module", n, false, EndMoveInEdit, Shape::Nested);
        Register(Named("W3/naive", n), n, true, EndMoveNaive, Shape::Nested);
        Register(Named("W3/rtree", n), n, false, EndMoveRTree, Shape::Nested);
        RegisterWalks("W4/module", n, true, UpdateView, Shape::Mixed);
        Register(Named("W4/naive", n), n, true, UpdateViewNaive, Shape::Mixed);
        Register(Named("W4/rtree", n), n, false, UpdateViewRTree, Shape::Mixed);
        RegisterWalks("W5/module", n, false, UndoRedoDeletion, Shape::HundredHeld);
        // Not marked slow though it scans: it finds the fathers of the held symbols and their
        // container alone.
        Register(Named("W5/naive", n), n, false, UndoRedoReference<false>, Shape::HundredHeld);
        Register(Named("W5/rtree", n), n, false, UndoRedoReference<true>, Shape::HundredHeld);
    }
    // PrintTable looks these two up by their full names, the 0 included; the size plays no part,
    // as both bodies fix their diagram at 1000 symbols.
    benchmark::RegisterBenchmark(
        "Offer/refused/0", [](benchmark::State& s) { RefusedOffer(s, VELBenchShape::Mixed, 0); });
    benchmark::RegisterBenchmark(
        "Cast/answered/0", [](benchmark::State& s) { RepeatedCast(s, VELBenchShape::Mixed, 0); });
}
