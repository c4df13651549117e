/*
 * Turns statements given as JSON into lines of the scenario language. StatementsText parses the
 * body, StatementOf builds a Statement from each entry according to its "op", and WriteStatement
 * spells it out as text. The helpers check presence, type and length as they read, and throw
 * BadEntry at the first thing that does not fit. The loop in StatementsText catches that and
 * reports it with the entry's position, so one bad entry fails the whole body. Whether a name is
 * declared is not looked at here.
 */
#include "script/StatementJson.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "script/Writer.h"

namespace veldock {
namespace {

using nlohmann::json;

// What an entry lacks or holds wrong, thrown to the loop over the entries.
struct BadEntry : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The check comes first because operator[] on a const json object requires the key to exist. A key
// whose value is null counts as present.
const json& Field(const json& entry, const char* key) {
    if (!entry.contains(key))
        throw BadEntry(std::string("has no \"") + key + "\"");
    return entry[key];
}

// A name or a type: one word of the scenario language, so that no value can end its line or
// add words of its own to it.
bool IsWord(const std::string& text) {
    // all_of is true for an empty string, hence the separate test. The cast is needed because
    // isalnum is undefined for negative char values.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '+' ||
               c == '-';
    });
}

std::string Text(const json& entry, const char* key) {
    const json& value = Field(entry, key);
    if (!value.is_string() || !IsWord(value.get<std::string>()))
        throw BadEntry(std::string("\"") + key + "\" is not a name");
    return value.get<std::string>();
}

// A count of 0 accepts a list of any length, even an empty one. Any other count must match
// exactly, which is what lets BoxOf and PointOf index the result without checking.
std::vector<double> Numbers(const json& value, const char* key, std::size_t count) {
    if (!value.is_array() || (count && value.size() != count))
        throw BadEntry(std::string("\"") + key + "\" is not " +
                       (count ? std::to_string(count) + " numbers" : "a list of numbers"));
    std::vector<double> numbers;
    for (const json& number : value) {
        if (!number.is_number())
            throw BadEntry(std::string("\"") + key + "\" holds something other than numbers");
        numbers.push_back(number.get<double>());
    }
    return numbers;
}

Box BoxOf(const json& entry) {
    const auto n = Numbers(Field(entry, "box"), "box", 4);
    // Filled by position, so the order of the numbers in the array is the order of Box's members.
    return {n[0], n[1], n[2], n[3]};
}

Point PointOf(const json& entry, const char* key) {
    const auto n = Numbers(Field(entry, key), key, 2);
    return {n[0], n[1]};
}

SymbolSpec SpecOf(const json& entry) {
    SymbolSpec spec;
    spec.LateType = Text(entry, "type");
    spec.Bounds = BoxOf(entry);
    // Without "pos" the position is the corner of the lower bounds: a box with Min1 10 and Min2 20
    // gives (10, 20). HasPosition is set only when "pos" is given, so the two cases can still be
    // told apart.
    spec.Position = {spec.Bounds.Min1, spec.Bounds.Min2};
    if (entry.contains("pos")) {
        spec.HasPosition = true;
        spec.Position = PointOf(entry, "pos");
    }
    if (entry.contains("view"))
        spec.View = Text(entry, "view");
    SymbolTraits& t = spec.Traits;
    // Each flag name is paired with the address of its trait in spec, so the loop below can set it
    // directly. Flags not listed keep their defaults, and repeating one changes nothing.
    const std::pair<const char*, bool*> flags[] = {{"candidate", &t.Candidate}, {"veto", &t.Veto},
                                                   {"kindA", &t.KindA},         {"kindB", &t.KindB},
                                                   {"plm", &t.HasPLM},          {"2d", &t.Has2D}};
    for (const json& flag : entry.value("flags", json::array())) {
        const auto known = std::find_if(std::begin(flags), std::end(flags), [&](const auto& f) {
            // The type test has to come first, since get<std::string>() throws on a value that is
            // not a string. Such a value then matches no flag and is shown in the error through
            // dump().
            return flag.is_string() && flag.get<std::string>() == f.first;
        });
        if (known == std::end(flags))
            throw BadEntry("\"flags\" holds " + flag.dump() + ", which is no flag");
        *known->second = true;
    }
    return spec;
}

