// A one-line progress report for long runs, shown only on a terminal.
//
// It redraws itself at most ten times a second on the error stream, and only when both the
// output and the error stream are terminals, so that piped or logged runs stay quiet.
//
//   Progress progress = Progress::ForTerminal();
//   progress.Update("docking main", done, total);
//   progress.Finish();
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace veldock {

class Progress {
public:
    static Progress ForTerminal();
    static Progress Disabled() { return Progress(false); }

    bool IsEnabled() const noexcept { return Enabled; }
    // Redraws the line when enough time has passed since the last one.
    void Update(const std::string& what, std::uint64_t done, std::uint64_t total);
    // Clears the line, if one was drawn.
    void Finish();

private:
    explicit Progress(bool enabled) : Enabled(enabled) {}

    bool Enabled = false;
    bool Drawn = false;
    std::chrono::steady_clock::time_point Last{};
};

}  // namespace veldock
