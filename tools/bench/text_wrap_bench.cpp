// Drawing a long label into a box: wrapping measures each character once, so the time
// grows with the text's length, not with the square of its lines' lengths.
#include <string>

#include <benchmark/benchmark.h>

#include "engine/images/SGImage.h"

namespace {

void BM_WrapLongLabel(benchmark::State& state)
{
    std::string text;
    while (text.size() < std::size_t(state.range(0)))
        text += "The quick brown fox jumps over the lazy dog, again and again. ";
    for (auto _ : state) {
        auto* image = new sg::SGImage();
        benchmark::DoNotOptimize(
            image->initWithString(text.c_str(), 2000, 0, sg::SGImage::kAlignLeft, "DejaVu Sans", 12));
        image->release();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrapLongLabel)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
