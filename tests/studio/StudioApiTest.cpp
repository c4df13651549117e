// The studio's HTTP API through an in-process client: every endpoint, the refused requests,
// and scenarios posted in pieces against `veldock run` of the whole file.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>
#include <unistd.h>

#include "ServedStudio.h"

namespace veldock {
namespace {

using nlohmann::json;

// Drives the studio's HTTP server from a client in the same process and checks its answers, its
// refusals and the state it keeps. The fixture gives each test a new document, a server on a free
// port and a thread that listens, and waits until a request is answered. Posted statements change
// the document and answer with diagram, events, results and failures; the other endpoints read
// what the posts left, so posts within a test build on each other. The last tests compare that
// state with what the console program makes of the same lines.
constexpr const char* Shop = R"(view main
symbol shop type=VELUseCaseSystem box=0,200,0,120
symbol browse type=VELUseCase box=10,60,80,100
symbol active type=VELSMState box=300,440,10,110
dock main
)";

// The father of each symbol of the first view of a --json diagram.
std::map<std::string, json> Fathers(const json& diagram) {
    std::map<std::string, json> fathers;
    // operator[] on a const json needs the key to exist; unlike the non-const one it does not
    // insert a null.
    for (const json& symbol : diagram["files"][0]["views"][0]["symbols"])
        fathers[symbol["name"]] = symbol["father"];
    return fathers;
}

class StudioApi : public testing::Test {
protected:
    // Reports why the module cannot be loaded before SetUp relies on the pointer.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_NE(ModuleServices::Load(error), nullptr) << error;
    }

    void SetUp() override {
        // The API over the whole language: the statements meant for tests are taken too.
        StudioOptions options;
        options.AllowTestStatements = true;
        Studio = std::make_unique<ServedStudio>(options);
        Port = Studio->Port;
        Client = std::make_unique<httplib::Client>("127.0.0.1", Port);
    }

    void TearDown() override {
        Client.reset();
        Studio.reset();
    }

    // Gives the raw result, for tests that expect a refusal or look at the status themselves.
    httplib::Result Post(const std::string& lines, const httplib::Headers& headers = {}) {
        return Client->Post("/api/statements", headers, lines, "text/plain");
    }

    void ExpectPiecesEndAsTheWholeFile(const std::string& path);

    // Uses EXPECT_ because ASSERT_ returns without a value and cannot stand in a function that
    // gives one. Without an answer the result is a null json.
    json PostOk(const std::string& lines) {
        auto answer = Post(lines);
        EXPECT_TRUE(answer);
        if (!answer)
            return {};
        EXPECT_EQ(answer->status, 200) << answer->body;
        return json::parse(answer->body);
    }

    // Gives the body whatever the status; no answer at all is a failure and an empty string.
    std::string Get(const std::string& path) {
        auto answer = Client->Get(path);
        EXPECT_TRUE(answer);
        return answer ? answer->body : std::string();
    }

    std::unique_ptr<ServedStudio> Studio;
    std::unique_ptr<httplib::Client> Client;
    int Port = 0;
};

TEST_F(StudioApi, StatementsAnswerTheDiagramEventsResultsAndFailures) {
    const json answer =
        PostOk(std::string(Shop) + "create note type=VELUseCase box=130,180,80,100\n"
                                   "expect father note active\ninsert browse into shop\n");
    EXPECT_EQ(Fathers(answer["diagram"])["note"], "shop");
    EXPECT_EQ(Fathers(answer["diagram"])["browse"], "shop");
    // dock publishes one reset-coloring per containee docked; create one more.
    EXPECT_EQ(answer["events"].size(), 3u) << answer["events"];
    EXPECT_EQ(answer["events"].back(), "reset-coloring(none)");
    ASSERT_EQ(answer["results"].size(), 3u);
    EXPECT_EQ(answer["results"][1]["line"], 6);
    EXPECT_EQ(answer["results"][1]["name"], "S_OK");
    EXPECT_EQ(answer["results"][2]["code"], 0);
    ASSERT_EQ(answer["failures"].size(), 1u);
    EXPECT_EQ(answer["failures"][0],
              "7: expectation failed: father of note: expected active, got shop");

    // The next post sees only its own events, and the diagram endpoint what the post left.
    const json next = PostOk("modify active by 10,0\nexpect father note shop\n");
    EXPECT_EQ(next["failures"].size(), 0u);
    EXPECT_EQ(next["events"], json::array({"begin-update(active)", "end-update(active)"}));
    EXPECT_EQ(json::parse(Get("/api/diagram")), next["diagram"]);
}

