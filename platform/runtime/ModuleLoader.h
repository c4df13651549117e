// Loading a module (a shared library) at run time, the way the host loads the docking module.
//
// Opening the library runs its static registrations; the loader tells which dictionary
// entries belong to that library, in registration order. A library that the process has
// linked already is found, not loaded twice, and its entries are reported the same way.
// The library stays loaded until the process ends.
//
// Where nothing can be loaded at run time (WebAssembly), the build links the module into the
// program instead (VEL_LINKED_MODULE): its static registrations have run before main, it names
// its C entry points through VELLinkedExports (LinkedModule.h), and the same calls find them.
//
//   VELLoadedModule module;
//   std::string error;
//   if (VEL_FAILED(VELLoadModule(VELDefaultModulePath().c_str(), module, &error))) fail(error);
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Result.h"

struct VELDictionaryEntry;

struct VELLoadedModule {
    std::string Path;
    void* Handle = nullptr;
    std::vector<const VELDictionaryEntry*> Entries;
};

// 0 when loaded; E_FAIL with the loader's message in *error when the library cannot be opened.
HRESULT VELLoadModule(const char* path, VELLoadedModule& out, std::string* error = nullptr);

// The C entry point of that name that the module exports, null when it has none.
void* VELFindModuleExport(const VELLoadedModule& module, const char* name);
// The C entry point of that name exported by the module that holds function, null when none.
void* VELFindExportBeside(const void* function, const char* name);

// Where the docking module is: $VEL_DOCKING_MODULE when set, else libVELSchematicDocking.so
// in ../lib next to the running executable, else the name alone (the loader's search path).
std::string VELDefaultModulePath();
