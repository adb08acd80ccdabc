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
//   so that a library that tries one fails soft rather than ending the process.
//
// Where the kernel lacks a piece the others still hold, and confine() says which is missing on
// standard error.
//
//     page_confinement::confine(page_confinement::readableFolders());
#include <filesystem>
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

// Locks the calling process for good; folders that do not exist are left out. Writes one line on
// standard error naming each piece the kernel lacks.
Held confine(const std::vector<std::filesystem::path>& readable);

} // namespace page_confinement
