// `veldock serve` and `veldock explain` as processes. serve: the first line names the address,
// the API answers there, and SIGINT or SIGTERM ends it with exit 0; a non-loopback address
// warns; bad arguments exit 2. explain: the walk on standard output; exit 2 for an unknown name.
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A started process and the read end of its standard error. Whoever gets one has to wait for the
// process (StopWith or waitpid) and then call ErrorOutput, which closes the pipe.
struct Served {
    pid_t Pid = -1;
    std::string FirstLine;  // or the whole output
    int ErrorPipe = -1;
};

// Starts the console with the arguments; reads its first line of output, or all of it when
// asked (10 s at most for each byte).
Served Start(const std::vector<std::string>& arguments, bool wholeOutput = false) {
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    Served served;
    served.Pid = fork();
    if (served.Pid == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The pointers lead into the caller's strings, which stay valid until execv replaces the
        // process; execv needs the closing null to find the end of the list.
        std::vector<char*> argv{const_cast<char*>(VELDOCK_PATH)};
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(VELDOCK_PATH, argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and 127 cannot be mistaken for the exit code 2 some tests expect.
        _exit(127);
    }
    // The parent must give up its write ends, or the pipes would never report their end:
    // ErrorOutput would block for good even after the child has ended.
    close(out[1]);
    close(err[1]);
    pollfd wait{out[0], POLLIN, 0};
    char c = 0;
    // Stops at the newline, which is not stored, unless the whole output is wanted; also at the
    // end of the pipe, on an error or after 10 s of silence. A child that exits without printing
    // leaves FirstLine empty.
    while (poll(&wait, 1, 10000) == 1 && read(out[0], &c, 1) == 1 && (wholeOutput || c != '\n'))
        served.FirstLine += c;
    close(out[0]);
    // Standard error is not read here. It waits in the pipe until ErrorOutput drains it, so a
    // child that wrote more than the pipe holds would block.
    served.ErrorPipe = err[0];
    return served;
}

// Sends the signal and gives the exit code (-1 when it did not exit normally).
int StopWith(Served& served, int signal) {
    kill(served.Pid, signal);
    int status = 0;
    waitpid(served.Pid, &status, 0);
    // A process killed by the signal, rather than ending itself on receiving it, has no exit code
    // and gives -1, so the tests that expect 0 fail.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads up to the end of the pipe, which comes only once the process has closed its side: call it
// after the process has ended, and once, since it closes the pipe. Some tests call it just for
// that.
std::string ErrorOutput(Served& served) {
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(served.ErrorPipe, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(served.ErrorPipe);
    return text;
}

// The port of the first line's address, or -1.
int ServedPort(const Served& served) {
    std::smatch match;
    if (!std::regex_match(served.FirstLine, match,
                          std::regex(R"(veldock: serving http://127\.0\.0\.1:(\d+)/)")))
        return -1;
    return std::stoi(match[1]);
}

TEST(ServeCommand, NamesItsAddressServesAndStopsCleanlyOnEachSignal) {
    for (const int signal : {SIGINT, SIGTERM}) {
        // Port 0 lets the system choose a free port, so the first line is the only place to learn
        // it. Having read that line, the test connects without a delay of its own.
        Served served = Start({"serve", std::string(EXAMPLES_DIR) + "/tour.dock", "--port", "0"});
        const int port = ServedPort(served);
        ASSERT_GT(port, 0) << served.FirstLine;
        httplib::Client client("127.0.0.1", port);
        const auto diagram = client.Get("/api/diagram");
        ASSERT_TRUE(diagram);
        EXPECT_EQ(diagram->status, 200);
        EXPECT_NE(diagram->body.find("\"shop\""), std::string::npos);
        EXPECT_EQ(StopWith(served, signal), 0) << "signal " << signal;
        EXPECT_EQ(ErrorOutput(served).find("warning"), std::string::npos);
    }
}

// The port is not shared: a second serve on it is refused, and the first one keeps serving.
TEST(ServeCommand, ASecondServeOnATakenPortExitsWith2) {
    Served first = Start({"serve", "--port", "0"});
    const int port = ServedPort(first);
    ASSERT_GT(port, 0) << first.FirstLine;
    // Start returns when the refused process closes its output; no signal is sent, as it has to
    // end by itself.
    Served second = Start({"serve", "--port", std::to_string(port)});
    int status = 0;
    waitpid(second.Pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << second.FirstLine;
    EXPECT_EQ(ErrorOutput(second),
              "port " + std::to_string(port) + " is in use; --port 0 picks a free one\n");
    httplib::Client client("127.0.0.1", port);
    const auto diagram = client.Get("/api/diagram");
    ASSERT_TRUE(diagram);
    EXPECT_EQ(diagram->status, 200);
    EXPECT_EQ(StopWith(first, SIGTERM), 0);
    ErrorOutput(first);
}

TEST(ServeCommand, TakesTheStatementsForTestsOnlyWhenAllowed) {
    for (const bool allowed : {false, true}) {
        std::vector<std::string> arguments{"serve", "--port", "0"};
        if (allowed)
            arguments.push_back("--allow-test-statements");
        Served served = Start(arguments);
        httplib::Client client("127.0.0.1", ServedPort(served));
        const auto answer = client.Post("/api/statements", "listener off\n", "text/plain");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, allowed ? 200 : 400) << answer->body;
        EXPECT_EQ(StopWith(served, SIGTERM), 0);
        ErrorOutput(served);
    }
}

TEST(ServeCommand, WarnsWhenTheAddressIsNotLoopback) {
    Served served = Start({"serve", "--port", "0", "--host", "0.0.0.0"});
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    // ServedPort would give -1 for this host.
    EXPECT_EQ(served.FirstLine.rfind("veldock: serving http://0.0.0.0:", 0), 0u)
        << served.FirstLine;
    EXPECT_EQ(StopWith(served, SIGTERM), 0);
    EXPECT_NE(ErrorOutput(served).find("warning: 0.0.0.0 is not a loopback address"),
              std::string::npos);
}

TEST(ServeCommand, RefusesBadArgumentsAndFilesWithExit2) {
    const std::string missing = testing::TempDir() + "no-such-file.dock";
    const std::string broken = testing::TempDir() + "broken.dock";
    // The temporary stream is destroyed at the end of the statement, so the file is complete and
    // closed before the console opens it.
    std::ofstream(broken) << "view main\nbogus\n";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"serve", "--port", "70000"},
          {"serve", "--port"},
          {"serve", "--colour"},
          {"serve", missing},
          {"serve", broken},
          {"serve", "a", "b"}}) {
        Served served = Start(arguments);
        int status = 0;
        waitpid(served.Pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments.back();
        EXPECT_NE(ErrorOutput(served), "") << arguments.back();
    }
    std::remove(broken.c_str());
}

std::string OutputOf(const std::vector<std::string>& arguments, int& exitCode) {
    Served served = Start(arguments, true);
    const std::string text = served.FirstLine;
    int status = 0;
    waitpid(served.Pid, &status, 0);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ErrorOutput(served);
    return text;
}

TEST(ExplainCommand, PrintsTheWalkAndRefusesUnknownNames) {
    int exitCode = -1;
    const std::string tour = std::string(EXAMPLES_DIR) + "/tour.dock";
    // The containers in the view are offered by growing area, so payments (9000) refuses before
    // shop (24000) takes the symbol.
    EXPECT_EQ(OutputOf({"explain", tour, "browse"}, exitCode),
              "why browse is docked in shop (view main):\n"
              "  main (the view): takes every symbol it holds\n"
              "    payments (area 9000): refuses: sticks out on the top; touches the left border\n"
              "    shop (area 24000): takes it\n"
              "  the walk ends at shop, its father\n");
    EXPECT_EQ(exitCode, 0);
    OutputOf({"explain", tour, "nobody"}, exitCode);
    EXPECT_EQ(exitCode, 2);
    // Here the symbol's name is left out altogether, which ends with the same code as an unknown
    // one.
    OutputOf({"explain", tour}, exitCode);
    EXPECT_EQ(exitCode, 2);
}

}  // namespace
