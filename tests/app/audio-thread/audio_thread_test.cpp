// What the sound device's thread does while the game plays: this program counts every
// allocation, free and lock waited on by any thread but the main one (the others here
// are SDL's audio thread, which runs the mix, and the output's own, which sleeps
// unless the device goes).
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../audio/audio_test_support.h"
#include "app/audio/soundrt/SoundStudio.h"
#include "support/platform_test_support.h"

namespace {

// Read by every replaced allocator and by the lock hook, on any thread, so it is atomic. While it
// is off nothing is counted, which leaves out set-up and tear-down.
std::atomic<bool> s_counting{false};
// Written before counting starts. A default id matches no running thread, so the main thread's own
// work would count if the order were reversed.
std::thread::id s_main;
std::atomic<long> s_allocations{0};
std::atomic<long> s_frees{0};
std::atomic<long> s_waits{0};

// The flag is tested first, so the thread's id is not looked up while counting is off.
bool elsewhere()
{
    return s_counting.load(std::memory_order_relaxed) && std::this_thread::get_id() != s_main;
}

void* allocate(std::size_t size)
{
    if (elsewhere()) {
        ++s_allocations;
    }
    // malloc(0) may return null, which would be taken for a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(size > 0 ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void release(void* p)
{
    // Deleting null is a no-op and does not count as a free.
    if (p != nullptr && elsewhere()) {
        ++s_frees;
    }
    std::free(p);
}

} // namespace

// Replacing the global operators counts C++ allocations throughout the program; a direct call to
// malloc or free passes them by.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
// Goes through the throwing path so that the request is counted once, then turns the exception
// into the null this form promises.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    release(p);
}
void* operator new(std::size_t size, std::align_val_t align)
{
    if (elsewhere()) {
        ++s_allocations;
    }
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc takes a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes aligned to 64 become 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return operator new(size, align);
}
// Memory from aligned_alloc is given back with free like any other, so the aligned forms share
// release.
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}

#if defined(__SANITIZE_THREAD__)
#define PIBO_COUNT_LOCKS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PIBO_COUNT_LOCKS 0
#endif
#endif
#ifndef PIBO_COUNT_LOCKS
#define PIBO_COUNT_LOCKS 1
#endif

#if PIBO_COUNT_LOCKS
// Every lock taken, in the program and in the libraries: one that is not free at once
// is a wait. (ThreadSanitizer has its own, so its build counts allocations only.)
using LockFunction = int (*)(pthread_mutex_t*);
// Null until the initialiser of s_found runs; locks taken before that find it null and spin
// instead.
std::atomic<LockFunction> s_lock{nullptr};

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    if (elsewhere()) {
        // A mutex got at the first try is already held, so the real lock must not be called as
        // well. A failed try counts as one wait, then the thread blocks as usual.
        if (pthread_mutex_trylock(mutex) == 0) {
            return 0;
        }
        ++s_waits;
    }
    LockFunction lock = s_lock.load(std::memory_order_acquire);
    if (lock == nullptr) {
        // Only while the real one is being found (dlsym locks too).
        while (pthread_mutex_trylock(mutex) != 0) {
            sched_yield();
        }
        return 0;
    }
    return lock(mutex);
}

