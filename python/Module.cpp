// The C++ core of the Python package veldock: the module's loading, scenario sessions, whole
// scenario runs and their JSON, with the console's executor and writers. veldock/__init__.py
// gives it its Python face.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sstream>

#include "Input.h"
#include "Session.h"
#include "embed/WholeRun.h"
#include "import/Diagram.h"
#include "output/FileCause.h"
#include "platform/runtime/Allocator.h"
#include "script/StatementJson.h"

namespace py = pybind11;
using namespace veldock;
using veldock::python::Failure;
using veldock::python::Session;

namespace {

// Both limits of the first axis come before those of the second, so the tuple is not a pair of
// corners: a box from 0 to 40 on the first axis and 5 to 25 on the second gives (0, 40, 5, 25).
py::tuple BoxTuple(const Box& box) {
    return py::make_tuple(box.Min1, box.Max1, box.Min2, box.Max2);
}

py::tuple PointTuple(const Point& point) {
    return py::make_tuple(point.X, point.Y);
}

// The snapshot with names in place of indices: a father is a symbol's name, the view's name
// for a symbol docked in the view, None for one docked nowhere.
py::dict SnapshotDict(const FileSnapshot& snapshot) {
    py::list views;
    for (const SnapshotView& view : snapshot.Views) {
        // An index of -1 stands for the view itself, and any other index outside the symbol list
        // becomes None. In a view of three symbols, 2 gives the last symbol's name, while 3 and -2
        // both give None. The range test must precede the cast to size_t, which would turn a
        // negative index into a huge one.
        const auto nameAt = [&view](int index) -> py::object {
            if (index == -1)
                return py::str(view.Name);
            if (index < 0 || index >= static_cast<int>(view.Symbols.size()))
                return py::none();
            return py::str(view.Symbols[static_cast<std::size_t>(index)].Name);
        };
        // Built once per view and shared by the FileDifferenceOf calls in the loop below.
        const SymbolsByName names(view);
        py::list symbols;
        for (const SnapshotSymbol& symbol : view.Symbols) {
            py::list children;
            for (int child : symbol.Children)
                children.append(nameAt(child));
            py::dict entry;
            entry["name"] = symbol.Name;
            entry["type"] = symbol.LateType;
            entry["box"] = BoxTuple(symbol.Bounds);
            entry["position"] = PointTuple(symbol.Position);
            entry["father"] = nameAt(symbol.Father);
            entry["depth"] = symbol.Depth;
            entry["container"] = symbol.Container;
            entry["children"] = children;
            // An empty label or file parent reaches Python as None, not as an empty string. The
            // None arm is wrapped in py::object to give both arms of the conditional a common
            // type.
            entry["label"] = symbol.Label.empty() ? py::object(py::none()) : py::str(symbol.Label);
            entry["file_parent"] =
                symbol.FileParent.empty() ? py::object(py::none()) : py::str(symbol.FileParent);
            const auto difference = FileDifferenceOf(view, symbol, names);
            entry["cause"] = difference ? py::object(py::str(difference->Cause)) : py::none();
            symbols.append(entry);
        }
        py::list topLevel;
        for (int index : view.TopLevel)
            topLevel.append(nameAt(index));
        py::list routes;
        for (const SnapshotRoute& route : view.Routes) {
            py::list points;
            for (const Point& point : route.Points)
                points.append(PointTuple(point));
            py::dict entry;
            entry["name"] = route.Name;
            entry["points"] = points;
            routes.append(entry);
        }
        py::dict entry;
        entry["name"] = view.Name;
        entry["type"] = view.LateType;
        entry["box"] = view.HasBounds ? py::object(BoxTuple(view.Bounds)) : py::none();
        entry["symbols"] = symbols;
        entry["top_level"] = topLevel;
        entry["routes"] = routes;
        views.append(entry);
    }
    py::dict out;
    out["file"] = snapshot.File;
    out["views"] = views;
    out["events"] = snapshot.Events;
    return out;
}

// Failures and errors of the run come back as entries of the dictionary, so the caller has to look
// at them. The snapshot entry has the same shape as the result of Session.snapshot.
py::dict RunScenario(const std::string& text, const std::string& name) {
    const WholeRun run = RunScenarioText(python::LoadModule(), text, name);
    py::dict out;
    out["expectations"] = run.Expectations;
    out["failures"] = run.Failures;
    out["errors"] = run.Errors;
    out["diagnostics"] = run.Diagnostics;
    out["json"] = run.Json;
    out["tree"] = run.Tree;
    out["snapshot"] = SnapshotDict(run.Snapshot);
    return out;
}

// A diagram file's scenario, as `veldock import` writes it; a scenario file's text as it is.
// The file is read as the console reads its inputs, with the same limit and refusals.
std::string ScenarioOf(const std::string& path, const std::string& containers) {
    // Checked before the path is read, so a wrong rule name raises Error without waiting on the
    // file.
    const auto rule = import::ParseContainerRule(containers);
    if (!rule)
        throw Failure{"--containers takes nested, state or system, not '" + containers + "'"};
    LoadedInput input;
    std::string error;
    bool loaded = false;
    {
        // A pipe's writer may be a Python thread: it must run while the read waits.
        py::gil_scoped_release unlocked;
        // Touches only C++ values, as code run without the interpreter lock must. The outcome is
        // kept in variables declared outside the block and examined once the lock is held again.
        loaded = LoadInput(path, *rule, input, error);
    }
    if (!loaded)
        throw Failure{error};
    return input.Scenario;
}

}  // namespace

