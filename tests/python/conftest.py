# The tests run against a build tree (ctest: PYTHONPATH names its python folder, VELDOCK its
# console, VEL_DOCKING_MODULE its module) or an installed copy of veldock (PYTHONPATH names its
# dist-packages folder, and the console beside it gives the reference JSON).
import os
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
    if "VELDOCK" in os.environ:
        path = pathlib.Path(os.environ["VELDOCK"])
    else:
        # .../lib/python3/dist-packages/veldock/__init__.py -> .../bin/veldock
        path = pathlib.Path(veldock.__file__).resolve().parents[4] / "bin" / "veldock"
    if not path.exists():
        pytest.skip(f"no console at {path}")
    return path


@pytest.fixture(scope="session")
def examples():
    return sorted((REPO / "examples").glob("*.dock"))
