/*
 * Compares what a scenario expects with what the host, the module and the event log hold. Check
 * passes each statement by kind to the tree, geometry or record checks, which spell both sides as
 * text and give them to Diagnostics.Compare, so equal means equally spelled. An object without the
 * needed interface or component is reported through Fail instead. Event and PLM checks consume
 * what they read: each covers only what came since the previous one, so their order in the
 * scenario matters.
 */
#include "run/ExpectationChecker.h"

#include <cstdio>

#include "platform/host/SchComponents.h"
#include "run/NamedInterfaces.h"
#include "script/Numbers.h"

namespace veldock {
namespace {

// Known codes get their name, other successes are written in decimal and other failures in
// hexadecimal: 2 gives 2, and a failure without a case here gives a form such as 0x80070005.
std::string FormatResult(HRESULT result) {
    switch (result) {
    case S_OK:
        return "0 (S_OK)";
    case S_FALSE:
        return "1 (S_FALSE)";
    case E_FAIL:
        return "0x80004005 (E_FAIL)";
    case E_INVALIDARG:
        return "0x80070057 (E_INVALIDARG)";
    case E_NOINTERFACE:
        return "0x80004002 (E_NOINTERFACE)";
    case E_OUTOFMEMORY:
        return "0x8007000E (E_OUTOFMEMORY)";
    case E_NOTIMPL:
        return "0x80004001 (E_NOTIMPL)";
    default:
        break;
    }
    if (VEL_SUCCEEDED(result))
        return std::to_string(result);
    // The longest text is 0x with eight digits and the final zero, 11 characters in all. The cast
    // to unsigned matters because failing codes are negative.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(result));
    return buffer;
}

std::string Join(const std::vector<std::string>& items) {
    // An empty list gets a visible mark, so that a report of a mismatch does not show a blank
    // side.
    if (items.empty())
        return "-";
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

std::string BoxText(double min1, double max1, double min2, double max2) {
    return FormatNumber(min1) + "," + FormatNumber(max1) + "," + FormatNumber(min2) + "," +
           FormatNumber(max2);
}

// Points are parted by semicolons and coordinates by commas: (1,2) and (3,4) give 1,2;3,4. An
// empty list gives an empty text.
std::string PointsText(const std::vector<Point>& points) {
    std::string text;
    for (const auto& point : points)
        text += (text.empty() ? "" : ";") + FormatNumber(point.X) + "," + FormatNumber(point.Y);
    return text;
}

std::string YesNo(bool value) {
    return value ? "yes" : "no";
}

}  // namespace

void ExpectationChecker::Check(const Statement& statement) {
    // Counted before the check runs, so expectations that fail are included in the count.
    ++Checked;
    switch (statement.Kind) {
    case Op::ExpectResult:
        Diagnostics.Compare(statement, "result",
                            FormatResult(static_cast<HRESULT>(statement.Integer)),
                            FormatResult(Results.Last()));
        return;
    case Op::ExpectFather:
    case Op::ExpectChildren:
    case Op::ExpectDescendants:
    case Op::ExpectContainers:
    case Op::ExpectInitialized:
    case Op::ExpectSuper:
    case Op::ExpectArea:
        CheckTree(statement);
        return;
    case Op::ExpectBox:
    case Op::ExpectPosition:
    case Op::ExpectPoints:
        CheckGeometry(statement);
        return;
    // Takes the event, undo, PLM and ManageUpdate expectations; a kind unknown there too is
    // counted but compares nothing.
    default:
        CheckRecords(statement);
        return;
    }
}

void ExpectationChecker::CheckTree(const Statement& statement) {
    const std::string& name = statement.Name;
    if (statement.Kind == Op::ExpectFather) {
        // An empty Other expects a symbol docked nowhere. The comparison relies on NameOf spelling
        // a null father with the same word.
        const std::string expected = statement.Other.empty() ? "none" : statement.Other;
        auto containee = ContaineeOf(World, name);
        if (!containee) {
            Diagnostics.Fail(statement, "father of " + name, expected, "no containee interface");
            return;
        }
        const VELISchSymbolDockingContainer_var father = containee->GetFather();
        Diagnostics.Compare(statement, "father of " + name, expected,
                            World.NameOf(father.GetPointer()));
        return;
    }
    if (statement.Kind == Op::ExpectInitialized) {
        auto mover = MoverOf(World, name);
        if (!mover) {
            Diagnostics.Fail(statement, "initialized " + name, YesNo(statement.Flag),
                             "no docking interface");
            return;
        }
        // The module answers with the platform's own boolean type, so it is compared with VELFalse
        // to get a plain bool before spelling.
        Diagnostics.Compare(statement, "initialized " + name, YesNo(statement.Flag),
                            YesNo(mover->IsInitialized() != VELFalse));
        return;
    }
    // The father and initialized checks above use other interfaces; all remaining kinds need the
    // container interface, so it is fetched once and its absence reported once for them.
    auto container = ContainerOf(World, name);
    const char* what = statement.Kind == Op::ExpectChildren      ? "children of "
                       : statement.Kind == Op::ExpectDescendants ? "descendants of "
                       : statement.Kind == Op::ExpectContainers  ? "containers of "
                       : statement.Kind == Op::ExpectSuper       ? "super "
                                                                 : "area of ";
    if (!container) {
        Diagnostics.Fail(statement, what + name, "a docking container", "no container interface");
        return;
    }
    if (statement.Kind == Op::ExpectSuper) {
        Diagnostics.Compare(statement, what + name, YesNo(statement.Flag),
                            YesNo(container->IsSuperContainer() != VELFalse));
        return;
    }
    if (statement.Kind == Op::ExpectArea) {
        Diagnostics.Compare(statement, what + name, FormatNumber(statement.Value),
                            FormatNumber(container->GetArea()));
        return;
    }
    VELListValVELBaseUnknown_var list;
    // Containers come from a call of their own. Children and descendants share one call, whose
    // last argument says whether to go below the first level.
    if (statement.Kind == Op::ExpectContainers)
        container->RetrieveFirstLevelContainers(list);
    else
        container->RetrieveAllChildren(list, statement.Kind == Op::ExpectDescendants ? VELTrue
                                                                                     : VELFalse);
    std::vector<std::string> got;
    // The host's list counts from 1. Names are kept in the order the module gives them, and that
    // order is part of the comparison: b a does not match an expected a b.
    for (int i = 1; i <= list.Size(); ++i)
        got.push_back(World.NameOf(list[i].GetPointer()));
    Diagnostics.Compare(statement, what + name, Join(statement.Names), Join(got));
}

void ExpectationChecker::CheckGeometry(const Statement& statement) {
    const std::string& name = statement.Name;
    // Not tested for null, because Execute has already stopped a statement that names an object
    // the world cannot find.
    const NamedObject* object = World.Find(name);
    if (statement.Kind == Op::ExpectBox) {
        const Box& want = statement.Bounds;
        const std::string expected = BoxText(want.Min1, want.Max1, want.Min2, want.Max2);
        // A symbol's box is read straight from the host. Any other object is asked through its
        // docking container interface, so there the module's own answer is checked.
        if (object->Symbol) {
            const VELDifBox& box = object->Symbol->Box();
            Diagnostics.Compare(statement, "box of " + name, expected,
                                BoxText(box.Min1, box.Max1, box.Min2, box.Max2));
            return;
        }
        auto container = ContainerOf(World, name);
        if (!container) {
            Diagnostics.Fail(statement, "box of " + name, expected, "no container interface");
            return;
        }
        // Set to zero so that a call that writes nothing still compares defined values. The order
        // is min and max of the first axis, then of the second, as BoxText expects.
        double min1 = 0, max1 = 0, min2 = 0, max2 = 0;
        container->GetBoundingBox(min1, max1, min2, max2);
        Diagnostics.Compare(statement, "box of " + name, expected, BoxText(min1, max1, min2, max2));
        return;
    }
    if (statement.Kind == Op::ExpectPosition) {
        // Read through the symbol, so the statement has to name a symbol and not a port, route or
        // view.
        const VELMathPoint2D& position = object->Symbol->Position();
        Diagnostics.Compare(statement, "position of " + name, PointsText({statement.Vector}),
                            PointsText({{position.X, position.Y}}));
        return;
    }
    // The host's points are copied into the scenario's point type so that PointsText spells both
    // sides; the number and order of points count as well as their values. The object has to be a
    // route.
    std::vector<Point> points;
    for (const auto& point : object->Route->Points())
        points.push_back({point.X, point.Y});
    Diagnostics.Compare(statement, "points of " + name, PointsText(statement.Points),
                        PointsText(points));
}

void ExpectationChecker::CheckRecords(const Statement& statement) {
    const std::string& name = statement.Name;
    switch (statement.Kind) {
    case Op::ExpectUndoSteps:
        Diagnostics.Compare(statement, "undo steps", std::to_string(statement.Integer),
                            std::to_string(World.Doc().GetUndoSession().UndoStepCount()));
        return;
    // Taking the events moves the log's checkpoint even when the comparison fails, so one mismatch
    // does not carry over into the next events check.
    case Op::ExpectEvents:
        Diagnostics.Compare(statement, "events", Join(statement.Expected),
                            Join(Log->TakeSinceCheckpoint()));
        return;
    // Compares the count as the route holds it; unlike for events and PLM calls, no position is
    // kept here between checks.
    case Op::ExpectManageUpdate:
        Diagnostics.Compare(statement, "ManageUpdate calls of " + name,
                            std::to_string(statement.Integer),
                            std::to_string(World.Find(name)->Route->ManageUpdateCount()));
        return;
    case Op::ExpectPlm:
        CheckPlm(statement);
        return;
    default:
        return;
    }
}

void ExpectationChecker::CheckPlm(const Statement& statement) {
    const std::string& name = statement.Name;
    VELSchPLMComponent* plm = SymbolOf(World, name)->GetPLMComponent();
    if (!plm) {
        Diagnostics.Fail(statement, "PLM calls of " + name, Join(statement.Expected),
                         "no PLM component");
        return;
    }
    const auto& calls = plm->Calls();
    // A reference into the map, so the assignment after the loop is remembered for the next check.
    // The first check of a name creates the entry at 0 and thus covers the calls from the start.
    std::size_t& seen = PlmSeen[name];
    std::vector<std::string> got;
    // With 2 calls seen and 5 on record, this goes through indexes 2 to 4, and the next check
    // starts at 5.
    for (std::size_t i = seen; i < calls.size(); ++i) {
        const VELSchPLMCall& call = calls[i];
        // A detach carries no father in its spelling, so it is done before the father is looked
        // at.
        if (call.Operation == VELSchPLMOperation::DetachFromFather) {
            got.push_back("detach");
            continue;
        }
        const char* operation =
            call.Operation == VELSchPLMOperation::AttachToKindAFather   ? "attach-a("
            : call.Operation == VELSchPLMOperation::AttachToKindBFather ? "attach-b("
                                                                        : "attach-ab(";
        // The father is fetched anew from the recorded call and may no longer be there.
        // FatherGiven tells the two empty cases apart: a call made without a father gives
        // attach-a(none), one whose father has since vanished attach-a(gone).
        const VELBaseUnknown_var father = call.Father.Get();
        const std::string fatherName =
            !call.FatherGiven ? "none" : (father ? World.NameOfPLM(father.GetPointer()) : "gone");
        got.push_back(operation + fatherName + ")");
    }
    // Moved on before comparing, so calls that did not match are not reported again by the next
    // check.
    seen = calls.size();
    Diagnostics.Compare(statement, "PLM calls of " + name, Join(statement.Expected), Join(got));
}

}  // namespace veldock
