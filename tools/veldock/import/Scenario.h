// An imported diagram written as a scenario: each page a view, each shape that is a symbol a
// symbol with its label, file parent and file note, each edge a route between ports on its end
// shapes, and a `dock` of every view at the end. The names are the file's ids made legal and
// unique.
//
//   ImportedScenario scenario = WriteScenario(result.Read, ContainerRule::Nested, "a.drawio");
//   std::cout << scenario.Text;
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/Diagram.h"

namespace veldock::import {

// The late type of a container: `nested` gives VELUseCaseSystem at the top of a page and
// VELSMState inside another shape; `state` and `system` give every container that one.
enum class ContainerRule { Nested, State, System };

std::optional<ContainerRule> ParseContainerRule(std::string_view text);

// A shape imported as no symbol because it is drawn as part of another.
struct ImportedPart {
    std::string Id;
    std::string Label;
    std::string Owner;  // the name of the symbol (or view) it is part of
};

struct ImportedScenario {
    std::string Text;
    std::vector<std::string> ViewNames;                // per page
    std::vector<std::vector<std::string>> ShapeNames;  // per page, per shape; empty for no symbol
    std::vector<ImportedPart> Parts;
};

ImportedScenario WriteScenario(const Diagram& diagram, ContainerRule rule, std::string_view source);

// The late type a shape gets under the rule.
std::string LateTypeOf(const Page& page, int shape, ContainerRule rule);

}  // namespace veldock::import
