// Compiling a layout source whose root holds one wide list of children: the parse and the
// node tree it becomes. The cost per child stays flat as the list grows.

#include <benchmark/benchmark.h>

#include <string>

#include "tools/layout-compiler/LayoutCompiler.h"

namespace {

std::string wideSource(int children)
{
    std::string source = R"({"root": {"class": "SGNode", "children": [)";
    for (int i = 0; i < children; ++i) {
        if (i > 0)
            source += ", ";
        source += R"({"class": "SGNode", "properties": {"tag": )" + std::to_string(i) + "}}";
    }
    source += "]}}";
    return source;
}

void BM_CompileWideChildren(benchmark::State& state)
{
    const int children = int(state.range(0));
    const std::string source = wideSource(children);
    for (auto _ : state) {
        layout::Document document = layout::compileSource(source, "wide.json");
        benchmark::DoNotOptimize(document.root.children.data());
    }
    state.SetItemsProcessed(state.iterations() * children);
    state.counters["ns_per_child"] =
        benchmark::Counter(double(children) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompileWideChildren)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

} // namespace
