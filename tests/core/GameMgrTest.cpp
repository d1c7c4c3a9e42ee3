#include "core/GameMgr.h"

#include <gtest/gtest.h>

#include "Register.h"
#include "core/LuaManager.h"
#include "core/Singletion.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
#include "net/TCPClientMgr.h"
#include "support/game/GameFixture.h"

namespace gh::test {
namespace {

class GameMgrTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Script("Main", "function Main() end");
        UseAppFolder();
    }
};

// The socket manager is made lazily: by the game manager's pump in the first frame when nothing used it
// before. (Only a process that has not made it yet can show this; ctest runs each test in its own.)
TEST_F(GameMgrTest, TheFirstFrameMakesTheSocketManager) {
    if (Singletion<TCPClientMgr>::Existing()) GTEST_SKIP() << "an earlier test of this process made it";
    SceneObject::Create("GameMgr")->AddComponent<GameMgr>();
    EXPECT_EQ(Singletion<TCPClientMgr>::Existing(), nullptr);
    Player::Step(0.1);
    EXPECT_NE(Singletion<TCPClientMgr>::Existing(), nullptr);
}

}  // namespace
}  // namespace gh::test
