// sprite-bench: N moving, rotating 32 x 32 sprites from one sheet at 960 x 640, vsync off,
// drawn through one sprite batch node and then through SDL2's own renderer (OpenGL driver,
// batching on). Prints mean and 95th-percentile milliseconds per frame and draw calls per
// frame for each N; saves a PNG of one frame when asked.
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/SGAutoreleasePool.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxMat4.h"
#include "engine/platform/SGConfiguration.h"
#include "engine/rendering/SGGL.h"
#include "engine/rendering/SGGLStateCache.h"
#include "engine/rendering/SGShaderCache.h"
#include "engine/rendering/SGSprite.h"
#include "engine/rendering/SGSpriteBatchNode.h"
#include "engine/rendering/SGSpriteFrame.h"
#include "engine/rendering/SGTexture2D.h"
#include "engine/scene/SGDirector.h"
#include "gl_call_count.h"

namespace {

const int kWidth = 960;
const int kHeight = 640;
const int kCell = 32;
const int kSheetCells = 8; // 8 x 8 cells of 32 x 32 on a 256 x 256 sheet
const int kSheetSide = kCell * kSheetCells;
const float kStep = 1.0f / 60.0f;

struct Options
{
    std::vector<int> counts = {1000, 10000, 50000};
    int frames = 300;
    int warmup = 30;
    const char* threads = "4";
    std::string screenshot;
    int screenshotCount = 10000;
};

struct Result
{
    double meanMs = 0;
    double p95Ms = 0;
    double engineDraws = 0;
    double glDraws = 0;
};

// The sheet: each cell a disc of its own colour with a darker rim and a light notch, so that
// rotation shows; straight alpha.
std::vector<unsigned char> sheetPixels()
{
    std::vector<unsigned char> pixels(size_t(kSheetSide) * kSheetSide * 4, 0);
    for (int cy = 0; cy < kSheetCells; ++cy) {
        for (int cx = 0; cx < kSheetCells; ++cx) {
            const int index = cy * kSheetCells + cx;
            const unsigned char r = static_cast<unsigned char>(64 + (index * 37) % 192);
            const unsigned char g = static_cast<unsigned char>(64 + (index * 91) % 192);
            const unsigned char b = static_cast<unsigned char>(64 + (index * 53) % 192);
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    const float dx = float(x) + 0.5f - kCell / 2.0f;
                    const float dy = float(y) + 0.5f - kCell / 2.0f;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (d > kCell / 2.0f - 1.0f) {
                        continue;
                    }
                    unsigned char* p =
                        &pixels[(size_t(cy * kCell + y) * kSheetSide + size_t(cx * kCell + x)) * 4];
                    const bool rim = d > kCell / 2.0f - 4.0f;
                    const bool notch = y < kCell / 2 && std::fabs(dx) < 3.0f;
                    p[0] = notch ? 255 : rim ? r / 2 : r;
                    p[1] = notch ? 255 : rim ? g / 2 : g;
                    p[2] = notch ? 255 : rim ? b / 2 : b;
                    p[3] = 255;
                }
            }
        }
    }
    return pixels;
}

// Moving, spinning bodies that bounce off the window edges; the same run for both renderers.
struct Body
{
    float x, y, vx, vy, angle, spin;
    int cell;
};

std::vector<Body> makeBodies(int n)
{
    unsigned int seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    std::vector<Body> bodies(static_cast<size_t>(n));
    for (Body& b : bodies) {
        b.x = next() * kWidth;
        b.y = next() * kHeight;
        b.vx = (next() * 2 - 1) * 120.0f;
        b.vy = (next() * 2 - 1) * 120.0f;
        b.angle = next() * 360.0f;
        b.spin = (next() * 2 - 1) * 180.0f;
        b.cell = int(next() * kSheetCells * kSheetCells) % (kSheetCells * kSheetCells);
    }
    return bodies;
}

void step(std::vector<Body>& bodies)
{
    for (Body& b : bodies) {
        b.x += b.vx * kStep;
        b.y += b.vy * kStep;
        if (b.x < 0 || b.x > kWidth) {
            b.vx = -b.vx;
        }
        if (b.y < 0 || b.y > kHeight) {
            b.vy = -b.vy;
        }
        b.angle += b.spin * kStep;
    }
}

