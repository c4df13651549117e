// The editor's own objects and its undo stack.
#include "Editor.h"

#include <algorithm>

EdShape::EdShape(const char* kind, EdDocument* document, const EdBox& box)
    : VELHostImpl(kind), Document(document), Bounds(box) {}

HRESULT EdShape::GetBoundingBox(double& min1, double& max1, double& min2, double& max2) {
    min1 = Bounds.XMin;
    max1 = Bounds.XMax;
    min2 = Bounds.YMin;
    max2 = Bounds.YMax;
    return S_OK;
}

// The position is the corner of the two minimums. SetPosition measures from the same corner: a box
// of 10 to 20 both ways, set to (15, 12), moves by (5, 2) and keeps its size.
HRESULT EdShape::GetPosition(VELMathPoint2D& position) {
    position = {Bounds.XMin, Bounds.YMin};
    return S_OK;
}

// Without a publisher the module moves a shape itself through here; the editor's own moves
// go through EdDocument::MoveShape, which records them.
HRESULT EdShape::SetPosition(const VELMathPoint2D& position) {
    Translate(position.X - Bounds.XMin, position.Y - Bounds.YMin);
    return S_OK;
}

VELBaseUnknown_var EdShape::GetOwnerContainer() {
    return VELBaseUnknown_var(static_cast<VELIOmbUndoStack*>(Document));
}

// The handle is empty while the shape is off its page, as after a removal or an undone creation.
VELIDifView_var EdShape::GetDifView() {
    return Page ? VELIDifView_var(static_cast<VELIDifView*>(Page)) : VELIDifView_var();
}

void EdShape::Translate(double dx, double dy) {
    Bounds = {Bounds.XMin + dx, Bounds.XMax + dx, Bounds.YMin + dy, Bounds.YMax + dy};
}

// Answering the class's own Iid lets a handle to EdShape find the object behind an interface
// pointer; other ids are left to the base class.
void* EdShape::FindOwnInterface(const IID& iid) noexcept {
    if (iid == Iid)
        return this;
    return VELHostImpl::FindOwnInterface(iid);
}

HRESULT EdPort::GetConnectedRoutes(VELListValVELBaseUnknown_var& routes) {
    for (EdRoute* route : Routes)
        routes.Append(VELBaseUnknown_var(static_cast<VELIDifRoute*>(route)));
    return S_OK;
}

// Each end wraps its port, but the ports do not learn of the route here: AddRoute enters it in
// their lists.
EdRoute::EdRoute(EdDocument* document, EdPort* start, EdPort* end,
                 std::vector<VELMathPoint2D> points)
    : VELHostImpl("EdRoute"), Points(std::move(points)), Document(document),
      Start(VELIDifRouteExtremity_var::Adopt(new EdRouteEnd(start))),
      End(VELIDifRouteExtremity_var::Adopt(new EdRouteEnd(end))) {}

// Ids are positions counted from 1, so a route of three points has ids 1, 2 and 3, and GetPoint
// and SetPoint subtract one to index Points.
HRESULT EdRoute::GetPointIds(VELRawColldouble& ids) {
    for (std::size_t i = 1; i <= Points.size(); ++i)
        ids.Append(static_cast<double>(i));
    return S_OK;
}

HRESULT EdRoute::GetPoint(int id, double& x, double& y) {
    if (id < 1 || static_cast<std::size_t>(id) > Points.size())
        return E_INVALIDARG;
    x = Points[static_cast<std::size_t>(id - 1)].X;
    y = Points[static_cast<std::size_t>(id - 1)].Y;
    return S_OK;
}

HRESULT EdRoute::SetPoint(int id, double x, double y) {
    if (id < 1 || static_cast<std::size_t>(id) > Points.size())
        return E_INVALIDARG;
    // Outside an edit the rewrite is no step of its own, as with the editor's move listener.
    const auto index = static_cast<std::size_t>(id - 1);
    // In an open edit the change goes through MovePoint, which keeps the old point for the undo.
    if (Document->IsEditOpen())
        Document->MovePoint(this, index, {x, y});
    else
        Points[index] = {x, y};
    return S_OK;
}

