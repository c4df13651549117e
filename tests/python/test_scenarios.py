# Whole scenario files: the outcome and the JSON are the console's.
import subprocess
import sys

import pytest

import veldock


def test_every_example_runs_and_gives_the_consoles_json(console, examples, tmp_path):
    assert examples
    for path in examples:
        result = veldock.run_file(path)
        assert result.ok, result.diagnostics
        assert result.expectations > 0
        out = tmp_path / (path.stem + ".json")
        subprocess.run([console, "run", str(path), "--json", str(out)], check=True,
                       capture_output=True)
        assert result.json == out.read_text(), path.name


def test_a_failing_scenario_reports_like_the_console(tmp_path):
    text = "view main\nsymbol u type=VELUseCase box=0,1,0,1\nexpect father u main\n"
    result = veldock.run_text(text, name="f.dock")
    assert (result.failures, result.errors) == (1, 0)
    assert result.diagnostics == "f.dock:3: expectation failed: father of u: expected main, got none\n"
    assert result.snapshot["views"][0]["symbols"][0]["father"] is None


@pytest.mark.parametrize("call,message", [
    (lambda tmp: veldock.run_text("view main\nview main\n", name="d.dock"),
     "d.dock:2:6: error:"),
    (lambda tmp: veldock.run_file(tmp / "missing.dock"), "cannot read "),
])
def test_unrunnable_scenarios_raise(tmp_path, call, message):
    with pytest.raises(veldock.Error) as raised:
        call(tmp_path)
    assert str(raised.value).startswith(message)


def test_the_folder_example_reports_every_diagram(examples):
    script = examples[0].parent / "python" / "redock_folder.py"
    done = subprocess.run([sys.executable, str(script), str(examples[0].parent)], check=True,
                          capture_output=True, text=True)
    assert f"{len(examples)} diagrams, 0 with problems" in done.stdout
    assert "library (ZULMemUseCaseDiagram): 13 symbols" in done.stdout
