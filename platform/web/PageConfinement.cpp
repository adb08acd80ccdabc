#include "platform/web/PageConfinement.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/capability.h>
#include <linux/landlock.h>
#include <optional>
#include <sched.h>
#include <seccomp.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/socket.h>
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
// readable folders; `executing` as well gives back executing beneath them and reading and executing
// the files the process has mapped (its program and its libraries), for its start anew.
bool limitFolders(const std::vector<std::filesystem::path>& readable, bool executing)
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
    const std::uint64_t execute = executing ? LANDLOCK_ACCESS_FS_EXECUTE : 0;
    std::vector<std::filesystem::path> beneath = readable;
    if (executing) {
        const auto mapped = mappedFiles();
        beneath.insert(beneath.end(), mapped.begin(), mapped.end());
    }
    for (const auto& folder : beneath) {
        const int parent = ::open(folder.c_str(), O_PATH | O_CLOEXEC);
        if (parent < 0) {
            continue;
        }
        struct stat found {};
        const bool isFolder = ::fstat(parent, &found) == 0 && S_ISDIR(found.st_mode);
        landlock_path_beneath_attr rule{};
        rule.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | execute | (isFolder ? LANDLOCK_ACCESS_FS_READ_DIR : 0);
        rule.parent_fd = parent;
        ::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0);
        ::close(parent);
    }
    const bool held = ::syscall(SYS_landlock_restrict_self, ruleset, 0) == 0;
    ::close(ruleset);
    return held;
}

// No capabilities, now or after an execution anew (as root too: the bounding set is emptied,
// which needs one of them, so first).
void dropCapabilities()
{
    for (int capability = 0; ::prctl(PR_CAPBSET_READ, capability, 0, 0, 0) >= 0; ++capability) {
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3]{};
    ::syscall(SYS_capset, &header, none);
}

constexpr std::string_view bornConfinedFlag = "--born-confined";
constexpr std::string_view inNamespacesFlag = "--in-namespaces";
constexpr std::string_view withoutLandlockFlag = "--as-without-landlock";
constexpr std::string_view withoutStartAnewFlag = "--as-without-start-anew";
constexpr std::string_view mappedFilesFlag = "--mapped-files";

// The exit status of a process not confined enough to read a page: this base, and a bit for
// each piece missing.
constexpr int refusedBase = 64;
constexpr int missingNoNewPrivileges = 1;
constexpr int missingFilter = 2;
constexpr int missingFolders = 4;
constexpr int missingNamespaces = 8;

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
    SCMP_SYS(readlinkat), SCMP_SYS(getcwd), SCMP_SYS(dup), SCMP_SYS(fadvise64),
    // the socket it was given, and standard error (no sendmsg or recvmsg: no descriptor passes;
    // sendto and recvfrom with the channel's flags alone, below)
    SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(poll), SCMP_SYS(ppoll),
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
    // fcntl with the commands on descriptors alone (strace saw F_SETFD alone; the rest are the C
    // library's and fontconfig's own): none that names a process to signal or watches a file
    // (F_SETOWN, F_SETOWN_EX, F_SETSIG, F_SETLEASE, F_NOTIFY), no lock, and no O_ASYNC.
    for (const int command : {F_GETFD, F_SETFD, F_GETFL, F_DUPFD, F_DUPFD_CLOEXEC}) {
        add(SCMP_ACT_ALLOW, SCMP_SYS(fcntl), argument(1, SCMP_CMP_EQ, static_cast<scmp_datum_t>(command)));
    }
    {
        const int added = ::seccomp_rule_add(filter, SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 2,
                                             argument(1, SCMP_CMP_EQ, F_SETFL), argument(2, SCMP_CMP_MASKED_EQ, 0, O_ASYNC));
        built = built && added == 0;
    }
    // The channel's sends and receives (PageChannel.hpp) with its flags alone: no out-of-band
    // data (MSG_OOB), no peeking, nothing the page process's wire does not use.
    constexpr scmp_datum_t sending = MSG_DONTWAIT | MSG_NOSIGNAL;
    constexpr scmp_datum_t receiving = MSG_DONTWAIT;
    add(SCMP_ACT_ALLOW, SCMP_SYS(sendto), argument(3, SCMP_CMP_MASKED_EQ, 0, ~sending & 0xffffffffULL));
    add(SCMP_ACT_ALLOW, SCMP_SYS(recvfrom), argument(3, SCMP_CMP_MASKED_EQ, 0, ~receiving & 0xffffffffULL));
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

