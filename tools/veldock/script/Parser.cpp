#include "script/Parser.h"

#include <limits>
#include <set>
#include <string>
#include <utility>

#include "script/Lexer.h"
#include "script/internal/ParserCore.h"

namespace veldock {
namespace internal {
namespace {

const char* const FlagNames[] = {"candidate", "veto", "kindA", "kindB", "2d", "plm"};

void SetFlag(SymbolTraits& traits, std::string_view flag) {
    if (flag == "candidate")
        traits.Candidate = true;
    else if (flag == "veto")
        traits.Veto = true;
    else if (flag == "kindA")
        traits.KindA = true;
    else if (flag == "kindB")
        traits.KindB = true;
    else if (flag == "2d")
        traits.Has2D = true;
    else if (flag == "plm")
        traits.HasPLM = traits.Has2D = true;
}

bool IsFlag(std::string_view word) {
    for (const char* flag : FlagNames)
        if (word == flag)
            return true;
    return false;
}

std::string LateTypeName(ParserCore& parser) {
    const Token& token = parser.Peek();
    if (token.Kind != TokenKind::Word || !IsName(token.Text))
        parser.Fail(token, "expected a late type name, got " + Describe(token));
    parser.Next();
    return std::string(token.Text);
}

// The options and flags of `symbol` and `create`, up to the end of the line.
SymbolSpec SymbolOptions(ParserCore& parser, const Token& statement, const std::string& self) {
    const std::string what = "'" + std::string(statement.Text) + "'";
    SymbolSpec spec;
    bool hasType = false;
    bool hasBox = false;
    std::set<std::string> seen;
    while (!parser.AtEnd()) {
        const Token key = parser.Peek();
        if (key.Kind != TokenKind::Word)
            parser.Fail(key, "expected an option or a flag, got " + Describe(key));
        const std::string word(key.Text);
        if (parser.Peek(1).Kind != TokenKind::Equals) {
            if (!IsFlag(word))
                parser.Fail(key, "unknown flag '" + word + "' for " + what);
            if (!seen.insert(word).second)
                parser.Fail(key, "flag '" + word + "' given twice");
            SetFlag(spec.Traits, word);
            parser.Next();
            continue;
        }
        if (word != "type" && word != "box" && word != "pos" && word != "view" && word != "label" &&
            word != "file-parent" && word != "file-note")
            parser.Fail(key, "unknown option '" + word + "=' for " + what);
        if (!seen.insert(word).second)
            parser.Fail(key, "option '" + word + "=' given twice");
        parser.Next();
        parser.Next();
        if (word == "type") {
            spec.LateType = LateTypeName(parser);
            hasType = true;
        } else if (word == "box") {
            spec.Bounds = parser.ReadBox();
            hasBox = true;
        } else if (word == "pos") {
            spec.Position = parser.ReadPoint();
            spec.HasPosition = true;
        } else if (word == "label" || word == "file-note") {
            const Token text = parser.Next();
            if (text.Kind != TokenKind::String)
                parser.Fail(text, "expected a double-quoted " + word + ", got " + Describe(text));
            (word == "label" ? spec.Label : spec.FileNote) = StringValue(text);
        } else if (word == "file-parent") {
            const Token at = parser.Peek();
            spec.FileParent = parser.DeclaredName(ContainerKinds);
            if (spec.FileParent == self)
                parser.Fail(at, "'" + self + "' cannot be its own file parent");
        } else {
            spec.View = parser.DeclaredName(ViewKind);
        }
    }
    if (!hasType)
        parser.Fail(parser.Peek(), what + " needs type=LATETYPE");
    if (!hasBox)
        parser.Fail(parser.Peek(), what + " needs box=MIN1,MAX1,MIN2,MAX2");
    if (spec.View.empty())
        spec.View = parser.CurrentView;
    if (spec.View.empty())
        parser.Fail(statement, "no view declared yet: declare one with 'view NAME' first");
    if (!spec.HasPosition)
        spec.Position = Point{spec.Bounds.Min1, spec.Bounds.Min2};
    return spec;
}

Statement Make(Op kind, const Token& word) {
    Statement statement;
    statement.Kind = kind;
    statement.Pos = word.Pos;
    return statement;
}

std::string RouteEnd(ParserCore& parser) {
    if (parser.Accept("-"))
        return {};
    return parser.DeclaredName(PortKind | RouteKind);
}

Statement ParseRoute(ParserCore& parser, const Token& word) {
    Statement statement = Make(Op::DeclareRoute, word);
    if (parser.CurrentView.empty())
        parser.Fail(word, "no view declared yet: declare one with 'view NAME' first");
    statement.Name = parser.NewName(ObjectKind::Route);
    statement.Symbol.View = parser.CurrentView;
    parser.ExpectWord("from");
    statement.Other = RouteEnd(parser);
    parser.ExpectWord("to");
    statement.Third = RouteEnd(parser);
    const Token points = parser.Peek();
    if (!parser.Accept("points"))
        parser.Fail(points, "expected 'points=', got " + Describe(points));
    parser.Expect(TokenKind::Equals, "'=' after 'points'");
    statement.Points = parser.ReadPoints();
    if (parser.Accept("ids")) {
        parser.Expect(TokenKind::Equals, "'=' after 'ids'");
        const Token first = parser.Peek();
        statement.PointIds.push_back(parser.Number("a point identifier"));
        while (parser.AcceptPunctuation(TokenKind::Semicolon))
            statement.PointIds.push_back(parser.Number("a point identifier"));
        if (statement.PointIds.size() != statement.Points.size())
            parser.Fail(first, "ids= gives " + std::to_string(statement.PointIds.size()) +
                                   " identifiers for " + std::to_string(statement.Points.size()) +
                                   " points");
    }
    parser.ExpectEnd();
    return statement;
}

}  // namespace

Statement ParseDeclarationOrAction(ParserCore& parser, const Token& word, bool& known) {
    known = true;
    const std::string_view name = word.Text;
    if (name == "view") {
        Statement statement = Make(Op::DeclareView, word);
        statement.Name = parser.NewName(ObjectKind::View);
        statement.ViewType = "ZULMemDIFView";
        if (parser.Peek().Kind == TokenKind::Word && parser.Peek(1).Kind == TokenKind::Equals) {
            const Token key = parser.Peek();
            if (key.Text != "type")
                parser.Fail(key, "unknown option '" + std::string(key.Text) + "=' for 'view'");
            parser.Next();
            parser.Next();
            statement.ViewType = LateTypeName(parser);
        }
        parser.ExpectEnd();
        parser.CurrentView = statement.Name;
        return statement;
    }
    if (name == "symbol" || name == "create") {
        Statement statement = Make(name == "symbol" ? Op::DeclareSymbol : Op::Create, word);
        statement.Name = parser.NewName(ObjectKind::Symbol);
        statement.Symbol = SymbolOptions(parser, word, statement.Name);
        parser.Names[statement.Name].HasPLM = statement.Symbol.Traits.HasPLM;
        return statement;
    }
    if (name == "port") {
        Statement statement = Make(Op::DeclarePort, word);
        statement.Name = parser.NewName(ObjectKind::Port);
        parser.ExpectWord("on");
        statement.Other = parser.DeclaredName(SymbolKind);
        parser.ExpectEnd();
        return statement;
    }
    if (name == "route")
        return ParseRoute(parser, word);
    if (name == "attach") {
        Statement statement = Make(Op::Attach, word);
        statement.Name = parser.DeclaredName(SymbolKind);
        parser.ExpectWord("to");
        statement.Other = parser.DeclaredName(SymbolKind);
        parser.ExpectEnd();
        return statement;
    }
    if (name == "drag") {
        Statement statement = Make(Op::Drag, word);
        statement.Name = parser.DeclaredName(SymbolKind);
        parser.ExpectWord("by");
        statement.Vector = parser.ReadPoint();
        parser.ExpectEnd();
        return statement;
    }
    if (name == "set" || name == "modify") {
        const bool modify = name == "modify";
        Statement statement = Make(modify ? Op::ModifyBox : Op::SetBox, word);
        statement.Name = parser.DeclaredName(SymbolKind);
        if (modify && parser.Accept("by")) {
            statement.Kind = Op::ModifyBy;
            statement.Vector = parser.ReadPoint();
        } else {
            const Token key = parser.Peek();
            if (!parser.Accept("box"))
                parser.Fail(key,
                            std::string(modify ? "expected 'box=' or 'by'" : "expected 'box='") +
                                ", got " + Describe(key));
            parser.Expect(TokenKind::Equals, "'=' after 'box'");
            statement.Bounds = parser.ReadBox();
        }
        parser.ExpectEnd();
        return statement;
    }
    if (name == "publisher") {
        Statement statement = Make(Op::Publisher, word);
        statement.Mode = static_cast<PublisherMode>(parser.ExpectChoice({"on", "off", "null"}));
        parser.ExpectEnd();
        return statement;
    }
    if (name == "fail-allocations") {
        Statement statement = Make(Op::FailAllocations, word);
        statement.Flag = parser.ExpectChoice({"after", "off"}) == 0;
        if (statement.Flag)
            statement.Integer = parser.Integer("a count of allocations", 0,
                                               std::numeric_limits<std::int32_t>::max());
        parser.ExpectEnd();
        return statement;
    }
    if (name == "listener") {
        Statement statement = Make(Op::Listener, word);
        const int choice = parser.ExpectChoice({"on", "off", "reentrant"});
        statement.Integer = choice == 2 ? 1 : 0;
        statement.Flag = choice == 2 ? parser.ExpectChoice({"on", "off"}) == 0 : choice == 0;
        parser.ExpectEnd();
        return statement;
    }
    if (name == "delete") {
        Statement statement = Make(Op::Delete, word);
        statement.Name = parser.DeclaredName(SymbolKind);
        parser.ExpectEnd();
        return statement;
    }
    if (name == "undo" || name == "redo") {
        Statement statement = Make(name == "undo" ? Op::Undo : Op::Redo, word);
        parser.ExpectEnd();
        return statement;
    }
    known = false;
    return {};
}

}  // namespace internal

std::string FormatSyntaxError(const std::string& file, const SyntaxError& error) {
    return file + ":" + std::to_string(error.Pos.Line) + ":" + std::to_string(error.Pos.Column) +
           ": error: " + error.Message;
}

ParseResult ParseScript(std::string_view text) {
    return ScriptParser().Parse(text);
}

ScriptParser::ScriptParser() : Core(std::make_unique<internal::ParserCore>()) {}

ScriptParser::~ScriptParser() = default;

ParseResult ScriptParser::Parse(std::string_view text) {
    using namespace internal;
    ParseResult result;
    // Works on a copy, kept only when the whole piece parsed.
    ParserCore parser = *Core;
    int lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        std::vector<Token> tokens;
        if (auto error = LexLine(line, lineNumber, tokens)) {
            result.Error = std::move(error);
            return result;
        }
        if (tokens.front().Kind == TokenKind::End)
            continue;
        parser.StartLine(std::move(tokens));
        try {
            const Token word = parser.Next();
            if (word.Kind != TokenKind::Word)
                parser.Fail(word, "expected a statement, got " + Describe(word));
            bool known = false;
            Statement statement;
            if (word.Text == "expect") {
                statement = ParseExpectation(parser, word);
                known = true;
            } else {
                statement = ParseDeclarationOrAction(parser, word, known);
                if (!known)
                    statement = ParseModuleCall(parser, word, known);
            }
            if (!known)
                parser.Fail(word, "unknown statement '" + std::string(word.Text) + "'");
            result.Program.Statements.push_back(std::move(statement));
        } catch (const ParseFailure& failure) {
            result.Error = failure.Error;
            return result;
        }
    }
    *Core = std::move(parser);
    return result;
}

}  // namespace veldock
