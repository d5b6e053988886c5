#pragma once

#include "core/AppError.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace tivrel::test {

// A fresh folder for each test, open to all, with byte-exact file helpers.
class TextFileFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tivrel-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    }
    void TearDown() override {
        // A test may have locked the folder; it must still go.
        std::error_code ignored;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    static void writeBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good()) << path;
    }
    static std::string readBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string dir_;
};

// The message of the AppError the operation raised, "<no error>" when it raised none; an error
// of another kind than RefusedFileError is marked, so that a table of refusals sees it.
inline std::string refusalOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const RefusedFileError& error) {
        return error.what();
    } catch (const AppError& error) {
        return std::string("<not a refusal> ") + error.what();
    }
    return "<no error>";
}

} // namespace tivrel::test