std::vector<std::filesystem::path> mappedFiles()
{
    std::vector<std::filesystem::path> files;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find(" /");
        if (slash == std::string::npos || line.ends_with(" (deleted)")) {
            continue;
        }
        std::filesystem::path file = line.substr(slash + 1);
        if (file.string().starts_with("/proc/") || file.string().starts_with("/dev/") ||
            std::find(files.begin(), files.end(), file) != files.end()) {
            continue;
        }
        files.push_back(std::move(file));
    }
    return files;
}

std::vector<std::string> flags(const Start& start)
{
    std::vector<std::string> given;
    if (start.inNamespaces) {
        given.emplace_back(inNamespacesFlag);
    }
    if (start.withoutLandlock) {
        given.emplace_back(withoutLandlockFlag);
    }
    if (start.withoutStartAnew) {
        given.emplace_back(withoutStartAnewFlag);
    }
    return given;
}

Start begin(int count, char** arguments, std::vector<std::string>& rest)
{
    Start start;
    int at = 1;
    for (; at < count; ++at) {
        const std::string_view flag = arguments[at];
        if (flag == bornConfinedFlag) {
            start.bornConfined = true;
        } else if (flag == inNamespacesFlag) {
            start.inNamespaces = true;
        } else if (flag == withoutLandlockFlag) {
            start.withoutLandlock = true;
        } else if (flag == withoutStartAnewFlag) {
            start.withoutStartAnew = true;
        } else if (flag == mappedFilesFlag) {
            // On its standard output, which is the trial's pipe (the page wire's socket otherwise).
            std::string listed;
            for (const auto& file : mappedFiles()) {
                listed += file.string() + "\n";
            }
            for (std::string_view left = listed; !left.empty();) {
                const ssize_t written = ::write(STDOUT_FILENO, left.data(), left.size());
                if (written <= 0) {
                    ::_exit(1);
                }
                left.remove_prefix(static_cast<std::size_t>(written));
            }
            ::_exit(0);
        } else {
            break;
        }
    }
    rest.assign(arguments + at, arguments + count);
    if (start.bornConfined) {
        return start;
    }
    dropCapabilities();
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || start.withoutLandlock ||
        !limitFolders(readableFolders(), true)) {
        return start; // nothing a start anew would bind
    }
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::vector<std::string> again{program.string(), std::string(bornConfinedFlag)};
    const auto given = flags(start);
    again.insert(again.end(), given.begin(), given.end());
    again.insert(again.end(), rest.begin(), rest.end());
    std::vector<char*> pointers;
    for (auto& argument : again) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    if (start.withoutStartAnew) {
        errno = ENOEXEC;
    } else {
        ::execve(program.c_str(), pointers.data(), environ);
    }
    std::fprintf(stderr, "page process: could not start anew inside its folders (%s)\n", strerrordesc_np(errno));
    // Not confined by Landlock: the threads made before main are outside it.
    start.startAnewFailed = true;
    return start;
}

Held confine(const std::vector<std::filesystem::path>& readable, const Start& start)
{
    Held held;
    dropCapabilities();
    held.noNewPrivileges = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
    // Landlock first: the filter refuses the calls that set it.
    held.folders = held.noNewPrivileges && !start.withoutLandlock && limitFolders(readable, false) &&
                   !start.startAnewFailed;
    held.filter = held.noNewPrivileges && filterCalls();
    return held;
}

bool enough(const Held& held, const Start& start)
{
    return held.noNewPrivileges && held.filter && (held.folders || start.inNamespaces);
}

int refusedStatus(const Held& held, const Start& start)
{
    return refusedBase | (held.noNewPrivileges ? 0 : missingNoNewPrivileges) | (held.filter ? 0 : missingFilter) |
           (held.folders ? 0 : missingFolders) | (start.inNamespaces ? 0 : missingNamespaces);
}

std::optional<std::string> whyRefused(int exitStatus)
{
    if ((exitStatus & ~(refusedBase - 1)) != refusedBase) {
        return std::nullopt;
    }
    std::string missing;
    for (const auto& [bit, name] : {std::pair{missingNoNewPrivileges, "no new privileges"},
                                    std::pair{missingFilter, "the seccomp filter (it could not be built or loaded)"},
                                    std::pair{missingFolders, "Landlock"},
                                    std::pair{missingNamespaces, "namespaces of its own"}}) {
        if (exitStatus & bit) {
            missing += missing.empty() ? name : std::string(", ") + name;
        }
    }
    return "this system cannot confine a page process (it has not " + missing + ")";
}

} // namespace page_confinement
