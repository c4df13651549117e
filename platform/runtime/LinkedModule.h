// The C entry points of a module linked into the program instead of loaded at run time (a
// WebAssembly build has no dynamic loader). The module registers them with one static
// VELLinkedExports per file, at static initialisation like its dictionary entries; the loader
// (VELLoadModule, VELFindModuleExport, VELFindExportBeside) then answers from this table as it
// answers from the dynamic loader otherwise.
//
//   const VELLinkedExports exports{{"VELFoo_Cond", reinterpret_cast<void*>(&VELFoo_Cond)}};
#pragma once

#include <initializer_list>

struct VELLinkedExport {
    const char* Name;
    void* Address;
};

class VELLinkedExports {
public:
    VELLinkedExports(std::initializer_list<VELLinkedExport> exports);
};