Result summarise(std::vector<double> ms, unsigned long engineDraws, unsigned long glDraws)
{
    Result r;
    const size_t n = ms.size();
    for (double m : ms) {
        r.meanMs += m;
    }
    r.meanMs /= double(n);
    std::sort(ms.begin(), ms.end());
    const size_t at = size_t(std::ceil(0.95 * double(n))) - 1;
    r.p95Ms = ms[std::min(at, n - 1)];
    r.engineDraws = double(engineDraws) / double(n);
    r.glDraws = double(glDraws) / double(n);
    return r;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The current read buffer, bottom-up, as a top-down RGBA PNG.
bool saveScreenshot(const std::string& path)
{
    std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = kHeight - 1; y >= 0; --y) {
        png_write_row(png, &rgba[size_t(y) * kWidth * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

std::string screenshotPath(const Options& options, const char* renderer)
{
    std::string path = options.screenshot;
    const std::string::size_type dot = path.rfind('.');
    const std::string::size_type slash = path.rfind('/');
    const std::string suffix = std::string("-") + renderer;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        return path.substr(0, dot) + suffix + path.substr(dot);
    }
    return path + suffix + ".png";
}

SDL_Window* openWindow(const char* title, Uint32 flags)
{
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          kWidth, kHeight, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "sprite-bench: no window: %s\n", SDL_GetError());
    }
    return window;
}

// --- the engine's batch node ---

bool runBatch(const Options& options, std::vector<Result>& results)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = openWindow("sprite-bench: batch node", SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::fprintf(stderr, "sprite-bench: no GL context: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    sg::sgGLInvalidateStateCache();
    sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();

    glViewport(0, 0, kWidth, kHeight);
    mxMat4 ortho;
    mxMat4OrthographicProjection(&ortho, 0, float(kWidth), 0, float(kHeight), -1024, 1024);
    mxGLMatrixMode(MX_GL_PROJECTION);
    mxGLLoadMatrix(&ortho);
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();

    const std::vector<unsigned char> pixels = sheetPixels();
    auto* sheet = new sg::SGTexture2D();
    sheet->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, kSheetSide, kSheetSide,
                        sg::SGSize(kSheetSide, kSheetSide));

    for (int n : options.counts) {
        sg::SGPoolManager::sharedPoolManager()->push();
        std::vector<sg::SGSpriteFrame*> frames;
        for (int i = 0; i < kSheetCells * kSheetCells; ++i) {
            frames.push_back(sg::SGSpriteFrame::createWithTexture(
                sheet, sg::SGRect(float(i % kSheetCells * kCell), float(i / kSheetCells * kCell),
                                  kCell, kCell)));
        }
        sg::SGSpriteBatchNode* batch = sg::SGSpriteBatchNode::createWithTexture(sheet, unsigned(n));
        batch->retain();
        std::vector<Body> bodies = makeBodies(n);
        std::vector<sg::SGSprite*> sprites;
        sprites.reserve(size_t(n));
        for (const Body& b : bodies) {
            sg::SGSprite* sprite = sg::SGSprite::createWithSpriteFrame(frames[size_t(b.cell)]);
            batch->addChild(sprite);
            sprites.push_back(sprite);
        }

        std::vector<double> times;
        unsigned long engineDraws = 0;
        unsigned long glDraws = 0;
        for (int frame = 0; frame < options.warmup + options.frames; ++frame) {
            const bool timed = frame >= options.warmup;
            const Clock::time_point start = Clock::now();
            const unsigned int engineBefore = sg::g_drawCount;
            const unsigned long glBefore = spritebench::glDrawCalls();

            step(bodies);
            for (size_t i = 0; i < sprites.size(); ++i) {
                sprites[i]->setPosition(sg::SGPoint(bodies[i].x, bodies[i].y));
                sprites[i]->setRotation(bodies[i].angle);
            }
            glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            batch->visit();
            const unsigned long frameGl = spritebench::glDrawCalls() - glBefore;
            const unsigned int frameEngine = sg::g_drawCount - engineBefore;
            const bool lastFrame = frame == options.warmup + options.frames - 1;
            if (lastFrame && !options.screenshot.empty() && n == options.screenshotCount) {
                glFinish();
                const std::string path = screenshotPath(options, "batch");
                std::printf("screenshot: %s%s\n", path.c_str(),
                            saveScreenshot(path) ? "" : " (could not be written)");
            }
            SDL_GL_SwapWindow(window);
            glFinish();
            if (timed) {
                times.push_back(millisecondsSince(start));
                engineDraws += frameEngine;
                glDraws += frameGl;
            }
        }
        results.push_back(summarise(times, engineDraws, glDraws));
        batch->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }

    sheet->release();
    sg::SGShaderCache::purgeSharedShaderCache();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return true;
}

// --- SDL2's renderer ---

bool runSdl(const Options& options, std::vector<Result>& results)
{
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Window* window = openWindow("sprite-bench: SDL renderer", SDL_WINDOW_OPENGL);
    if (window == nullptr) {
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        std::fprintf(stderr, "sprite-bench: no SDL renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    if (std::strcmp(info.name, "opengl") != 0) {
        std::fprintf(stderr, "sprite-bench: SDL chose the %s renderer\n", info.name);
    }
    SDL_GL_SetSwapInterval(0);

    const std::vector<unsigned char> pixels = sheetPixels();
    SDL_Texture* sheet = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STATIC, kSheetSide, kSheetSide);
    SDL_UpdateTexture(sheet, nullptr, pixels.data(), kSheetSide * 4);
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    // The engine's textures sample linearly; SDL's default is nearest, which costs less.
    SDL_SetTextureScaleMode(sheet, SDL_ScaleModeLinear);

    for (int n : options.counts) {
        std::vector<Body> bodies = makeBodies(n);
        std::vector<double> times;
        unsigned long glDraws = 0;
        for (int frame = 0; frame < options.warmup + options.frames; ++frame) {
            const bool timed = frame >= options.warmup;
            const Clock::time_point start = Clock::now();
            const unsigned long glBefore = spritebench::glDrawCalls();

            step(bodies);
            SDL_SetRenderDrawColor(renderer, 26, 26, 38, 255);
            SDL_RenderClear(renderer);
            for (const Body& b : bodies) {
                const SDL_Rect source = {b.cell % kSheetCells * kCell, b.cell / kSheetCells * kCell,
                                         kCell, kCell};
                // SDL's y grows downwards and its angles turn clockwise on screen, as the
                // engine's do in its y-up space: mirror y, keep the angle.
                const SDL_FRect target = {b.x - kCell / 2.0f, float(kHeight) - b.y - kCell / 2.0f,
                                          float(kCell), float(kCell)};
                SDL_RenderCopyExF(renderer, sheet, &source, &target, b.angle, nullptr,
                                  SDL_FLIP_NONE);
            }
            SDL_RenderFlush(renderer);
            const unsigned long frameGl = spritebench::glDrawCalls() - glBefore;
            const bool lastFrame = frame == options.warmup + options.frames - 1;
            if (lastFrame && !options.screenshot.empty() && n == options.screenshotCount) {
                glFinish();
                const std::string path = screenshotPath(options, "sdl");
                std::printf("screenshot: %s%s\n", path.c_str(),
                            saveScreenshot(path) ? "" : " (could not be written)");
            }
            SDL_RenderPresent(renderer);
            glFinish();
            if (timed) {
                times.push_back(millisecondsSince(start));
                glDraws += frameGl;
            }
        }
        results.push_back(summarise(times, 0, glDraws));
    }

    SDL_DestroyTexture(sheet);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return true;
}

void usage()
{
    std::printf("usage: sprite-bench [--frames N] [--warmup N] [--counts N,N,...] [--threads N]\n"
                "                    [--screenshot FILE.png] [--screenshot-count N]\n"
                "  --threads sets LP_NUM_THREADS (default 4); --screenshot saves the last frame\n"
                "  of each renderer at --screenshot-count sprites (default 10000) as\n"
                "  FILE-batch.png and FILE-sdl.png.\n");
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue) {
            options.frames = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--warmup" && hasValue) {
            options.warmup = std::max(0, std::atoi(argv[++i]));
        } else if (arg == "--threads" && hasValue) {
            options.threads = argv[++i];
        } else if (arg == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (arg == "--screenshot-count" && hasValue) {
            options.screenshotCount = std::atoi(argv[++i]);
        } else if (arg == "--counts" && hasValue) {
            options.counts.clear();
            std::string list = argv[++i];
            size_t begin = 0;
            while (begin <= list.size()) {
                const size_t comma = std::min(list.find(',', begin), list.size());
                const int n = std::atoi(list.substr(begin, comma - begin).c_str());
                if (n > 0) {
                    options.counts.push_back(n);
                }
                begin = comma + 1;
            }
            if (options.counts.empty()) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    // Mesa's software rasteriser scales with its thread count, so the count is fixed and shown.
    setenv("LP_NUM_THREADS", options.threads, 1);
    setenv("vblank_mode", "0", 1);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sprite-bench: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }

    std::vector<Result> batch, sdl;
    const bool ranBatch = runBatch(options, batch);
    const bool ranSdl = runSdl(options, sdl);
    SDL_Quit();

    std::printf("sprite-bench: %dx%d, %d timed frames after %d warm-up, vsync off, "
                "LP_NUM_THREADS=%s, video driver %s\n",
                kWidth, kHeight, options.frames, options.warmup, options.threads,
                std::getenv("SDL_VIDEODRIVER") != nullptr ? std::getenv("SDL_VIDEODRIVER")
                                                          : "default");
    if (!spritebench::glCountingActive()) {
        std::printf("(GL draw calls could not be counted: no GL lookup came through)\n");
    }
    std::printf("%-14s %8s %10s %10s %14s\n", "renderer", "sprites", "mean ms", "p95 ms",
                "draws/frame");
    for (size_t i = 0; i < options.counts.size(); ++i) {
        if (ranBatch && i < batch.size()) {
            std::printf("%-14s %8d %10.2f %10.2f %14.1f\n", "batch node", options.counts[i],
                        batch[i].meanMs, batch[i].p95Ms, batch[i].glDraws);
        }
        if (ranSdl && i < sdl.size()) {
            std::printf("%-14s %8d %10.2f %10.2f %14.1f\n", "SDL renderer", options.counts[i],
                        sdl[i].meanMs, sdl[i].p95Ms, sdl[i].glDraws);
        }
    }
    if (ranBatch && !batch.empty()) {
        std::printf("(batch node draw calls by the engine's own count: %.1f per frame)\n",
                    batch.back().engineDraws);
    }
    return ranBatch && ranSdl ? 0 : 1;
}
