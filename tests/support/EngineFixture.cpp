/*
 * Resets the engine around each test, steps it frame by frame on request, and gives tests a
 * throwaway folder and a way to read files back.
 */
#include "support/EngineFixture.h"

#include <fstream>
#include <iterator>
#include <random>

#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh::test {

void EngineTest::SetUp() {
    Player::ResetEngine();
    RegisterEngineComponents();
}

void EngineTest::TearDown() {
    Player::ResetEngine();
}

void EngineTest::Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) Player::Step(dt);
}

TempDir::TempDir() {
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() /
             ("gamehost-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing, which would end the program if
    // it left a destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::Write(const std::string& rel, const std::string& content) const {
    auto p = m_path / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the content is flushed before
    // the path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace gh::test
