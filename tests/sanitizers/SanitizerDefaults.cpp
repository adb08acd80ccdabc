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
// own: what they keep until the process ends and never free (WebKitGTK and JavaScriptCore keep
// their process-wide objects; fontconfig its caches, which Pango and WebKit reach).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libwebkit2gtk-4.1.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n";
}
