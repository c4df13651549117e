// The statements of a parsed scenario: what the executor runs, one per line.
//
// The parser fills a Statement with the fields its kind uses and leaves the rest at their
// defaults. Names always refer to objects declared earlier in the same file; an empty
// `Other` in an `expect father` means `none`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/Diagnostic.h"

namespace veldock {

enum class ObjectKind { View, Symbol, Port, Route };

struct Box {
    double Min1 = 0.0;
    double Max1 = 0.0;
    double Min2 = 0.0;
    double Max2 = 0.0;
};

struct Point {
    double X = 0.0;
    double Y = 0.0;
};

// The schematic traits of a symbol instance.
struct SymbolTraits {
    bool Candidate = false;
    bool Veto = false;
    bool KindA = false;
    bool KindB = false;
    bool Has2D = false;
    bool HasPLM = false;
};

struct SymbolSpec {
    std::string LateType;
    Box Bounds;
    bool HasPosition = false;
    Point Position;  // (Min1, Min2) unless given
    std::string View;
    SymbolTraits Traits;
    // What a diagram file says of the symbol: its text, the symbol or view that holds it in
    // the file (empty when not given), and how the file holds it beyond that parent ("in group
    // G", "in collapsed C", ...). None changes what the module is asked.
    std::string Label;
    std::string FileParent;
    std::string FileNote;
};

enum class PublisherMode { On, Off, Null };

enum class Op {
    // declarations
    DeclareView,
    DeclareSymbol,
    DeclarePort,
    DeclareRoute,
    Attach,
    // host actions
    Drag,
    SetBox,
    Publisher,
    Listener,
    FailAllocations,
    CutFather,
    // module calls
    Dock,
    DockList,
    Insert,
    Remove,
    UpdateChildren,
    UpdateFather,
    Invalidate,
    OnRemove,
    SetDestroyed,
    BeginMove,
    Move,
    EndMoveUpdate,
    EndMoveBy,
    Memento,
    // undoable host edits
    Create,
    Delete,
    ModifyBox,
    ModifyBy,
    Undo,
    Redo,
    // expectations
    ExpectResult,
    ExpectFather,
    ExpectChildren,
    ExpectDescendants,
    ExpectContainers,
    ExpectBox,
    ExpectPosition,
    ExpectPoints,
    ExpectArea,
    ExpectInitialized,
    ExpectSuper,
    ExpectUndoSteps,
    ExpectEvents,
    ExpectPlm,
    ExpectManageUpdate,
};

struct Statement {
    Op Kind = Op::Undo;
    SourcePos Pos;
    std::string Name;   // the object the statement is about
    std::string Other;  // the second object: container, father, view, attach target, route start
    std::string Third;  // the route's end
    std::vector<std::string> Names;  // the objects of a list
    SymbolSpec Symbol;               // symbol and create; a route keeps the current view here
    std::string ViewType;
    Box Bounds;
    Point Vector;  // a displacement, or the position of `expect position`
    std::vector<Point> Points;
    std::vector<double> PointIds;  // empty: 1, 2, ... one per point
    double Value = 0.0;            // the area of `expect area`
    // result code, memento type, step, call or allocation count; 1 for the re-entrant listener
    std::int64_t Integer = 0;
    bool Flag = false;  // update, true, yes, on
    PublisherMode Mode = PublisherMode::On;
    std::vector<std::string> Expected;  // events or PLM calls, in their canonical spelling
};

struct Script {
    std::vector<Statement> Statements;
};

}  // namespace veldock
