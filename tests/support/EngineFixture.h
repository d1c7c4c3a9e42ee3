#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/log/Log.h"

namespace gh::test {

// A fresh engine for each test: everything destroyed and forgotten before and after, the engine's
// component types registered (suites register their own in SetUp), and the log captured (expected
// error lines never reach the console).
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs `n` frames of `dt` seconds.
    void Frames(int n, double dt = 0.1);

    LogCapture log{true};
};

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }
    // Writes a file below the folder (parents created) and returns its full path.
    std::string Write(const std::string& rel, const std::string& content) const;

private:
    std::filesystem::path m_path;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace gh::test
