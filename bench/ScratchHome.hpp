#pragma once
// A benchmark's own data folder: vorlix-<name>-<pid> in the temporary folder, made and named as
// VORLIX_HOME, so that a run by hand never reads or writes the person's own.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

inline void useScratchHome(const std::string& name)
{
    const auto home = std::filesystem::temp_directory_path() / ("vorlix-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::setenv("VORLIX_HOME", home.c_str(), 1);
}
