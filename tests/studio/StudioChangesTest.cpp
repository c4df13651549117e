// The studio's change answers: a client that holds the whole diagram of one revision and
// applies each answer's changes (translations, symbols, removals, routes) holds what the whole
// diagram of the new revision says, for hand-picked edits and for a seeded run of random ones.
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "serve/StudioDocument.h"
#include "support/generator/DiagramGenerator.h"

namespace veldock {
namespace {

using nlohmann::json;

// What a client knows: each view's symbols and routes, by name.
struct Model {
    // View name, then symbol name, to the symbol's JSON entry as the document last sent it, apart
    // from boxes and positions shifted by translations.
    std::map<std::string, std::map<std::string, json>> Symbols;
    std::map<std::string, std::map<std::string, json>> Routes;
    // Sent along with the next post, so it must move forward with each applied answer.
    std::uint64_t Revision = 0;

    // Starts from scratch, so nothing held before survives. Indexing by view name creates an entry
    // even for a view without symbols or routes, which later lookups with at() rely on.
    void Load(const json& diagram) {
        Symbols.clear();
        Routes.clear();
        for (const json& view : diagram["files"][0]["views"]) {
            auto& symbols = Symbols[view["name"]];
            for (const json& symbol : view["symbols"])
                symbols[symbol["name"]] = symbol;
            auto& routes = Routes[view["name"]];
            for (const json& route : view["routes"])
                routes[route["name"]] = route;
        }
        Revision = diagram["revision"];
    }

    // The names docked under root at any depth, root itself left out. Fathers are known only by
    // name, so passes repeat until one adds nothing: with idle in machine and inner in idle,
    // machine yields both, whatever order the map visits them in. An undocked symbol has a null
    // father, hence the is_string test. The view must already be in Symbols, or at() throws.
    std::set<std::string> Below(const std::string& view, const std::string& root) const {
        std::set<std::string> found{root};
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [name, symbol] : Symbols.at(view))
                if (symbol["father"].is_string() && found.count(symbol["father"]) &&
                    found.insert(name).second)
                    grew = true;
        }
        found.erase(root);
        return found;
    }

    // Applies an answer as the page does; false when it carried the whole diagram instead.
    bool Apply(const json& answer) {
        if (answer.contains("diagram")) {
            Load(answer["diagram"]);
            return false;
        }
        // Steps build on each other and are applied in the order given. Within a view,
        // translations come first because they follow the fathers held before the step; the symbol
        // entries after them may change those fathers.
        for (const json& step : answer["changes"])
            for (const json& change : step["views"]) {
                const std::string view = change["name"];
                // Also creates the view if it is new, which Below needs.
                auto& symbols = Symbols[view];
                for (const json& moved : change["translations"]) {
                    const double dx = moved["by"][0], dy = moved["by"][1];
                    // Root is not in this set, so its own new box has to arrive among the symbols.
                    // Below returns names by value, so the entries can be changed while looping.
                    for (const std::string& name : Below(view, moved["subtree"])) {
                        json& box = symbols[name]["box"];
                        json& position = symbols[name]["position"];
                        // A box holds its two x values, then its two y values. Moved by 10,5, the
                        // box 420,540,20,120 becomes 430,550,25,125.
                        box = {box[0].get<double>() + dx, box[1].get<double>() + dx,
                               box[2].get<double>() + dy, box[3].get<double>() + dy};
                        position = {position[0].get<double>() + dx, position[1].get<double>() + dy};
                    }
                    // Routes have no father to follow, so the answer names those that move along,
                    // and each of their points is shifted.
                    for (const json& name : moved["routes"])
                        for (json& point : Routes[view][name]["points"])
                            point = {point[0].get<double>() + dx, point[1].get<double>() + dy};
                }
                // A listed entry replaces the old one whole, including what a translation above
                // did to it.
                for (const json& symbol : change["symbols"])
                    symbols[symbol["name"]] = symbol;
                for (const json& name : change["removed"])
                    symbols.erase(name);
                for (const json& route : change["routes"])
                    Routes[view][route["name"]] = route;
            }
        Revision = answer["revision"];
        return true;
    }
};

