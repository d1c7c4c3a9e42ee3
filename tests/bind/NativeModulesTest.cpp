// The native modules opened for the host, and the pb module.
#include <google/protobuf/compiler/parser.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include "BindFixture.h"
#include "bind/NativeModules.h"

namespace gh::test {

namespace {

// Three tests share this schema, by file or as a descriptor set, and lean on its details: the
// malformed-bytes case counts on player being field 1, and the seat checks on WEST being 2 and
// NORTH being absent. proto3 also demands that the first enum value be 0.
const char kProto[] = R"(
syntax = "proto3";
package game;
enum Seat { NONE = 0; EAST = 1; WEST = 2; }
message Card { int32 suit = 1; int32 rank = 2; }
message Hand {
  string player = 1;
  int64 chips = 2;
  repeated Card cards = 3;
  Seat seat = 4;
  bytes blob = 5;
  map<string, int32> scores = 6;
  Card best = 7;
  bool folded = 8;
  double ratio = 9;
}
)";

// A serialized FileDescriptorSet of `source`, as protoc --descriptor_set_out writes it.
std::string DescriptorSet(const std::string& source, const std::string& name) {
    // The stream reads straight from source's buffer without copying it, so source has to stay
    // alive and unchanged until Parse is done.
    google::protobuf::io::ArrayInputStream in(source.data(), static_cast<int>(source.size()));
    google::protobuf::io::Tokenizer tokenizer(&in, nullptr);
    google::protobuf::compiler::Parser parser;
    google::protobuf::FileDescriptorSet set;
    // The set owns this entry, so whatever Parse fills in here is already part of what gets
    // serialized below.
    google::protobuf::FileDescriptorProto* file = set.add_file();
    // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_TRUE(parser.Parse(&tokenizer, file));
    // The parser sees only text and leaves the file name empty. The name set here is what load
    // errors quote, as in "pb: long.proto: ...".
    file->set_name(name);
    return set.SerializeAsString();
}

class NativeModulesTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        // Comes after the base SetUp, since it needs the Lua state to exist already.
        OpenNativeModules(*lua, true);
    }
};

TEST_F(NativeModulesTest, StoredModulesNeedNoFile) {
    // Opening the modules must leave the Lua stack balanced, with no value left behind.
    EXPECT_EQ(lua->LuaGetTop(), 0);
    // cjson.safe returns nil plus a message where cjson would raise, and comparing with nil
    // reduces that to one result. 5 is 101 and 3 is 011 in binary, so band gives 1. lpeg.match
    // returns the position after the match: "ab" takes two characters, hence 3.
    auto r = Run(R"(
        local cjson, safe, socket, mime = require "cjson", require "cjson.safe", require "socket.core", require "mime.core"
        local lpeg = require "lpeg"
        return type(cjson.encode), cjson.decode('{"a":[1,2]}').a[2], safe.decode("{bad") == nil, type(socket.gettime),
               type(mime.b64), bit.band(5, 3), lpeg.match(lpeg.P"ab", "abc"), type(require "pb"))");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsString(), "function");
    EXPECT_EQ(r[1].AsNumber(), 2);
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_EQ(r[3].AsString(), "function");
    EXPECT_EQ(r[4].AsString(), "function");
    EXPECT_EQ(r[5].AsNumber(), 1);
    EXPECT_EQ(r[6].AsNumber(), 3);
    EXPECT_EQ(r[7].AsString(), "table");
}

