// What the sanitizers of a test program read before their environment's options (which may add
// to them): the symbolizer that names the functions of their reports, and the undefined-behaviour
// sanitizer's suppressions, which hold only reports that are the system libraries' (ubsan.supp
// beside this file says which and why). Every test program compiles it, and the app
// (cmake/Vorlix.cmake, vorlix_sanitizer_defaults).
#ifndef VORLIX_UBSAN_SUPPRESSIONS
#error "VORLIX_UBSAN_SUPPRESSIONS names the suppressions file"
#endif

#include <cstdlib>

// The llvm-symbolizer the build found (CMakeLists.txt, VORLIX_SYMBOLIZER). Without it Debian's
// clang runtime looks for its own version's alone and, where that is missing, names no function.
// ASAN_SYMBOLIZER_PATH, where set, chooses another; so does external_symbolizer_path in
// ASAN_OPTIONS.
extern "C" const char* __asan_default_options()
{
#ifdef VORLIX_SYMBOLIZER
    if (!std::getenv("ASAN_SYMBOLIZER_PATH")) {
        return "external_symbolizer_path=" VORLIX_SYMBOLIZER;
    }
#endif
    return "";
}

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
