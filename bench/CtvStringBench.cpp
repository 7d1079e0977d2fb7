// Conversions of the program's text type: UTF-8 to UTF-16 units and back, and formatting. Each
// conversion allocates its result once, so the cost grows with the text and nothing else.
#include <benchmark/benchmark.h>

#include <string>

#include "core/CtvString.h"

namespace {

// A file name of `repeat` copies of "photo é€漢 " plus a character outside the basic plane.
std::string SampleName(int repeat)
{
    std::string name;
    for (int i = 0; i < repeat; ++i)
        name += "photo \xC3\xA9\xE2\x82\xAC\xE6\xBC\xA2 ";
    return name + "\xF0\x9F\x98\x80.tif";
}

void FromMultiByte(benchmark::State& state)
{
    const std::string text = SampleName(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CtvString(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(FromMultiByte)->Arg(1)->Arg(16)->Arg(1024);

void GetMultiByte(benchmark::State& state)
{
    CtvString text(SampleName(static_cast<int>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(text.GetMultiByte());
}
BENCHMARK(GetMultiByte)->Arg(1)->Arg(16)->Arg(1024);

void Format(benchmark::State& state)
{
    CtvString name(SampleName(1));
    const std::string multiByte = name.ToStdString();
    CtvString out;
    for (auto _ : state)
        benchmark::DoNotOptimize(CtvString::Format(out, "%s_%04d.tif", multiByte.c_str(), 42));
}
BENCHMARK(Format);

}  // namespace
