#pragma once
// The lock a page process (vorlix-page, PageServer.hpp) puts on itself once it is warm (its
// libraries loaded, its fonts found) and before it reads a page, as phone browsers confine their
// content processes: whatever a page turns a fault of the engine into can take nothing of the
// app's and reach nothing.
//
// - No new privileges (PR_SET_NO_NEW_PRIVS): nothing it starts or maps gains any.
// - Folders (Landlock, where the kernel has it): read-only access to readableFolders() alone; no
//   file anywhere may be written, made or removed, and no TCP port bound or connected to; no
//   signal leaves the process.
// - Calls (a seccomp filter, on every thread): only what laying out and drawing use (memory,
//   reading files, time, threads of this process, the socket it was given) goes through; making
//   a socket, connecting, binding, opening a file for writing, execve, ptrace, a new process and
//   everything else fail with EPERM (clone3 with ENOSYS, so that a thread is made with clone),
//   so that a library that tries one fails soft rather than ending the process. fcntl only
//   with commands on descriptors (none that sets an owner to signal, a lease or a watch).
// - No capabilities (as root too).
// - Every thread born inside: begin() puts Landlock on and starts the program anew, so that a
//   thread a library starts before main (AddressSanitizer's) is bound by it too.
//
// What holds is enough to read a page with no new privileges and the filter, and Landlock or
// namespaces of its own (the app starts it inside bubblewrap's, PageSandbox.hpp); a process that
// has not enough ends with refusedStatus(), whose reason whyRefused() reads, and no page is laid
// out.
//
//     int main(int count, char** arguments) {
//         std::vector<std::string> rest;
//         const auto start = page_confinement::begin(count, arguments, rest); // starts anew once
//         const auto held = page_confinement::confine(page_confinement::readableFolders(), start);
//         if (!page_confinement::enough(held, start)) return page_confinement::refusedStatus(held, start);
//         ...
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace page_confinement {

// The pieces of the lock that hold.
struct Held {
    bool noNewPrivileges = false;
    bool filter = false;  // the seccomp filter
    bool folders = false; // Landlock's read-only folders
};

// The folders a page process reads after it is warm: the fonts, fontconfig's configuration and
// caches, the system's shared data and libraries, and its own /proc entries (the sanitizers read
// their maps and resident memory there).
std::vector<std::filesystem::path> readableFolders();

// How the process was started: the flags begin() reads (and gives again at the start anew).
struct Start {
    bool bornConfined = false;    // started anew inside Landlock
    bool inNamespaces = false;    // started by the app inside namespaces of its own
    bool withoutLandlock = false; // for tests: as on a kernel without Landlock (its calls unused)
    bool withoutStartAnew = false; // for tests: as where executing anew fails
    bool startAnewFailed = false;  // Landlock was put on, but executing anew failed: the threads
                                   // made before main are outside it, so it is not counted
};

// The flags of `start` as the program's first arguments (bornConfined left out).
std::vector<std::string> flags(const Start& start);

// First in main: reads the flags, and where the process was not yet started anew, drops its
// capabilities, sets no new privileges and Landlock's readable folders (executing and the files it
// has mapped given back) and executes the program again with `--born-confined`. Returns in the
// program started anew, or where Landlock cannot be had or the start anew failed
// (startAnewFailed); `rest` gets the arguments after the flags. With `--mapped-files` among the
// flags it prints mappedFiles() (what it needs from the system, PageSandbox.hpp binds them), one
// a line, and ends.
Start begin(int count, char** arguments, std::vector<std::string>& rest);

// The files the process has mapped (its program, its libraries).
std::vector<std::filesystem::path> mappedFiles();

// Locks the calling process for good; folders that do not exist are left out.
Held confine(const std::vector<std::filesystem::path>& readable, const Start& start);

// Whether a page may be read: no new privileges, the filter, and Landlock or namespaces.
bool enough(const Held& held, const Start& start);
// The exit status of a process that has not enough, naming what it lacks.
int refusedStatus(const Held& held, const Start& start);
// What a page process that ended with `exitStatus` lacked, when that was its reason.
std::optional<std::string> whyRefused(int exitStatus);

} // namespace page_confinement
