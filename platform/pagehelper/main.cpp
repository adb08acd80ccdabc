// vorlix-page: the process the web view's pages are laid out and drawn in, apart from the app,
// under the kernel's limits (platform/web/PageLimits.hpp) and confined from its start
// (platform/web/PageConfinement.hpp), in namespaces of its own where the system has them
// (platform/web/PageSandbox.hpp). The app starts it (PageProcess.hpp) with one end of a socket
// as its standard input and output.
#include "platform/web/PageConfinement.hpp"
#include "platform/web/PageLimits.hpp"
#include "platform/web/PageServer.hpp"

#include <csignal>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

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

int main(int count, char** arguments)
{
    // Ended with the app (a started anew process keeps it): nothing keeps it alive once the
    // thread that started it is gone (bubblewrap's --die-with-parent besides). Started by what is
    // already gone, it finds its socket closed at its first read and ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);
    page_server::limitMemory();
    page_server::limitFiles();
    page_server::limitProcessorForGood();
    // Locked before it warms, let alone reads a page: the threads its text system starts are
    // made inside the lock, and those started before main are born in it (begin() starts anew).
    std::vector<std::string> rest;
    const auto start = page_confinement::begin(count, arguments, rest);
    const auto held = page_confinement::confine(page_confinement::readableFolders(), start);
    if (!page_confinement::enough(held, start)) {
        return page_confinement::refusedStatus(held, start); // the app says why, once
    }
    return page_server::serve(STDIN_FILENO);
}
