/*
 * Checks how records derived from NetPacket turn into bytes and back, and how their size is worked
 * out. A record lists its fields in a NetPacketLayout, and Serialize, Deserialize and
 * NetPacketSize walk that list in order, descending into nested records and arrays. The expected
 * values are written out as hex, so they fix field order, low-byte-first numbers and padding.
 * Fields the walk cannot handle are logged and passed over, so the tests read the captured log as
 * well as the bytes and clear it between steps.
 */
#include "net/NetPacket.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "net/ByteBuffer.h"
#include "net/NetMessageHead.h"
#include "net/NetPacketFields.h"
#include "net/NetTestUtil.h"
#include "net/TCP_Command.h"
#include "net/TCP_Head.h"
#include "net/TCP_Info.h"

namespace gh::test {
namespace {

// ---- small records that show what the four headers do not

// A text field cannot be encoded; the fields around it still are.
struct WithText : NetPacket {
    int32_t before = 0;
    std::string name;
    uint16_t after = 0;
    static const NetPacketLayout& StaticLayout() {
        // The layout is built on the first call and shared by all records of this type. The order
        // of the Field calls is the order of the bytes, so moving one changes the format.
        static const NetPacketLayout layout = NetPacketFields<WithText>("WithText")
                                                  .Field("before", &WithText::before)
                                                  .Field("name", &WithText::name)
                                                  .Field("after", &WithText::after)
                                                  .Build();
        return layout;
    }
    // The virtual function lets code holding only a NetPacket reference find the layout of the
    // real class, while StaticLayout serves callers that have a type but no object.
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

// An array without a fixed length, and one whose attribute asks rows of a flat array.
struct WithLooseArrays : NetPacket {
    uint8_t a = 0;
    std::vector<int32_t> values;
    std::vector<int32_t> rows;
    uint8_t b = 0;
    static const NetPacketLayout& StaticLayout() {
        // "values" gives no length at all. "rows" gives two, but the second needs a vector of
        // vectors, so this flat one is refused in the same way.
        static const NetPacketLayout layout =
            NetPacketFields<WithLooseArrays>("WithLooseArrays")
                .Field("a", &WithLooseArrays::a)
                .Field("values", &WithLooseArrays::values)
                .Field("rows", &WithLooseArrays::rows,
                       PacketFieldAttribute{.ArraySizeConst = 2, .ArraySizeConst2 = 2})
                .Field("b", &WithLooseArrays::b)
                .Build();
        return layout;
    }
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

// An array of arrays and an array of records.
struct Grid : NetPacket {
    std::vector<std::vector<uint16_t>> cells;
    std::vector<std::shared_ptr<TCP_Command>> commands;
    static const NetPacketLayout& StaticLayout() {
        // Fixed size: 2 rows of 3 two-byte cells make 12 bytes, and 2 commands of 4 bytes make 8,
        // 20 in all.
        static const NetPacketLayout layout =
            NetPacketFields<Grid>("Grid")
                .Field("cells", &Grid::cells, PacketFieldAttribute{.ArraySizeConst = 2, .ArraySizeConst2 = 3})
                .Field("commands", &Grid::commands, PacketFieldAttribute{.ArraySizeConst = 2})
                .Build();
        return layout;
    }
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

// A derived record: its own fields come first, then its base's.
struct Extended : TCP_Command {
    uint8_t extra = 0;
    static const NetPacketLayout& StaticLayout() {
        // Base appends the fields of TCP_Command at the point where it is called. Placed after
        // "extra" it gives 1 + 4 = 5 bytes with "extra" in front.
        static const NetPacketLayout layout = NetPacketFields<Extended>("Extended")
                                                  .Field("extra", &Extended::extra)
                                                  .Base<TCP_Command>()
                                                  .Build();
        return layout;
    }
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

// A record holding a record that has no fixed size.
struct HoldsLoose : NetPacket {
    uint8_t tag = 0;
    std::shared_ptr<WithLooseArrays> inner;
    static const NetPacketLayout& StaticLayout() {
        // The nested record needs no length of its own here, but its layout has no fixed size, so
        // this one has none either.
        static const NetPacketLayout layout = NetPacketFields<HoldsLoose>("HoldsLoose")
                                                  .Field("tag", &HoldsLoose::tag)
                                                  .Field("inner", &HoldsLoose::inner)
                                                  .Build();
        return layout;
    }
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

// Texts in arrays: the element kind is logged for each element.
struct TextArray : NetPacket {
    std::vector<std::string> names;
    uint8_t end = 0;
    static const NetPacketLayout& StaticLayout() {
        static const NetPacketLayout layout =
            NetPacketFields<TextArray>("TextArray")
                .Field("names", &TextArray::names, PacketFieldAttribute{.ArraySizeConst = 2})
                .Field("end", &TextArray::end)
                .Build();
        return layout;
    }
    const NetPacketLayout& Layout() const override { return StaticLayout(); }
};

class NetPacketTest : public ::testing::Test {
protected:
    LogCapture log;
};

// The values make byte order and padding visible: 0x04030201 is written as 01 02 03 04, and only
// two of the 33 bytes of szCdkeyMd5 are set. The negative ulCmdNo checks that the sign survives
// all eight bytes.
NetMessageHead SampleHead() {
    NetMessageHead h;
    h.dwCmdFlag = 0x04030201;
    h.dwClientAddr = 0x0A000001;
    h.dwPackCreTime = 0xFFFFFFFF;
    h.szCdkeyMd5 = {0x61, 0x62};
    h.dwPort = 8080;
    h.dwPacketSize = 0x1234;
    h.ulCmdNo = -2;
    return h;
}

TEST_F(NetPacketTest, HeaderSizesMatchTheBytesWritten) {
    auto info = std::make_shared<TCP_Info>();
    info->netHead = std::make_shared<NetMessageHead>(SampleHead());
    TCP_Head head;
    head.TCPInfo = info;
    // Each row holds the computed size, the expected size and the number of bytes really written.
    // The computed size comes from the type alone, so the empty TCP_Head and Grid must still be
    // written at full length: 77 + 4 = 81 and 20.
    const std::tuple<const char*, int, int, int> cases[] = {
        {"TCP_Head", NetPacket::NetPacketSize<TCP_Head>(), 81, static_cast<int>(head.Serialize().size())},
        {"TCP_Head empty", NetPacket::NetPacketSize<TCP_Head>(), 81,
         static_cast<int>(TCP_Head().Serialize().size())},
        {"TCP_Info", NetPacket::NetPacketSize<TCP_Info>(), 77, static_cast<int>(info->Serialize().size())},
        {"NetMessageHead", NetPacket::NetPacketSize<NetMessageHead>(), 59,
         static_cast<int>(SampleHead().Serialize().size())},
        {"TCP_Command", NetPacket::NetPacketSize<TCP_Command>(), 4,
         static_cast<int>(TCP_Command().Serialize().size())},
        {"Grid", NetPacket::NetPacketSize<Grid>(), 20, static_cast<int>(Grid().Serialize().size())},
        {"Extended", NetPacket::NetPacketSize<Extended>(), 5,
         static_cast<int>(Extended().Serialize().size())},
    };
    for (const auto& [name, size, expected, written] : cases) {
        EXPECT_EQ(size, expected) << name;
        EXPECT_EQ(written, expected) << name;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NetPacketTest, MessageHeadBytesAtTheirOffsets) {
    // Three four-byte fields take offsets 0 to 11, then come the two bytes set in szCdkeyMd5. The
    // 31 zeros added next complete its 33 bytes, which puts dwPort at offset 45, where 8080
    // (0x1F90) appears as 90 1F 00 00.
    std::string expected = "01 02 03 04 01 00 00 0A FF FF FF FF 61 62";
    for (int i = 0; i < 31; ++i) expected += " 00";
    expected += " 90 1F 00 00 34 12 FE FF FF FF FF FF FF FF";
    EXPECT_EQ(Hex(SampleHead().Serialize()), expected);

    TCP_Command c;
    c.wMainCmdID = 0x0102;
    c.wSubCmdID = 3;
    EXPECT_EQ(Hex(c.Serialize()), "02 01 03 00");
}

TEST_F(NetPacketTest, FixedArrayIsCutOrPadded) {
    // One length above 33, one below and none at all, covering cutting, padding and an empty
    // array.
    const std::pair<size_t, std::string> cases[] = {
        {40, "first 33"}, {10, "10 then zeros"}, {0, "all zeros"}};
    for (const auto& [n, name] : cases) {
        NetMessageHead h;
        for (size_t i = 0; i < n; ++i) h.szCdkeyMd5.push_back(static_cast<uint8_t>(i + 1));
        const auto bytes = h.Serialize();
        ASSERT_EQ(bytes.size(), 59u) << name;
        // The source values start at 1, so a zero can only be padding and never a copied element.
        // With 40 elements, the 34th would land on offset 45 if the array were not cut.
        for (size_t i = 0; i < 33; ++i) EXPECT_EQ(bytes[12 + i], i < n ? i + 1 : 0) << name << " at " << i;
        EXPECT_EQ(bytes[45], 0) << name;  // dwPort follows untouched
    }
}

TEST_F(NetPacketTest, NullRecordFieldIsWrittenEmptyAndStaysNull) {
    TCP_Info info;
    // Set to all ones so that this field would show up if it ran into the range expected to be
    // zero.
    info.wEnPacketSize = 0xFFFF;
    info.cbDataKind = 1;
    info.wPacketSize = 0x0201;
    const auto bytes = info.Serialize();
    ASSERT_EQ(bytes.size(), 77u);
    // Offsets 14 to 72 are the 59 bytes of the missing NetMessageHead. Writing them as zeros keeps
    // the fields behind it at their fixed places.
    for (size_t i = 14; i < 73; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(bytes[73], 1);
    EXPECT_EQ(bytes[75], 1);
    EXPECT_EQ(bytes[76], 2);
    // Writing must not create the missing record in the object that is being written.
    EXPECT_EQ(info.netHead, nullptr);
}

TEST_F(NetPacketTest, HeadRoundTrips) {
    TCP_Head head;
    head.TCPInfo = std::make_shared<TCP_Info>();
    head.TCPInfo->ulCmdNo = 0x0102030405060708;
    head.TCPInfo->netHead = std::make_shared<NetMessageHead>(SampleHead());
    head.TCPInfo->cbCheckCode = 0xAB;
    head.CommandInfo = std::make_shared<TCP_Command>();
    head.CommandInfo->wSubCmdID = 77;

    // The nested records are created while reading; the caller supplies only bytes.
    auto back = NetPacket::Deserialize<TCP_Head>(head.Serialize());
    ASSERT_TRUE(back.TCPInfo && back.TCPInfo->netHead && back.CommandInfo);
    EXPECT_EQ(back.TCPInfo->ulCmdNo, 0x0102030405060708);
    EXPECT_EQ(back.TCPInfo->cbCheckCode, 0xAB);
    EXPECT_EQ(back.TCPInfo->netHead->dwPort, 8080u);
    EXPECT_EQ(back.TCPInfo->netHead->ulCmdNo, -2);
    // Two bytes were set before writing, but the padding comes back as data, so the array has its
    // full length. The bytes written again are still the same, since padding 2 to 33 gives the
    // same zeros.
    EXPECT_EQ(back.TCPInfo->netHead->szCdkeyMd5.size(), 33u);
    EXPECT_EQ(back.CommandInfo->wSubCmdID, 77);
    EXPECT_EQ(back.Serialize(), head.Serialize());
}

TEST_F(NetPacketTest, ShortInputFillsTheRestWithZeros) {
    NetMessageHead h;
    // These fields are filled beforehand to prove that missing input overwrites old values instead
    // of leaving them.
    h.dwPort = 99;
    h.szCdkeyMd5 = {1, 2, 3};
    // The first four bytes give 1. The second field finds only 02 left, and the missing high bytes
    // count as zero, so it reads 2.
    h.Deserialize(FromHex("01 00 00 00 02"));
    EXPECT_EQ(h.dwCmdFlag, 1u);
    EXPECT_EQ(h.dwClientAddr, 2u);
    EXPECT_EQ(h.dwPort, 0u);
    EXPECT_EQ(h.szCdkeyMd5, std::vector<uint8_t>(33, 0));  // always a new 33-byte array

    // Reading goes on at the buffer's position.
    ByteBuffer b(Shared("FF 02 01 03 00"));
    // Takes the FF, so the record must start at the second byte. Starting again from the front
    // would give 0x02FF for the first field.
    b.ReadByte();
    TCP_Command c;
    c.Deserialize(b);
    EXPECT_EQ(c.wMainCmdID, 0x0102);
    EXPECT_EQ(c.wSubCmdID, 3);
}

TEST_F(NetPacketTest, UnsupportedFieldKindIsLoggedAndSkipped) {
    WithText r;
    r.before = 1;
    r.name = "ignored";
    r.after = 2;
    // The text leaves no gap and no length mark: four bytes of "before" are followed directly by
    // two of "after".
    EXPECT_EQ(Hex(r.Serialize()), "01 00 00 00 02 00");
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{"[E] Serialize 未处理类型  string"});

    log.Clear();
    WithText back;
    back.name = "kept";
    // Reading takes no bytes for the text either, so 06 00 goes to "after" and the old name stays.
    back.Deserialize(FromHex("05 00 00 00 06 00"));
    EXPECT_EQ(back.before, 5);
    EXPECT_EQ(back.after, 6);
    EXPECT_EQ(back.name, "kept");
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{"[E] Deserialize 未处理类型  string name"});

    log.Clear();
    // 4 + 2 bytes: an unsupported field adds nothing, but the record still counts as sizable and
    // the result is kept. An array without a fixed length is treated differently, see the test
    // below.
    EXPECT_EQ(NetPacket::NetPacketSize<WithText>(), 6);
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{"[E] NetPacketSizeBase 未处理类型  string"});
    log.Clear();
    EXPECT_EQ(NetPacket::NetPacketSize<WithText>(), 6);  // cached: no second line
    EXPECT_TRUE(log.Lines().empty());

