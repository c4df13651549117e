// A text parsed in parts gives the statements and the first error of the text parsed whole,
// with lines counted in the whole text, however small the parts.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "script/Parser.h"

namespace {

using veldock::ParseResult;
using veldock::PartedScript;
using veldock::Statement;

// Each statement's kind, name and line; the error's line, column and message.
std::vector<std::string> Outline(const std::vector<Statement>& statements) {
    std::vector<std::string> lines;
    for (const Statement& statement : statements)
        lines.push_back(std::to_string(static_cast<int>(statement.Kind)) + " " + statement.Name +
                        " at " + std::to_string(statement.Pos.Line) + ":" +
                        std::to_string(statement.Pos.Column));
    return lines;
}

std::string ErrorText(const std::optional<veldock::SyntaxError>& error) {
    // Both sides are formatted under the same file name, so a mismatch can come only from the
    // error itself.
    return error ? veldock::FormatSyntaxError("f", *error) : "";
}

struct PartsCase {
    const char* Name;
    const char* Text;
};

class ParseInParts : public testing::TestWithParam<PartsCase> {};

TEST_P(ParseInParts, GivesWhatTheWholeTextGives) {
    const std::string text = GetParam().Text;
    const ParseResult whole = veldock::ParseScript(text);
    // One line a part is the finest split; 1000 is more than the longest case has (runs, 8 lines).
    for (const std::size_t lines : {1u, 2u, 3u, 1000u}) {
        const PartedScript parted = veldock::ParseScriptInParts(text, lines);
        EXPECT_EQ(ErrorText(parted.Error), ErrorText(whole.Error)) << lines << " a part";
        // Parts are joined in the order they are given, so they must come in text order for the
        // outlines to match.
        std::vector<Statement> joined;
        for (const auto& part : parted.Parts)
            joined.insert(joined.end(), part.Statements.begin(), part.Statements.end());
        if (whole.Error)
            EXPECT_TRUE(parted.Parts.empty()) << "a failed text gives nothing to run";
        else
            EXPECT_EQ(Outline(joined), Outline(whole.Program.Statements)) << lines << " a part";
    }
}

const PartsCase Cases[] = {
    {"runs", "# a comment\nview main\n\nsymbol a type=VELUseCase box=0,1,0,1\n"
             "symbol b type=VELUseCase box=2,3,2,3\n   \ndock main\nexpect father a main"},
    {"error_in_a_later_part", "view main\nsymbol a type=VELUseCase box=0,1,0,1\n\n"
                              "symbol b type=VELUseCase box=2,3,2,3\nexpect father b @\n"},
    {"declared_in_an_earlier_part", "view main\nsymbol a type=VELUseCase box=0,1,0,1\n"
                                    "# between\nsymbol a type=VELUseCase box=2,3,2,3\n"},
    {"used_before_declared", "view main\ndock other\nview other\n"},
    {"empty", ""},
};

INSTANTIATE_TEST_SUITE_P(Texts, ParseInParts, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
