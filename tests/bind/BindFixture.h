#pragma once
#include <memory>
#include <string>

#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "support/EngineFixture.h"

namespace gh::test {

// A fresh engine and a fresh Lua state (with a loader of its own) for each test.
class BindTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        loader = std::make_unique<LuaFileLoader>();
        lua = std::make_unique<LuaState>();
    }
    void TearDown() override {
        lua.reset();
        loader.reset();
        EngineTest::TearDown();
    }
    // Runs a chunk; the test fails on a script error.
    std::vector<LuaValue> Run(const std::string& chunk) {
        try {
            return lua->DoString(chunk, "=test");
        } catch (const LuaException& e) {
            ADD_FAILURE() << e.what();
            return {};
        }
    }
    // Runs a chunk that must fail; returns the error message.
    std::string Fails(const std::string& chunk) {
        try {
            lua->DoString(chunk, "=test");
        } catch (const LuaException& e) {
            return e.Message();
        }
        ADD_FAILURE() << "no error from: " << chunk;
        return {};
    }

    std::unique_ptr<LuaFileLoader> loader;
    std::unique_ptr<LuaState> lua;
};

}  // namespace gh::test
