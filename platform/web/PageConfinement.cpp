#include "platform/web/PageConfinement.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <linux/landlock.h>
#include <optional>
#include <sched.h>
#include <seccomp.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace page_confinement {

namespace {

// Landlock's rights by the version of its interface (ABI) that brought them: the build's
// linux/landlock.h may be older than the kernel it runs on.
constexpr std::uint64_t fsRightsOfAbi1 = (1ULL << 13) - 1; // executing, reading, writing, making, removing
constexpr std::uint64_t fsRefer = 1ULL << 13;             // ABI 2: linking or renaming across folders
constexpr std::uint64_t fsTruncate = 1ULL << 14;          // ABI 3
constexpr std::uint64_t fsIoctlDevice = 1ULL << 15;       // ABI 5
constexpr std::uint64_t netBindTcp = 1ULL << 0;           // ABI 4
constexpr std::uint64_t netConnectTcp = 1ULL << 1;        // ABI 4
constexpr std::uint64_t scopeAbstractUnixSocket = 1ULL << 0; // ABI 6
constexpr std::uint64_t scopeSignal = 1ULL << 1;             // ABI 6

// struct landlock_ruleset_attr as a kernel of ABI 6 or later reads it; an older one reads its
// first `size` bytes.
struct RulesetAttributes {
    std::uint64_t handledFs = 0;
    std::uint64_t handledNet = 0;
    std::uint64_t scoped = 0;
};

// Landlock: every right it knows is handled (so refused), and reading is given back beneath the
// readable folders.
bool limitFolders(const std::vector<std::filesystem::path>& readable)
{
    const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) {
        return false;
    }
    RulesetAttributes attributes;
    attributes.handledFs = fsRightsOfAbi1 | (abi >= 2 ? fsRefer : 0) | (abi >= 3 ? fsTruncate : 0) |
                           (abi >= 5 ? fsIoctlDevice : 0);
    attributes.handledNet = abi >= 4 ? netBindTcp | netConnectTcp : 0;
    attributes.scoped = abi >= 6 ? scopeAbstractUnixSocket | scopeSignal : 0;
    const std::size_t size = abi >= 6 ? sizeof attributes : abi >= 4 ? 2 * sizeof(std::uint64_t) : sizeof(std::uint64_t);
    const int ruleset = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0));
    if (ruleset < 0) {
        return false;
    }
    for (const auto& folder : readable) {
        const int parent = ::open(folder.c_str(), O_PATH | O_CLOEXEC);
        if (parent < 0) {
            continue;
        }
        struct stat found {};
        const bool isFolder = ::fstat(parent, &found) == 0 && S_ISDIR(found.st_mode);
        landlock_path_beneath_attr rule{};
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | (isFolder ? LANDLOCK_ACCESS_FS_READ_DIR : 0);
        rule.parent_fd = parent;
        ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        ::close(parent);
    }
    const bool held = ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return held;
}

// What laying out and drawing call (measured with strace on the page process serving pages of
// text, pictures and drawing, in the sanitizer build and an optimised one), besides the calls
// allowed on conditions below.
constexpr int allowedCalls[] = {
    // memory (the sanitizers' too)
    SCMP_SYS(brk), SCMP_SYS(mmap), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(mprotect), SCMP_SYS(madvise),
    // reading files (opening is allowed for reading alone, below) and the descriptors it has
    SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek), SCMP_SYS(close), SCMP_SYS(fstat),
    SCMP_SYS(newfstatat), SCMP_SYS(stat), SCMP_SYS(lstat), SCMP_SYS(statx), SCMP_SYS(fstatfs), SCMP_SYS(statfs),
    SCMP_SYS(access), SCMP_SYS(faccessat), SCMP_SYS(faccessat2), SCMP_SYS(getdents64), SCMP_SYS(readlink),
    SCMP_SYS(readlinkat), SCMP_SYS(getcwd), SCMP_SYS(fcntl), SCMP_SYS(dup), SCMP_SYS(fadvise64),
    // the socket it was given, and standard error (no sendmsg or recvmsg: no descriptor passes)
    SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(sendto), SCMP_SYS(recvfrom), SCMP_SYS(poll), SCMP_SYS(ppoll),
    // a pipe within the process (UndefinedBehaviorSanitizer writes memory into one to learn
    // whether it can be read)
    SCMP_SYS(pipe), SCMP_SYS(pipe2),
    // threads of this process and their synchronisation
    SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(sched_yield),
    SCMP_SYS(sched_getaffinity), SCMP_SYS(gettid), SCMP_SYS(getpid), SCMP_SYS(exit), SCMP_SYS(exit_group),
    SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(sigaltstack),
    SCMP_SYS(restart_syscall),
    // time, and what a process may know of itself
    SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday), SCMP_SYS(nanosleep),
    SCMP_SYS(clock_nanosleep), SCMP_SYS(getrusage), SCMP_SYS(getrlimit), SCMP_SYS(getrandom), SCMP_SYS(uname),
    SCMP_SYS(sysinfo), SCMP_SYS(getuid), SCMP_SYS(geteuid), SCMP_SYS(getgid), SCMP_SYS(getegid),
};

