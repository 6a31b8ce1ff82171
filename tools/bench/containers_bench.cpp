// Engine containers beside the standard ones, at 10, 1,000 and 100,000 entries. At exit the
// program prints, for each operation and size, the engine's time over the standard time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"

using namespace sg;

namespace {

// Nanoseconds per iteration of the last run of each benchmark, keyed by operation and size.
struct Timings
{
    // The first number of each pair is the engine's time, the second the standard container's; a
    // side that has not run stays at 0. The ordered map sorts the report by operation name, then
    // by size.
    std::map<std::pair<std::string, int64_t>, std::pair<double, double>> table;

    // Runs when the global is destroyed at program exit, after the benchmarks have filled the
    // table. With no recorded runs it prints nothing, not even the heading.
    ~Timings()
    {
        if (table.empty()) {
            return;
        }
        std::printf("\n%-22s %8s %12s %12s %8s\n", "operation", "entries", "engine ns", "std ns",
                    "ratio");
        for (const auto& row : table) {
            double engine = row.second.first, standard = row.second.second;
            // If the standard side has no time, for instance because a filter left it out, the
            // ratio prints as 0.00 rather than dividing by zero. Otherwise 250 ns against 100 ns
            // gives 2.50, so values above 1 mean the engine is slower.
            std::printf("%-22s %8lld %12.1f %12.1f %8.2f\n", row.first.first.c_str(),
                        static_cast<long long>(row.first.second), engine, standard,
                        standard > 0 ? engine / standard : 0.0);
        }
    }
} g_timings;

// Both halves of a comparison must pass the same operation string and size, since together they
// select the row. The library may call a benchmark several times while it settles on an iteration
// count; each call overwrites the previous figure.
void record(const char* op, bool engine, const benchmark::State& state, double ns)
{
    auto& cell = g_timings.table[{op, state.range(0)}];
    (engine ? cell.first : cell.second) = ns / static_cast<double>(state.iterations());
}

// Times the benchmark loop and stores the per-iteration figure.
template <typename F> void timed(benchmark::State& state, const char* op, bool engine, F&& body)
{
    // The clock starts after the caller's setup, so filling a fixture or a container beforehand is
    // not counted. The total is divided by the iteration count in record().
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        body();
    }
    auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start);
    record(op, engine, state, ns.count());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Test data shared by both sides of each comparison. It holds the reference that each object got
// from new until its destructor releases it, so the objects outlive the containers built from them
// in the benchmarks.
struct Fixture
{
    std::vector<SGObject*> objects;
    std::vector<std::string> keys;
    std::vector<unsigned int> order; // a shuffled visiting order for lookups

    explicit Fixture(int64_t n)
    {
        // The fixed seed gives the engine and standard runs of one size the same visiting order.
        std::mt19937 rng(42);
        for (int64_t i = 0; i < n; ++i) {
            objects.push_back(new SGObject());
            // Multiplying by 7919 keeps the keys distinct while varying their digits: entry 2
            // becomes "key_15838_name".
            keys.push_back("key_" + std::to_string(i * 7919) + "_name");
            order.push_back(static_cast<unsigned int>(i));
        }
        std::shuffle(order.begin(), order.end(), rng);
    }
    ~Fixture()
    {
        for (SGObject* o : objects) {
            o->release();
        }
    }
};

// ---- arrays ----

void ArrayAppend(benchmark::State& state)
{
    Fixture f(state.range(0));
    timed(state, "array append", true, [&] {
        // Creating, growing and releasing the array are all inside the timed body, matching the
        // vector below, which is built and destroyed there too.
        SGArray* arr = new SGArray();
        for (SGObject* o : f.objects) {
            arr->addObject(o);
        }
        benchmark::DoNotOptimize(arr->data);
        arr->release();
    });
}

void VectorAppend(benchmark::State& state)
{
    Fixture f(state.range(0));
    timed(state, "array append", false, [&] {
        // Nothing is reserved, so reallocation while growing is part of the cost. The vector holds
        // bare pointers and does not touch the reference counts.
        std::vector<SGObject*> vec;
        for (SGObject* o : f.objects) {
            vec.push_back(o);
        }
        benchmark::DoNotOptimize(vec.data());
    });
}

void ArrayIndex(benchmark::State& state)
{
    Fixture f(state.range(0));
    SGArray* arr = new SGArray();
    for (SGObject* o : f.objects) {
        arr->addObject(o);
    }
    timed(state, "array index", true, [&] {
        // Indices come from the shuffled order, so the accesses jump around the array instead of
        // walking it from front to back.
        for (unsigned int i : f.order) {
            benchmark::DoNotOptimize(arr->objectAtIndex(i));
        }
    });
    arr->release();
}

void VectorIndex(benchmark::State& state)
{
    Fixture f(state.range(0));
    std::vector<SGObject*> vec(f.objects);
    timed(state, "array index", false, [&] {
        for (unsigned int i : f.order) {
            benchmark::DoNotOptimize(vec[i]);
        }
    });
}

void ArrayIterate(benchmark::State& state)
{
    Fixture f(state.range(0));
    SGArray* arr = new SGArray();
    for (SGObject* o : f.objects) {
        arr->addObject(o);
    }
    timed(state, "array iterate", true, [&] {
        // Adding up the addresses makes the loop use every element without reading the objects
        // themselves; unsigned wrap-around is harmless here.
        uintptr_t sum = 0;
        for (SGObject* o : *arr) {
            sum += reinterpret_cast<uintptr_t>(o);
        }
        benchmark::DoNotOptimize(sum);
    });
    arr->release();
}