// A move of a container publishes a move per symbol docked below it: the answer spells the
// first thousand and counts them all, and the console's log still holds every one.
TEST_F(StudioApi, AnAnswerListsTheFirstThousandEventsAndCountsThemAll) {
    std::string lines = "view main\nsymbol hall type=VELSMState box=0,10000,0,100\n";
    for (int i = 0; i < 1200; ++i)
        lines += "symbol s" + std::to_string(i) +
                 " type=VELSMInitialState box=" + std::to_string(i * 8 + 1) + "," +
                 std::to_string(i * 8 + 5) + ",10,20\n";
    PostOk(lines + "dock main\n");
    const json moved = PostOk("modify hall by 0,5\n");
    ASSERT_EQ(moved["events"].size(), 1000u);
    EXPECT_EQ(moved["eventCount"], 1202);
    EXPECT_EQ(moved["events"][0].get<std::string>().rfind("move(s", 0), 0u) << moved["events"][0];
    EXPECT_EQ(Fathers(moved["diagram"])["s1199"], "hall");

    const json next = PostOk("modify hall by 0,-5\nexpect father s0 hall\n");
    EXPECT_EQ(next["eventCount"], 1202);
    EXPECT_EQ(next["failures"].size(), 0u);
    const json quiet = PostOk("expect father s0 hall\n");
    EXPECT_EQ(quiet["eventCount"], 0);
    EXPECT_EQ(quiet["events"], json::array());
}

TEST_F(StudioApi, ASyntaxErrorAnswers400AndChangesNothing) {
    PostOk(Shop);
    const std::string diagram = Get("/api/diagram");
    const std::string scenario = Get("/api/scenario");
    for (const std::string& bad :
         {std::string("create b type=VELUseCase box=20,30,20,30\nmodify b by 1,@\n"),
          std::string("expect father nobody shop\n"),
          std::string("symbol shop type=VELUseCase box=0,1,0,1\n")}) {
        auto answer = Post(bad);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
        const json error = json::parse(answer->body);
        EXPECT_TRUE(std::regex_match(error["error"].get<std::string>(),
                                     std::regex("[12]:[0-9]+: error: .+")))
            << error;
        EXPECT_EQ(Get("/api/diagram"), diagram);
        EXPECT_EQ(Get("/api/scenario"), scenario);
    }
    // The first bad post's `create` did not run: its name is still free.
    EXPECT_EQ(PostOk("create b type=VELUseCase box=20,30,20,30\n")["results"][0]["name"], "S_OK");
    // Nor do the view and names of a piece that fails further down stay declared.
    ASSERT_EQ(Post("view second\nsymbol z type=VELUseCase box=1,2,1,2\nmodify z by @\n")->status,
              400);
    const json after = PostOk("symbol z type=VELUseCase box=1,2,1,2\n");
    ASSERT_EQ(after["diagram"]["files"][0]["views"].size(), 1u);
    EXPECT_EQ(Fathers(after["diagram"]).count("z"), 1u) << "z lies in main";
    auto json_body = Client->Post("/api/statements", "{\"statements\": 3}", "application/json");
    ASSERT_TRUE(json_body);
    EXPECT_EQ(json_body->status, 400);
}

