// The parser's keyword tables: each statement word (and each word after `expect`) with the
// statement kind it makes and the function that reads the rest of its line. The families of
// statements each give a table of their own; KeywordTable gathers tables into one lookup.
//
//   const KeywordTable table({DeclarationRules(), ModuleCallRules()});
//   if (const StatementRule* rule = table.Find(word.Text))
//       statement = ReadStatement(parser, word, *rule);
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>
#include <unordered_map>

#include "script/internal/ParserCore.h"

namespace veldock::internal {

struct StatementRule {
    std::string_view Word;
    Op Kind;
    // Reads what follows the word, up to the end of the line or before it; the statement
    // comes with its kind and position set, and the reader may change its kind.
    void (*Read)(ParserCore& parser, const Token& word, Statement& statement);
};

class KeywordTable {
public:
    // A word given by two rules is a mistake of the tables (asserted in debug builds).
    explicit KeywordTable(std::initializer_list<std::span<const StatementRule>> families);
    // Null for a word no rule gives.
    const StatementRule* Find(std::string_view word) const;

private:
    std::unordered_map<std::string_view, const StatementRule*> ByWord;
};

// The reader of a statement that names one declared object of the given kinds.
template <unsigned Kinds> void ReadName(ParserCore& parser, const Token&, Statement& statement) {
    statement.Name = parser.DeclaredName(Kinds);
}

// The statement of rule at word: read, and the line checked to end there.
Statement ReadStatement(ParserCore& parser, const Token& word, const StatementRule& rule);

// Declarations and host actions, including the undoable host edits.
std::span<const StatementRule> DeclarationRules();
// The calls of the docking module.
std::span<const StatementRule> ModuleCallRules();
// `expect` itself, which reads the word after it from the expectations' table.
std::span<const StatementRule> ExpectationRules();

}  // namespace veldock::internal
