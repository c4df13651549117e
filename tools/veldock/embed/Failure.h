// What the embedding packages raise to their callers: the console's message for a syntax
// error, a failed expectation, a statement that could not run or an input that cannot be read.
#pragma once

#include <string>

namespace veldock {

struct EmbedFailure {
    std::string Message;
};

}  // namespace veldock
