// sprite-bench: N moving, rotating 32 x 32 sprites from one sheet at 960 x 640, vsync off,
// drawn through one sprite batch node and then through SDL2's own renderer (OpenGL driver,
// batching on). Prints mean and 95th-percentile milliseconds per frame and draw calls per
// frame for each N; saves a PNG of one frame when asked.
//
// --cpu draws the same logical 960 x 640 space into a 96 x 64 window, so that pixel filling
// no longer hides the CPU's work, and reports the main thread's CPU time until the draw call
// returns for the batch node, SDL2's renderer and a hand-written limit (one pre-filled buffer,
// one upload, one draw call).
#include <SDL.h>
#include "tools/png-file/PngFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxMat4.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/gl/SGGL.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/gl/SGGLStateCache.h"
#include "engine/gl/SGShaderCache.h"
#include "engine/sprites/SGSprite.h"
#include "engine/sprites/SGSpriteBatchNode.h"
#include "engine/sprites/SGSpriteFrame.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/scene/SGDirector.h"
#include "gl_call_count.h"

namespace {

// The logical space every mode draws; the window is this size, or a tenth of it with --cpu.
const int kWidth = 960;
const int kHeight = 640;
// main() shrinks these for --cpu before any window opens. openWindow() and the GL viewport read
// them, while projections, bodies and sprite sizes stay in the 960 x 640 logical space.
int g_windowWidth = kWidth;
int g_windowHeight = kHeight;
const int kCell = 32;
const int kSheetCells = 8; // 8 x 8 cells of 32 x 32 on a 256 x 256 sheet
const int kSheetSide = kCell * kSheetCells;
// Simulated seconds per frame, independent of the measured time, so a slow machine and a fast one
// draw the same sequence of positions.
const float kStep = 1.0f / 60.0f;

// Settings of one run; parse() overwrites the defaults. threads may point into argv, which lives
// as long as the program, so no copy is needed.
struct Options
{
    std::vector<int> counts = {1000, 10000, 50000};
    int frames = 300;
    int warmup = 30;
    const char* threads = "4";
    std::string screenshot;
    // Must equal one of the counts for a screenshot to be taken, since run() compares it with the
    // count being drawn.
    int screenshotCount = 10000;
    bool cpu = false;
};

// Figures for one renderer at one sprite count. engineDraws comes from the engine's own counter
// and stays 0 for SDL; glDraws comes from the process-wide GL counter. Both are averages per
// frame.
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
    // Zero filling makes each pixel that the loops skip fully transparent.
    std::vector<unsigned char> pixels(size_t(kSheetSide) * kSheetSide * 4, 0);
    for (int cy = 0; cy < kSheetCells; ++cy) {
        for (int cx = 0; cx < kSheetCells; ++cx) {
            const int index = cy * kSheetCells + cx;
            // The remainder keeps each channel within 64 to 255, so no disc is too dark to see.
            // Cell 0 is grey (64, 64, 64); cell 1 is (101, 155, 117).
            const unsigned char r = static_cast<unsigned char>(64 + (index * 37) % 192);
            const unsigned char g = static_cast<unsigned char>(64 + (index * 91) % 192);
            const unsigned char b = static_cast<unsigned char>(64 + (index * 53) % 192);
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    // Distances are taken from pixel centres, so the disc is symmetric about the
                    // middle of the cell, between pixels 15 and 16.
                    const float dx = float(x) + 0.5f - kCell / 2.0f;
                    const float dy = float(y) + 0.5f - kCell / 2.0f;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    // The radius is 15, one less than half a cell. A pixel in the outermost row or
                    // column lies at least 15.5 from the centre, so each cell keeps a transparent
                    // border and linear sampling at its edge does not pick up a neighbour's
                    // colour.
                    if (d > kCell / 2.0f - 1.0f) {
                        continue;
                    }
                    unsigned char* p =
                        &pixels[(size_t(cy * kCell + y) * kSheetSide + size_t(cx * kCell + x)) * 4];
                    const bool rim = d > kCell / 2.0f - 4.0f;
                    // Six columns (x from 13 to 18) in the upper half only. The mark has no
                    // counterpart opposite, so a half turn can be told from no turn.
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
    // x and y are the sprite's centre in logical units with y upwards, vx and vy are units per
    // second, angle is in degrees and spin in degrees per second.
    float x, y, vx, vy, angle, spin;
    int cell;
};

// The fixed seed gives the same bodies for the same n on each call, which is what lets separately
// owned body lists describe one run. The order of the next() calls is part of that: adding or
// moving one changes every value after it.
std::vector<Body> makeBodies(int n)
{
    unsigned int seed = 12345u;
    auto next = [&seed]() {
        // The generator relies on unsigned arithmetic wrapping at 32 bits. The top 24 bits become
        // the result because a float holds them exactly, giving a value from 0 up to but not
        // including 1. The first call turns 12345 into 87628868, then 342300 / 16777216, about
        // 0.0204, so the first body starts at x = 19.6.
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

// Advances one fixed step. Each list must be stepped once per drawn frame, or the renderers drift
// apart and no longer draw the same picture.
void step(std::vector<Body>& bodies)
{
    for (Body& b : bodies) {
        b.x += b.vx * kStep;
        b.y += b.vy * kStep;
        // The position is not clamped, only the velocity turns. At 120 units per second a step is
        // at most 2 units, so a body overshoots the edge by about that much before it heads back.
        if (b.x < 0 || b.x > kWidth) {
            b.vx = -b.vx;
        }
        if (b.y < 0 || b.y > kHeight) {
            b.vy = -b.vy;
        }
        b.angle += b.spin * kStep;
    }
}

// Needs at least one time, because it divides by n and indexes n - 1; parse() keeps the frame
// count at 1 or more. The times are taken by value since they get sorted here.
Result summarise(std::vector<double> ms, unsigned long engineDraws, unsigned long glDraws)
{
    Result r;
    const size_t n = ms.size();
    for (double m : ms) {
        r.meanMs += m;
    }
    r.meanMs /= double(n);
    std::sort(ms.begin(), ms.end());
    // Nearest-rank percentile, turned into a zero-based index. For 300 frames the rank is 285, so
    // index 284 is read and 15 slower frames lie above it. For a single frame the index is 0.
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

// The calling thread's CPU time: what the engine, SDL and the GL driver spend on the main
// thread, without the rasteriser's own threads.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// CPU milliseconds of one frame up to the return of its draw call: preparing the quads
// (setters and transform updates, or the hand-written fill), then submitting them (upload and
// draw call). SDL's renderer does both inside its calls, so all of it counts as submit.
struct CpuSample
{
    double prepareMs = 0;
    double submitMs = 0;
};

// The current read buffer, bottom-up, as a top-down RGBA PNG.
bool saveScreenshot(const std::string& path)
{
    return pibo::png::saveViewport(path);
}

// Puts the renderer's name before the extension, so the two images do not overwrite each other:
// out/shot.png becomes out/shot-batch.png. A dot counts as an extension only after the last slash,
// so dir.v2/shot becomes dir.v2/shot-batch.png.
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

// Returns null after printing the reason; the caller must check and give up.
SDL_Window* openWindow(const char* title, Uint32 flags)
{
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          g_windowWidth, g_windowHeight, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "sprite-bench: no window: %s\n", SDL_GetError());
    }
    return window;
}

// --- the engine's batch node ---

class BatchRenderer
{
public:
    // Creates the window, context, sheet and one frame per cell. On failure it returns at once and
    // leaves whatever exists to close(), which copes with a half-opened object.
    bool open()
    {
        // SDL reads these attributes when the window and context are made, so they have to be set
        // first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        m_window = openWindow("sprite-bench: batch node", SDL_WINDOW_OPENGL);
        if (m_window == nullptr) {
            return false;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context == nullptr) {
            std::fprintf(stderr, "sprite-bench: no GL context: %s\n", SDL_GetError());
            return false;
        }
        // This acts on the current context, which SDL_GL_CreateContext has just made current. With
        // vsync on, frame times would show the display's refresh rate instead of the work.
        SDL_GL_SetSwapInterval(0);
        // Anything the engine remembers about GL state cannot hold for a context that has just
        // been created, so it is dropped before the engine issues its first calls.
        sg::sgGLInvalidateStateCache();
        sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
        glViewport(0, 0, g_windowWidth, g_windowHeight);
        mxMat4 ortho;
        // The projection spans the logical size, not the window's, so the same coordinates fill a
        // 960 x 640 window or a 96 x 64 one. Bottom is 0 and top is 640, which makes y point
        // upwards.
        mxMat4OrthographicProjection(&ortho, 0, float(kWidth), 0, float(kHeight), -1024, 1024);
        mxGLMatrixMode(MX_GL_PROJECTION);
        mxGLLoadMatrix(&ortho);
        mxGLMatrixMode(MX_GL_MODELVIEW);
        mxGLLoadIdentity();

        const std::vector<unsigned char> pixels = sheetPixels();
        m_sheet = new sg::SGTexture2D();
        m_sheet->initWithData(pixels.data(), sg::kSGTexture2DPixelFormat_RGBA8888, kSheetSide,
                              kSheetSide, sg::SGSize(kSheetSide, kSheetSide));
        for (int i = 0; i < kSheetCells * kSheetCells; ++i) {
            // Cells are numbered row by row, as in sheetPixels(): cell 10 is column 2 of row 1, so
            // its rectangle starts at (64, 32). The position in m_frames must stay equal to the
            // cell number because setCount() indexes by it.
            sg::SGSpriteFrame* frame = sg::SGSpriteFrame::createWithTexture(
                m_sheet, sg::SGRect(float(i % kSheetCells * kCell), float(i / kSheetCells * kCell),
                                    kCell, kCell));
            // Holds a reference for as long as m_frames keeps the pointer; close() releases it.
            frame->retain();
            m_frames.push_back(frame);
        }
        return true;
    }

    void close()
    {
        if (m_context != nullptr) {
            // SDL's renderer has a context of its own that may be current now. GL objects are
            // deleted in whichever context is current, so this one is selected before the engine
            // releases anything.
            SDL_GL_MakeCurrent(m_window, m_context);
            // Users go before what they use: first the batch, then the frames, the sheet and the
            // shaders, and the context last, since deleting GL objects needs it.
            setCount(0);
            for (sg::SGSpriteFrame* frame : m_frames) {
                frame->release();
            }
            m_frames.clear();
            SG_SAFE_RELEASE_NULL(m_sheet);
            sg::SGShaderCache::purgeSharedShaderCache();
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window != nullptr) {
            SDL_DestroyWindow(m_window);
        }
    }

    // A new batch of n sprites (none: 0).
    void setCount(int n)
    {
        // The atlas's GL objects belong to this context, not to the SDL renderer's.
        SDL_GL_MakeCurrent(m_window, m_context);
        // m_sprites holds plain pointers without references of its own, so it is emptied together
        // with the batch whose children they are.
        SG_SAFE_RELEASE_NULL(m_batch);
        m_sprites.clear();
        if (n == 0) {
            return;
        }
        // Bodies are made anew, so each count starts from the same seed. From here on m_sprites[i]
        // shows m_bodies[i], and frame() relies on the two lists having the same length and order.
        m_bodies = makeBodies(n);
        m_batch = sg::SGSpriteBatchNode::createWithTexture(m_sheet, unsigned(n));
        m_batch->retain();
        m_sprites.reserve(size_t(n));
        for (const Body& b : m_bodies) {
            // The cell is chosen once per body and does not change later, so frames update only
            // position and rotation.
            sg::SGSprite* sprite = sg::SGSprite::createWithSpriteFrame(m_frames[size_t(b.cell)]);
            m_batch->addChild(sprite);
            m_sprites.push_back(sprite);
        }
    }

    // One frame; returns its milliseconds and adds its draw calls to the counts.
    double frame(const std::string& screenshot, unsigned long& engineDraws, unsigned long& glDraws)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        // The clock covers moving the bodies, updating the sprites, drawing, the swap and the wait
        // for GL. SdlRenderer::frame() times the same span, which keeps the two comparable.
        const Clock::time_point start = Clock::now();
        // Both counters run on through the whole process and also advance for warm-up frames, so
        // this frame's share is the difference between two readings.
        const unsigned int engineBefore = sg::g_drawCount;
        const unsigned long glBefore = spritebench::glDrawCalls();

        step(m_bodies);
        for (size_t i = 0; i < m_sprites.size(); ++i) {
            m_sprites[i]->setPosition(sg::SGPoint(m_bodies[i].x, m_bodies[i].y));
            m_sprites[i]->setRotation(m_bodies[i].angle);
        }
        glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_batch->visit();
        engineDraws += sg::g_drawCount - engineBefore;
        glDraws += spritebench::glDrawCalls() - glBefore;
        // The image has to be read before the swap, because the back buffer's contents are
        // undefined afterwards.
        if (!screenshot.empty()) {
            std::printf("screenshot: %s%s\n", screenshot.c_str(),
                        saveScreenshot(screenshot) ? "" : " (could not be written)");
        }
        SDL_GL_SwapWindow(m_window);
        // GL may still be working when the swap returns. Waiting here charges the rasterising to
        // the frame that caused it and not to the next one.
        glFinish();
        return millisecondsSince(start);
    }

    // One frame of the CPU-bound mode through the batch node.
    CpuSample cpuFrame()
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        // Stepping and clearing happen before the clock is read. They are the same for each way of
        // drawing and would only dilute the difference.
        step(m_bodies);
        glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        CpuSample sample;
        const double start = threadCpuMs();
        for (size_t i = 0; i < m_sprites.size(); ++i) {
            m_sprites[i]->setPosition(sg::SGPoint(m_bodies[i].x, m_bodies[i].y));
            m_sprites[i]->setRotation(m_bodies[i].angle);
        }
        // What the batch's draw would do first; done here so that it is timed apart.
        m_batch->updateQuads();
        const double prepared = threadCpuMs();
        // With the quads already up to date, what remains for visit() is mostly the upload and the
        // draw call, so this span can be set against the submit part of limitFrame().
        m_batch->visit();
        const double submitted = threadCpuMs();
        sample.prepareMs = prepared - start;
        sample.submitMs = submitted - prepared;
        // Swapping and waiting are outside the measured span, but they still finish this frame's
        // GL work before the next measurement begins.
        SDL_GL_SwapWindow(m_window);
        glFinish();
        return sample;
    }

    // The hand-written limit over the same sprites: quads in one buffer whose colours and
    // texture coordinates are filled once, positions filled by hand every frame, one upload,
    // one draw call.
    void setLimitCount(int n)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        // A non-zero VAO name marks that the buffers exist too, as the three are created and
        // deleted together. The VAO is unbound through the engine's own function, so the engine
        // does not go on treating a deleted name as bound.
        if (m_limitVao != 0) {
            sg::sgGLBindVAO(0);
            glDeleteVertexArrays(1, &m_limitVao);
            glDeleteBuffers(2, m_limitBuffers);
            m_limitVao = 0;
        }
        m_limitQuads.clear();
        if (n == 0) {
            return;
        }
        // A separate copy of the same bodies: the batch steps its own list, and sharing one would
        // move it twice per round of frames.
        m_limitBodies = makeBodies(n);
        m_limitQuads.resize(size_t(n));
        for (size_t i = 0; i < m_limitQuads.size(); ++i) {
            const int cell = m_limitBodies[i].cell;
            // Texture coordinates are fractions of the sheet, with v growing downwards from its
            // first row. Cell 10 gives left 0.25, top 0.125, right 0.375 and bottom 0.25. The
            // bottom corners therefore take the larger v, which keeps the picture upright in y-up
            // space.
            const float left = float(cell % kSheetCells * kCell) / kSheetSide;
            const float top = float(cell / kSheetCells * kCell) / kSheetSide;
            const float right = left + float(kCell) / kSheetSide;
            const float bottom = top + float(kCell) / kSheetSide;
            sg::sgV3F_C4B_T2F_Quad& q = m_limitQuads[i];
            q.bl.texCoords = {left, bottom};
            q.br.texCoords = {right, bottom};
            q.tl.texCoords = {left, top};
            q.tr.texCoords = {right, top};
            q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = {255, 255, 255, 255};
        }
        // Indices are 32 bits wide because 16 bits reach only 65536 vertices, or 16384 quads, and
        // the default counts go well past that.
        std::vector<std::uint32_t> indices(size_t(n) * 6);
        for (std::uint32_t i = 0; i < std::uint32_t(n); ++i) {
            // Two triangles per quad sharing the edge between vertices 1 and 2, which must be
            // opposite corners in the quad's memory layout. Quad 1 gets 4, 5, 6, 7, 6, 5.
            const std::uint32_t six[6] = {4 * i, 4 * i + 1, 4 * i + 2, 4 * i + 3, 4 * i + 2,
                                          4 * i + 1};
            std::memcpy(&indices[size_t(i) * 6], six, sizeof(six));
        }
        glGenVertexArrays(1, &m_limitVao);
        sg::sgGLBindVAO(m_limitVao);
        glGenBuffers(2, m_limitBuffers);
        // Each glVertexAttribPointer call below records the buffer bound to GL_ARRAY_BUFFER at
        // that moment, so this binding has to come first.
        glBindBuffer(GL_ARRAY_BUFFER, m_limitBuffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_limitQuads.size() * sizeof(m_limitQuads[0])),
                     m_limitQuads.data(), GL_DYNAMIC_DRAW);
        const GLsizei stride = sizeof(sg::sgV3F_C4B_T2F);
        glEnableVertexAttribArray(sg::kSGVertexAttrib_Position);
        glVertexAttribPointer(sg::kSGVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(sg::sgV3F_C4B_T2F, vertices)));
        glEnableVertexAttribArray(sg::kSGVertexAttrib_Color);
        // GL_TRUE scales the bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(sg::kSGVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(sg::sgV3F_C4B_T2F, colors)));
        glEnableVertexAttribArray(sg::kSGVertexAttrib_TexCoords);
        glVertexAttribPointer(sg::kSGVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(sg::sgV3F_C4B_T2F, texCoords)));
        // Unlike the vertex buffer binding, the index buffer binding is stored in the VAO. It must
        // be made while the VAO is bound, and the VAO has to be unbound before that binding could
        // be cleared.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_limitBuffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(indices[0])),
                     indices.data(), GL_STATIC_DRAW);
        sg::sgGLBindVAO(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // Measures the same two spans as cpuFrame(). setLimitCount() must have been called with a
    // positive count, since the VAO, the buffers and the constant vertex fields come from there.
    CpuSample limitFrame()
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        step(m_limitBodies);
        glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        CpuSample sample;
        const double start = threadCpuMs();
        const float half = kCell / 2.0f;
        for (size_t i = 0; i < m_limitQuads.size(); ++i) {
            // The engine's clockwise rotation about the sprite's centre.
            const Body& b = m_limitBodies[i];
            // Degrees become radians, negated because a positive angle turns clockwise while cos
            // and sin turn anticlockwise in y-up space. At 90 degrees c is 0 and s is -1, so the
            // bottom-left corner lands at (x - 16, y + 16), where the top-left one was.
            const float radians = -b.angle * 0.017453292f;
            const float c = std::cos(radians);
            const float s = std::sin(radians);
            sg::sgV3F_C4B_T2F_Quad& q = m_limitQuads[i];
            q.bl.vertices = {b.x - c * half + s * half, b.y - s * half - c * half, 0.0f};
            q.br.vertices = {b.x + c * half + s * half, b.y + s * half - c * half, 0.0f};
            q.tl.vertices = {b.x - c * half - s * half, b.y - s * half + c * half, 0.0f};
            q.tr.vertices = {b.x + c * half - s * half, b.y + s * half + c * half, 0.0f};
        }
        const double prepared = threadCpuMs();
        sg::SGGLProgram* program =
            sg::SGShaderCache::sharedShaderCache()->programForKey(kSGShader_PositionTextureColor);
        program->use();
        program->setUniformsForBuiltins();
        // Matches the sheet's straight alpha: the source colour is multiplied by its alpha here,
        // not beforehand.
        sg::sgGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        sg::sgGLBindTexture2D(m_sheet->getName());
        glBindBuffer(GL_ARRAY_BUFFER, m_limitBuffers[0]);
        // The complete array is sent, constant fields included, since the vertices are
        // interleaved. glBufferData replaces the whole store, so the driver need not wait for a
        // draw that still reads the old one.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_limitQuads.size() * sizeof(m_limitQuads[0])),
                     m_limitQuads.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        sg::sgGLBindVAO(m_limitVao);
        // The null pointer means offset 0 in the index buffer that the VAO remembers. Six indices
        // per quad draw the whole set in this one call.
        glDrawElements(GL_TRIANGLES, GLsizei(m_limitQuads.size() * 6), GL_UNSIGNED_INT, nullptr);
        const double submitted = threadCpuMs();
        sample.prepareMs = prepared - start;
        sample.submitMs = submitted - prepared;
        SDL_GL_SwapWindow(m_window);
        glFinish();
        return sample;
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    sg::SGTexture2D* m_sheet = nullptr;
    std::vector<sg::SGSpriteFrame*> m_frames;
    sg::SGSpriteBatchNode* m_batch = nullptr;
    std::vector<sg::SGSprite*> m_sprites;
    std::vector<Body> m_bodies;
    std::vector<Body> m_limitBodies;
    std::vector<sg::sgV3F_C4B_T2F_Quad> m_limitQuads;
    GLuint m_limitVao = 0;
    GLuint m_limitBuffers[2] = {0, 0};
};

