/*
 * Makes a uniquely named folder under the system temp folder and removes it, with all its content,
 * when the object goes.
 */
#pragma once
// A fresh folder under the system temp folder, removed with its content.

#include <unistd.h>

#include <filesystem>
#include <string>

namespace quorix::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorix-common-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // Owner rights are given back first so remove_all can enter folders a test made
        // unreadable; the error_code keeps the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace quorix::testing