// Symbols are listed in the order of Shapes, which is why undo and redo put a shape back at its
// old index and not at the end.
HRESULT EdPage::ListSymbols(VELListValVELBaseUnknown_var& symbols) {
    for (EdShape* shape : Shapes)
        symbols.Append(VELBaseUnknown_var(static_cast<VELIDifSymbol*>(shape)));
    return S_OK;
}

// `document` receives a plain pointer that owns nothing; it is good only while the caller keeps
// the returned handle or another reference.
VELHandle<VELIOmbUndoStack> EdDocument::Create(EdDocument*& document) {
    document = new EdDocument;
    return VELHandle<VELIOmbUndoStack>::Adopt(static_cast<VELIOmbUndoStack*>(document));
}

EdPage* EdDocument::AddPage(const char* kind) {
    auto* page = new EdPage(kind);
    Pages.push_back(VELHandle<VELIDifView>::Adopt(static_cast<VELIDifView*>(page)));
    return page;
}

EdShape* EdDocument::AddShape(EdPage* page, const char* kind, const EdBox& box) {
    auto* shape = new EdShape(kind, this, box);
    // AllShapes takes over the first reference and RemoveShape does not give it up, so the plain
    // pointers held by the page and by the recorded parts stay valid while the shape is off the
    // page.
    AllShapes.push_back(VELIDifSymbol_var::Adopt(static_cast<VELIDifSymbol*>(shape)));
    const std::size_t place = page->Shapes.size();
    PutOnPage(shape, page, place);
    // A part holds its undo, its redo and a memento, in that order; the memento is left empty
    // here, so Replay calls the functions.
    Record({[this, shape] { TakeOffPage(shape); },
            [this, shape, page, place] { PutOnPage(shape, page, place); },
            {}});
    return shape;
}

void EdDocument::RemoveShape(EdShape* shape) {
    // Read before TakeOffPage, which clears it; the undo needs the page to put the shape back.
    EdPage* page = shape->Page;
    const std::size_t place = TakeOffPage(shape);
    Record({[this, shape, page, place] { PutOnPage(shape, page, place); },
            [this, shape] { TakeOffPage(shape); },
            {}});
}

void EdDocument::MoveShape(EdShape* shape, double dx, double dy) {
    shape->Translate(dx, dy);
    Record({[shape, dx, dy] { shape->Translate(-dx, -dy); },
            [shape, dx, dy] { shape->Translate(dx, dy); },
            {}});
}

EdRoute* EdDocument::AddRoute(EdShape* from, EdShape* to, std::vector<VELMathPoint2D> points) {
    auto* start = new EdPort;
    auto* end = new EdPort;
    from->Ports.Append(VELBaseUnknown_var::Adopt(static_cast<VELIDifPort*>(start)));
    to->Ports.Append(VELBaseUnknown_var::Adopt(static_cast<VELIDifPort*>(end)));
    auto* route = new EdRoute(this, start, end, std::move(points));
    Routes.push_back(VELIDifRoute_var::Adopt(static_cast<VELIDifRoute*>(route)));
    // Both ports list the route, so it is found from either end. These are plain pointers; the
    // reference is held by Routes.
    start->Routes.push_back(route);
    end->Routes.push_back(route);
    return route;
}

void EdDocument::MovePoint(EdRoute* route, std::size_t index, const VELMathPoint2D& point) {
    // Copied before the overwrite, since the undo has no other source for the old point.
    const VELMathPoint2D before = route->Points[index];
    route->Points[index] = point;
    Record({[route, index, before] { route->Points[index] = before; },
            [route, index, point] { route->Points[index] = point; },
            {}});
}

