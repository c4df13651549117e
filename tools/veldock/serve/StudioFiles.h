// The studio page's files, embedded in the console at build time (EmbedPage.cmake): the HTML
// served at "/" and the script modules it loads from "/page/".
#pragma once

#include <cstddef>

namespace veldock {

struct StudioFile {
    const char* Path;  // the URL path it is served at
    const char* Type;  // its Content-Type
    const char* Text;
};

extern const StudioFile StudioFiles[];
extern const std::size_t StudioFileCount;

}  // namespace veldock
