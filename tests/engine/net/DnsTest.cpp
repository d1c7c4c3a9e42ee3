/*
 * Checks host name and address lookup, once through the system and once through replacements set
 * by the test. The replacements are static, so TearDown resets them after each test.
 */
#include "engine/net/Dns.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace gh {
namespace {

class DnsTest : public ::testing::Test {
protected:
    void TearDown() override { Dns::Reset(); }
};

// Only the loopback name goes to the system's resolver: it answers from the local hosts table.
TEST_F(DnsTest, LoopbackNameResolvesThroughTheSystem) {
    std::vector<IPAddress> all = Dns::GetHostAddresses("localhost");
    ASSERT_FALSE(all.empty());
    // The list may hold the IPv6 loopback too, so the IPv4 one is searched for at any place.
    EXPECT_NE(std::find(all.begin(), all.end(), IPAddress::V4(127, 0, 0, 1)), all.end());
    for (const IPAddress& a : all) {
        // Other families are compared with their own length, which cannot fail.
        const size_t expected = a.family == IPAddress::Family::InterNetwork     ? 4
                                : a.family == IPAddress::Family::InterNetworkV6 ? 16
                                                                                : a.bytes.size();
        EXPECT_EQ(a.bytes.size(), expected);
    }
    EXPECT_THROW(Dns::GetHostAddresses(""), DnsError);
}

TEST_F(DnsTest, StandInsReplaceTheHostNameAndTheResolver) {
    Dns::SetHostName("device-1");
    std::string asked;
    Dns::SetResolver([&](const std::string& name) {
        asked = name;
        return std::vector<IPAddress>{IPAddress::V4(10, 0, 0, 2)};
    });
    EXPECT_EQ(Dns::GetHostName(), "device-1");
    EXPECT_EQ(Dns::GetHostAddresses(Dns::GetHostName()), std::vector<IPAddress>{IPAddress::V4(10, 0, 0, 2)});
    EXPECT_EQ(asked, "device-1");
    Dns::Reset();
    // The name now comes from the machine, so its value cannot be known here.
    EXPECT_FALSE(Dns::GetHostName().empty());
}

}  // namespace
}  // namespace gh