    log.Clear();
    TextArray t;
    t.end = 9;
    // The vector is empty, but its fixed length of 2 decides how many elements are visited, hence
    // the two log lines. None of them writes a byte.
    EXPECT_EQ(Hex(t.Serialize()), "09");
    EXPECT_EQ(log.Count(LogLevel::Error), 2);  // once per element
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Serialize 未处理类型  string"));
    log.Clear();
    t.Deserialize(FromHex("07"));
    // Unlike a single text field, the array is replaced by a new one of the fixed length, holding
    // empty strings. It took no input, so 07 was left for "end".
    EXPECT_EQ(t.names, std::vector<std::string>(2));
    EXPECT_EQ(t.end, 7);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DeserializeBase 未处理类型  string"));
}

TEST_F(NetPacketTest, ArrayWithoutFixedLengthIsSkippedAndUnsizable) {
    WithLooseArrays r;
    r.a = 1;
    r.values = {7, 8};
    r.rows = {9};
    r.b = 2;
    // Both arrays hold elements, yet only "a" and "b" are written. The log names the record, the
    // element type and the field for each skipped array.
    EXPECT_EQ(Hex(r.Serialize()), "01 02");
    EXPECT_EQ(log.Formatted(),
              (std::vector<std::string>{"[E] 只处理定长数组！出错 WithLooseArrays int[] values",
                                        "[E] 只处理定长数组！出错 WithLooseArrays int[] rows"}));

    log.Clear();
    WithLooseArrays back;
    back.values = {3};
    back.Deserialize(FromHex("05 06"));
    EXPECT_EQ(back.a, 5);
    EXPECT_EQ(back.b, 6);
    // A skipped array keeps what it held before reading.
    EXPECT_EQ(back.values, std::vector<int32_t>{3});
    EXPECT_EQ(log.Count(LogLevel::Error), 2);

    // Size 0, computed anew each time.
    for (int i = 0; i < 2; ++i) {
        log.Clear();
        // Sizing stops at the first array it cannot measure, so "values" is logged and "rows" is
        // not. The line appears in both rounds because the failure is not cached.
        EXPECT_EQ(NetPacket::NetPacketSize<WithLooseArrays>(), 0);
        EXPECT_EQ(
            log.Formatted(),
            std::vector<std::string>{"[E] NetPacketSize 只处理定长数组！出错 WithLooseArrays int[] values"});
    }
    // A record holding it cannot be sized either, rather than being cached short.
    EXPECT_EQ(NetPacket::NetPacketSize<HoldsLoose>(), 0);
    // TryNetPacketSize reports the failure as an empty optional, where NetPacketSize gives 0.
    EXPECT_EQ(NetPacket::TryNetPacketSize(HoldsLoose::StaticLayout()), std::nullopt);
}

TEST_F(NetPacketTest, ArraysOfArraysAndOfRecordsAreCompleted) {
    Grid g;
    g.cells = {{1, 2, 3, 4}, {5}};  // a long row is cut, a short one completed
    g.commands = {nullptr};         // a null record and a missing one are both written empty
    // The first row loses its 4, the second becomes 5 0 0, and the last eight bytes are the two
    // absent commands.
    EXPECT_EQ(Hex(g.Serialize()), "01 00 02 00 03 00 05 00 00 00 00 00 00 00 00 00 00 00 00 00");

    g.cells = {{1, 2, 3}};  // a missing row is all zeros; records beyond the length are not written
    auto c = std::make_shared<TCP_Command>();
    c->wMainCmdID = 0x0A0B;
    g.commands = {nullptr, c, c};
    // Twelve bytes of cells, four zeros for the null command, then 0B 0A 00 00 for the second. The
    // third entry lies past the fixed length of 2.
    EXPECT_EQ(Hex(g.Serialize()), "01 00 02 00 03 00 00 00 00 00 00 00 00 00 00 00 0B 0A 00 00");

    Grid back;
    back.Deserialize(g.Serialize());
    ASSERT_EQ(back.cells.size(), 2u);
    EXPECT_EQ(back.cells[0], (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(back.cells[1], (std::vector<uint16_t>{0, 0, 0}));
    ASSERT_EQ(back.commands.size(), 2u);
    // Null is not preserved: a record written as zeros is read back as an object with zero fields.
    // The missing row likewise returns with three zeros.
    ASSERT_TRUE(back.commands[0] && back.commands[1]);
    EXPECT_EQ(back.commands[1]->wMainCmdID, 0x0A0B);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(NetPacketTest, DerivedRecordWritesItsOwnFieldsFirst) {
    Extended e;
    e.extra = 0xEE;
    e.wMainCmdID = 1;
    e.wSubCmdID = 2;
    EXPECT_EQ(Hex(e.Serialize()), "EE 01 00 02 00");
    // Through the base, the run-time class still decides.
    const NetPacket& base = e;
    // A buffer made without an array grows as needed, unlike the fixed one in the last test.
    ByteBuffer b;
    base.Serialize(b);
    EXPECT_EQ(Hex(b.ToBytes()), "EE 01 00 02 00");

    Extended back;
    back.Deserialize(FromHex("01 02 00 03 00"));
    EXPECT_EQ(back.extra, 1);
    EXPECT_EQ(back.wMainCmdID, 2);
    EXPECT_EQ(back.wSubCmdID, 3);
}

TEST_F(NetPacketTest, SerializingIntoAFullFixedBufferFails) {
    // The buffer works on this shared array itself, so the test can look at the bytes after the
    // failure. Three bytes hold the first two-byte field and only half of the second.
    auto bytes = std::make_shared<std::vector<uint8_t>>(3);
    ByteBuffer b(bytes);
    TCP_Command c;
    c.wMainCmdID = 0x0102;
    c.wSubCmdID = 0x0304;
    EXPECT_THROW(c.Serialize(b), std::exception);
    // The second field fails as a whole: its low byte 04 would have fitted, but the last byte is
    // still 00. Nothing already written is rolled back.
    EXPECT_EQ(Hex(*bytes), "02 01 00");  // the field that fit stays
}

}  // namespace
}  // namespace gh::test
