// VELSchTraitQuestionLog: the most recent questions a schematic symbol was asked, in order, for
// tests of the call order. Two bits a question in two words inside the symbol: the runtime asks
// the conditions at every cast that is not answered yet, so nearly every schematic symbol of a
// docked diagram has questions logged, and a heap block per symbol would cost more than the
// log itself.
#pragma once

#include <cstdint>
#include <vector>

enum class VELSchTraitQuestion : std::uint8_t { ComponentCandidate, ComponentVeto, KindA, KindB };

class VELSchTraitQuestionLog {
    static_assert(static_cast<int>(VELSchTraitQuestion::KindB) < 4, "two bits a question");

public:
    static constexpr int Kept = 64;

    // Logs the question; once Kept are logged, the oldest one goes.
    void Note(VELSchTraitQuestion question) noexcept {
        const auto bits = static_cast<std::uint64_t>(question);
        if (Count == Kept) {
            Words[0] = (Words[0] >> 2) | (Words[1] << 62);
            Words[1] = (Words[1] >> 2) | (bits << 62);
            return;
        }
        Words[Count / 32] |= bits << (2 * (Count % 32));
        ++Count;
    }
    // The questions logged since the last clear, oldest first.
    std::vector<VELSchTraitQuestion> Questions() const {
        std::vector<VELSchTraitQuestion> questions;
        questions.reserve(static_cast<std::size_t>(Count));
        for (int i = 0; i < Count; ++i)
            questions.push_back(
                static_cast<VELSchTraitQuestion>((Words[i / 32] >> (2 * (i % 32))) & 3u));
        return questions;
    }
    void Clear() noexcept { *this = {}; }

private:
    std::uint64_t Words[2] = {0, 0};
    int Count = 0;
};
