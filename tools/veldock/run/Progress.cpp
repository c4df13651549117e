/*
 * Draws and erases a single status line on stderr, with Drawn recording whether there is a line to
 * erase.
 */
#include "run/Progress.h"

#include <cstdio>
#include <unistd.h>

namespace veldock {

Progress Progress::ForTerminal() {
    return Progress(isatty(STDOUT_FILENO) && isatty(STDERR_FILENO));
}

void Progress::Update(const std::string& what, std::uint64_t done, std::uint64_t total) {
    if (!Enabled)
        return;
    const auto now = std::chrono::steady_clock::now();
    // The first update after construction or Finish draws at once, as Drawn is still false.
    if (Drawn && now - Last < std::chrono::milliseconds(100))
        return;
    Last = now;
    Drawn = true;
    // Rounds down: 3 of 8 shows 37%. A total of 0 shows 0% instead of dividing by zero.
    const int percent = total ? static_cast<int>(done * 100 / total) : 0;
    std::fprintf(stderr, "\r\033[K%s: %llu/%llu (%d%%)", what.c_str(),
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total),
                 percent);
    std::fflush(stderr);
}

void Progress::Finish() {
    if (!Drawn)
        return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    Drawn = false;
}

}  // namespace veldock