PYBIND11_MODULE(_veldock, m) {
    m.doc() = "Core of veldock: the docking module driven through the console's executor.";
    // Static because the translator below uses it without capturing it, and runs long after this
    // initialisation function has returned.
    static py::exception<Failure> error(m, "Error");
    // Only Failure is caught here: any other exception escapes the rethrow, and pybind11 offers it
    // to the next translator.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const Failure& failure) {
            error(failure.Message.c_str());
        }
    });

    m.def(
        "load",
        [](const std::string& path) {
            const ModuleServices& module = python::LoadModule(path);
            return py::make_tuple(module.Path, module.RegisteredEntries);
        },
        py::arg("path") = std::string());
    m.def("live_objects", [] { return VELAllocator::LiveObjects(); });
    m.def("run_text", &RunScenario, py::arg("text"), py::arg("name"));
    // The path doubles as the scenario's name, and the container rule is fixed to nested. The
    // result is that of run_text on what import_diagram returns for the same path with its default
    // rule.
    m.def(
        "run_file",
        [](const std::string& path) { return RunScenario(ScenarioOf(path, "nested"), path); },
        py::arg("path"));
    m.def("import_diagram", &ScenarioOf, py::arg("path"), py::arg("containers") = "nested");
    m.def(
        "write_statements",
        [](const std::string& statements) {
            std::string text, problem;
            if (!StatementsText(statements, text, problem))
                throw Failure{problem};
            return text;
        },
        py::arg("statements"));

    // The snapshot, json and tree methods each ask the session for its snapshot anew, so a result
    // taken before an execute call is not updated by it.
    py::class_<Session>(m, "Session")
        .def(py::init([](const std::string& name) {
                 return std::make_unique<Session>(python::LoadModule(), name);
             }),
             py::arg("name"))
        .def("execute", &Session::Execute, py::arg("text"))
        .def("close", &Session::Close)
        .def_property_readonly("open", &Session::IsOpen)
        .def_property_readonly("transcript", &Session::Transcript)
        .def("snapshot", [](Session& session) { return SnapshotDict(session.Snapshot()); })
        .def("json", [](Session& session) { return SnapshotJson(session.Snapshot()); })
        .def("tree", [](Session& session) { return SnapshotTree(session.Snapshot()); });
}
