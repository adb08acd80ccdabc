// What the sanitizers of a test program read before their environment's options (which may add
// to them): the undefined-behaviour sanitizer's suppressions, which hold only reports that are
// the system libraries' (ubsan.supp beside this file says which and why). Every test program
// compiles it, and the app (cmake/Vorlix.cmake, vorlix_sanitizer_defaults).
#ifndef VORLIX_UBSAN_SUPPRESSIONS
#error "VORLIX_UBSAN_SUPPRESSIONS names the suppressions file"
#endif

extern "C" const char* __ubsan_default_options()
{
    return "suppressions=" VORLIX_UBSAN_SUPPRESSIONS;
}

// The leaks the sanitizer finds at the end of a test program that are the system libraries'
// own: what they keep until the process ends and never free. Fontconfig keeps its caches, which
// Pango and WebKit reach. JavaScriptCore's allocator makes the objects WebKit and JavaScriptCore
// keep for the process: their stacks end inside that library (it keeps no frame pointers) and
// hold no frame of ours, and the app's code is never called back from inside it. A suppression
// matches a leak with the library's frame anywhere on its stack, so no library that calls the
// app's code back is named: GTK, GDK and WebKit's own library run the app's callbacks (its idle
// work, its signal handlers), and a leak of ours there is reported (WebKitSanitizerTests.cpp).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}
