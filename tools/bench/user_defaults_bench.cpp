// Reading a user-defaults file of 200,000 keys into the store, and the first reads of the
// defaults while a legacy file of the same size is still there, against the property-list
// reader on the same file. Neither should cost more than the containers do.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "engine/base/SGDictionary.h"
#include "engine/files/SGPropertyList.h"
#include "engine/files/SGUserDefault.h"
#include "engine/files/SGUserDefaultStore.h"

namespace {

// Shaped like saved progress: per stage a score, a time, two flags and a checkpoint.
const std::string& defaultsFile()
{
    static const std::string path = [] {
        std::string p = "/tmp/pibo-defaults-bench-" + std::to_string(::getpid()) + ".plist";
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
        char buffer[256];
        for (int i = 0; i < 200000; ++i) {
            const int stage = 101 + i / 5;
            switch (i % 5) {
            case 0:
                std::snprintf(buffer, sizeof buffer, "\t<key>stage.%d.score</key>\n\t<integer>%d</integer>\n", stage, i);
                break;
            case 1:
                std::snprintf(buffer, sizeof buffer, "\t<key>stage.%d.time</key>\n\t<integer>%d</integer>\n", stage, i % 300);
                break;
            case 2:
                std::snprintf(buffer, sizeof buffer, "\t<key>stage.%d.atoms</key>\n\t<true/>\n", stage);
                break;
            case 3:
                std::snprintf(buffer, sizeof buffer, "\t<key>stage.%d.molecules</key>\n\t<false/>\n", stage);
                break;
            default:
                std::snprintf(buffer, sizeof buffer, "\t<key>stage.%d.name</key>\n\t<string>Stage %d</string>\n", stage, i);
                break;
            }
            s += buffer;
        }
        s += "</dict>\n</plist>\n";
        std::ofstream(p, std::ios::binary) << s;
        std::atexit([] { std::remove(defaultsFile().c_str()); });
        return p;
    }();
    return path;
}

void BM_UserDefaultsStoreLoad(benchmark::State& state)
{
    const std::string& path = defaultsFile();
    for (auto _ : state) {
        sg::SGUserDefaultStore store(path);
        benchmark::DoNotOptimize(store.find("stage.101.score"));
    }
}
BENCHMARK(BM_UserDefaultsStoreLoad)->Unit(benchmark::kMillisecond);

// A home of its own holding the file as the store and as the legacy file; the defaults
// are made afresh and read a few keys, as the game's first reads do.
void BM_UserDefaultsFirstReadsWithALegacyFile(benchmark::State& state)
{
    const std::string& path = defaultsFile();
    const std::string home = path + ".home";
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home + "/cache/pibo");
        std::filesystem::create_directories(home + "/data/pibo");
        std::filesystem::copy_file(path, home + "/cache/pibo/UserDefault.xml");
        std::filesystem::copy_file(path, home + "/data/pibo/UserDefaults.plist");
        sg::SGUserDefault::purgeSharedUserDefault();
        state.ResumeTiming();
        sg::SGUserDefault* defaults = sg::SGUserDefault::sharedUserDefault();
        int sink = 0;
        for (const char* key : {"settings.music", "settings.effects", "world.id", "stage.id",
                                "stage.101.score", "stage.101.time", "stage.101.atoms"})
            sink += defaults->getIntegerForKey(key);
        benchmark::DoNotOptimize(sink);
    }
    sg::SGUserDefault::purgeSharedUserDefault();
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_UserDefaultsFirstReadsWithALegacyFile)->Unit(benchmark::kMillisecond);

void BM_UserDefaultsFileAsPropertyList(benchmark::State& state)
{
    const std::string& path = defaultsFile();
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        sg::SGDictionary* d = sg::sgpPropertyListDictionaryFromData(text.data(), text.size());
        benchmark::DoNotOptimize(d);
        d->release();
    }
}
BENCHMARK(BM_UserDefaultsFileAsPropertyList)->Unit(benchmark::kMillisecond);

} // namespace
