/*
 * Builds the scenario line of one statement. A switch on the kind picks the words and their order,
 * and small helpers spell the parts that several kinds share: boxes, points, lists of names and
 * the settings of a symbol. An empty field is either left out or written as a placeholder, and
 * which placeholder depends on the kind. No state is kept between calls, so statements can be
 * written in any order.
 */
#include "script/Writer.h"

#include "script/Numbers.h"

namespace veldock {
namespace {

// Both ends of the first axis come before those of the second: a box from 0 to 10 and from 20 to
// 25 is written in the order 0, 10, 20, 25.
std::string BoxText(const Box& box) {
    return FormatNumber(box.Min1) + "," + FormatNumber(box.Max1) + "," + FormatNumber(box.Min2) +
           "," + FormatNumber(box.Max2);
}

std::string PointText(const Point& point) {
    return FormatNumber(point.X) + "," + FormatNumber(point.Y);
}

// Names or events after a space each, or " -" for none.
std::string NameList(const std::vector<std::string>& names) {
    if (names.empty())
        return " -";
    std::string text;
    for (const std::string& name : names)
        text += " " + name;
    return text;
}

// type=, box=, pos= (when it is not the box's low corner), view= (when it names one: else the
// current view) and the trait flags.
std::string SymbolText(const SymbolSpec& spec) {
    std::string text = " type=" + spec.LateType + " box=" + BoxText(spec.Bounds);
    // The comparison is exact, with no tolerance: for a box whose low corner is 0,0, a position of
    // 0,0 is left out and one of 0,0.5 is written.
    if (spec.Position.X != spec.Bounds.Min1 || spec.Position.Y != spec.Bounds.Min2)
        text += " pos=" + PointText(spec.Position);
    if (!spec.View.empty())
        text += " view=" + spec.View;
    const SymbolTraits& t = spec.Traits;
    // The flags come out in this fixed order. A symbol with both HasPLM and Has2D gets plm alone;
    // 2d is written when Has2D stands without HasPLM.
    const std::pair<bool, const char*> flags[] = {
        {t.Candidate, "candidate"}, {t.Veto, "veto"},  {t.KindA, "kindA"},
        {t.KindB, "kindB"},         {t.HasPLM, "plm"}, {t.Has2D && !t.HasPLM, "2d"}};
    for (const auto& [set, flag] : flags)
        if (set)
            text += std::string(" ") + flag;
    return text;
}

// An end of the route that has no name is written as a dash. Points are joined by semicolons, so
// (0,0) and (5,0) give points=0,0;5,0, and a route without points still gets an empty points=
// part.
std::string RouteText(const Statement& s) {
    std::string text = "route " + s.Name + " from " + (s.Other.empty() ? "-" : s.Other) + " to " +
                       (s.Third.empty() ? "-" : s.Third) + " points=";
    for (std::size_t i = 0; i < s.Points.size(); ++i)
        text += (i ? ";" : "") + PointText(s.Points[i]);
    // The ids part is left out altogether when there are none, unlike points=.
    if (!s.PointIds.empty()) {
        text += " ids=";
        for (std::size_t i = 0; i < s.PointIds.size(); ++i)
            text += (i ? ";" : "") + FormatNumber(s.PointIds[i]);
    }
    return text;
}

// Types 0 to 2 have words, so 1 gives deletion; a number outside that range, such as 7, is written
// as digits.
std::string MementoText(std::int64_t type) {
    static const char* const kinds[] = {"creation", "deletion", "modification"};
    return type >= 0 && type <= 2 ? kinds[type] : std::to_string(type);
}

}  // namespace

std::string WriteStatement(const Statement& s) {
    // Built ahead of the switch for the four kinds that carry a vector: Drag, Move, EndMoveBy and
    // ModifyBy. The other kinds ignore it.
    const std::string by = " by " + PointText(s.Vector);
    switch (s.Kind) {
    case Op::DeclareView:
        return "view " + s.Name + " type=" + s.ViewType;
    case Op::DeclareSymbol:
        return "symbol " + s.Name + SymbolText(s.Symbol);
    case Op::DeclarePort:
        return "port " + s.Name + " on " + s.Other;
    case Op::DeclareRoute:
        return RouteText(s);
    case Op::Attach:
        return "attach " + s.Name + " to " + s.Other;
    case Op::Drag:
        return "drag " + s.Name + by;
    case Op::SetBox:
        return "set " + s.Name + " box=" + BoxText(s.Bounds);
    // A mode that is neither On nor Off is written as null.
    case Op::Publisher:
        return std::string("publisher ") + (s.Mode == PublisherMode::On    ? "on"
                                            : s.Mode == PublisherMode::Off ? "off"
                                                                           : "null");
    // Integer 1 adds the word reentrant and Flag chooses on or off, so 1 with Flag set gives
    // "listener reentrant on".
    case Op::Listener:
        return std::string("listener ") + (s.Integer == 1 ? "reentrant " : "") +
               (s.Flag ? "on" : "off");
    // The count in Integer is written when Flag is set; with Flag clear it is dropped and the line
    // says off.
    case Op::FailAllocations:
        return s.Flag ? "fail-allocations after " + std::to_string(s.Integer)
                      : std::string("fail-allocations off");
    case Op::CutFather:
        return "cut-father " + s.Name;
    case Op::Dock:
        return "dock " + s.Name;
    case Op::DockList:
        return "dock-list " + s.Name + NameList(s.Names);
    case Op::Insert:
        return "insert " + s.Name + " into " + s.Other;
    case Op::Remove:
        return "remove " + s.Name + " from " + s.Other;
    case Op::UpdateChildren:
        return "update-children " + s.Name;
    case Op::UpdateFather:
        return "update-father " + s.Name;
    case Op::Invalidate:
        return "invalidate " + s.Name;
    case Op::OnRemove:
        return "on-remove " + s.Name;
    case Op::SetDestroyed:
        return "set-destroyed " + s.Name + (s.Flag ? " true" : " false");
    case Op::BeginMove:
        return "begin-move " + s.Name;
    case Op::Move:
        return "move " + s.Name + by;
    // Both forms of end-move start alike. This one ends in a word taken from Flag, while EndMoveBy
    // ends in a vector.
    case Op::EndMoveUpdate:
        return "end-move " + s.Name + (s.Flag ? " update" : " noupdate");
    case Op::EndMoveBy:
        return "end-move " + s.Name + by;
    case Op::Memento:
        return "memento " + s.Name + " " + MementoText(s.Integer);
    case Op::Create:
        return "create " + s.Name + SymbolText(s.Symbol);
    case Op::Delete:
        return "delete " + s.Name;
    case Op::ModifyBox:
        return "modify " + s.Name + " box=" + BoxText(s.Bounds);
    case Op::ModifyBy:
        return "modify " + s.Name + by;
    case Op::Undo:
        return "undo";
    case Op::Redo:
        return "redo";
    case Op::ExpectResult:
        return "expect result " + std::to_string(s.Integer);
    // A missing father is spelled none, not the dash that routes and empty lists use.
    case Op::ExpectFather:
        return "expect father " + s.Name + " " + (s.Other.empty() ? "none" : s.Other);
    case Op::ExpectChildren:
        return "expect children " + s.Name + NameList(s.Names);
    case Op::ExpectDescendants:
        return "expect descendants " + s.Name + NameList(s.Names);
    case Op::ExpectContainers:
        return "expect containers " + s.Name + NameList(s.Names);
    case Op::ExpectEvents:
        return "expect events" + NameList(s.Expected);
    // The kinds without a written form end here, so a caller can tell them by the empty string.
    default:
        return "";
    }
}

}  // namespace veldock
