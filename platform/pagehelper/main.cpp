// vorlix-page: the process the web view's pages are laid out and drawn in, apart from the app,
// under the kernel's limits (platform/web/PageLimits.hpp) and confined from its start
// (platform/web/PageConfinement.hpp). The app starts it (PageProcess.hpp) with one end of a
// socket as its standard input and output.
#include "platform/web/PageConfinement.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PageServer.hpp"

#include <unistd.h>

#ifdef VORLIX_PAGE_MEMORY_BY_SANITIZER
// The sanitizer's own memory limits (read before main; see PageLimits.hpp): its shadow leaves no
// room for an address-space limit. No leak check at the end: it stops the process's threads from
// a new process that traces them, which the confinement (PageConfinement.hpp) refuses.
static_assert(pageMemoryMiB == 1024 && pageSanitizerHardMemoryMiB == 1280);
extern "C" const char* __asan_default_options()
{
    return "soft_rss_limit_mb=1024:max_allocation_size_mb=1024:hard_rss_limit_mb=1280:allocator_may_return_null=1:"
           "detect_leaks=0";
}
#endif

int main()
{
    page_server::limitMemory();
    // Locked before it warms, let alone reads a page: the threads its text system starts are
    // made inside the lock (Landlock holds the threads made after it, not those before).
    page_confinement::confine(page_confinement::readableFolders());
    return page_server::serve(STDIN_FILENO);
}