// Runs during static initialisation. RTLD_NEXT looks past this program's own definition to the
// library's; a plain lookup could find the hook itself, which would then call itself without end.
const bool s_found = [] {
    s_lock.store(reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock")));
    return true;
}();
#endif

namespace {

using soundrt::Studio::EventInstance;

// The game thread busy with everything it hands the mix: starts of one-shots and
// loops, placed and moved every frame, pitch and volume changes, fading and cut
// stops, a bus muted and paused and back; the device's thread mixes all the while.
TEST(AudioThreadTest, TheMixNeitherWaitsNorAllocatesNorFrees)
{
    testsupport::TempFolder folder;
    std::vector<audiotest::Event> events = {{"/Test/shot", "/bruitage", 30, false, ""},
                                            {"/Test/loop", "/bruitage", 500, true, ""}};
    audiotest::writeBanks(folder.path(), events, audiotest::gameBuses());
    soundrt::Studio::System* studio = nullptr;
    soundrt::Studio::System::create(&studio);
    soundrt::System* low = nullptr;
    studio->getLowLevelSystem(&low);
    studio->initialize(64, 0, 0, nullptr);
    ASSERT_TRUE(low->isDeviceOpen()) << "the tests run on SDL's dummy driver";
    soundrt::Studio::Bank* bank = nullptr;
    ASSERT_EQ(studio->loadBankFile((folder.path() + "/Master Bank.bank").c_str(), 0, &bank),
              SOUNDRT_OK);
    // Gives null when the event is not found, which the assertions below catch.
    auto description = [studio](const char* path) {
        const SOUNDRT_GUID id = soundrt::Studio::System::idOf(path);
        soundrt::Studio::EventDescription* d = nullptr;
        studio->getEvent(&id, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &d);
        return d;
    };
    soundrt::Studio::EventDescription* shot = description("event:/Test/shot");
    soundrt::Studio::EventDescription* loop = description("event:/Test/loop");
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(loop, nullptr);
    const SOUNDRT_GUID busId = soundrt::Studio::System::idOf("bus:/bruitage");
    soundrt::Studio::MixerStrip* bus = nullptr;
    studio->getMixerStrip(&busId, SOUNDRT_STUDIO_LOAD_BEGIN_NOW, &bus);
    ASSERT_NE(bus, nullptr);

    s_main = std::this_thread::get_id();
    std::uint64_t nanoseconds = 0, frames = 0;
    low->mixer().takeLoad(nanoseconds, frames);
    s_counting = true;
    std::vector<EventInstance*> loops;
    int started = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (int frame = 0; std::chrono::steady_clock::now() < end; ++frame) {
        // Four one-shots a frame, at x from -2 to 1, each released as soon as it is started, so
        // the test keeps no pointer to them.
        for (int i = 0; i < 4; ++i, ++started) {
            EventInstance* one = nullptr;
            shot->createInstance(&one);
            SOUNDRT_3D_ATTRIBUTES at = {{float(i) - 2, 0, 1}, {}, {0, 0, 1}, {0, 1, 0}};
            one->set3DAttributes(&at);
            one->start();
            one->release();
        }
        // One loop more each frame up to 24; one stopped below is replaced in the next frame.
        if (loops.size() < 24) {
            EventInstance* l = nullptr;
            loop->createInstance(&l);
            l->start();
            loops.push_back(l);
        }
        // The index shifts the phase, so the loops move differently: x swings between -8 and 8 and
        // the pitch between 0.7 and 1.3.
        for (size_t i = 0; i < loops.size(); ++i) {
            SOUNDRT_3D_ATTRIBUTES at = {
                {std::sin(frame * 0.1f + i) * 8, 0, 2}, {}, {0, 0, 1}, {0, 1, 0}};
            loops[i]->set3DAttributes(&at);
            loops[i]->setPitch(1.0f + 0.3f * std::sin(frame * 0.05f + i));
            loops[i]->setVolume(0.02f);
        }
        // Frames 10, 50, 90 fade a loop out and frames 30, 70, 110 cut one. The list holds 11
        // loops by frame 10, so back() has one to give.
        if (frame % 20 == 10) {
            loops.back()->stop(frame % 40 == 10 ? SOUNDRT_STUDIO_STOP_ALLOWFADEOUT
                                                : SOUNDRT_STUDIO_STOP_IMMEDIATE);
            loops.back()->release();
            loops.pop_back();
        }
        // The bus is held for five frames in every fifty: from 25 to 30, from 75 to 80, and so on.
        if (frame % 50 == 25) {
            bus->setFaderLevel(0.0f);
            bus->setPaused(true);
        } else if (frame % 50 == 30) {
            bus->setPaused(false);
            bus->setFaderLevel(1.0f);
        }
        // Allocations made here are the main thread's and do not count, but a lock held here while
        // the mix wants it shows up as a wait.
        studio->update();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    // Turned off before the studio is released, since other threads may free and lock while it
    // shuts down.
    s_counting = false;
    low->mixer().takeLoad(nanoseconds, frames);
    // More than one second of sound in a loop of 1.5 seconds, which leaves room for a slow start.
    // Without this, zero counts could just mean that nothing was mixed.
    EXPECT_GT(frames, std::uint64_t(soundrt::kMixRate)) << "the device mixed the whole time";
    // Needs at least 76 frames of four starts (304), out of at most about 375 that the 4 ms sleep
    // allows.
    EXPECT_GT(started, 300);
    EXPECT_EQ(s_allocations.load(), 0);
    EXPECT_EQ(s_frees.load(), 0);
#if PIBO_COUNT_LOCKS
    EXPECT_EQ(s_waits.load(), 0);
#endif
    studio->release();
}

} // namespace
