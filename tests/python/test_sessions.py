# Sessions: diagrams of every kind docked, moved and edited with undo and redo, and the
# module's answers read back.
import gc
import os
import pathlib
import subprocess

import pytest

import veldock

REPO = pathlib.Path(__file__).resolve().parents[2]


def test_the_installed_package_loads_the_module_beside_it():
    path, entries = veldock.load()
    assert entries == 5
    prefix = os.environ.get("VEL_INSTALLED_PREFIX")
    if prefix:
        prefix = os.path.realpath(prefix)
        assert os.path.realpath(veldock.__file__).startswith(prefix + "/")
        assert os.path.realpath(path) == prefix + "/lib/libVELSchematicDocking.so"


# (view type, [(name, late type, box, flags)], {name: expected father})
KINDS = [
    ("ZULMemUseCaseDiagram",
     [("shop", "VELUseCaseSystem", (0, 200, 0, 120), ()),
      ("payments", "VELUseCaseSystem", (10, 190, 10, 60), ()),
      ("pay", "VELUseCase", (20, 70, 20, 45), ()),
      ("browse", "VELUseCase", (10, 60, 80, 100), ()),
      ("customer", "VELUseCase", (-80, -40, 40, 70), ())],
     {"pay": "payments", "browse": "shop", "customer": "main"}),
    ("ZULMemStateMachineDiagram",
     [("order", "VELSMState", (0, 260, 0, 120), ()),
      ("active", "VELSMState", (40, 180, 10, 110), ()),
      ("placed", "VELSMState", (50, 110, 60, 100), ()),
      ("start", "VELSMInitialState", (10, 25, 90, 105), ()),
      ("history", "VELSMHistoryState", (60, 75, 20, 35), ())],
     {"placed": "active", "history": "active", "active": "order", "start": "order",
      "order": "main"}),
    ("ZULMemDIFView",
     [("board", "VELSchSymbolInstance", (0, 200, -200, -60), ("kindA", "plm")),
      ("cpu", "VELSchSymbolInstance", (20, 80, -150, -90), ("candidate", "plm")),
      ("label", "VELSchSymbolInstance", (300, 320, 0, 10), ("candidate", "veto"))],
     {"cpu": "board"}),
]


@pytest.mark.parametrize("view_type,symbols,fathers", KINDS, ids=["use-cases", "states", "schematic"])
def test_every_kind_docks_where_the_console_docks_it(session, view_type, symbols, fathers):
    session.view("main", type=view_type)
    for name, late_type, box, flags in symbols:
        session.symbol(name, late_type, box, flags=flags)
    session.dock("main")
    for name, father in fathers.items():
        assert session.father(name) == father, name
    # The same questions through the console's own expectations.
    for name, father in fathers.items():
        session.execute(f"expect father {name} {father}")


def test_a_container_move_carries_its_symbols_and_routes_and_undoes(session):
    session.view("main", type="ZULMemStateMachineDiagram")
    session.symbol("active", "VELSMState", (0, 100, 0, 100))
    session.symbol("a", "VELSMState", (10, 30, 10, 30))
    session.symbol("b", "VELSMState", (60, 80, 10, 30))
    session.port("a.out", on="a")
    session.port("b.in", on="b")
    session.route("ab", "a.out", "b.in", [(30, 20), (60, 20)])
    session.dock("main")
    session.events()  # the docking's reset-coloring events

    session.move("active", 40, -5)
    assert session.box("a") == (50, 70, 5, 25)
    assert session.position("b") == (100, 5)
    routes = session.snapshot()["views"][0]["routes"]
    assert routes == [{"name": "ab", "points": [(70, 15), (100, 15)]}]
    assert "move(a,40,-5)" in session.events()

    session.undo()
    assert session.box("a") == (10, 30, 10, 30)
    assert session.father("a") == "active"
    session.redo()
    assert session.box("a") == (50, 70, 5, 25)


