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

from dataclasses import dataclass

from ._veldock import Error, live_objects, load
from . import _veldock

__all__ = ["Error", "Session", "ScenarioResult", "load", "live_objects", "run_file",
           "run_text", "import_diagram"]


def _number(value):
    return repr(float(value)) if not float(value).is_integer() else str(int(value))


def _numbers(values):
    return ",".join(_number(v) for v in values)


def _points(points):
    return ";".join(_numbers(p) for p in points)


def _options(type=None, box=None, pos=None, view=None, flags=()):
    words = []
    if type is not None:
        words.append(f"type={type}")
    if box is not None:
        words.append(f"box={_numbers(box)}")
    if pos is not None:
        words.append(f"pos={_numbers(pos)}")
    if view is not None:
        words.append(f"view={view}")
    words.extend(flags)
    return " ".join(words)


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
        self.execute(f"view {name} {_options(type=type)}")

    def symbol(self, name, type, box, pos=None, view=None, flags=()):
        self.execute(f"symbol {name} {_options(type, box, pos, view, flags)}")

    def port(self, name, on):
        self.execute(f"port {name} on {on}")

    def route(self, name, start, end, points, ids=None):
        ids_text = f" ids={';'.join(_number(i) for i in ids)}" if ids else ""
        self.execute(f"route {name} from {start or '-'} to {end or '-'} "
                     f"points={_points(points)}{ids_text}")

    def attach(self, symbol, to):
        self.execute(f"attach {symbol} to {to}")

    def drag(self, name, dx, dy):
        self.execute(f"drag {name} by {_numbers((dx, dy))}")

    # The module's calls.
    def dock(self, view):
        self.execute(f"dock {view}")

    def begin_move(self, name):
        self.execute(f"begin-move {name}")

    def end_move(self, name, update=True):
        self.execute(f"end-move {name} {'update' if update else 'noupdate'}")

    def update_children(self, name):
        self.execute(f"update-children {name}")

    def update_father(self, name):
        self.execute(f"update-father {name}")

    # Undoable edits, with every docking step of the host protocol.
    def create(self, name, type, box, pos=None, view=None, flags=()):
        self.execute(f"create {name} {_options(type, box, pos, view, flags)}")

    def delete(self, name):
        self.execute(f"delete {name}")

    def modify(self, name, box=None, by=None):
        if (box is None) == (by is None):
            raise ValueError("modify takes either box or by")
        change = f"box={_numbers(box)}" if box is not None else f"by {_numbers(by)}"
        self.execute(f"modify {name} {change}")

    def move(self, name, dx, dy):
        """Moves a symbol as one undoable edit; a container carries its docked symbols."""
        self.modify(name, by=(dx, dy))

    def undo(self):
        self.execute("undo")

    def redo(self):
        self.execute("redo")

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
