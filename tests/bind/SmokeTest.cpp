/*
 * Runs one chunk through Vector3 addition, field reads, tostring and int64 arithmetic, then starts
 * the state and checks that print reaches the Info log tab-separated.
 */
#include "BindFixture.h"

namespace gh::test {

TEST_F(BindTest, Smoke) {
    auto r =
        Run("local v = Vector3(1,2,3) + Vector3.one; return v.x, v.y, v.z, tostring(v), "
            "int64.new('9007199254740993') + 1");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsNumber(), 2);
    EXPECT_EQ(r[3].AsString(), "(2.00, 3.00, 4.00)");
    EXPECT_EQ(r[4].AsInt64(), 9007199254740994);
    lua->Start();
    Run("print('hello', 1, nil)");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "hello\t1\tnil"));
}

}  // namespace gh::test