def test_create_delete_and_modify_undo_and_redo(session):
    session.view("main", type="ZULMemUseCaseDiagram")
    session.symbol("outer", "VELUseCaseSystem", (0, 100, 0, 100))
    session.symbol("u", "VELUseCase", (10, 20, 10, 20))
    session.dock("main")
    session.create("inner", "VELUseCaseSystem", (5, 50, 5, 50))
    session.modify("u", box=(60, 70, 60, 70))
    session.delete("inner")

    assert session.father("u") == "outer"
    # After each undo, then each redo: u's box, and whether inner is in the view's tree.
    steps = [
        ("undo", (60, 70, 60, 70), True), ("undo", (10, 20, 10, 20), True),
        ("undo", (10, 20, 10, 20), False),
        ("redo", (10, 20, 10, 20), True), ("redo", (60, 70, 60, 70), True),
        ("redo", (60, 70, 60, 70), False),
    ]
    for number, (action, box, has_inner) in enumerate(steps):
        getattr(session, action)()
        assert session.box("u") == box, number
        assert ("inner" in session.children("main")) == has_inner, number
        if number == 2:  # the creation undone: u is back in outer
            assert session.father("u") == "outer"
        if number == 3:  # the creation redone: inner takes u over again
            assert session.father("u") == "inner"
    assert session.children("main", recursive=True) == ["outer", "u"]
    session.execute("expect undo-steps 3")


# (statement, start of the message, whether it ran and so stays in the transcript)
ERRORS = [
    ("bogus x", "session:3:1: error: unknown statement 'bogus'", False),
    ("expect father u nowhere", "session:3:17: error: 'nowhere' is not declared", False),
    ("update-children u", "session:3: error: 'u' answers no docking container interface", True),
    ("expect box u 0,1,0,1", "session:3: expectation failed: box of u: expected 0,1,0,1", True),
]


@pytest.mark.parametrize("statement,message,ran", ERRORS)
def test_errors_raise_with_the_consoles_message(session, statement, message, ran):
    session.view("main")
    session.symbol("u", "VELUseCase", (10, 20, 10, 20))
    before = session.transcript
    with pytest.raises(veldock.Error) as raised:
        session.execute(statement)
    assert str(raised.value).startswith(message)
    assert session.transcript == (before + "\n" + statement if ran else before)
    # The session goes on after the error.
    session.execute("expect box u 10,20,10,20")


def test_queries_of_unknown_names_and_bad_modifications_raise(session):
    session.view("main")
    with pytest.raises(veldock.Error, match="nothing: no such symbol or view"):
        session.father("nothing")
    with pytest.raises(ValueError):
        session.modify("main")


def test_one_session_at_a_time_and_none_leaks():
    veldock.load()
    gc.collect()
    before = veldock.live_objects()
    first = veldock.Session()
    first.view("main")
    first.symbol("s", "VELUseCaseSystem", (0, 10, 0, 10))
    first.create("u", "VELUseCase", (1, 2, 1, 2))
    first.dock("main")
    with pytest.raises(veldock.Error, match="another session is open"):
        veldock.Session()
    del first
    gc.collect()
    assert veldock.live_objects() == before
    with veldock.Session() as second:
        second.view("main")
        second.symbol("s", "VELUseCaseSystem", (0, 10, 0, 10))
    with pytest.raises(veldock.Error, match="the session is closed"):
        second.dock("main")
    gc.collect()
    assert veldock.live_objects() == before


def test_a_sessions_transcript_replays_to_the_same_json(session):
    session.view("main", type="ZULMemUseCaseDiagram")
    session.symbol("outer", "VELUseCaseSystem", (0, 100, 0, 100))
    session.symbol("u", "VELUseCase", (10, 20, 10, 20))
    session.dock("main")
    session.move("outer", 3, 4)
    replayed = veldock.run_text(session.transcript, name="session")
    assert replayed.ok
    assert replayed.json == session.json()


def test_a_diagram_file_imports_and_runs_as_the_console_does(console, tmp_path):
    diagram = REPO / "tests" / "import" / "states.drawio"
    text = veldock.import_diagram(diagram)
    assert text == subprocess.run([str(console), "import", str(diagram)], check=True,
                                  capture_output=True, text=True).stdout
    reference = tmp_path / "reference.json"
    subprocess.run([str(console), "run", "--json", str(reference), str(diagram)], check=True,
                   capture_output=True)
    result = veldock.run_file(diagram)
    assert result.json == reference.read_text()
    symbols = {s["name"]: s for v in result.snapshot["views"] for s in v["symbols"]}
    assert any(s["label"] for s in symbols.values())
    assert all(s["file_parent"] for s in symbols.values())
    assert symbols["t"]["cause"] == "touches the left border of m"
    assert symbols["s1"]["cause"] is None
    assert veldock.import_diagram(diagram, containers="state") != text
    with pytest.raises(veldock.Error, match="nested, state or system"):
        veldock.import_diagram(diagram, containers="boxes")
    broken = tmp_path / "broken.drawio"
    broken.write_text("<mxfile><diagram>")
    with pytest.raises(veldock.Error, match="cannot import"):
        veldock.import_diagram(broken)