// `place` must not exceed the list's size. Replaying steps in strict reverse order ensures this:
// the second of three shapes is removed at place 1 and returns there while the list has two.
void EdDocument::PutOnPage(EdShape* shape, EdPage* page, std::size_t place) {
    page->Shapes.insert(page->Shapes.begin() + static_cast<std::ptrdiff_t>(place), shape);
    shape->Page = page;
}

// The shape must be on a page and in its list, as neither is tested. Returns the index it had, for
// putting it back.
std::size_t EdDocument::TakeOffPage(EdShape* shape) {
    auto& shapes = shape->Page->Shapes;
    const auto at = std::find(shapes.begin(), shapes.end(), shape);
    const auto place = static_cast<std::size_t>(at - shapes.begin());
    shapes.erase(at);
    shape->Page = nullptr;
    return place;
}

void EdDocument::Record(Part part) {
    Current.push_back(std::move(part));
    // Outside an edit the part becomes a step of its own at once, through EndEdit.
    if (!Open)
        EndEdit();
}

void EdDocument::EndEdit() {
    Open = false;
    // An edit that recorded nothing leaves no step and keeps the undone ones available for redo.
    if (Current.empty())
        return;
    Done.push_back(std::move(Current));
    // A vector that was moved from is valid but its content is unspecified; clearing it makes sure
    // the next edit starts empty.
    Current.clear();
    Undone.clear();
}

HRESULT EdDocument::RecordMemento(VELOmbUndoRedoMemento* memento, VELOmbMementoId& id) {
    if (!memento)
        return E_INVALIDARG;
    // The handle keeps the memento alive as long as its step; the two functions stay empty, as
    // Replay goes by the memento.
    Record({{}, {}, VELHandle<VELOmbUndoRedoMemento>(memento)});
    id.First = static_cast<std::int32_t>(Done.size());
    return S_OK;
}

bool EdDocument::Undo() {
    return Replay(Done, Undone, true);
}

bool EdDocument::Redo() {
    return Replay(Undone, Done, false);
}

// Moves the last step from one list to the other, running its parts backwards for an undo and
// forwards for a redo.
bool EdDocument::Replay(std::vector<Step>& from, std::vector<Step>& to, bool undo) {
    // Refused while an edit is open, because its parts are not yet a step and would be skipped.
    if (Open || from.empty())
        return false;
    Step step = std::move(from.back());
    from.pop_back();
    const auto run = [undo](Part& part) {
        // The memento is tested first, as a part that has one carries no functions to call.
        if (part.Memento)
            undo ? part.Memento->Undo() : part.Memento->Redo();
        else
            undo ? part.Undo() : part.Redo();
    };
    // For a creation this runs the memento, recorded last, before the part that takes the shape
    // off its page.
    if (undo)
        std::for_each(step.rbegin(), step.rend(), run);
    else
        std::for_each(step.begin(), step.end(), run);
    to.push_back(std::move(step));
    return true;
}

void EdMoveListener::OnSchSymbolEvent(VELSchSymbolNotif& notification) {
    // Other kinds, EndDockingMove among them, move nothing here, and the cast below relies on the
    // kind.
    if (notification.GetKind() != VELSchSymbolNotif::Kind::DockingMove)
        return;
    auto& move = static_cast<VELSchSymbolMoveNotif&>(notification);
    // Empty for a symbol that is not one of the editor's shapes; tested before Claim, so such a
    // symbol is left unclaimed.
    const VELHandle<EdShape> shape(move.GetSymbol());
    // Within an end of move, a shape the move has carried already is not carried again.
    if (!shape || !VELDifRepositionRound::Claim(move.GetSymbol()))
        return;
    const VELMathVector2D& by = move.GetTranslation().GetTranslation();
    // Inside an edit the moves belong to it, so that its undo brings the carried shapes back
    // with their container; outside one they are no step of their own.
    EdDocument* document = shape->GetDocument();
    if (document->IsEditOpen())
        document->MoveShape(shape.GetPointer(), by.X, by.Y);
    else
        shape->Translate(by.X, by.Y);
}
