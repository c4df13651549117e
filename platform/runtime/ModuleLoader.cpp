/*
 * Opens a shared library and works out which dictionary entries came from it by comparing load
 * addresses: an entry belongs to the module when its creator function lies in the library with the
 * same base. Exports are then found by name, either through the loaded module or from the address
 * of a function inside it.
 */
#include "platform/runtime/ModuleLoader.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <unistd.h>

#include "platform/runtime/Dictionary.h"

namespace {

// The load address of the library that holds an address, or 0.
std::uintptr_t LibraryBaseOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0)
        return 0;
    return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

// Takes a dlopen handle, not an address. Overload choice rests on const alone, so a code address
// must be passed as const void*.
std::uintptr_t LibraryBaseOf(void* handle) {
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map)
        return 0;
    Dl_info info{};
    // l_addr is the load bias; dladdr on the library's dynamic section gives its base.
    if (dladdr(map->l_ld, &info) == 0)
        return 0;
    return reinterpret_cast<std::uintptr_t>(info.dli_fbase);
}

}  // namespace

HRESULT VELLoadModule(const char* path, VELLoadedModule& out, std::string* error) {
    out = VELLoadedModule();
    if (!path || !*path) {
        if (error)
            *error = "no module path given";
        return E_INVALIDARG;
    }
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the module's symbols out of the lookups of libraries loaded later.
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error) {
            const char* reason = dlerror();
            *error = reason ? reason : "cannot open the module";
        }
        return E_FAIL;
    }
    out.Path = path;
    out.Handle = handle;
    const std::uintptr_t base = LibraryBaseOf(handle);
    // Scans all entries, not just new ones, since opening a library already loaded does not run
    // its registrations again. A base of 0 means unknown and must match nothing, or it would equal
    // creators that dladdr cannot place.
    for (const VELDictionaryEntry* entry : VELDictionary::AllEntries()) {
        if (base != 0 && LibraryBaseOf(reinterpret_cast<const void*>(entry->Creator)) == base)
            out.Entries.push_back(entry);
    }
    return S_OK;
}

void* VELFindModuleExport(const VELLoadedModule& module, const char* name) {
    // A null handle would make dlsym search the global scope instead of one module.
    return module.Handle ? dlsym(module.Handle, name) : nullptr;
}

void* VELFindExportBeside(const void* function, const char* name) {
    Dl_info info{};
    if (dladdr(function, &info) == 0 || !info.dli_fname)
        return nullptr;
    // RTLD_NOLOAD only finds a library already in the process; when that fails, the main program's
    // global scope is searched instead.
    void* library = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        library = dlopen(nullptr, RTLD_LAZY);
    if (!library)
        return nullptr;
    void* symbol = dlsym(library, name);
    // Gives back only the reference taken above; the symbol stays valid while the library remains
    // loaded.
    dlclose(library);
    return symbol;
}

std::string VELDefaultModulePath() {
    if (const char* configured = std::getenv("VEL_DOCKING_MODULE"); configured && *configured)
        return configured;
    char executable[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", executable, sizeof(executable) - 1);
    if (length > 0) {
        std::string directory(executable, static_cast<std::size_t>(length));
        // readlink adds no terminator, hence the explicit length. Keeps the final slash:
        // /opt/app/bin/tool becomes /opt/app/bin/.
        directory.erase(directory.find_last_of('/') + 1);
        const std::string besides = directory + "../lib/libVELSchematicDocking.so";
        if (access(besides.c_str(), R_OK) == 0)
            return besides;
    }
    return "libVELSchematicDocking.so";
}
