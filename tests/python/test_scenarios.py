# Whole scenario files: the outcome and the JSON are the console's.
import os
import pathlib
import subprocess
import sys
import threading
import time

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


def _fifo(tmp, name):
    path = tmp / name
    os.mkfifo(path)
    return path


def _folder(tmp, name):
    path = tmp / name
    path.mkdir()
    return path


# Files go through the console's input path: its refusals, with its messages.
@pytest.mark.parametrize("read", [veldock.run_file, veldock.import_diagram],
                         ids=["run_file", "import_diagram"])
@pytest.mark.parametrize("make,reason", [
    (lambda tmp: tmp / "missing.drawio", "No such file or directory"),
    (lambda tmp: pathlib.Path("/dev/zero"), "it is a device"),
    (lambda tmp: _folder(tmp, "folder.drawio"), "it is a directory"),
    (lambda tmp: _fifo(tmp, "pipe.drawio"), "it is a FIFO with no writer"),
], ids=["missing", "device", "directory", "fifo"])
def test_unreadable_files_raise_the_consoles_message(tmp_path, read, make, reason):
    path = make(tmp_path)
    with pytest.raises(veldock.Error) as raised:
        read(path)
    assert str(raised.value) == f"cannot read {path}: {reason}"


def test_a_syntax_error_raises():
    with pytest.raises(veldock.Error) as raised:
        veldock.run_text("view main\nview main\n", name="d.dock")
    assert str(raised.value).startswith("d.dock:2:6: error:")


def test_a_fifo_with_a_writer_is_read_to_its_end(tmp_path):
    path = _fifo(tmp_path, "pipe.dock")
    text = "view main\nsymbol u type=VELUseCase box=0,1,0,1\nexpect father u none\n"

    # A writer's open waits for a reader, and a reader that looks before the writer has come
    # is refused: each side tries again until they meet.
    def write():
        while True:
            try:
                with open(path, "w") as out:
                    out.write(text)
                return
            except BrokenPipeError:
                continue
    writer = threading.Thread(target=write)
    writer.start()
    deadline = time.monotonic() + 60
    while True:
        try:
            result = veldock.run_file(path)
            break
        except veldock.Error as error:
            assert "no writer" in str(error)
            assert time.monotonic() < deadline, "the reader and the writer never met"
            # Let the writer reach its open, which then waits for the next reader: retrying
            # at once can keep catching it between two opens.
            time.sleep(0.01)
    writer.join()
    assert result.ok and result.expectations == 1, result.diagnostics