TEST_F(NativeModulesTest, BitToHexBoundsItsDigitCountInBothRuntimes) {
    struct Case {
        const char* call;
        const char* hex;
    };
    // A negative count asks for upper-case digits, its absolute value being how many of the lowest
    // digits are given: 255 with -2 is "FF". Without a count there are eight, so -1 shows all 32
    // bits as "ffffffff".
    const Case cases[] = {
        {"bit.tohex(1)", "00000001"},  {"bit.tohex(255, 2)", "ff"}, {"bit.tohex(255, -2)", "FF"},
        {"bit.tohex(-1)", "ffffffff"}, {"bit.tohex(1, 0)", ""},
    };
    for (const Case& c : cases) {
        auto r = Run(std::string("return ") + c.call);
        ASSERT_EQ(r.size(), 1u) << c.call;
        EXPECT_EQ(r[0].AsString(), c.hex) << c.call;
    }
    // Counts beyond any width: the runtimes pad differently, but both give the digits and stay in
    // their buffers (the sanitizer build checks that).
    auto r = Run(
        R"(return bit.tohex(1, -2147483648):lower(), bit.tohex(0x12345678, 20), bit.tohex(0xabcdef, 2147483647))");
    // The first count, -2147483648, has no positive counterpart in 32 bits, so it can't simply be
    // negated. Being negative it also selects upper case, which is why that result is lowered
    // before the comparison.
    ASSERT_EQ(r.size(), 3u);
    // Padding goes on the left, so only the last eight characters are compared. 0xabcdef has six
    // digits and is therefore expected as "00abcdef".
    const char* ends[] = {"00000001", "12345678", "00abcdef"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string hex = r[i].AsString();
        EXPECT_GE(hex.size(), 8u);
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
        EXPECT_EQ(hex.substr(hex.size() - 8), ends[i]);
    }
}

TEST_F(NativeModulesTest, PbRoundTripFromAProtoFile) {
    TempDir dir;
    dir.Write("proto/hand.proto", kProto);
    lua->SetGlobal("path", LuaValue(dir.str() + "/proto/hand.proto"));
    // 9007199254740993 is 2^53 + 1, which a double would round to ...992, so the chips survive
    // only if they never pass through a plain number. The seat goes in by name and comes back as
    // its number, 2.
    auto r = Run(R"(
        assert(pb.loadfile(path))
        local bytes = assert(pb.encode("game.Hand", {
            player = "ann", chips = int64.new("9007199254740993"), seat = "WEST", blob = "a\0b",
            cards = {{suit = 1, rank = 12}, {suit = 3, rank = 1}}, scores = {east = 5, west = -2},
            best = {suit = 2, rank = 14}, ratio = 0.25}))
        local h = assert(pb.decode("game.Hand", bytes))
        return h.player, tostring(h.chips), #h.cards, h.cards[2].rank, h.seat, h.blob, h.scores.west, h.best.rank,
               h.folded, h.ratio)");
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(r[0].AsString(), "ann");
    EXPECT_EQ(r[1].AsString(), "9007199254740993");
    EXPECT_EQ(r[2].AsNumber(), 2);
    EXPECT_EQ(r[3].AsNumber(), 1);
    EXPECT_EQ(r[4].AsNumber(), 2);
    // The explicit length keeps the zero byte; built from the bare literal, the string would end
    // after "a".
    EXPECT_EQ(r[5].AsString(), std::string("a\0b", 3));
    EXPECT_EQ(r[6].AsNumber(), -2);
    EXPECT_EQ(r[7].AsNumber(), 14);
    EXPECT_FALSE(r[8].AsBool());  // unset scalars decode as their defaults
    // 0.25 is exact in binary, so plain equality is enough.
    EXPECT_EQ(r[9].AsNumber(), 0.25);
}

TEST_F(NativeModulesTest, PbLoadsADescriptorSetAndFindsProtoFilesThroughTheLoader) {
    lua->SetGlobal("set", LuaValue(LuaBytes(DescriptorSet(kProto, "hand.proto"))));
    auto r = Run(R"(
        assert(pb.load(set))
        assert(pb.load(set))  -- the same file again is fine
        local b = pb.encode("game.Card", {suit = 4, rank = 9})
        return pb.decode("game.Card", b).rank)");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AsNumber(), 9);
    TempDir dir;
    dir.Write("other.proto", "syntax = \"proto3\"; message Ping { int32 id = 1; }");
    // From here a bare file name is enough: other.proto is found through this search path, while
    // the round-trip test passes a full path.
    loader->AddSearchPath(dir.str());
    EXPECT_TRUE(Run("return pb.loadfile('other.proto')")[0].AsBool());
}

