// Reading a level-sized XML property list into containers, against tinyxml2
// parsing the same bytes alone. The full read should stay within 3x the parse.
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"

namespace {

// About 1 MB shaped like a level document: many node records, each a dict of
// numbers, strings, flags and small arrays.
const std::string& levelPlist()
{
    // Built once, on the first call, and kept for the whole run, so both benchmarks read the very
    // same bytes.
    static const std::string text = [] {
        std::string s =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "\t<key>Author</key>\n\t<string>bench</string>\n"
            "\t<key>NODES_INFO</key>\n\t<array>\n";
        // A record comes to a little over 600 characters. snprintf cuts off what does not fit, so
        // one grown past 1,023 would lose its closing tags and break the XML.
        char buffer[1024];
        // The size is tested before each record, so the text passes 1,000,000 bytes by less than
        // one record, after some 1,600 of them.
        for (int i = 0; s.size() < 1000 * 1000; ++i) {
            // The arguments follow the placeholders in order. For i = 7: sprite_7, tag 7, position
            // {21.5, 49.25}, angle 7.125, opacity 0.7, true, vertices {7, 0} and {7, 7}, density
            // 1.7 and category 1 << 7 = 128.
            std::snprintf(buffer, sizeof buffer,
                          "\t\t<dict>\n"
                          "\t\t\t<key>UniqueName</key>\n\t\t\t<string>sprite_%d</string>\n"
                          "\t\t\t<key>Tag</key>\n\t\t\t<integer>%d</integer>\n"
                          "\t\t\t<key>Position</key>\n\t\t\t<string>{%d.5, %d.25}</string>\n"
                          "\t\t\t<key>Angle</key>\n\t\t\t<real>%d.125</real>\n"
                          "\t\t\t<key>Opacity</key>\n\t\t\t<real>0.%d</real>\n"
                          "\t\t\t<key>IsStatic</key>\n\t\t\t<%s/>\n"
                          "\t\t\t<key>Vertices</key>\n\t\t\t<array>\n"
                          "\t\t\t\t<string>{0, 0}</string>\n\t\t\t\t<string>{%d, 0}</string>\n"
                          "\t\t\t\t<string>{%d, %d}</string>\n\t\t\t</array>\n"
                          "\t\t\t<key>Physics</key>\n\t\t\t<dict>\n"
                          "\t\t\t\t<key>Density</key>\n\t\t\t\t<real>1.%d</real>\n"
                          "\t\t\t\t<key>Friction</key>\n\t\t\t\t<real>0.2</real>\n"
                          "\t\t\t\t<key>Category</key>\n\t\t\t\t<integer>%d</integer>\n"
                          "\t\t\t</dict>\n"
                          "\t\t</dict>\n",
                          i, i % 100, i * 3, i * 7, i % 360, i % 10, i % 2 ? "true" : "false",
                          i % 50, i % 50, i % 30, i % 9, 1 << (i % 16));
            s += buffer;
        }
        s += "\t</array>\n</dict>\n</plist>\n";
        return s;
    }();
    return text;
}

void BM_PlistIntoContainers(benchmark::State& state)
{
    // Fetched before the loop, so building the text is never timed.
    const std::string& text = levelPlist();
    for (auto _ : state) {
        sg::SGDictionary* d = sg::sgpPropertyListDictionaryFromData(text.data(), text.size());
        benchmark::DoNotOptimize(d);
        // Inside the timed loop, so whatever the release frees counts towards the read.
        d->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlistIntoContainers)->Unit(benchmark::kMillisecond);

void BM_PlistTinyxml2ParseOnly(benchmark::State& state)
{
    const std::string& text = levelPlist();
    for (auto _ : state) {
        // Made afresh each pass, so its allocation and destruction are timed as well, like the
        // release in the benchmark above.
        tinyxml2::XMLDocument document;
        benchmark::DoNotOptimize(document.Parse(text.data(), text.size()));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_PlistTinyxml2ParseOnly)->Unit(benchmark::kMillisecond);

} // namespace
