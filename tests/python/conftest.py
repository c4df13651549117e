# The tests run against an installed copy of veldock: PYTHONPATH names its dist-packages
# folder, and the console beside it gives the reference JSON.
import pathlib

import pytest

import veldock

REPO = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture
def session():
    with veldock.Session("session") as opened:
        yield opened


@pytest.fixture(scope="session")
def console():
    # .../lib/python3/dist-packages/veldock/__init__.py -> .../bin/veldock
    prefix = pathlib.Path(veldock.__file__).resolve().parents[4]
    path = prefix / "bin" / "veldock"
    if not path.exists():
        pytest.skip(f"no installed console at {path}")
    return path


@pytest.fixture(scope="session")
def examples():
    return sorted((REPO / "examples").glob("*.dock"))
