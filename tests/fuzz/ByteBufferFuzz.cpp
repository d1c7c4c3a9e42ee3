// Random bytes against every read form of the byte buffer, against WriteObject's conversions, and
// against writes into a fixed buffer. The only failures allowed are the buffer's typed errors; a
// written value must read back as itself.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/io/Errors.h"
#include "net/ByteBuffer.h"

namespace {

using gh::ByteBuffer;
using V = ByteBuffer::ObjectValue;

// Aborts rather than throws, so no catch clause in Guarded can swallow a failed check.
void Check(bool ok) {
    if (!ok) std::abort();
}

// Drawn without regard to the value written, so mismatched pairs are tried as well; the last name
// differs from an earlier one only in case.
const char* const kTypes[] = {"bool",  "byte", "char",     "short", "ushort", "word",   "int",    "uint",
                              "dword", "long", "longlong", "ulong", "float",  "double", "string", "Int"};

// A size as scripts and data give them: mostly small, sometimes anything.
int Size(FuzzedDataProvider& p) {
    return p.ConsumeBool() ? p.ConsumeIntegralInRange(0, 64) : p.ConsumeIntegral<int>();
}

V Value(FuzzedDataProvider& p) {
    switch (p.ConsumeIntegralInRange(0, 6)) {
        case 0:
            return V::Nil();
        case 1:
            // This draw gives finite numbers only; the next case builds the double from raw bits
            // to reach the rest.
            return V::Number(p.ConsumeFloatingPoint<double>());
        case 2: {
            double d;
            uint64_t bits = p.ConsumeIntegral<uint64_t>();
            std::memcpy(&d, &bits, sizeof d);  // NaNs, infinities, subnormals
            return V::Number(d);
        }
        case 3:
            return V::Int64(p.ConsumeIntegral<int64_t>());
        case 4:
            return V::UInt64(p.ConsumeIntegral<uint64_t>());
        case 5:
            return V::Boolean(p.ConsumeBool());
        default:
            return V::Text(p.ConsumeRandomLengthString(40));
    }
}

// One read (or a position move, or a write) on `b`.
void Step(FuzzedDataProvider& p, ByteBuffer& b) {
    // The upper bound has to grow with the cases, or a new one is never drawn; 22 goes to the
    // default.
    switch (p.ConsumeIntegralInRange(0, 22)) {
        case 0:
            b.ReadBoolean();
            break;
        case 1:
            b.ReadByte();
            break;
        case 2:
            b.ReadChar();
            break;
        case 3:
            b.ReadShort();
            break;
        case 4:
            b.ReadUShort();
            break;
        case 5:
            b.ReadInt();
            break;
        case 6:
            b.ReadUInt();
            break;
        case 7:
            b.ReadLong();
            break;
        case 8:
            b.ReadULong();
            break;
        case 9:
            b.ReadFloat();
            break;
        case 10:
            b.ReadDouble();
            break;
        case 11: {
            // A read gives exactly n bytes or throws. A negative n can pass only by throwing,
            // since no vector has a negative size.
            int n = Size(p);
            auto v = b.ReadBytes(n);
            Check(static_cast<int>(v.size()) == n);
            break;
        }
        case 12:
            b.ReadBytes();
            break;
        case 13: {
            int n = Size(p);
            Check(static_cast<int>(b.ReadChars(n).size()) == n);
            break;
        }
        case 14:
            b.ReadInts(Size(p));
            break;
        case 15:
            b.ReadLongs(Size(p));
            break;
        case 16:
            b.ReadString();
            break;
        case 17:
            b.ReadString(Size(p));
            break;
        case 18:
            // Up to 8 past the end, so later reads and writes may also start beyond the data.
            b.SetPosition(p.ConsumeIntegralInRange<int64_t>(0, b.Length() + 8));
            break;
        case 19:
            b.WriteObject(Value(p), kTypes[p.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)]);
            break;
        case 20:
            b.WriteString(p.ConsumeRandomLengthString(16), p.ConsumeIntegralInRange(-2, 16));
            break;
        case 21:
            // The temporary string lives until the call returns, so the view stays valid
            // throughout.
            b.Write(std::string_view(p.ConsumeRandomLengthString(16)));
            break;
        default:
            b.ToBytes();
            break;
    }
}

// Runs `f` and lets it end in one of the buffer's typed errors. Any other exception escapes and
// counts as a crash, so a new error type has to be listed here before a step may throw it.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const gh::OverflowError&) {
    } catch (const gh::FormatError&) {
    } catch (const gh::InvalidCastError&) {
    } catch (const gh::ArgumentError&) {
    } catch (const gh::NotSupportedError&) {
    } catch (const gh::AccessError&) {
    }
}

// Whatever WriteObject accepts reads back as the value it wrote, and a growable buffer holds it whole.
void RoundTrip(FuzzedDataProvider& p) {
    ByteBuffer g;
    V v = Value(p);
    const char* type = kTypes[p.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)];
    Guarded([&] {
        // A refused pair throws here and skips the checks below; pairs without a check are tried
        // only for their errors.
        g.WriteObject(v, type);
        g.SetPosition(0);
        const std::string t = type;
        // Compared as 64-bit, so a value that does not fit an int must be refused: 4294967297 cut
        // down to 1 would fail.
        if (t == "int" && v.kind == V::Kind::Int64) Check(g.ReadInt() == v.int64);
        if (t == "long" && v.kind == V::Kind::Int64) Check(g.ReadLong() == v.int64);
        if (t == "ulong" && v.kind == V::Kind::UInt64) Check(g.ReadULong() == v.uint64);
        // NaN is unequal even to itself, so it is matched by isnan instead of by value.
        if (t == "double" && v.kind == V::Kind::Number)
            Check(std::isnan(v.number) ? std::isnan(g.ReadDouble()) : g.ReadDouble() == v.number);
        if (t == "string" && v.kind == V::Kind::Text) {
            std::string back = g.ReadString();
            Check(g.Position() == g.Length());
            // Valid UTF-8 passes unchanged; anything else comes back valid.
            ByteBuffer again;
            again.Write(std::string_view(back));
            again.SetPosition(0);
            Check(again.ReadString() == back);
        }
    });
}

}  // namespace

// Plays up to 32 random steps on two buffers with the same content, one fixed and one growable,
// then a round trip on a fresh one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider p(data, size);
    size_t dataLen = p.ConsumeIntegralInRange<size_t>(0, size);
    auto bytes = std::make_shared<std::vector<uint8_t>>(p.ConsumeBytes<uint8_t>(dataLen));
    // Copied from the bytes really obtained, since ConsumeBytes may return fewer than dataLen asks
    // for.
    const std::vector<uint8_t> original = *bytes;

    ByteBuffer fixed(bytes);
    ByteBuffer growable;
    growable.Write(original);
    growable.SetPosition(0);
    // Stops when the input is used up, because draws then return their lowest value and would only
    // repeat step 0.
    for (int i = 0; i < 32 && p.remaining_bytes() > 0; ++i) {
        ByteBuffer& b = p.ConsumeBool() ? fixed : growable;
        // A step that throws does not end the loop: the bounds below must hold after it too, and
        // later steps go on with the same buffer.
        Guarded([&] { Step(p, b); });
        Check(b.Position() >= 0 && b.Position() <= gh::MemoryStream::kMaxLength);
        Check(fixed.Length() == static_cast<int64_t>(original.size()));  // a fixed buffer never grows
        Check(bytes->size() == original.size());
    }
    RoundTrip(p);
    return 0;
}
