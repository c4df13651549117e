"""Drive the docking module from Python.

A Session is one host document of the console with the docking module loaded. Each method
runs one statement of the scenario language (docs/scenarios.md) with the console's executor,
so a session behaves as a .dock file of the same statements, and ``session.transcript`` is
that file. Errors raise veldock.Error with the console's message.

    import veldock
    with veldock.Session() as s:
        s.view("main")
        s.symbol("shop", "VELUseCaseSystem", (0, 200, 0, 120))
        s.symbol("browse", "VELUseCase", (10, 60, 80, 100))
        s.dock("main")
        assert s.father("browse") == "shop"

run_file and run_text run a whole scenario in a fresh host and give its outcome with the
JSON that ``veldock run --json`` writes.
"""

import json
from dataclasses import dataclass

from ._veldock import Error, live_objects, load
from . import _veldock

__all__ = ["Error", "Session", "ScenarioResult", "load", "live_objects", "run_file",
           "run_text", "import_diagram"]


def _statement(op, **fields):
    """One statement's line, written by the console's writer from its fields (None: left out)."""
    entry = {"op": op}
    entry.update((key, list(value) if isinstance(value, tuple) else value)
                 for key, value in fields.items() if value is not None)
    return _veldock.write_statements(json.dumps(entry)).rstrip("\n")


@dataclass
class ScenarioResult:
    """What a whole scenario run gave: counts, the console's diagnostics, and its outputs."""
    file: str
    expectations: int
    failures: int
    errors: int
    diagnostics: str
    json: str
    tree: str
    snapshot: dict

    @property
    def ok(self):
        return self.failures == 0 and self.errors == 0


def _result(name, raw):
    return ScenarioResult(file=name, **raw)


def run_file(path):
    """Runs a .dock file, or a diagram file imported first, as ``veldock run FILE`` does.

    The file is read as the console reads it: a directory, a device, a FIFO with no writer or
    a file above 256 MiB raises veldock.Error with the console's message."""
    path = str(path)
    return _result(path, _veldock.run_file(path))


def run_text(text, name="<text>"):
    """Runs scenario text as a file of that name."""
    return _result(name, _veldock.run_text(text, name))


def import_diagram(path, containers="nested"):
    """The scenario of a draw.io or GraphML file, as ``veldock import FILE`` writes it.

    ``containers`` is the rule of ``--containers``: nested, state or system. The file is read
    as run_file reads it."""
    return _veldock.import_diagram(str(path), containers)


class Session:
    """One host document with the module loaded; one session is open at a time."""

    def __init__(self, name="session"):
        self._core = _veldock.Session(name)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        self._core.close()

    @property
    def transcript(self):
        """The statements run so far: a .dock file that replays the session."""
        return self._core.transcript

    def execute(self, text):
        """Runs statements of the scenario language."""
        self._core.execute(text)

    # The host's diagram.
    def view(self, name, type=None):
        self.execute(_statement("view", name=name, type=type))

    def symbol(self, name, type, box, pos=None, view=None, flags=()):
        self.execute(_statement("symbol", name=name, type=type, box=box, pos=pos, view=view,
                                flags=list(flags)))

    def port(self, name, on):
        self.execute(_statement("port", name=name, on=on))

    def route(self, name, start, end, points, ids=None):
        self.execute(_statement("route", name=name, **{"from": start, "to": end},
                                points=[list(p) for p in points], ids=list(ids) if ids else None))

    def attach(self, symbol, to):
        self.execute(_statement("attach", name=symbol, to=to))

    def drag(self, name, dx, dy):
        self.execute(_statement("drag", name=name, by=[dx, dy]))

    # The module's calls.
    def dock(self, view):
        self.execute(_statement("dock", name=view))

    def begin_move(self, name):
        self.execute(_statement("begin-move", name=name))

    def end_move(self, name, update=True):
        self.execute(_statement("end-move", name=name, update=bool(update)))

    def update_children(self, name):
        self.execute(_statement("update-children", name=name))

    def update_father(self, name):
        self.execute(_statement("update-father", name=name))

    # Undoable edits, with every docking step of the host protocol.
    def create(self, name, type, box, pos=None, view=None, flags=()):
        self.execute(_statement("create", name=name, type=type, box=box, pos=pos, view=view,
                                flags=list(flags)))

    def delete(self, name):
        self.execute(_statement("delete", name=name))

    def modify(self, name, box=None, by=None):
        if (box is None) == (by is None):
            raise ValueError("modify takes either box or by")
        self.execute(_statement("modify", name=name, box=box, by=by))

    def move(self, name, dx, dy):
        """Moves a symbol as one undoable edit; a container carries its docked symbols."""
        self.modify(name, by=(dx, dy))

    def undo(self):
        self.execute(_statement("undo"))

    def redo(self):
        self.execute(_statement("redo"))

    # Queries, from one snapshot of the module's answers.
    def snapshot(self):
        return self._core.snapshot()

    def json(self):
        """The JSON that ``veldock run --json`` writes for this session."""
        return self._core.json()

    def tree(self):
        """The docking trees as ``veldock run --tree`` prints them."""
        return self._core.tree()

    def events(self):
        """Every notification so far, in the spelling of ``expect events``."""
        return list(self.snapshot()["events"])

    def _find(self, name):
        for view in self.snapshot()["views"]:
            if view["name"] == name:
                return view, None
            for symbol in view["symbols"]:
                if symbol["name"] == name:
                    return view, symbol
        raise Error(f"{name}: no such symbol or view")

    def father(self, name):
        """The name of the symbol's docking father (a view's name at the top), or None."""
        return self._find(name)[1]["father"]

    def children(self, name, recursive=False):
        """The names docked in a container or view, as the module lists them."""
        view, symbol = self._find(name)
        direct = list(view["top_level"] if symbol is None else symbol["children"])
        if not recursive:
            return direct
        found = []
        for child in direct:
            found.append(child)
            found.extend(c for c in self.children(child, True) if c not in found)
        return found

    def box(self, name):
        view, symbol = self._find(name)
        return view["box"] if symbol is None else symbol["box"]

    def position(self, name):
        return self._find(name)[1]["position"]
