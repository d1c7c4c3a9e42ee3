#include "engine/io/MemoryStream.h"

#include <gtest/gtest.h>

#include "engine/io/Errors.h"

namespace gh {
namespace {

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) {
    return b;
}

TEST(MemoryStream, PositionLengthAndSeek) {
    MemoryStream s;
    const uint8_t data[] = {1, 2, 3, 4};
    s.Write(data, 4);
    EXPECT_EQ(s.Seek(-1, SeekOrigin::End), 3);
    EXPECT_EQ(s.ReadByte(), 4);
    EXPECT_EQ(s.ReadByte(), -1);
    EXPECT_EQ(s.Seek(-2, SeekOrigin::Current), 2);
    EXPECT_EQ(s.Seek(10, SeekOrigin::Begin), 10);  // past the end is allowed
    EXPECT_EQ(s.ReadByte(), -1);
    EXPECT_THROW(s.Seek(-1, SeekOrigin::Begin), IoError);
    EXPECT_EQ(s.Position(), 10);
    for (int origin : {-1, 3, 7})
        EXPECT_THROW(s.Seek(0, static_cast<SeekOrigin>(origin)), ArgumentError) << origin;
    EXPECT_EQ(s.Position(), 10);
    EXPECT_THROW(s.SetPosition(-1), ArgumentError);
    EXPECT_THROW(s.SetPosition(MemoryStream::kMaxLength + 1), ArgumentError);
}

TEST(MemoryStream, SetLengthShortensAndZeroFills) {
    MemoryStream s;
    const uint8_t data[] = {1, 2, 3, 4};
    s.Write(data, 4);
    s.SetLength(2);
    EXPECT_EQ(s.Position(), 2);  // pulled back to the new end
    s.SetLength(4);
    EXPECT_EQ(s.ToArray(), Bytes({1, 2, 0, 0}));  // old bytes do not come back
    EXPECT_THROW(s.SetLength(-1), ArgumentError);
}

TEST(MemoryStream, CapacityGrowsAndCanBeSet) {
    MemoryStream s;
    s.WriteByte(1);
    EXPECT_GE(s.Capacity(), 1);
    s.SetCapacity(1000);
    EXPECT_EQ(s.Capacity(), 1000);
    EXPECT_EQ(s.ToArray(), Bytes({1}));
    EXPECT_THROW(s.SetCapacity(0), ArgumentError);  // below the length
}

TEST(MemoryStream, FixedStreamCannotGrow) {
    auto bytes = std::make_shared<std::vector<uint8_t>>(Bytes({1, 2, 3}));
    MemoryStream s(bytes);
    EXPECT_EQ(s.Capacity(), 3);
    EXPECT_THROW(s.SetCapacity(10), NotSupportedError);
    EXPECT_NO_THROW(s.SetCapacity(3));
    EXPECT_THROW(s.SetLength(4), NotSupportedError);

    // Within its capacity it can shorten and lengthen again (zero filled).
    s.SetLength(1);
    s.SetPosition(2);
    s.WriteByte(9);
    EXPECT_EQ(*bytes, Bytes({1, 0, 9}));
    EXPECT_THROW(s.WriteByte(9), NotSupportedError);

    // A holder that shrinks the array is refused, never read past.
    bytes->resize(1);
    s.SetPosition(0);
    EXPECT_THROW(s.ReadByte(), AccessError);
}

TEST(MemoryStream, ClosedStreamKeepsOnlyItsCopy) {
    MemoryStream s;
    s.WriteByte(5);
    s.Close();
    EXPECT_FALSE(s.CanRead());
    EXPECT_THROW(s.Position(), ObjectDisposedError);
    EXPECT_THROW(s.Length(), ObjectDisposedError);
    EXPECT_THROW(s.WriteByte(1), ObjectDisposedError);
    EXPECT_THROW(s.ReadByte(), ObjectDisposedError);
    EXPECT_NO_THROW(s.Flush());
    EXPECT_EQ(s.ToArray(), Bytes({5}));
}

TEST(MemoryStream, RefusesToGrowPastTheLimit) {
    MemoryStream s;
    s.SetPosition(MemoryStream::kMaxLength - 1);
    const uint8_t data[] = {1, 2};
    EXPECT_THROW(s.Write(data, 2), IoError);
    EXPECT_EQ(s.Length(), 0);
}

}  // namespace
}  // namespace gh
