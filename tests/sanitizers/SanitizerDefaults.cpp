// What the sanitizers of a test program read before their environment's options (which may add
// to them): the symbolizer that names the functions of their reports, and the undefined-behaviour
// sanitizer's suppressions, which hold only reports that are the system libraries' (ubsan.supp
// beside this file says which and why). With the address sanitizer, GLib's small blocks come from
// malloc, so that the leak check sees them. Every test program compiles it, and the app
// (cmake/Vorlix.cmake, vorlix_sanitizer_defaults).
#ifndef VORLIX_UBSAN_SUPPRESSIONS
#error "VORLIX_UBSAN_SUPPRESSIONS names the suppressions file"
#endif

#include "tests/support/SanitizerBuild.hpp"

#include <cstdint>
#include <cstdlib>

// The llvm-symbolizer the build found (CMakeLists.txt, VORLIX_SYMBOLIZER). Without it Debian's
// clang runtime looks for its own version's alone and, where that is missing, names no function.
// ASAN_SYMBOLIZER_PATH, where set, chooses another; so does external_symbolizer_path in
// ASAN_OPTIONS.
// Freed blocks wait in a quarantine of 64 MB, not the runtime's 256, before their memory is used
// again: a use after free is still found while less than that has been freed since, and a
// screen program (pixel buffers of a megabyte and more, freed a frame later) touches a fraction of
// the fresh pages it did: 10 to 25% less processor time, a third less memory (docs/build-and-tests.md).
// ASAN_OPTIONS=quarantine_size_mb=256 gives the runtime's back.
#define VORLIX_QUARANTINE "quarantine_size_mb=64"
extern "C" const char* __asan_default_options()
{
#ifdef VORLIX_SYMBOLIZER
    if (!std::getenv("ASAN_SYMBOLIZER_PATH")) {
        return VORLIX_QUARANTINE ":external_symbolizer_path=" VORLIX_SYMBOLIZER;
    }
#endif
    return VORLIX_QUARANTINE;
}
#undef VORLIX_QUARANTINE

extern "C" const char* __ubsan_default_options()
{
    return "suppressions=" VORLIX_UBSAN_SUPPRESSIONS;
}

// The leaks the sanitizer finds at the end of a test program that are the system libraries'
// own: what they keep until the process ends and never free. Fontconfig keeps its caches, which
// Pango and WebKit reach. JavaScriptCore's allocator, under the address sanitizer, hands each of
// its blocks to malloc from one small function of its own, where the stack stops (the library
// keeps no frame pointers): two frames, malloc and that function. A living virtual machine holds
// some of those blocks by compact pointers the leak check cannot read, so they look lost at the
// end (11 blocks, 264 bytes, once a page's script values were read). That function has no name
// to suppress by: the library's symbol table holds its exported functions only, and the closest
// one, bmalloc_get_heap, ends before it; so the library is named. Nothing of ours goes through
// that function: a block JavaScriptCore's GLib API makes for us (a text, a value) comes from GLib,
// and its stack shows no frame of the library. A suppression matches a leak with the library's
// frame anywhere on its stack, so no library that calls the app's code back is named: GTK, GDK
// and WebKit's own library run the app's callbacks (its idle work, its signal handlers), and a
// leak of ours there is reported (WebKitSanitizerTests.cpp).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}

#ifdef VORLIX_ADDRESS_SANITIZER
// GLib 2.74 carves its small blocks (errors, lists, hash tables, objects) from slabs of its own,
// which it reaches until the process ends: one of ours never freed would never be reported. The
// switch to malloc is taken only before GLib's first block, which its own initialisers make, so
// it is set before any library's initialiser runs (a program's preinit functions run first; the
// environment's G_SLICE cannot be set from there, as the C library sets the environment again
// after them). A weak reference: a program without GLib has none to set. Later GLib versions
// always use malloc and ignore it.
extern "C" void g_slice_set_config(int key, std::int64_t value) __attribute__((weak));

namespace {

void glibBlocksFromMalloc()
{
    constexpr int kAlwaysMalloc = 1; // G_SLICE_CONFIG_ALWAYS_MALLOC
    if (&g_slice_set_config != nullptr) {
        g_slice_set_config(kAlwaysMalloc, 1);
    }
}

__attribute__((section(".preinit_array"), used)) void (*const glibBlocksFromMallocFirst)() = glibBlocksFromMalloc;

} // namespace
#endif
