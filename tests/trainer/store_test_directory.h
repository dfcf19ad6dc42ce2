// A fresh directory under the build's temporary folder, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace trainer::testing {

// Process id in the folder's name keeps test programs running at the same time apart; tests within
// one process need different names.
class TestDirectory {
public:
    explicit TestDirectory(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("dozator-" + name + "-" + std::to_string(::getpid()))) {
        // Clears what a killed run with the same process id left behind.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TestDirectory() {
        // With an error code, a failed removal cannot throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace trainer::testing
