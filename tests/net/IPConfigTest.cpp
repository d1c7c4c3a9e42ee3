/*
 * Checks which addresses IPConfig puts into the pools of the TCPClientMgr groups, from its
 * defaults and from application settings. A test loads the settings it wants, then calls
 * IPConfig::Load(true) and InitIPConfig() in that order, and reads the pools back through the
 * shared manager.
 */
#include "net/IPConfig.h"

#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "net/NetFixture.h"
#include "net/TCPClientMgr.h"

namespace gh::test {
namespace {

class IPConfigTest : public NetTest {
protected:
    // The settings are reset before IPConfig loads again, because Load reads them as they stand;
    // in the reverse order this test's endpoints would carry over into the next one.
    void TearDown() override {
        Application::Reset();
        IPConfig::Load(true);
        NetTest::TearDown();
    }
    static void Expect(int32_t type, const std::string& ip, const std::string& port) {
        SCOPED_TRACE(type);
        WebClientGroup* g = TCPClientMgr::Instance()->Group(type);
        // These two assertions guard the pointer and the index used below. A failed ASSERT leaves
        // only this helper, so the caller still checks its remaining groups.
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->IpPool().size(), 1u);
        EXPECT_EQ(g->IpPool()[0]->ip, ip);
        EXPECT_EQ(g->IpPool()[0]->port, port);
        EXPECT_EQ(g->IpPool()[0]->index, 0);
        EXPECT_FALSE(g->IpPool()[0]->ipUsed);
    }
    // The four pools as InitIPConfig fills them from the defaults.
    static void ExpectDefaults() {
        Expect(0, "localhost", "9009");
        Expect(3, "127.0.0.1", "8003");
        Expect(2, "127.0.0.1", "16090");
        Expect(4, "127.0.0.1", "16058");
    }
};

// On a manager without groups: the login, bank, horn and task groups, one address each; called twice,
// still one each. Nothing connects.
TEST_F(IPConfigTest, InitIPConfigFillsFourPoolsOnce) {
    IPConfig::Load(true);
    IPConfig::InitIPConfig();
    IPConfig::InitIPConfig();
    ExpectDefaults();
    for (int32_t type : {1, 5}) EXPECT_EQ(TCPClientMgr::Instance()->Group(type), nullptr) << type;
    for (int32_t type : {0, 2, 3, 4}) {
        EXPECT_EQ(TCPClientMgr::Instance()->Group(type)->ConnectingCount(), 0u);
        EXPECT_FALSE(TCPClientMgr::Instance()->SocketConnected(type));
    }
    EXPECT_FALSE(log.ContainsSubstring("开始链接Socket"));
}

TEST_F(IPConfigTest, TheEndpointsAreSettings) {
    dir.Write("app.json", R"({"settings": {"ipConfig.loginIP": "login.test", "ipConfig.loginPort": "19009",
        "ipConfig.bankIP": "10.0.0.3", "ipConfig.hornPort": 16091, "ipConfig.taskIP": "10.0.0.4"}})");
    ASSERT_TRUE(Application::Load(dir.str(), dir.str()));
    IPConfig::Load(true);
    IPConfig::InitIPConfig();
    Expect(0, "login.test", "19009");
    Expect(3, "10.0.0.3", "8003");
    Expect(2, "127.0.0.1", "16091");
    Expect(4, "10.0.0.4", "16058");
}

// The demo package states the default endpoints as its settings, with the same values.
TEST_F(IPConfigTest, TheDemoSettingsAreTheDefaults) {
    // The keys are checked for presence first, since a missing one would fall back to the same
    // default and go unnoticed in ExpectDefaults.
    ASSERT_TRUE(Application::Load(std::string(GAMEHOST_SOURCE_DIR) + "/demo", dir.str()));
    for (const char* key : {"ipConfig.loginIP", "ipConfig.loginPort", "ipConfig.bankIP", "ipConfig.bankPort",
                            "ipConfig.hornIP", "ipConfig.hornPort", "ipConfig.taskIP", "ipConfig.taskPort"})
        EXPECT_FALSE(Application::Setting(key).empty()) << key;
    IPConfig::Load(true);
    IPConfig::InitIPConfig();
    ExpectDefaults();
}

}  // namespace
}  // namespace gh::test
