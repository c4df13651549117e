// Long sequences of host edits of use cases and use-case systems, undone and redone back and
// forth through the undo session: the docking tree always ends as a fresh whole-view docking
// of the same geometry would build it, and every link stays consistent.
//
// Why this holds here: a use-case system is a container only, so it always lies directly
// under the view's container, and a use case's father depends on geometry alone (the smallest
// system that strictly encloses it). The records rebuild exactly that: a restored system
// re-collects the use cases in its box, a withdrawn one re-docks its children from the view,
// and a stale one re-collects on its next query. The geometry keeps systems nested or
// disjoint: a restored system takes every use case in its box, even one that a smaller system
// partly overlapping it (so not among its candidates) also encloses, where a fresh docking
// would pick the smaller one.
//
// Why it need not hold with nested states: a state is a containee as well as a container, and
// neither InsertInSmallestContainer nor UpdateChildren ever moves a docked containee-container
// into a container that arrives later (UpdateChildren docks plain symbols only and uses the
// states in its box as candidate fathers). Restoring a state around a smaller state therefore
// leaves the smaller one where it was, beside it, while a fresh docking, which docks the
// larger state first, puts it inside.
#include <random>

#include "tests/undo/UndoTestFixture.h"

namespace {

// Regions along the first axis, each with one slot for a large and one for a small system;
// the small slot lies inside the large one.
constexpr double RegionX[] = {0, 300, 600};
constexpr VELDifBox LargeSlot{10, 190, 10, 190};
constexpr VELDifBox SmallSlot{60, 140, 60, 140};
// Low corners of the 6 x 6 use cases: outside, on a border, inside a slot, across a border.
constexpr double Spots[] = {2, 10, 30, 60, 97, 134, 150, 187};
constexpr double UseCaseSize = 6;

VELDifBox InRegion(const VELDifBox& box, int region) {
    return {box.Min1 + RegionX[region], box.Max1 + RegionX[region], box.Min2, box.Max2};
}

class EditSequence : public VELUndoTest, public testing::WithParamInterface<unsigned> {
protected:
    std::vector<VELDifSymbol*> InView(bool systems) const {
        std::vector<VELDifSymbol*> found;
        for (int i = 1; i <= View->SymbolCount(); ++i) {
            VELDifSymbol* symbol = View->SymbolAt(i);
            if ((std::string(symbol->GetLateType()) == "VELUseCaseSystem") == systems)
                found.push_back(symbol);
        }
        return found;
    }
    bool SlotIsFree(const VELDifBox& slot) const {
        for (VELDifSymbol* system : InView(true))
            if (system->Box() == slot)
                return false;
        return true;
    }
    template <class T> T Pick(const std::vector<T>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(Random)];
    }
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random); }

    void EditOnce() {
        switch (Below(5)) {
        case 0: {
            const double x = Pick(std::vector(std::begin(Spots), std::end(Spots)));
            const double y = Pick(std::vector(std::begin(Spots), std::end(Spots)));
            const VELDifBox box{x, x + UseCaseSize, y, y + UseCaseSize};
            Log(Create(Next("u").c_str(), "VELUseCase", InRegion(box, Below(3))), "create");
            return;
        }
        case 1: {
            const VELDifBox slot = InRegion(Below(2) ? LargeSlot : SmallSlot, Below(3));
            if (SlotIsFree(slot))
                Log(Create(Next("s").c_str(), "VELUseCaseSystem", slot), "create");
            return;
        }
        case 2: {
            std::vector<VELDifSymbol*> all = InView(false);
            const std::vector<VELDifSymbol*> systems = InView(true);
            all.insert(all.end(), systems.begin(), systems.end());
            if (all.empty())
                return;
            VELDifSymbol* deleted = Pick(all);
            Log(deleted, "delete");
            VELTestHost().Delete(deleted);
            return;
        }
        case 3: {
            const std::vector<VELDifSymbol*> useCases = InView(false);
            if (useCases.empty())
                return;
            VELDifSymbol* useCase = Pick(useCases);
            const double x = Pick(std::vector(std::begin(Spots), std::end(Spots)));
            const double y = Pick(std::vector(std::begin(Spots), std::end(Spots)));
            VELTestHost().Translate(useCase, x + RegionX[Below(3)] - useCase->Box().Min1,
                                    y - useCase->Box().Min2);
            Log(useCase, "move");
            return;
        }
        default: {
            const std::vector<VELDifSymbol*> systems = InView(true);
            if (systems.empty())
                return;
            VELDifSymbol* system = Pick(systems);
            const int region = Below(3);
            const bool large = system->Box().Max1 - system->Box().Min1 > 100;
            const VELDifBox slot = InRegion(large ? LargeSlot : SmallSlot, region);
            if (!SlotIsFree(slot))
                return;
            VELTestHost().Translate(system, slot.Min1 - system->Box().Min1, 0);
            Log(system, "move");
            return;
        }
        }
    }

    // What the sequence did, for the failure message.
    void Log(VELDifSymbol* symbol, const char* what) {
        if (!symbol)
            return;
        const VELDifBox& box = symbol->Box();
        Journal += std::string(what) + " " + Probe.NameOf(symbol->GetImpl(0)) + " (" +
                   std::to_string(int(box.Min1)) + "," + std::to_string(int(box.Max1)) + "," +
                   std::to_string(int(box.Min2)) + "," + std::to_string(int(box.Max2)) + ")\n";
    }
    void Replay(bool undo, const char* what) {
        if ((undo ? Undo() : Redo()) == S_OK)
            Journal += std::string(what) + "\n";
    }

    std::string Next(const char* prefix) { return prefix + std::to_string(++Made); }

    // The tree that InitializeDockingData builds for the view's present geometry, in a new
    // document, with the same names.
    std::string FreshTree() const {
        VELDiagramBuilder fresh;
        VELDifView* view = fresh.View();
        VELDockingProbe names;
        for (int i = 1; i <= View->SymbolCount(); ++i) {
            VELDifSymbol* symbol = View->SymbolAt(i);
            names.Name(fresh.Symbol(symbol->GetLateType(), symbol->Box())->GetImpl(0),
                       Probe.NameOf(symbol->GetImpl(0)));
        }
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(view->GetImpl(0)));
        return names.Tree(view);
    }

    void ExpectFreshTree(const std::string& when) {
        VELDockingProbe::Settle(*B.Doc());
        ASSERT_EQ(Probe.LinkErrors(*B.Doc()), "") << when << "\n" << Journal;
        ASSERT_EQ(Probe.Tree(View), FreshTree()) << when << "\n" << Journal;
    }

    std::mt19937 Random{GetParam()};
    std::string Journal;
    int Made = 0;
};

TEST_P(EditSequence, EndsInTheTreeOfAFreshDocking) {
    for (int i = 0; i < 6; ++i)
        Create(Next("u").c_str(), "VELUseCase", InRegion({97, 103, 30, 36}, Below(3)));
    for (int edit = 0; edit < 60; ++edit) {
        EditOnce();
        ExpectFreshTree("after edit " + std::to_string(edit));
        if (HasFatalFailure())
            return;
        if (Below(3) != 0)
            continue;
        for (int undo = Below(Session().UndoStepCount() + 1); undo > 0; --undo)
            Replay(true, "undo");
        ExpectFreshTree("after undoing, edit " + std::to_string(edit));
        if (HasFatalFailure())
            return;
        for (int redo = Below(Session().RedoStepCount() + 1); redo > 0; --redo)
            Replay(false, "redo");
        ExpectFreshTree("after redoing, edit " + std::to_string(edit));
        if (HasFatalFailure())
            return;
    }
    for (int round = 0; round < 3; ++round) {
        while (Undo() == S_OK) {
        }
        ExpectFreshTree("after undoing everything");
        while (Redo() == S_OK) {
        }
        ExpectFreshTree("after redoing everything");
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditSequence, testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
