#pragma once
// A benchmark's own data folder: vorlix-<name>-<pid> in the temporary folder, made and named as
// VORLIX_HOME, so that a run by hand never reads or writes the person's own; removed, with all
// the run wrote in it, as the program ends.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

inline std::filesystem::path& scratchHome()
{
    static auto* home = new std::filesystem::path;
    return *home;
}

inline void useScratchHome(const std::string& name)
{
    scratchHome() = std::filesystem::temp_directory_path() / ("vorlix-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratchHome());
    ::setenv("VORLIX_HOME", scratchHome().c_str(), 1);
    static const bool removedAtExit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(scratchHome(), ignored);
    }) == 0;
    (void)removedAtExit;
}