TEST_F(NativeModulesTest, PbUnsigned64BitFieldsDecodeAsUInt64Objects) {
    lua->SetGlobal("set", LuaValue(LuaBytes(DescriptorSet(R"(
        syntax = "proto3";
        message Wide { uint64 u = 1; fixed64 f = 2; int64 s = 3; repeated uint64 many = 4; }
    )",
                                                          "wide.proto"))));
    // u = f = 2^63 + 1, as another peer encodes them.
    lua->SetGlobal(
        "wire",
        LuaValue(LuaBytes(std::string(
            "\x08\x81\x80\x80\x80\x80\x80\x80\x80\x80\x01\x11\x01\x00\x00\x00\x00\x00\x00\x80", 20))));
    // The wire holds tag 0x08 (field 1, varint) with ten bytes, then tag 0x11 (field 2, fixed64)
    // with eight little-endian bytes, 20 in all. It has no s, so w.s is the default 0. Encoding
    // only u and f again must give back the identical bytes.
    auto r = Run(R"(
        assert(pb.load(set))
        local w = assert(pb.decode("Wide", wire))
        local back = assert(pb.decode("Wide", assert(pb.encode("Wide", {
            u = uint64.max, f = uint64.new("9223372036854775808"), s = int64.min,
            many = {uint64.max, 7, int64.new(-1)}}))))
        return tostring(w.u), tostring(w.f), uint64.isuint64(w.u), uint64.isuint64(w.f), type(w.s),
               tostring(back.u), tostring(back.f), tostring(back.s), tostring(back.many[1]), back.many[2],
               tostring(back.many[3]), pb.encode("Wide", {u = w.u, f = w.f}) == wire)");
    ASSERT_EQ(r.size(), 12u);
    EXPECT_EQ(r[0].AsString(), "9223372036854775809");
    EXPECT_EQ(r[1].AsString(), "9223372036854775809");
    EXPECT_TRUE(r[2].AsBool());
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_EQ(r[4].AsString(), "number");  // small values stay numbers
    EXPECT_EQ(r[5].AsString(), "18446744073709551615");
    EXPECT_EQ(r[6].AsString(), "9223372036854775808");
    EXPECT_EQ(r[7].AsString(), "-9223372036854775808");
    EXPECT_EQ(r[8].AsString(), "18446744073709551615");
    EXPECT_EQ(r[9].AsNumber(), 7);
    EXPECT_EQ(r[10].AsString(), "18446744073709551615");  // an int64 object encodes by its bits
    EXPECT_TRUE(r[11].AsBool());
}

TEST_F(NativeModulesTest, PbGivesNilAndAMessageForBadInput) {
    TempDir dir;
    dir.Write("hand.proto", kProto);
    dir.Write("broken.proto", "syntax = \"proto3\"; message Broken { int32 id = ; }");
    // The trailing slash lets the chunks below append a file name directly.
    lua->SetGlobal("dir", LuaValue(dir.str() + "/"));
    Run("assert(pb.loadfile(dir .. 'hand.proto'))");
    struct Case {
        const char* call;
        const char* message;
    };
    // The doubled backslashes reach Lua as decimal escapes. Four bytes of 255 all have the
    // continuation bit set, so the tag never ends. In the other case, byte 10 is the tag of field
    // 1 as length-delimited and 100 its length, but only the three bytes "abc" follow.
    const Case cases[] = {
        {"pb.encode('game.Nope', {})", "unknown message type game.Nope"},
        {"pb.decode('game.Nope', '')", "unknown message type"},
        {"pb.decode('game.Hand', '\\255\\255\\255\\255')", "malformed bytes"},
        {"pb.decode('game.Hand', '\\10\\100abc')", "malformed bytes"},  // a length past the end
        {"pb.encode('game.Hand', {chips = 'lots'})", "expects a number"},
        {"pb.encode('game.Hand', {cards = 5})", "expects an array"},
        {"pb.encode('game.Hand', {seat = 'NORTH'})", "no value NORTH"},
        {"pb.encode('game.Hand', {folded = 1})", "expects a boolean"},
        {"pb.encode('game.Hand')", "expects a table"},
        {"pb.load('not a descriptor set \\255')", "malformed"},
        {"pb.loadfile(dir .. 'missing.proto')", "cannot find"},
        {"pb.loadfile(dir .. 'broken.proto')", "broken.proto"},
        {"pb.decode(nil, nil)", "expects a message type name"},
    };
    for (const Case& c : cases) {
        auto r = Run(std::string("return ") + c.call);
        // Exactly two results, nil and the message: a bad call has to return its failure, not
        // raise it.
        ASSERT_EQ(r.size(), 2u) << c.call;
        EXPECT_TRUE(r[0].IsNil()) << c.call;
        EXPECT_NE(r[1].AsString().find(c.message), std::string::npos) << c.call << " -> " << r[1].AsString();
    }
}