void VectorIterate(benchmark::State& state)
{
    Fixture f(state.range(0));
    std::vector<SGObject*> vec(f.objects);
    timed(state, "array iterate", false, [&] {
        uintptr_t sum = 0;
        for (SGObject* o : vec) {
            sum += reinterpret_cast<uintptr_t>(o);
        }
        benchmark::DoNotOptimize(sum);
    });
}

// ---- dictionaries ----

SGDictionary* filledDictionary(const Fixture& f)
{
    // The caller owns the returned dictionary and must release it.
    SGDictionary* dict = new SGDictionary();
    for (size_t i = 0; i < f.objects.size(); ++i) {
        dict->setObject(f.objects[i], f.keys[i]);
    }
    return dict;
}

std::unordered_map<std::string, SGObject*> filledMap(const Fixture& f)
{
    // The table is not presized, so the append benchmark includes its rehashing. The map stores
    // bare pointers; the fixture must stay alive while it is used.
    std::unordered_map<std::string, SGObject*> map;
    for (size_t i = 0; i < f.objects.size(); ++i) {
        map.emplace(f.keys[i], f.objects[i]);
    }
    return map;
}

void DictionaryAppend(benchmark::State& state)
{
    Fixture f(state.range(0));
    // The release is timed along with the filling, as the destruction of the map is in the
    // standard version.
    timed(state, "dict append", true, [&] {
        SGDictionary* dict = filledDictionary(f);
        benchmark::DoNotOptimize(dict);
        dict->release();
    });
}

void MapAppend(benchmark::State& state)
{
    Fixture f(state.range(0));
    timed(state, "dict append", false, [&] {
        auto map = filledMap(f);
        benchmark::DoNotOptimize(map);
    });
}

void DictionaryLookup(benchmark::State& state)
{
    Fixture f(state.range(0));
    SGDictionary* dict = filledDictionary(f);
    timed(state, "dict lookup string", true, [&] {
        for (unsigned int i : f.order) {
            benchmark::DoNotOptimize(dict->objectForKey(f.keys[i]));
        }
    });
    dict->release();
}

void MapLookup(benchmark::State& state)
{
    Fixture f(state.range(0));
    auto map = filledMap(f);
    timed(state, "dict lookup string", false, [&] {
        for (unsigned int i : f.order) {
            // The iterator is dereferenced without a check against end(), which holds because
            // every key looked up was inserted from the same fixture.
            benchmark::DoNotOptimize(map.find(f.keys[i])->second);
        }
    });
}

void DictionaryIntLookup(benchmark::State& state)
{
    Fixture f(state.range(0));
    SGDictionary* dict = new SGDictionary();
    for (SGObject* o : f.objects) {
        // The object's own address serves as the integer key. The keys are unique because all the
        // objects are alive at once.
        dict->setObject(o, reinterpret_cast<intptr_t>(o));
    }
    timed(state, "dict lookup integer", true, [&] {
        for (unsigned int i : f.order) {
            benchmark::DoNotOptimize(dict->objectForKey(reinterpret_cast<intptr_t>(f.objects[i])));
        }
    });
    dict->release();
}

void MapIntLookup(benchmark::State& state)
{
    Fixture f(state.range(0));
    std::unordered_map<intptr_t, SGObject*> map;
    for (SGObject* o : f.objects) {
        map.emplace(reinterpret_cast<intptr_t>(o), o);
    }
    timed(state, "dict lookup integer", false, [&] {
        for (unsigned int i : f.order) {
            // As with the string keys, every address is known to be present, so end() is not
            // tested.
            benchmark::DoNotOptimize(map.find(reinterpret_cast<intptr_t>(f.objects[i]))->second);
        }
    });
}

void DictionaryIterate(benchmark::State& state)
{
    Fixture f(state.range(0));
    SGDictionary* dict = filledDictionary(f);
    timed(state, "dict iterate", true, [&] {
        uintptr_t sum = 0;
        // Iteration yields dictionary elements, not objects, so each step includes a getObject()
        // call to reach the value.
        for (SGDictElement* element : *dict) {
            sum += reinterpret_cast<uintptr_t>(element->getObject());
        }
        benchmark::DoNotOptimize(sum);
    });
    dict->release();
}

void MapIterate(benchmark::State& state)
{
    Fixture f(state.range(0));
    auto map = filledMap(f);
    timed(state, "dict iterate", false, [&] {
        uintptr_t sum = 0;
        for (const auto& entry : map) {
            sum += reinterpret_cast<uintptr_t>(entry.second);
        }
        benchmark::DoNotOptimize(sum);
    });
}

} // namespace

// Each engine and standard pair is registered with the same three sizes, which is what lets both
// figures land in one row of the exit table.
#define CONTAINER_BENCH(fn) BENCHMARK(fn)->Arg(10)->Arg(1000)->Arg(100000)
CONTAINER_BENCH(ArrayAppend);
CONTAINER_BENCH(VectorAppend);
CONTAINER_BENCH(ArrayIndex);
CONTAINER_BENCH(VectorIndex);
CONTAINER_BENCH(ArrayIterate);
CONTAINER_BENCH(VectorIterate);
CONTAINER_BENCH(DictionaryAppend);
CONTAINER_BENCH(MapAppend);
CONTAINER_BENCH(DictionaryLookup);
CONTAINER_BENCH(MapLookup);
CONTAINER_BENCH(DictionaryIntLookup);
CONTAINER_BENCH(MapIntLookup);
CONTAINER_BENCH(DictionaryIterate);
CONTAINER_BENCH(MapIterate);