// Compares two number arrays of equal length. The model adds offsets to coordinates, so rounding
// may differ from the document's values; the tolerance is 1e-9 up to magnitude 1 and grows beyond
// it, to 4e-6 at 4000.
bool Near(const json& a, const json& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double x = a[i], y = b[i];
        if (std::fabs(x - y) > 1e-9 * std::max(1.0, std::fabs(y)))
            return false;
    }
    return true;
}

// The model against the whole diagram; depth is left out, since the client derives it.
void ExpectSame(const Model& model, const json& whole, const std::string& when) {
    // Read through the same Load as the client's model, so both sides have the same shape.
    Model truth;
    truth.Load(whole);
    EXPECT_EQ(model.Revision, truth.Revision) << when;
    for (const auto& [view, symbols] : truth.Symbols) {
        const auto& known = model.Symbols.at(view);
        std::set<std::string> names, knownNames;
        for (const auto& entry : symbols)
            names.insert(entry.first);
        for (const auto& entry : known)
            knownNames.insert(entry.first);
        // Comparing the name sets first makes the at(name) below sure to succeed, and prints both
        // sets on a mismatch.
        ASSERT_EQ(knownNames, names) << when;
        for (const auto& [name, symbol] : symbols) {
            // Operator[] on a const json does not add a missing key, so a field named in the list
            // below must be present in both entries.
            const json& mine = known.at(name);
            for (const char* field : {"father", "docks", "label", "fileParent", "type"})
                EXPECT_EQ(mine[field], symbol[field]) << when << ": " << name << " " << field;
            EXPECT_TRUE(Near(mine["box"], symbol["box"]))
                << when << ": " << name << " " << mine["box"] << " " << symbol["box"];
            EXPECT_TRUE(Near(mine["position"], symbol["position"])) << when << ": " << name;
        }
        // Equal counts, together with finding each true name in the model below, mean that the
        // route names are the same.
        ASSERT_EQ(model.Routes.at(view).size(), truth.Routes.at(view).size()) << when;
        for (const auto& [name, route] : truth.Routes.at(view)) {
            const json& mine = model.Routes.at(view).at(name)["points"];
            ASSERT_EQ(mine.size(), route["points"].size()) << when << ": " << name;
            for (std::size_t i = 0; i < mine.size(); ++i)
                EXPECT_TRUE(Near(mine[i], route["points"][i])) << when << ": " << name;
        }
    }
}

// Boxes nest so that edits have something to carry: inner lies within idle and idle within
// machine, while loose lies outside both containers. The route flow runs from y=140 to y=120 at
// x=70, wholly inside shop's box.
constexpr const char* Shop = R"(view main
symbol shop type=VELUseCaseSystem box=0,300,0,200
symbol browse type=VELUseCase box=20,120,140,180 label="Browse the shop"
symbol order type=VELUseCase box=20,120,80,120
symbol machine type=VELSMState box=400,700,0,200
symbol idle type=VELSMState box=420,540,20,120
symbol inner type=VELSMState box=430,500,30,100
symbol start type=VELSMInitialState box=600,620,150,170
symbol loose type=VELUseCase box=800,820,10,30
port browse.out on browse
port order.in on order
route flow from browse.out to order.in points=70,140;70,120
dock main
)";

class StudioChanges : public testing::Test {
protected:
    // Reports a failed load with its message; Open dereferences the result of its own Load without
    // a check.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_NE(ModuleServices::Load(error), nullptr) << error;
    }

    // Posts without a revision, and the answer to that is read as a whole diagram, which gives the
    // client its starting state.
    void Open(const std::string& text) {
        std::string error;
        Document = std::make_unique<StudioDocument>(*ModuleServices::Load(error));
        const PostAnswer loaded = Document->Post(text);
        ASSERT_EQ(loaded.Error, "");
        Client.Load(json::parse(loaded.Json)["diagram"]);
    }

    // Posts with the client's revision; the changes must bring it to the whole diagram.
    json Change(const std::string& lines) {
        // The revision asks for changes since what the client holds. A test that expects a whole
        // diagram posts directly instead, because Apply returning false fails here.
        const PostAnswer answer = Document->Post(lines, Client.Revision);
        EXPECT_EQ(answer.Error, "") << lines;
        const json parsed = json::parse(answer.Json);
        EXPECT_TRUE(Client.Apply(parsed)) << lines << " answered the whole diagram";
        ExpectSame(Client, json::parse(Document->DiagramJson()), lines);
        return parsed;
    }

    std::unique_ptr<StudioDocument> Document;
    Model Client;
};