TEST_F(StudioApi, StatementsMayComeAsJson) {
    auto answer =
        Client->Post("/api/statements", json({{"statements", Shop}}).dump(), "application/json");
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(Fathers(json::parse(answer->body)["diagram"])["browse"], "shop");
}

TEST_F(StudioApi, RefusesOtherPagesOtherHostsAndOversizedBodies) {
    PostOk(Shop);
    const std::string scenario = Get("/api/scenario");
    const std::string own = "127.0.0.1:" + std::to_string(Port);
    const std::string change = "create x type=VELUseCase box=20,30,20,30\n";
    struct Refused {
        httplib::Headers Headers;
        std::string Body;
        int Status;
    };
    const Refused cases[] = {
        {{{"Origin", "http://evil.example"}}, change, 403},
        {{{"Origin", "http://" + own + ".evil.example"}}, change, 403},
        {{{"Origin", "null"}}, change, 403},
        {{{"Host", "evil.example:" + std::to_string(Port)}}, change, 403},
        {{{"Origin", "http://" + own}}, std::string(HttpLimits().MaxBodyBytes + 1, '#'), 413},
    };
    for (const Refused& refused : cases) {
        auto answer = Post(refused.Body, refused.Headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, refused.Status);
        EXPECT_EQ(Get("/api/scenario"), scenario);
    }
    auto page = Client->Get("/", {{"Host", "rebound.example:" + std::to_string(Port)}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 403);
    // The page's own origin, under each loopback spelling, is served.
    for (const char* name : {"127.0.0.1", "localhost"}) {
        auto answer =
            Post("expect father browse shop\n",
                 {{"Origin", std::string("http://") + name + ":" + std::to_string(Port)}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << name;
    }
}

TEST_F(StudioApi, ServesThePageAndTheScenarioAndNoFiles) {
    auto page = Client->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<canvas"), std::string::npos);
    // An absolute path, a path that climbs out of its folder, and a query that names a file.
    for (const char* path : {"/etc/passwd", "/../CMakeLists.txt", "/api/file?path=/etc/passwd"}) {
        auto answer = Client->Get(path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 404) << path;
    }
    PostOk(Shop);
    // Posted without a final newline; the scenario returns it with one, as otherwise the next post
    // would continue on the same line.
    PostOk("modify shop by 5,5");
    EXPECT_EQ(Get("/api/scenario"), std::string(Shop) + "modify shop by 5,5\n");
}

TEST_F(StudioApi, ExplainShowsTheWalkAndChangesNothing) {
    // The stale container is refreshed by the snapshot the post answers with, before any
    // explanation reads it.
    const json setup = PostOk(std::string(Shop) +
                              "symbol inside type=VELUseCase box=320,360,20,40\n"
                              "symbol far type=VELUseCase box=600,700,20,40\ninvalidate active\n");
    // inside was declared after `dock main`, yet it is docked, because refreshing the invalidated
    // active (300 to 440, 10 to 110) takes it in.
    EXPECT_EQ(Fathers(setup["diagram"])["inside"], "active");
    // Builds one `expect events` line from the setup's own events and posts it, so that the
    // `expect events -` at the end is about what came later.
    std::string seen = "expect events";
    for (const json& event : setup["events"])
        seen += " " + event.get<std::string>();
    EXPECT_EQ(PostOk(seen + "\n")["failures"], json::array());

    const std::string diagram = Get("/api/diagram");
    const json why = json::parse(Get("/api/explain?name=browse"));
    EXPECT_EQ(why["endsAt"], "shop");
    EXPECT_EQ(why["father"], "shop");
    EXPECT_TRUE(why["agrees"]);
    EXPECT_EQ(why["offers"][0]["name"], "main");
    EXPECT_NE(why["text"].get<std::string>().find("its father"), std::string::npos);
    // far was also declared after `dock main`, and no container's refresh reaches it at 600 to
    // 700. Its father is therefore null while the walk ends at main, and the two do not agree.
    const json undocked = json::parse(Get("/api/explain?name=far"));
    EXPECT_EQ(undocked["father"], nullptr);
    EXPECT_EQ(undocked["endsAt"], "main");
    EXPECT_FALSE(undocked["agrees"]);
    EXPECT_EQ(Client->Get("/api/explain?name=nobody")->status, 404);
    EXPECT_EQ(Get("/api/diagram"), diagram);
    // Nothing was published, refreshed or docked by explaining.
    EXPECT_EQ(PostOk("expect events -\nexpect father far none\n")["failures"], json::array());
}

bool ReadTextFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened sets failbit without eofbit and gives false; an empty file
    // gives true and an empty text.
    return static_cast<bool>(in) || in.eof();
}

// Runs `veldock run --json` on a file and gives its diagram.
// A file of the temporary folder named after the running test, so that tests run side by side
// never share one.
// Named after the test and the process, so that runs of the suite at once keep apart.
std::string TestFile(const std::string& suffix) {
    return testing::TempDir() + testing::UnitTest::GetInstance()->current_test_info()->name() +
           "-" + std::to_string(getpid()) + suffix;
}

// The JSON goes to a file and both output streams are dropped. An empty file gives a null json,
// which the caller's is_object check turns down.
json RunWhole(const std::string& path) {
    const std::string out = TestFile(".json");
    const std::string command =
        std::string(VELDOCK_PATH) + " run --json " + out + " " + path + " > /dev/null 2>&1";
    // std::system gives -1 when no process could be made; the exit code of the command is not
    // looked at.
    EXPECT_NE(std::system(command.c_str()), -1);
    std::string text;
    EXPECT_TRUE(ReadTextFile(out, text)) << command;
    // A test calls this twice with the same output name, so a file left behind could be taken for
    // the second run's result.
    std::remove(out.c_str());
    return text.empty() ? json() : json::parse(text);
}

// Posts the file in pieces of seven lines; the diagram must end as `veldock run` of the whole
// file gives it, and the accepted lines, saved, must replay to the same diagram.
void StudioApi::ExpectPiecesEndAsTheWholeFile(const std::string& path) {
    std::string text;
    ASSERT_TRUE(ReadTextFile(path, text));
    std::istringstream lines(text);
    std::string piece;
    json last;
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        // getline drops the newline, so it is put back; a last line that had none gets one.
        piece += line + "\n";
        // Pieces are cut by count alone, wherever that falls, so names and docking have to carry
        // over from post to post. A file of 16 lines goes out as 7, 7 and 2.
        if (++count % 7 == 0) {
            last = PostOk(piece);
            EXPECT_EQ(last["failures"], json::array()) << piece;
            piece.clear();
        }
    }
    // The remaining lines, possibly none when the count is a multiple of seven; the answer holds
    // the final diagram either way.
    last = PostOk(piece);
    const json whole = RunWhole(path);
    ASSERT_TRUE(whole.is_object());
    EXPECT_EQ(last["diagram"]["files"][0]["views"], whole["files"][0]["views"]);

    const std::string saved = TestFile("-saved.dock");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command reads it.
    std::ofstream(saved) << Get("/api/scenario");
    EXPECT_EQ(RunWhole(saved)["files"][0]["views"], whole["files"][0]["views"]);
    std::remove(saved.c_str());
}

TEST_F(StudioApi, AScenarioPostedInPiecesEndsAsTheWholeFileRuns) {
    ExpectPiecesEndAsTheWholeFile(std::string(EXAMPLES_DIR) + "/tour.dock");
}

// An imported diagram's labels and file parents reach the studio's diagram as they reach
// the console's JSON.
TEST_F(StudioApi, AnImportedDiagramPostedInPiecesKeepsItsLabelsAndFileParents) {
    ExpectPiecesEndAsTheWholeFile(std::string(TESTS_DIR) + "/import/states.drawio.expected.dock");
}

}  // namespace
}  // namespace veldock
