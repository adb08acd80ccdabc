#include "platform/foundation/Thread.hpp"

#include <unistd.h>

bool Thread::isMainThread()
{
    // On Linux the initial thread's id is the process id. Asking the kernel instead of
    // remembering an id at load time keeps this right whatever the order of static
    // initialisation, and in a library loaded late. Each thread asks once.
    thread_local const bool isMain = ::gettid() == ::getpid();
    return isMain;
}
