// Compiling a layout source whose root holds one wide list of children, or one object of
// many properties: the parse and the node tree it becomes. The cost per child and per
// property stays flat as the list and the object grow.

#include <benchmark/benchmark.h>

#include <string>

#include "tools/layout-compiler/LayoutCompiler.h"

namespace {

// `count` entries made by `entry`, between `open` and `close`.
template <typename Entry>
std::string wideSource(const char* open, int count, Entry entry, const char* close)
{
    std::string source = open;
    for (int i = 0; i < count; ++i)
        source += (i > 0 ? ", " : "") + entry(std::to_string(i));
    return source + close;
}

// Compiles the source, and gives the time per item of its `items`.
void compileEach(benchmark::State& state, const std::string& source, int items, const char* counter)
{
    for (auto _ : state) {
        layout::Document document = layout::compileSource(source, "wide.json");
        benchmark::DoNotOptimize(document.root.children.data());
    }
    state.SetItemsProcessed(state.iterations() * items);
    state.counters[counter] =
        benchmark::Counter(double(items) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void BM_CompileWideChildren(benchmark::State& state)
{
    const int children = int(state.range(0));
    const std::string source =
        wideSource(R"({"root": {"class": "SGNode", "children": [)", children,
                   [](const std::string& i) {
                       return R"({"class": "SGNode", "properties": {"tag": )" + i + "}}";
                   },
                   "]}}");
    compileEach(state, source, children, "ns_per_child");
}
BENCHMARK(BM_CompileWideChildren)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_CompileWideProperties(benchmark::State& state)
{
    const int properties = int(state.range(0));
    const std::string source =
        wideSource(R"({"root": {"class": "SGNode", "extraProperties": {)", properties,
                   [](const std::string& i) { return "\"p" + i + "\": " + i; }, "}}}");
    compileEach(state, source, properties, "ns_per_property");
}
BENCHMARK(BM_CompileWideProperties)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

} // namespace
