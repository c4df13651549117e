/*
 * Gathers the families' keyword tables into one lookup by word, and runs the rule found there to
 * read one statement up to the end of its line.
 */
#include "script/internal/StatementRules.h"

#include <cassert>

namespace veldock::internal {

KeywordTable::KeywordTable(std::initializer_list<std::span<const StatementRule>> families) {
    for (const auto& family : families) {
        for (const StatementRule& rule : family) {
            // The map holds a view of the word and the rule's address, not copies, so the tables
            // must outlive it. When a word comes twice, emplace keeps the first rule.
            [[maybe_unused]] const bool added = ByWord.emplace(rule.Word, &rule).second;
            assert(added && "a statement word given by two rules");
        }
    }
}

const StatementRule* KeywordTable::Find(std::string_view word) const {
    const auto found = ByWord.find(word);
    return found == ByWord.end() ? nullptr : found->second;
}

Statement ReadStatement(ParserCore& parser, const Token& word, const StatementRule& rule) {
    Statement statement;
    statement.Kind = rule.Kind;
    statement.Pos = word.Pos;
    // Kind and Pos are set first because the reader may replace the kind.
    rule.Read(parser, word, statement);
    parser.ExpectEnd();
    return statement;
}

}  // namespace veldock::internal