TEST_F(NativeModulesTest, PbRefusesCyclicTables) {
    TempDir dir;
    dir.Write("tree.proto", "syntax = \"proto3\"; message Node { int32 v = 1; Node next = 2; }");
    lua->SetGlobal("path", LuaValue(dir.str() + "/tree.proto"));
    // The type Node refers to itself and still loads; it is the value that is refused. n.next = n
    // has no end, so the encoder has to stop at a depth limit instead of following it.
    auto r = Run("assert(pb.loadfile(path)); local n = {v = 1}; n.next = n; return pb.encode('Node', n)");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].IsNil());
    EXPECT_NE(r[1].AsString().find("nested too deeply"), std::string::npos) << r[1].AsString();
}

TEST_F(NativeModulesTest, PbRefusesSchemasThatChainMessageTypesTooDeeply) {
    // A chain of message types M0 -> M1 -> ... of `length` types.
    auto chain = [](const std::string& package, int length) {
        // Each chain gets a package of its own, so that ok.M0, long.M0 and huge.M0 remain separate
        // types.
        std::string proto = "syntax = \"proto3\"; package " + package + ";\n";
        // Every type but the last has a next field of the following type. A length of 3 gives M0
        // -> M1 -> M2, where M2 has only v.
        for (int i = 0; i < length; ++i)
            proto += "message M" + std::to_string(i) + " { int32 v = 1;" +
                     (i + 1 < length ? " M" + std::to_string(i + 1) + " next = 2;" : "") + " }\n";
        return proto;
    };
    // 100 and 101 lie on either side of the limit: the first must load and the second must not.
    // 5000 checks that a far longer chain is refused with the same kind of message.
    lua->SetGlobal("ok", LuaValue(LuaBytes(DescriptorSet(chain("ok", 100), "ok.proto"))));
    lua->SetGlobal("long", LuaValue(LuaBytes(DescriptorSet(chain("long", 101), "long.proto"))));
    lua->SetGlobal("huge", LuaValue(LuaBytes(DescriptorSet(chain("huge", 5000), "huge.proto"))));
    // The valid schema is loaded first and used again after both refusals, which shows that a
    // failed load leaves earlier types intact. Encoding long.M0 must then give nil, as even the
    // types within the limit were not kept.
    auto r = Run(R"(
        assert(pb.load(ok))
        local a, why = pb.load(long)
        local b, whyHuge = pb.load(huge)
        local bytes = pb.encode("ok.M0", {v = 1, next = {v = 2}})
        return a, why, b, whyHuge, pb.decode("ok.M0", bytes).next.v, pb.encode("long.M0", {}) == nil)");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_TRUE(r[0].IsNil());
    EXPECT_EQ(r[1].AsString(), "pb: long.proto: message long.M0 nests message types deeper than 100 levels");
    EXPECT_TRUE(r[2].IsNil());
    EXPECT_NE(r[3].AsString().find("deeper than 100 levels"), std::string::npos);
    EXPECT_EQ(r[4].AsNumber(), 2) << "what was loaded before still works";
    EXPECT_TRUE(r[5].AsBool()) << "nothing of a refused file is loaded";
}

}  // namespace

}  // namespace gh::test