// Picks the branch by "op" and reads only the keys that branch needs; other keys in the entry are
// ignored.
Statement StatementOf(const json& entry) {
    if (!entry.is_object())
        throw BadEntry("is not an object");
    const std::string op = Text(entry, "op");
    Statement s;
    // Sets the kind before the name, and the branches below that test s.Kind rely on this call
    // having run. Undo and redo skip it because they take no name.
    const auto named = [&](Op kind) {
        s.Kind = kind;
        s.Name = Text(entry, "name");
    };
    if (op == "undo" || op == "redo") {
        s.Kind = op == "undo" ? Op::Undo : Op::Redo;
    } else if (op == "create" || op == "symbol") {
        named(op == "create" ? Op::Create : Op::DeclareSymbol);
        s.Symbol = SpecOf(entry);
    } else if (op == "modify") {
        // "by" decides the form: with it the entry is a shift by a vector and a "box" beside it is
        // ignored; without it "box" is required.
        named(entry.contains("by") ? Op::ModifyBy : Op::ModifyBox);
        if (s.Kind == Op::ModifyBy)
            s.Vector = PointOf(entry, "by");
        else
            s.Bounds = BoxOf(entry);
    } else if (op == "drag" || op == "move") {
        named(op == "drag" ? Op::Drag : Op::Move);
        s.Vector = PointOf(entry, "by");
    } else if (op == "end-move") {
        named(entry.contains("by") ? Op::EndMoveBy : Op::EndMoveUpdate);
        if (s.Kind == Op::EndMoveBy)
            s.Vector = PointOf(entry, "by");
        else
            s.Flag = entry.value("update", true);
    } else if (op == "view") {
        named(Op::DeclareView);
        s.ViewType = entry.value("type", std::string("ZULMemDIFView"));
    } else if (op == "port" || op == "attach" || op == "insert" || op == "remove") {
        // The key of the second name depends on the operation. This chain and the one below must
        // cover the same four operations; in both, the last alternative stands for "remove".
        const char* other = op == "port"     ? "on"
                            : op == "attach" ? "to"
                            : op == "insert" ? "into"
                                             : "from";
        named(op == "port"     ? Op::DeclarePort
              : op == "attach" ? Op::Attach
              : op == "insert" ? Op::Insert
                               : Op::Remove);
        s.Other = Text(entry, other);
    } else if (op == "route") {
        named(Op::DeclareRoute);
        // A missing or null end becomes the empty string, the same value DeclaredNameOrNone gives
        // for 'none'. An empty string in the JSON is not a substitute, because Text rejects it.
        s.Other = entry.contains("from") && !entry["from"].is_null() ? Text(entry, "from") : "";
        s.Third = entry.contains("to") && !entry["to"].is_null() ? Text(entry, "to") : "";
        const json& points = Field(entry, "points");
        if (!points.is_array())
            throw BadEntry("\"points\" is not a list of points");
        for (const json& point : points) {
            const auto n = Numbers(point, "points", 2);
            s.Points.push_back({n[0], n[1]});
        }
        if (entry.contains("ids"))
            s.PointIds = Numbers(entry["ids"], "ids", 0);
    } else {
        // Operations that need nothing beyond a name; another of that sort takes only a new row
        // here.
        static const std::pair<const char*, Op> byName[] = {{"delete", Op::Delete},
                                                            {"dock", Op::Dock},
                                                            {"update-children", Op::UpdateChildren},
                                                            {"update-father", Op::UpdateFather},
                                                            {"begin-move", Op::BeginMove},
                                                            {"invalidate", Op::Invalidate}};
        const auto found = std::find_if(std::begin(byName), std::end(byName),
                                        [&](const auto& known) { return op == known.first; });
        if (found == std::end(byName))
            throw BadEntry("has the unknown \"op\" \"" + op + "\"");
        named(found->second);
    }
    return s;
}

}  // namespace

bool StatementsText(const std::string& body, std::string& text, std::string& error) {
    // The false argument turns off exceptions, so malformed input comes back as a discarded value
    // instead.
    const json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        error = "the statements are not JSON";
        return false;
    }
    // A single statement may come without a list around it and is treated as a list of one. An
    // empty list succeeds with empty text.
    const json entries = parsed.is_array() ? parsed : json::array({parsed});
    text.clear();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        try {
            text += WriteStatement(StatementOf(entries[i])) + "\n";
        } catch (const BadEntry& bad) {
            // Positions count from 1, and BadEntry messages are worded to follow them: a third
            // entry without "op" gives: statement 3 has no "op". At that point text already holds
            // the lines of the first two, so it is complete only when the result is true.
            error = "statement " + std::to_string(i + 1) + " " + bad.what();
            return false;
        } catch (const json::exception& bad) {
            // These errors come from the JSON library with wording of its own, hence the colon.
            error = "statement " + std::to_string(i + 1) + ": " + bad.what();
            return false;
        }
    }
    return true;
}

}  // namespace veldock
