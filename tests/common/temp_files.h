#pragma once
// A test's own folder of small files (language files, schemes, lists),
// each written whole before the code under test reads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/atomic_file.h"
#include "common/temp_folder.h"

namespace quorix::testing {

class TempFiles : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::string& content) {
        const std::filesystem::path file = dir_ / name;
        EXPECT_TRUE(WriteFileAtomically(file, content));
        return file;
    }
    TempFolder dir_;
};

}  // namespace quorix::testing
