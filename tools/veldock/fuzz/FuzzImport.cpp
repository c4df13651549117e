// libFuzzer target of the diagram importers: arbitrary bytes read as a draw.io file and as a
// GraphML file. Each read either fails with a message or gives a diagram whose scenario
// parses; a scenario that does not parse, a crash or a sanitizer report is a finding. The
// docking is written back into the bytes for every diagram read, each shape under its file
// parent: the write-back must succeed and change nothing the comparison of files sees.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "import/FileCells.h"
#include "import/Scenario.h"
#include "import/WriteBack.h"
#include "script/Parser.h"

namespace {

void Check(std::string_view bytes, const veldock::import::ImportResult& result) {
    if (!result.Error.empty())
        return;
    const auto scenario =
        veldock::import::WriteScenario(result.Read, veldock::import::ContainerRule::Nested, "f");
    const veldock::ParseResult parsed = veldock::ParseScript(scenario.Text);
    if (parsed.Error) {
        std::fprintf(stderr, "veldock_fuzz_import: the scenario does not parse: %s\n%s\n",
                     veldock::FormatSyntaxError("f", *parsed.Error).c_str(), scenario.Text.c_str());
        std::abort();
    }
    std::vector<std::vector<int>> fathers;
    for (const auto& page : result.Read.Pages) {
        auto& list = fathers.emplace_back();
        for (std::size_t s = 0; s < page.Shapes.size(); ++s)
            list.push_back(veldock::import::FileParentOf(page, static_cast<int>(s)));
    }
    std::string out, error;
    if (!veldock::import::WriteBack(bytes, result.Read, fathers, out, error)) {
        std::fprintf(stderr, "veldock_fuzz_import: writing back failed: %s\n", error.c_str());
        std::abort();
    }
    const std::string fault = veldock::import::WriteBackFault(
        bytes, out, result.Read.Format == veldock::import::FileFormat::Graphml ? "f.graphml" : "f");
    if (!fault.empty()) {
        std::fprintf(stderr, "veldock_fuzz_import: writing back as read changed it: %s\n",
                     fault.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(bytes, veldock::import::ReadDrawio(bytes));
    Check(bytes, veldock::import::ReadGraphml(bytes));
    return 0;
}
