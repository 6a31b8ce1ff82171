// Decoding a 1024 x 1024 PNG into a texture, beside libpng alone decoding the same file.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include "engine/scene/SGConfiguration.h"
#include "engine/images/SGImage.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/textures/SGTexture2D.h"

namespace {

constexpr int kSide = 1024;

// A sprite-sheet-like image: soft-edged discs with textured fills on transparency.
std::vector<unsigned char> makePng()
{
    std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4, 0);
    // A fixed seed gives the same noise, and so the same PNG, on every run.
    unsigned seed = 12345;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Offsets from the centre of a 128-pixel cell, which makes 8 x 8 discs of radius 56.
            float cx = float(x % 128) - 64, cy = float(y % 128) - 64;
            float edge = 56 - std::sqrt(cx * cx + cy * cy);
            // Alpha ramps over the outer two pixels: 55 from the centre, edge is 1, a is 0.5 and
            // the stored byte is 127.
            float a = edge <= 0 ? 0 : edge >= 2 ? 1 : edge / 2;
            // Unsigned arithmetic wraps by definition. The shifts below take the top bits, adding
            // 0 to 15 to red and 0 to 7 to blue.
            seed = seed * 1103515245u + 12345u;
            unsigned char* p = &rgba[(size_t(y) * kSide + x) * 4];
            p[0] = static_cast<unsigned char>((x * 3 + (seed >> 28)) & 0xFF);
            p[1] = static_cast<unsigned char>((y * 2) & 0xFF);
            p[2] = static_cast<unsigned char>(((x ^ y) + (seed >> 29)) & 0xFF);
            p[3] = static_cast<unsigned char>(a * 255);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed; the second one writes, and the resize
    // keeps just the bytes written. A row stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::vector<unsigned char> png(size);
    png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr);
    png.resize(size);
    return png;
}

const std::vector<unsigned char>& pngFile()
{
    static std::vector<unsigned char> png = makePng();
    return png;
}

bool glReady()
{
    // Tried once: a failure is remembered too, and later calls return the same answer.
    static bool ready = [] {
        // The final 0 leaves a driver already chosen in the environment alone.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return false;
        }
        // Must come before the window and context are created, or it has no effect on them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_Window* window =
            SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // Creating the context also makes it current on this thread. Window and context are left
        // alive for the benchmark's later GL calls.
        if (!window || !SDL_GL_CreateContext(window)) {
            return false;
        }
        sg::sgGLInvalidateStateCache();
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        return true;
    }();
    return ready;
}

void BM_LibpngDecode(benchmark::State& state)
{
    const auto& png = pngFile();
    // One buffer for all passes, so its allocation stays out of the decode time.
    std::vector<unsigned char> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, png.data(), png.size());
        // Set between the two calls: beginning the read fills in the file's own format, and
        // finishing it converts to the one asked for here.
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond);

void BM_PngIntoTexture(benchmark::State& state)
{
    if (!glReady()) {
        // Skipping does not leave the function, hence the return.
        state.SkipWithError("no GL context");
        return;
    }
    const auto& png = pngFile();
    for (auto _ : state) {
        auto* image = new sg::SGImage();
        image->initWithImageData(png.data(), png.size(), sg::SGImage::kFmtPng);
        auto* texture = new sg::SGTexture2D();
        texture->initWithImage(image);
        image->release();
        // Waits for the GL to finish its queued work, so the upload is timed and not just its
        // submission.
        glFinish();
        texture->release();
    }
}
BENCHMARK(BM_PngIntoTexture)->Unit(benchmark::kMillisecond);

} // namespace
