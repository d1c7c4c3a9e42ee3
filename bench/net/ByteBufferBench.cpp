// The byte buffer on the host side: one million mixed values (int, float, counted string) written and
// read back. The same values written and read from Lua, against pure-Lua packing, are in
// ByteBufferScriptBench.cpp.
#include <benchmark/benchmark.h>

#include "net/ByteBuffer.h"

namespace {

constexpr int kValues = 1'000'000;

void WriteMixed(gh::ByteBuffer& b) {
    for (int i = 0; i < kValues; i += 3) {
        b.Write(int32_t{i});
        b.Write(static_cast<float>(i) * 0.5f);
        b.Write("player");
    }
}

void BM_ByteBufferWriteMixed(benchmark::State& state) {
    for (auto _ : state) {
        gh::ByteBuffer b;
        WriteMixed(b);
        benchmark::DoNotOptimize(b.Length());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ByteBufferWriteMixed)->Unit(benchmark::kMillisecond);

void BM_ByteBufferReadMixed(benchmark::State& state) {
    gh::ByteBuffer source;
    WriteMixed(source);
    auto bytes = std::make_shared<std::vector<uint8_t>>(source.ToBytes());
    for (auto _ : state) {
        gh::ByteBuffer b(bytes);
        int64_t sum = 0;
        for (int i = 0; i < kValues; i += 3) {
            sum += b.ReadInt();
            sum += static_cast<int64_t>(b.ReadFloat());
            sum += static_cast<int64_t>(b.ReadString().size());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ByteBufferReadMixed)->Unit(benchmark::kMillisecond);

// WriteObject is the scripts' write path: the type name is looked up and the value converted per call.
void BM_ByteBufferWriteObjectMixed(benchmark::State& state) {
    using V = gh::ByteBuffer::ObjectValue;
    const V text = V::Text("player");
    for (auto _ : state) {
        gh::ByteBuffer b;
        for (int i = 0; i < kValues; i += 3) {
            b.WriteObject(V::Number(i), "int");
            b.WriteObject(V::Number(i * 0.5), "float");
            b.WriteObject(text, "string");
        }
        benchmark::DoNotOptimize(b.Length());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_ByteBufferWriteObjectMixed)->Unit(benchmark::kMillisecond);

}  // namespace