// --- SDL2's renderer ---

class SdlRenderer
{
public:
    bool open()
    {
        // Hints are read when the renderer is created, so they must be set before that.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        m_window = openWindow("sprite-bench: SDL renderer", SDL_WINDOW_OPENGL);
        if (m_window == nullptr) {
            return false;
        }
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
        if (m_renderer == nullptr) {
            std::fprintf(stderr, "sprite-bench: no SDL renderer: %s\n", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(m_renderer, &info);
        // The hint is a request, not a guarantee. Another driver is reported, and the run goes on
        // so that its times are still printed.
        if (std::strcmp(info.name, "opengl") != 0) {
            std::fprintf(stderr, "sprite-bench: SDL chose the %s renderer\n", info.name);
        }
        SDL_GL_SetSwapInterval(0);
        // A small window shows the same logical space as the batch's projection does.
        SDL_RenderSetLogicalSize(m_renderer, kWidth, kHeight);
        const std::vector<unsigned char> pixels = sheetPixels();
        // RGBA32 names the byte order in memory, red first on any machine, which is how
        // sheetPixels() writes its bytes. The pitch passed below is 256 * 4 = 1024 bytes per row.
        m_sheet = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    kSheetSide, kSheetSide);
        SDL_UpdateTexture(m_sheet, nullptr, pixels.data(), kSheetSide * 4);
        SDL_SetTextureBlendMode(m_sheet, SDL_BLENDMODE_BLEND);
        // The engine's textures sample linearly; SDL's default is nearest, which costs less.
        SDL_SetTextureScaleMode(m_sheet, SDL_ScaleModeLinear);
        return true;
    }

    // Releases in the reverse order of creation. The null checks let it run after a failed open(),
    // or when open() was not reached.
    void close()
    {
        if (m_sheet != nullptr) {
            SDL_DestroyTexture(m_sheet);
        }
        if (m_renderer != nullptr) {
            SDL_DestroyRenderer(m_renderer);
        }
        if (m_window != nullptr) {
            SDL_DestroyWindow(m_window);
        }
    }

    void setCount(int n) { m_bodies = makeBodies(n); }

    double frame(const std::string& screenshot, unsigned long& glDraws)
    {
        const Clock::time_point start = Clock::now();
        const unsigned long glBefore = spritebench::glDrawCalls();
        step(m_bodies);
        // The batch's clear colour in bytes: 0.1 * 255 is 25.5, taken as 26, and 0.15 * 255 is
        // about 38.
        SDL_SetRenderDrawColor(m_renderer, 26, 26, 38, 255);
        SDL_RenderClear(m_renderer);
        for (const Body& b : m_bodies) {
            const SDL_Rect source = {b.cell % kSheetCells * kCell, b.cell / kSheetCells * kCell,
                                     kCell, kCell};
            // SDL's y grows downwards and its angles turn clockwise on screen, as the engine's
            // do in its y-up space: mirror y, keep the angle.
            const SDL_FRect target = {b.x - kCell / 2.0f, float(kHeight) - b.y - kCell / 2.0f,
                                      float(kCell), float(kCell)};
            SDL_RenderCopyExF(m_renderer, m_sheet, &source, &target, b.angle, nullptr,
                              SDL_FLIP_NONE);
        }
        // With batching on, SDL queues the copies. The flush makes it issue the draw calls now,
        // before the counter and, if asked, the pixels are read.
        SDL_RenderFlush(m_renderer);
        glDraws += spritebench::glDrawCalls() - glBefore;
        if (!screenshot.empty()) {
            std::printf("screenshot: %s%s\n", screenshot.c_str(),
                        saveScreenshot(screenshot) ? "" : " (could not be written)");
        }
        SDL_RenderPresent(m_renderer);
        glFinish();
        return millisecondsSince(start);
    }

    CpuSample cpuFrame()
    {
        step(m_bodies);
        SDL_SetRenderDrawColor(m_renderer, 26, 26, 38, 255);
        SDL_RenderClear(m_renderer);
        // Pushes the clear out ahead of the clock, so that, as in the batch node's cpuFrame(), it
        // is not part of the measured time.
        SDL_RenderFlush(m_renderer);
        CpuSample sample;
        const double start = threadCpuMs();
        for (const Body& b : m_bodies) {
            const SDL_Rect source = {b.cell % kSheetCells * kCell, b.cell / kSheetCells * kCell,
                                     kCell, kCell};
            const SDL_FRect target = {b.x - kCell / 2.0f, float(kHeight) - b.y - kCell / 2.0f,
                                      float(kCell), float(kCell)};
            SDL_RenderCopyExF(m_renderer, m_sheet, &source, &target, b.angle, nullptr,
                              SDL_FLIP_NONE);
        }
        // Without this flush the queued copies would reach GL in SDL_RenderPresent, after the
        // clock had been read.
        SDL_RenderFlush(m_renderer);
        sample.submitMs = threadCpuMs() - start;
        SDL_RenderPresent(m_renderer);
        glFinish();
        return sample;
    }

private:
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_sheet = nullptr;
    std::vector<Body> m_bodies;
};

// Both renderers draw the same run for each count, in alternating blocks of frames, so that a
// change in the machine's load falls on both alike.
bool run(const Options& options, std::vector<Result>& batchResults, std::vector<Result>& sdlResults)
{
    BatchRenderer batch;
    SdlRenderer sdl;
    // If the batch fails to open, SDL's open() is skipped. Both close() calls at the end still
    // run.
    const bool opened = batch.open() && sdl.open();
    if (opened) {
        const int block = 10;
        for (int n : options.counts) {
            // The pool collects the engine objects that are autoreleased during this count, so
            // they are freed before the next, larger one and do not pile up.
            sg::SGPoolManager::sharedPoolManager()->push();
            batch.setCount(n);
            sdl.setCount(n);
            std::vector<double> batchTimes, sdlTimes;
            unsigned long engineDraws = 0, batchGl = 0, sdlGl = 0;
            unsigned long ignoredEngine = 0, ignoredGl = 0;
            // Warm-up frames advance the bodies but their times and draw counts are thrown away.
            // Both renderers take the same number, so they enter the timed part at the same step.
            for (int i = 0; i < options.warmup; ++i) {
                batch.frame("", ignoredEngine, ignoredGl);
                sdl.frame("", ignoredGl);
            }
            for (int done = 0, round = 0; done < options.frames; done += block, ++round) {
                // The last block may be shorter: 25 frames run as 10, 10 and 5.
                const int frames = std::min(block, options.frames - done);
                // True only in the final block of the chosen count. Both renderers have then made
                // the same number of steps, so the two images show the same moment.
                const bool shoot = !options.screenshot.empty() && n == options.screenshotCount &&
                                   done + frames >= options.frames;
                for (int pass = 0; pass < 2; ++pass) {
                    // Swaps the order every round: batch then SDL in even rounds, SDL then batch
                    // in odd ones. Neither always runs right after the other, and both still get
                    // the same number of frames.
                    if ((pass == 0) == (round % 2 == 0)) {
                        for (int i = 0; i < frames; ++i) {
                            const bool last = shoot && i == frames - 1;
                            batchTimes.push_back(
                                batch.frame(last ? screenshotPath(options, "batch") : "",
                                            engineDraws, batchGl));
                        }
                    } else {
                        for (int i = 0; i < frames; ++i) {
                            const bool last = shoot && i == frames - 1;
                            sdlTimes.push_back(
                                sdl.frame(last ? screenshotPath(options, "sdl") : "", sdlGl));
                        }
                    }
                }
            }
            // One result is added per count, in order, so main() can pair results with counts by
            // index.
            batchResults.push_back(summarise(batchTimes, engineDraws, batchGl));
            sdlResults.push_back(summarise(sdlTimes, 0, sdlGl));
            // Drops the batch before the pool is popped. It also makes the batch's GL context
            // current, so whatever the pop frees is freed there and not in SDL's context.
            batch.setCount(0);
            sg::SGPoolManager::sharedPoolManager()->pop();
        }
    }
    sdl.close();
    batch.close();
    return opened;
}

struct CpuResult
{
    double prepareMs = 0;
    double submitMs = 0;
};

// Means of both parts over the timed frames. The list must not be empty, which the minimum of one
// frame ensures.
CpuResult averaged(const std::vector<CpuSample>& samples)
{
    CpuResult r;
    for (const CpuSample& s : samples) {
        r.prepareMs += s.prepareMs;
        r.submitMs += s.submitMs;
    }
    r.prepareMs /= double(samples.size());
    r.submitMs /= double(samples.size());
    return r;
}

// The CPU-bound mode: the three ways over the same run, in rotating blocks of frames.
bool runCpu(const Options& options)
{
    BatchRenderer batch;
    SdlRenderer sdl;
    const bool opened = batch.open() && sdl.open();
    std::vector<CpuResult> batchResults, limitResults, sdlResults;
    if (opened) {
        const int block = 10;
        for (int n : options.counts) {
            sg::SGPoolManager::sharedPoolManager()->push();
            batch.setCount(n);
            // The batch and the limit share one context and sheet but have their own bodies, as
            // does SDL, so each way advances independently through the same run.
            batch.setLimitCount(n);
            sdl.setCount(n);
            std::vector<CpuSample> b, l, s;
            for (int i = 0; i < options.warmup; ++i) {
                batch.cpuFrame();
                batch.limitFrame();
                sdl.cpuFrame();
            }
            for (int done = 0, round = 0; done < options.frames; done += block, ++round) {
                const int frames = std::min(block, options.frames - done);
                for (int pass = 0; pass < 3; ++pass) {
                    // Rotates the order: round 0 runs batch, limit, SDL; round 1 limit, SDL,
                    // batch; round 2 SDL, batch, limit. Over three rounds each way takes every
                    // place once.
                    const int which = (pass + round) % 3;
                    for (int i = 0; i < frames; ++i) {
                        if (which == 0) {
                            b.push_back(batch.cpuFrame());
                        } else if (which == 1) {
                            l.push_back(batch.limitFrame());
                        } else {
                            s.push_back(sdl.cpuFrame());
                        }
                    }
                }
            }
            batchResults.push_back(averaged(b));
            limitResults.push_back(averaged(l));
            sdlResults.push_back(averaged(s));
            // The limit's VAO and buffers are freed here, while the context still exists; close()
            // does not do it.
            batch.setLimitCount(0);
            batch.setCount(0);
            sg::SGPoolManager::sharedPoolManager()->pop();
        }
    }
    sdl.close();
    batch.close();
    if (!opened) {
        return false;
    }

    std::printf("sprite-bench --cpu: logical %dx%d in a %dx%d window, %d timed frames each "
                "after %d warm-up, main-thread CPU time, LP_NUM_THREADS=%s\n",
                kWidth, kHeight, g_windowWidth, g_windowHeight, options.frames, options.warmup,
                options.threads);
    std::printf("%-14s %8s %12s %12s %12s %12s\n", "renderer", "sprites", "prepare ms",
                "ns/sprite", "submit ms", "to draw ms");
    for (size_t i = 0; i < options.counts.size(); ++i) {
        const double n = options.counts[i];
        // SDL does its preparing inside the measured calls, so its row shows dashes for that part
        // and its submit time is also its total. For the others, 2 ms over 10000 sprites comes out
        // as 200 ns per sprite.
        auto row = [&](const char* name, const CpuResult& r, bool prepares) {
            if (prepares) {
                std::printf("%-14s %8d %12.3f %12.1f %12.3f %12.3f\n", name, options.counts[i],
                            r.prepareMs, r.prepareMs * 1e6 / n, r.submitMs,
                            r.prepareMs + r.submitMs);
            } else {
                std::printf("%-14s %8d %12s %12s %12.3f %12.3f\n", name, options.counts[i], "-",
                            "-", r.submitMs, r.submitMs);
            }
        };
        row("batch node", batchResults[i], true);
        row("limit", limitResults[i], true);
        row("SDL renderer", sdlResults[i], false);
        const CpuResult& b = batchResults[i];
        const CpuResult& l = limitResults[i];
        const CpuResult& s = sdlResults[i];
        // SDL's time includes preparing, so it is set against the batch twice. With a batch at 2
        // ms prepare and 1 ms submit and SDL at 6 ms, the last two figures are 6.00x and 2.00x;
        // the second compares equal work.
        std::printf("  per sprite %.2fx the hand fill; submit %.2fx the limit; SDL takes "
                    "%.2fx the batch's submit, %.2fx its whole time to the draw\n",
                    b.prepareMs / l.prepareMs, b.submitMs / l.submitMs, s.submitMs / b.submitMs,
                    s.submitMs / (b.prepareMs + b.submitMs));
    }
    return true;
}

void usage()
{
    std::printf("usage: sprite-bench [--cpu] [--frames N] [--warmup N] [--counts N,N,...]\n"
                "                    [--threads N] [--screenshot FILE.png] [--screenshot-count N]\n"
                "  --cpu: a 96x64 window over the same space, CPU time to the draw call's return\n"
                "  for the batch node, SDL's renderer and a hand-written limit (default counts\n"
                "  10000,50000,100000);\n"
                "  --threads sets LP_NUM_THREADS (default 4); --screenshot saves the last frame\n"
                "  of each renderer at --screenshot-count sprites (default 10000) as\n"
                "  FILE-batch.png and FILE-sdl.png.\n");
}

// Returns false for an unknown option, for one whose value is missing, since that falls through to
// the last branch, and for a list without a usable count. The caller then prints the usage and
// exits.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--cpu") {
            options.cpu = true;
        } else if (arg == "--frames" && hasValue) {
            // atoi gives 0 for text that is not a number, so the lower limit turns such input into
            // one frame. The averages depend on there being at least one.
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
            // Walks the list comma by comma, with the end of the string standing in for a last
            // comma. Empty, non-numeric and non-positive entries are dropped: "1000,,x,5000" gives
            // 1000 and 5000. An empty string still passes once and yields nothing.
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
    // Taken before parse() changes the options, so that --cpu can tell whether to put its own,
    // larger defaults in place.
    const std::vector<int> defaultCounts = options.counts;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    if (options.cpu) {
        // At a tenth of the size each way, a 32-unit sprite covers about 3.2 x 3.2 pixels, roughly
        // 10 instead of 1024, so filling costs about a hundredth.
        g_windowWidth = kWidth / 10;
        g_windowHeight = kHeight / 10;
        if (options.counts == defaultCounts) {
            options.counts = {10000, 50000, 100000};
        }
    }
    // Mesa's software rasteriser scales with its thread count, so the count is fixed and shown.
    setenv("LP_NUM_THREADS", options.threads, 1);
    // Turns vsync off in Mesa's drivers. Like the thread count, it must be in the environment
    // before SDL loads the driver and creates a context.
    setenv("vblank_mode", "0", 1);
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        // The final 0 keeps a video driver the user has already chosen; offscreen is only the
        // fallback when there is no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sprite-bench: SDL_Init: %s\n", SDL_GetError());
        return 1;
    }

    // This mode prints its own table. The exit status is 0 when it ran, 1 when SDL or a renderer
    // could not start and 2 for bad arguments.
    if (options.cpu) {
        const bool ran = runCpu(options);
        SDL_Quit();
        return ran ? 0 : 1;
    }
    std::vector<Result> batch, sdl;
    const bool ran = run(options, batch, sdl);
    SDL_Quit();

    std::printf("sprite-bench: %dx%d, %d timed frames each after %d warm-up, in alternating "
                "blocks, vsync off, "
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
        // If a renderer could not open, both lists are empty. The guards then leave the table with
        // just its heading, and the exit status reports the failure.
        if (i < batch.size()) {
            std::printf("%-14s %8d %10.2f %10.2f %14.1f\n", "batch node", options.counts[i],
                        batch[i].meanMs, batch[i].p95Ms, batch[i].glDraws);
        }
        if (i < sdl.size()) {
            std::printf("%-14s %8d %10.2f %10.2f %14.1f\n", "SDL renderer", options.counts[i],
                        sdl[i].meanMs, sdl[i].p95Ms, sdl[i].glDraws);
        }
    }
    // Taken from the last count in the list. It gives a second figure to hold against the GL
    // counter, and remains available when no GL lookup could be counted.
    if (!batch.empty()) {
        std::printf("(batch node draw calls by the engine's own count: %.1f per frame)\n",
                    batch.back().engineDraws);
    }
    return ran ? 0 : 1;
}