// Argument `index` of a call compared with `datum` (masked by `mask` for SCMP_CMP_MASKED_EQ).
scmp_arg_cmp argument(unsigned index, scmp_compare compare, scmp_datum_t datum, scmp_datum_t mask = 0)
{
    return compare == SCMP_CMP_MASKED_EQ ? scmp_arg_cmp{index, compare, mask, datum}
                                         : scmp_arg_cmp{index, compare, datum, 0};
}

// The seccomp filter, on every thread of the process.
bool filterCalls()
{
    scmp_filter_ctx filter = ::seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!filter) {
        return false;
    }
    bool built = ::seccomp_attr_set(filter, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    const auto add = [&](std::uint32_t action, int call, std::optional<scmp_arg_cmp> condition = std::nullopt) {
        const int added = condition ? ::seccomp_rule_add(filter, action, call, 1, *condition)
                                    : ::seccomp_rule_add(filter, action, call, 0);
        built = built && added == 0;
    };
    for (const int call : allowedCalls) {
        add(SCMP_ACT_ALLOW, call);
    }
    // Files are opened to be read: never to write, make or empty one.
    constexpr scmp_datum_t writing = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC;
    add(SCMP_ACT_ALLOW, SCMP_SYS(openat), argument(2, SCMP_CMP_MASKED_EQ, 0, writing));
    add(SCMP_ACT_ALLOW, SCMP_SYS(open), argument(1, SCMP_CMP_MASKED_EQ, 0, writing));
    // A thread, never a process; without clone3 (whose flags a filter cannot read) the C library
    // makes its threads with clone.
    add(SCMP_ACT_ALLOW, SCMP_SYS(clone), argument(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, CLONE_THREAD));
    add(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3));
    // Signals to its own threads (abort(), the sanitizers' reports) and its own limits
    // (RLIMIT_CPU, moved on before each request).
    add(SCMP_ACT_ALLOW, SCMP_SYS(tgkill), argument(0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid())));
    add(SCMP_ACT_ALLOW, SCMP_SYS(prlimit64), argument(0, SCMP_CMP_EQ, 0));
    // Its threads' names (Pango's, the thread pool's).
    add(SCMP_ACT_ALLOW, SCMP_SYS(prctl), argument(0, SCMP_CMP_EQ, PR_SET_NAME));
    built = built && ::seccomp_load(filter) == 0;
    ::seccomp_release(filter);
    return built;
}

} // namespace

std::vector<std::filesystem::path> readableFolders()
{
    return {
        "/usr/share",             // fonts, fontconfig's own configuration, the system's shared data
        "/usr/local/share/fonts", // fonts installed by hand
        "/etc/fonts",             // fontconfig's configuration
        "/var/cache/fontconfig",  // fontconfig's caches
        "/usr/lib",               // libraries and their data (ICU's, character set converters)
        "/lib",
        "/proc/self",             // its own maps and memory, which the sanitizers read
    };
}

Held confine(const std::vector<std::filesystem::path>& readable)
{
    Held held;
    held.noNewPrivileges = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
    // Landlock first: the filter refuses the calls that set it.
    held.folders = held.noNewPrivileges && limitFolders(readable);
    held.filter = held.noNewPrivileges && filterCalls();
    if (!held.noNewPrivileges || !held.folders || !held.filter) {
        std::string missing;
        for (const auto& [has, name] : {std::pair{held.noNewPrivileges, "no new privileges"},
                                        std::pair{held.folders, "Landlock (its folders are not limited)"},
                                        std::pair{held.filter, "the seccomp filter"}}) {
            if (!has) {
                missing += missing.empty() ? name : std::string(", ") + name;
            }
        }
        std::fprintf(stderr, "page process: this kernel confines it without %s\n", missing.c_str());
    }
    return held;
}

} // namespace page_confinement
