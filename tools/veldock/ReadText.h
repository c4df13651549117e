// Reads a whole file as bytes, for the commands that take a scenario file.
#pragma once

#include <string>

namespace veldock {

// False when the file cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& text);

}  // namespace veldock