TEST_F(StudioChanges, EachEditOfAPersonIsAnsweredByWhatItChanged) {
    Open(Shop);
    struct Case {
        const char* Lines;
        std::size_t MaxSymbols;  // symbol entries the change may list
        bool Translated;
    };
    // Rows run in order on one document, so each depends on those above. After the redo machine
    // spans x 410 to 710 and idle 430 to 550; moving idle by 300 puts it at 730 to 850, past
    // machine's right edge.
    const Case cases[] = {
        {"modify machine by 10,5\n", 1, true},               // a container and what it holds
        {"undo\n", 1, true},                                 // moved back as one
        {"redo\n", 1, true},                                 // and forth again
        {"modify idle by 300,0\n", 3, false},                // out of its father, into the view
        {"undo\n", 3, false},                                // back in
        {"redo\nundo\n", 3, false},                          // two steps in one post
        {"modify shop box=0,110,0,130\n", 4, false},         // shrunk: browse falls out
        {"modify machine box=380,900,-20,220\n", 4, false},  // grown: takes loose in
        {"delete machine\n", 6, false},                      // what it held docks elsewhere
        {"undo\n", 6, false},
        {"create note type=VELUseCase box=30,50,150,170 view=main\n", 3, false},
        {"create plain type=VELSchSymbolInstance box=5,10,5,10 view=main\n", 1, false},
        {"modify browse by 0.25,-0.125\nmodify order by 1,1\n", 4, false},
        {"undo\nundo\nundo\n", 6, false},
    };
    for (const Case& c : cases) {
        const json answer = Change(c.Lines);
        std::size_t listed = 0, translations = 0;
        for (const json& step : answer["changes"])
            for (const json& view : step["views"]) {
                // Summed over all steps and views, so a post with two steps counts the entries of
                // both.
                listed += view["symbols"].size();
                translations += view["translations"].size();
            }
        EXPECT_LE(listed, c.MaxSymbols) << c.Lines;
        EXPECT_EQ(translations > 0, c.Translated) << c.Lines;
    }
}

// A route that moved whole with a translated subtree travels with the translation.
TEST_F(StudioChanges, ARouteInsideAMovedContainerTravelsWithItsTranslation) {
    Open(Shop);
    const json answer = Change("modify shop by 3,4\n");
    // The points of flow must be sent once only: as part of the translation, which takes
    // 70,140;70,120 to 73,144;73,124, and not again under routes.
    const json& view = answer["changes"][0]["views"][0];
    ASSERT_EQ(view["translations"].size(), 1u) << view;
    EXPECT_EQ(view["translations"][0]["routes"], json::array({"flow"}));
    EXPECT_EQ(view["routes"], json::array());
}

TEST_F(StudioChanges, TheWholeDiagramAnswersWhenTheChangesAreNotAllKnown) {
    Open(Shop);
    // The posts below bypass Change, so Client stays at this revision while the document moves on
    // by one with each modify.
    const std::uint64_t now = Client.Revision;
    EXPECT_EQ(json::parse(Document->Post("modify loose by 1,0\n", now + 5).Json).count("diagram"),
              1u)
        << "a revision from the future";
    EXPECT_EQ(json::parse(Document->Post("modify loose by 1,0\n", 0).Json).count("diagram"), 1u)
        << "a revision before the loaded file";
    // After two modifies now + 2 is the current revision, and an expect alters nothing, so the
    // answer is one step without views.
    const json none = json::parse(Document->Post("expect father loose main\n", now + 2).Json);
    EXPECT_EQ(none["changes"], json::array({{{"views", json::array()}}}));
    // Catches up with the posts the client did not apply, before its revision is used again.
    Client.Load(json::parse(Document->DiagramJson()));
    const json viewed = json::parse(Document->Post("view second\n", Client.Revision).Json);
    EXPECT_EQ(viewed.count("diagram"), 1u) << "a new view";
    Client.Apply(viewed);
    Change("route flow2 from order.in to browse.out points=1,2;3,4\n");
}

