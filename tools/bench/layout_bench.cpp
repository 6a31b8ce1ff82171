// Reading a compiled layout of plain nodes: the string table, the records with their
// common and custom properties, and one animated property per node.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGData.h"
#include "extensions/layout-reader/SGBReader.h"
#include "extensions/layout-reader/SGNodeLoaderLibrary.h"
#include "tools/layout-writer/LayoutWriter.h"

using namespace sg;
using namespace sg::extension;

namespace {

// Measures how long the layout reader takes to turn a binary layout into a node graph. The layout
// is built as a document in memory and written to bytes once, before the timing starts. Each
// iteration then reads those same bytes with a fresh reader, inside an autorelease pool of its
// own.
layout::Property prop(int type, const char* name, layout::Value value)
{
    layout::Property p;
    p.type = type;
    p.name = name;
    p.value = value;
    return p;
}

// A root with rows of panels, each holding four leaves: nodes in all.
std::vector<std::uint8_t> layoutOf(int nodes)
{
    layout::Document d;
    d.sequences = {layout::Sequence{1, "intro", 0, -1, {}, {}}};
    d.root.className = "SGNode";
    // The root counts as the first node. For 50 nodes, nine full panels of five bring the count to
    // 46, and a tenth panel with three leaves completes it.
    int made = 1;
    while (made < nodes) {
        layout::Node panel;
        panel.className = "SGNode";
        panel.properties = {prop(layout::Position, "position", layout::Value::position(10, 20, 1)),
                            prop(layout::Integer, "tag", layout::Value::integer(made)),
                            prop(layout::Float, "speed", layout::Value::number(1.5f))};
        panel.timelines = {{0, {{"rotation", layout::Degrees, {{0, 1, 0, layout::Value::number(0)}, {1, 1, 0, layout::Value::number(90)}}}}}};
        ++made;
        // The second condition cuts the last panel short, so the total never exceeds the request.
        for (int i = 0; i < 4 && made < nodes; ++i, ++made) {
            layout::Node leaf;
            leaf.className = "SGNode";
            leaf.properties = {prop(layout::Position, "position", layout::Value::position(float(i), 5)),
                               prop(layout::Check, "visible", layout::Value::check(true))};
            panel.children.push_back(leaf);
        }
        d.root.children.push_back(panel);
    }
    return layout::writeDocument(d);
}

void BM_ReadLayout(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = layoutOf(int(state.range(0)));
    SGNodeLoaderLibrary* library = new SGNodeLoaderLibrary();
    library->registerDefaultSGNodeLoaders();
    for (auto _ : state) {
        // Popping the pool in the same iteration keeps autoreleased objects from piling up across
        // iterations, and puts their cleanup inside the measured time. The reader and the data
        // come from new, so they are released by hand.
        SGPoolManager::sharedPoolManager()->push();
        auto* reader = new SGBReader(library, nullptr, nullptr, nullptr);
        auto* data = new SGData(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(reader->readNodeGraphFromData(data, nullptr, SGSize(480, 320)));
        data->release();
        reader->release();
        SGPoolManager::sharedPoolManager()->pop();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bytes"] = double(bytes.size());
    library->release();
}
BENCHMARK(BM_ReadLayout)->Arg(50)->Arg(1000);

} // namespace
