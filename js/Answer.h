// What the bindings of the JavaScript package share: the linked module, and the shape of every
// answer, {value} or {error: the console's message}. An exception must not cross into
// JavaScript, which would unwind the C++ frames without running their destructors.
#pragma once

#include <emscripten/val.h>
#include <string>

#include "embed/Failure.h"
#include "run/ModuleServices.h"

namespace veldock::js {

inline const ModuleServices& Module() {
    std::string error;
    const ModuleServices* module = ModuleServices::Load(error);
    if (!module)
        throw EmbedFailure{error};
    return *module;
}

template <class Call> emscripten::val Answer(Call&& call) {
    emscripten::val out = emscripten::val::object();
    try {
        out.set("value", call());
    } catch (const EmbedFailure& failure) {
        out.set("error", failure.Message);
    }
    return out;
}

}  // namespace veldock::js