// Only the last 256 steps keep what they touched: undoing further back answers the whole
// diagram, and is still exact.
TEST_F(StudioChanges, AnUndoBeyondTheKeptStepsAnswersTheWholeDiagram) {
    Open(Shop);
    // Two more edits than the 256 kept steps, so the 257th undo still has an edit to take back. In
    // x, loose goes from 800 to 1058, back to 802, and then to 801.
    for (int i = 0; i < 258; ++i)
        Change("modify loose by 1,0\n");
    for (int i = 0; i < 256; ++i)
        Change("undo\n");
    const json answer = json::parse(Document->Post("undo\n", Client.Revision).Json);
    EXPECT_EQ(answer.count("diagram"), 1u);
    Client.Apply(answer);
    ExpectSame(Client, json::parse(Document->DiagramJson()), "the 257th undo");
}

// The parameter seeds the edits only; the diagram has a fixed seed of its own.
class StudioRandomChanges : public StudioChanges, public testing::WithParamInterface<unsigned> {};

TEST_P(StudioRandomChanges, ASeededRunOfRandomEditsKeepsTheClientExact) {
    GeneratorOptions options;
    options.Symbols = 400;
    options.Seed = 11;
    const GeneratedDiagram diagram = GenerateDiagram(options);
    std::ostringstream text;
    WriteScenario(diagram, text);
    Open(text.str());
    // The standard fixes this generator's sequence, and plain remainders are used instead of
    // library distributions, so a seed gives the same draws on each platform.
    std::mt19937 random(GetParam());
    const auto pick = [&] { return diagram.Symbols[random() % diagram.Symbols.size()].Name; };
    int created = 0;
    std::set<std::string> absent;
    // Eighty rounds of one statement stay well below the 256 kept steps, so Change can insist on
    // an answer made of changes.
    for (int i = 0; i < 80; ++i) {
        std::string name = pick();
        while (absent.count(name))
            name = pick();
        // Indexing would insert an empty entry for a missing name and spoil the model, which is
        // why absent names are skipped above.
        const auto& box = Client.Symbols["main"][name]["box"];
        const int kind = static_cast<int>(random() % 6);
        // Offsets run from -200 to 199.9 in steps of 0.1.
        const double dx = static_cast<double>(random() % 4000) / 10 - 200;
        const double dy = static_cast<double>(random() % 4000) / 10 - 200;
        std::ostringstream lines;
        if (kind <= 1) {
            lines << "modify " << name << " by " << dx << "," << dy << "\n";
        } else if (kind == 2) {
            // Left and top stay, while right and bottom shift. The stream writes six significant
            // digits, which does no harm to the comparison, since the client takes its values from
            // the answer and not from this text.
            lines << "modify " << name << " box=" << box[0].get<double>() << ","
                  << box[1].get<double>() + dx << "," << box[2].get<double>() << ","
                  << box[3].get<double>() + dy << "\n";
        } else if (kind == 3) {
            // The counter only grows, so a name is not reused even after its create was undone.
            lines << "create made" << ++created << " type=VELUseCase box=" << box[0].get<double>()
                  << "," << box[0].get<double>() + 5 << "," << box[2].get<double>() << ","
                  << box[2].get<double>() + 5 << " view=main\n";
        } else if (kind == 4) {
            lines << "delete " << name << "\n";
        } else {
            // There may be nothing to undo or redo; Change expects the post to be accepted all the
            // same.
            lines << (random() % 2 ? "undo\n" : "redo\n");
        }
        Change(lines.str());
        // An assertion in ExpectSame leaves only that function, so the run stops here, before one
        // mismatch spreads into later rounds.
        if (HasFailure())
            return;
        // Rebuilt from the model each round, because undo can bring a deleted symbol back and redo
        // can remove it again.
        absent.clear();
        for (const auto& symbol : diagram.Symbols)
            if (!Client.Symbols["main"].count(symbol.Name))
                absent.insert(symbol.Name);
    }
}

// Seeds that once found a symbol read back in a father that a refresh then changed.
INSTANTIATE_TEST_SUITE_P(Seeds, StudioRandomChanges, testing::Values(1u, 3u, 7u));

}  // namespace
}  // namespace veldock
