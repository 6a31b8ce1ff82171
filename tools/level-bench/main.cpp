// Loading and stepping generated levels.
//
// The small level: 650 sprites with bodies (400 static tiles, 250 dynamic boxes) and 100
// joints (50 revolute, 50 distance) inside world boundaries. Reports the median time of
// reading the document's property list alone and of loading it (reading plus building every
// node, body and joint), and the time of 600 world steps with and without the loader's
// per-step work (sprites following their bodies, deferred removals).
//
// The level at every limit at once: as many nodes as a document may hold, as many bodies,
// moving bodies, fixtures and joints as a world takes, and a bezier of as many curves and
// tile polygons as one reads. Reports its load time and the time of each of 600 frames
// (world step, sprites following their bodies, the scheduler's updates), sleeping on and
// off: the limits must leave such a level playable.
//
// Load time per body at 1,000 to 16,384 bodies, and per sprite that names a missing image.
//
// Hostile levels against the overlapping pairs' budget (one sprite of 20,000 boxes piled at
// 64 places, 4,000 moving boxes in one place, 1,000 polygons in one place exploded): load,
// first step and later steps, and the peak resident memory each adds (CASE 0 is the empty
// level, 1 and 3 the piled sprite and the moving pile cut to what the budget keeps, 2, 4
// and 5 those above; one case a run gives the cleanest memory figure).
//
//   level-bench [--write FILE.plist] [--limits-only] [--growth-only]
//               [--hostile-only [CASE]] [--count LEVEL.plist...]
//
// --count loads each level given and reports what it holds against the limits.
// --write saves the small document (and its sheet image beside it) and exits.
#include "tools/png-file/PngFile.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/layers/SGLayer.h"
#include "engine/scene/SGConfiguration.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScheduler.h"
#include "level/base/LVDocumentKeys.h"
#include "level/base/LVSettings.h"
#include "level/beziers/LVBezier.h"
#include "level/cutting/LVCuttingEngineMgr.h"
#include "level/loader/LVBodySync.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"
#include "level/writer/LVDocumentWriter.h"

using sg::SGArray;
using sg::SGDictionary;

namespace {

const int kTiles = 400;
const int kBoxes = 250;
const int kRevolute = 50;
const int kDistance = 50;
const int kSteps = 600;

class BenchWindow : public sg::SGDirectorBackend
{
public:
    bool isOpenGLReady() override { return false; }
    sg::SGSize getDesignResolutionSize() override { return sg::SGSize(480, 320); }
    sg::SGSize getVisibleSize() override { return getDesignResolutionSize(); }
    sg::SGPoint getVisibleOrigin() override { return sg::SGPoint(); }
    void setViewPortInPoints(float, float, float, float) override {}
    void setTouchDelegate(sg::EGLTouchDelegate*) override {}
    void swapBuffers() override {}
    void end() override { delete this; }
    void setAlphaBlending(bool) override {}
    void setDepthTest(bool) override {}
    void setClearColor(float, float, float, float) override {}
    void clearBuffers() override {}
};

SGDictionary* dict()
{
    return SGDictionary::create();
}

void put(SGDictionary* d, const char* key, const std::string& value)
{
    d->setObject(sg::SGString::create(value), key);
}

std::string fmt(const char* format, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

SGDictionary* sprite(const std::string& name, const std::string& image, float x, float y, float size,
                     int type, int tag)
{
    SGDictionary* texture = dict();
    put(texture, "Frame", fmt("{{%g,%g},{32,32}}", type == 0 ? 0 : 32, 0));
    put(texture, "SpriteSize", "{32,32}");
    put(texture, "TextureOffset", "{0,0}");
    put(texture, "Scale", fmt("{%g,%g}", size / 32, size / 32));
    put(texture, "Position", fmt("{%g,%g}", x, y));
    put(texture, "Opacity", "1");
    put(texture, "Color", "{{1,1},{1,1}}");
    put(texture, "IsDrawable", "1");
    put(texture, "Tag", std::to_string(tag));
    SGDictionary* shape = dict();
    put(shape, "Name", "box");
    put(shape, "LVWidth", "32");
    put(shape, "LVHeight", "32");
    put(shape, "Density", "1");
    put(shape, "Friction", "0.4");
    put(shape, "Category", "1");
    put(shape, "Mask", "65535");
    SGArray* shapes = SGArray::create();
    shapes->addObject(shape);
    SGDictionary* physics = dict();
    put(physics, "Type", std::to_string(type));
    put(physics, "CanSleep", "1");
    put(physics, "GravityScale", "1");
    physics->setObject(shapes, "SP_ComplexShapes");
    SGDictionary* entry = dict();
    put(entry, "NodeType", "LVSprite");
    put(entry, "UniqueName", name);
    put(entry, "SheetImage", image);
    put(entry, "IsSPSprite", "1");
    entry->setObject(texture, "TextureProperties");
    entry->setObject(physics, "PhysicProperties");
    return entry;
}

SGDictionary* joint(const std::string& name, int type, const std::string& a, const std::string& b)
{
    SGDictionary* entry = dict();
    put(entry, "UniqueName", name);
    put(entry, "ObjectA", a);
    put(entry, "ObjectB", b);
    put(entry, "AnchorA", "{0,0}");
    put(entry, "AnchorB", "{0,0}");
    put(entry, "Type", std::to_string(type));
    put(entry, "Tag", "1");
    if (type == 0) {
        put(entry, "Frequency", "2");
        put(entry, "Damping", "0.5");
    }
    return entry;
}

// Tiles in rows of shelves across a 1920 x 640 level; boxes stacked loosely above them.
SGDictionary* generateLevel(const std::string& image)
{
    SGArray* children = SGArray::create();
    for (int i = 0; i < kTiles; ++i) {
        const int row = i / 80;
        const int column = i % 80;
        children->addObject(sprite("tile" + std::to_string(i), image, 12.0f + column * 24.0f,
                                   620.0f - row * 120.0f, 24, 0, 1));
    }
    for (int i = 0; i < kBoxes; ++i) {
        const int row = i / 120;
        const int column = i % 120;
        children->addObject(sprite("box" + std::to_string(i), image, 10.0f + column * 16.0f,
                                   590.0f - row * 120.0f, 12, 2, 2));
    }
    SGArray* joints = SGArray::create();
    for (int i = 0; i < kRevolute; ++i) {
        joints->addObject(joint("hinge" + std::to_string(i), 1, "tile" + std::to_string(i * 8),
                                "box" + std::to_string(i * 5)));
    }
    for (int i = 0; i < kDistance; ++i) {
        joints->addObject(joint("link" + std::to_string(i), 0, "box" + std::to_string(i * 5 + 1),
                                "box" + std::to_string(i * 5 + 2)));
    }
    SGDictionary* layer = dict();
    put(layer, "NodeType", "LVLayer");
    put(layer, "UniqueName", "main");
    layer->setObject(children, "Children");
    SGArray* nodes = SGArray::create();
    nodes->addObject(layer);

    SGDictionary* preferences = dict();
    put(preferences, "SafeFrame", "{480,320}");
    put(preferences, "GameWorld", "{{0,0},{1920,640}}");
    put(preferences, "HDSuffix", "-hd");
    put(preferences, "2HDSuffix", "-ipadhd");
    put(preferences, "Device", "2");
    put(preferences, "BackgroundColor", "{{0.1,0.1},{0.15,1}}");
    SGDictionary* walls = dict();
    put(walls, "WBRect", "{{0,0},{1920,640}}");
    put(walls, "Friction", "0.5");
    SGDictionary* document = dict();
    put(document, "Author", "Tomas Verlin");
    put(document, "CreatedWith", "LevelEditor");
    document->setObject(preferences, "ScenePreference");
    document->setObject(walls, "WBInfo");
    document->setObject(nodes, "NODES_INFO");
    document->setObject(joints, "JOINTS_INFO");
    document->setObject(SGArray::create(), "PARALLAX_INFO");
    put(document, "Gravity", "{0,-10}");
    return document;
}

// The level at every limit: a batch of decoration sprites first (the unique-name searches
// of the joints walk past all of them), a bezier at its curve and tile-polygon limits
// (without a body: the sprites take every fixture), then shelves of static tiles with a
// dynamic box above each, two fixtures on every body; each box hangs on a revolute joint
// from its tile or a distance joint to its neighbour.
struct LimitsLevel
{
    int tiles = LVBox2D::kMaxBodies - LVBox2D::kMaxMovingBodies;
    int boxes = LVBox2D::kMaxMovingBodies;
    int joints = LVBox2D::kMaxJoints;
    // The layer, the batch and the bezier are nodes too.
    int decorations = int(LevelLoader::kMaxNodes) - LVBox2D::kMaxBodies - 3;
    int columns = 128;
};

LVDictBuilder limitsLevel(const std::string& image, const LimitsLevel& counts)
{
    static_assert(LVBox2D::kMaxFixtures == 2 * LVBox2D::kMaxBodies,
                  "two fixtures on every body fill the world");
    const float cell = 24;
    const float shelf = 60;
    const int rows = (counts.tiles + counts.columns - 1) / counts.columns;
    const float width = counts.columns * cell;
    const float height = rows * shelf + 100;
    LVDictBuilder doc = LVLevelWriter::document(480, 320);
    doc.at(LVKey::ScenePreference).rect(LVKey::GameWorld, 0, 0, width, height);
    doc.point(LVKey::Gravity, 0, -10);
    LVDictBuilder layer = LVLevelWriter::layer("main");

    LVDictBuilder batch = LVLevelWriter::batch("decorations", image);
    for (int i = 0; i < counts.decorations; ++i) {
        batch.append(LVKey::Children,
                     LVLevelWriter::sprite("deco" + std::to_string(i), image, 16, 16,
                                           float(i % 512) * 6, float(i / 512) * 6));
    }
    layer.append(LVKey::Children, batch);

    // A closed wave along the top of the level, filled with tile triangles.
    std::vector<LVLevelWriter::Curve> curves;
    const float step = width / LVBezier::kMaxCurves;
    for (unsigned int i = 0; i < LVBezier::kMaxCurves; ++i) {
        const float x = i * step;
        curves.push_back({{x, 40}, {x + step / 3, 20}, {x + 2 * step / 3, 60}, {x + step, 40}});
    }
    LVDictBuilder hill = LVLevelWriter::bezier("hill", curves, false, 3);
    LVArrayBuilder triangles;
    for (unsigned int i = 0; i < LVBezier::kMaxTilePolygons; ++i) {
        const float x = (i % 2048) * (width / 2048);
        const float y = 50 + float(i / 2048) * 4;
        LVArrayBuilder triangle;
        triangle.addPoint(x, y).addPoint(x + 2, y).addPoint(x, y + 3);
        triangles.add(triangle);
    }
    hill.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, triangles);
    layer.append(LVKey::Children, hill);

    auto body = [&](const std::string& name, float x, float y, float size, int type) {
        LVDictBuilder e = LVLevelWriter::sprite(name, image, 32, 32, x, y);
        e.at(LVKey::TextureProperties).point(LVKey::Scale, size / 32, size / 32);
        LVDictBuilder physics = LVLevelWriter::physics(type);
        physics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("box", 32, 32));
        physics.append(LVKey::ComplexShapes, LVLevelWriter::circleShape("round", 24));
        e.dict(LVKey::PhysicProperties, physics);
        return e;
    };
    for (int i = 0; i < counts.tiles; ++i) {
        const float x = cell / 2 + float(i % counts.columns) * cell;
        const float y = height - 20 - float(i / counts.columns) * shelf;
        layer.append(LVKey::Children, body("tile" + std::to_string(i), x, y, 20, 0));
    }
    for (int i = 0; i < counts.boxes; ++i) {
        const float x = cell / 2 + float(i % counts.columns) * cell;
        const float y = height - 50 - float(i / counts.columns) * shelf;
        layer.append(LVKey::Children, body("box" + std::to_string(i), x, y, 12, 2));
    }
    doc.append(LVKey::NodesInfo, layer);

    for (int i = 0; i < counts.joints; ++i) {
        LVDictBuilder j;
        const bool hinge = i % 2 == 0;
        const int box = i % counts.boxes;
        j.text(LVKey::UniqueName, "joint" + std::to_string(i))
            .text("ObjectA", hinge ? "tile" + std::to_string(box % counts.tiles)
                                   : "box" + std::to_string(box))
            .text("ObjectB", hinge ? "box" + std::to_string(box)
                                   : "box" + std::to_string((box + 1) % counts.boxes))
            .point("AnchorA", 0, 0)
            .point("AnchorB", 0, 0)
            .number("Type", hinge ? 1 : 0)
            .number("Tag", 1);
        if (!hinge) {
            j.number("Frequency", 2).number("Damping", 0.5);
        }
        doc.append(LVKey::JointsInfo, j);
    }
    return doc;
}

// A 64 x 32 sheet: a grey tile cell and an orange box cell.
bool writeSheet(const std::string& path)
{
    std::vector<std::uint8_t> rgba(64 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool edge = x % 32 < 2 || x % 32 > 29 || y < 2 || y > 29;
            std::uint8_t* p = &rgba[std::size_t(y * 64 + x) * 4];
            if (x < 32) {
                p[0] = p[1] = p[2] = edge ? 90 : 150;
            } else {
                p[0] = edge ? 160 : 240;
                p[1] = edge ? 80 : 140;
                p[2] = 40;
            }
            p[3] = 255;
        }
    }
    return pibo::png::write(path, 64, 32, rgba);
}

double millis(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool openContext()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SDL_Window* window =
        SDL_CreateWindow("bench", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window || !SDL_GL_CreateContext(window)) {
        return false;
    }
    sg::SGConfiguration::sharedConfiguration()->gatherGPUInfo();
    sg::SGDirector::sharedDirector()->setOpenGLView(new BenchWindow());
    return true;
}

// One built level: its world, the layer it went into and the loader.
struct Built
{
    b2World* world = nullptr;
    sg::SGLayer* layer = nullptr;
    LevelLoader* loader = nullptr;

    void build(const std::string& path, bool boundaries = true)
    {
        world = new b2World(b2Vec2(0, -10));
        layer = sg::SGLayer::create();
        layer->retain();
        loader = new LevelLoader(path.c_str());
        loader->addObjectsToWorld(world, layer);
        loader->applyLevelGravity(world);
        if (boundaries) {
            loader->createPhysicBoundaries(world);
        }
    }
    void tearDown()
    {
        loader->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        layer->release();
        delete world;
    }
};

// The level runner's per-step work besides the step itself: nodes follow their bodies, and
// the main layer's draw empties the deferred removals.
void followBodies(b2World* world)
{
    LVFollowBodies(world);
    LVSettings::sharedInstance()->removeMarkedNodes();
}

struct Spread
{
    double median, low, high;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// Counts of what the world and the layer hold, against the limits.
void reportCounts(const Built& level)
{
    int moving = 0;
    for (const b2Body* body = level.world->GetBodyList(); body; body = body->GetNext()) {
        moving += body->GetType() != b2_staticBody;
    }
    std::printf("  bodies %d of %d, moving %d of %d, fixtures %d of %d, joints %d of %d, "
                "overlapping pairs %ld of %ld\n",
                level.world->GetBodyCount(), LVBox2D::kMaxBodies, moving, LVBox2D::kMaxMovingBodies,
                level.world->GetProxyCount(), LVBox2D::kMaxFixtures, level.world->GetJointCount(),
                LVBox2D::kMaxJoints, LVBox2D::overlappingPairCount(level.world),
                LVBox2D::kMaxOverlappingPairs);
    unsigned int sprites = level.loader->allSprites()->count();
    LVBezier* hill = level.loader->bezierWithUniqueName("hill");
    std::printf("  sprites %u (nodes %u of %u), bezier curves %u of %u, tile polygons %zu of %u\n",
                sprites, sprites + 3, LevelLoader::kMaxNodes,
                hill ? unsigned(hill->pathPoints().size() / 25) : 0u, LVBezier::kMaxCurves,
                hill ? hill->tileTriangles().size() : size_t(0), LVBezier::kMaxTilePolygons);
}

void benchLimits(const std::string& dir)
{
    const std::string path = dir + "/limits.plist";
    const double write = millis([&] { LVWriteDocument(limitsLevel("sheet.png", LimitsLevel()), path); });
    sg::SGPoolManager::sharedPoolManager()->pop();
    sg::SGPoolManager::sharedPoolManager()->push();
    std::printf("level at every limit (written in %.0f ms):\n", write);
    const int rounds = 3;
    std::vector<double> reads;
    std::vector<double> loads;
    for (int i = 0; i < rounds; ++i) {
        reads.push_back(millis([&] { SGDictionary::createWithContentsOfFile(path.c_str()); }));
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        Built level;
        loads.push_back(millis([&] { level.build(path, false); }));
        if (i == 0) {
            reportCounts(level);
        }
        level.tearDown();
    }
    const Spread read = spread(reads);
    const Spread load = spread(loads);
    std::printf("  read property list: %9.1f ms (median of %d, %.1f .. %.1f)\n", read.median,
                rounds, read.low, read.high);
    std::printf("  load level:         %9.1f ms (median of %d, %.1f .. %.1f)\n", load.median,
                rounds, load.low, load.high);

    sg::SGScheduler* scheduler = sg::SGDirector::sharedDirector()->getScheduler();
    for (bool sleeping : {true, false}) {
        Built level;
        level.build(path, false);
        level.world->SetAllowSleeping(sleeping);
        std::vector<double> frames;
        for (int f = 0; f < kSteps; ++f) {
            frames.push_back(millis([&] {
                level.world->Step(1.0f / 60.0f, 8, 3);
                followBodies(level.world);
                scheduler->update(1.0f / 60.0f);
            }));
        }
        // The first step pairs every fixture of the new level in the broad phase.
        const double first = frames.front();
        frames.erase(frames.begin());
        const Spread frame = spread(frames);
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        std::printf("  %d frames (%s): first %.1f ms; then median %.1f ms, 99th percentile "
                    "%.1f ms, %.1f .. %.1f ms\n",
                    kSteps, sleeping ? "sleeping on" : "sleeping off", first, frame.median,
                    sorted[sorted.size() * 99 / 100], frame.low, frame.high);
        level.tearDown();
    }
    std::remove(path.c_str());
}

// Load time per body as the level grows: boxes on a grid, apart, every second one moving;
// then sprites that name an image the resources lack. Each should cost the same per item
// at every size.
LVDictBuilder gridLevel(const std::string& image, int count, bool withBodies)
{
    const int columns = 128;
    const float cell = 24;
    const int rows = (count + columns - 1) / columns;
    LVDictBuilder doc = LVLevelWriter::document(480, 320);
    doc.at(LVKey::ScenePreference).rect(LVKey::GameWorld, 0, 0, columns * cell, rows * cell + 40);
    LVDictBuilder layer = LVLevelWriter::layer("main");
    for (int i = 0; i < count; ++i) {
        LVDictBuilder e = LVLevelWriter::sprite("s" + std::to_string(i), image, 32, 32,
                                                cell / 2 + float(i % columns) * cell,
                                                20 + float(i / columns) * cell);
        e.at(LVKey::TextureProperties).point(LVKey::Scale, 0.5f, 0.5f);
        if (withBodies) {
            LVDictBuilder physics = LVLevelWriter::physics(i % 2 ? 2 : 0);
            physics.append(LVKey::ComplexShapes, LVLevelWriter::boxShape("box", 32, 32));
            e.dict(LVKey::PhysicProperties, physics);
        }
        layer.append(LVKey::Children, e);
    }
    doc.append(LVKey::NodesInfo, layer);
    return doc;
}

void benchGrowth(const std::string& dir)
{
    const std::string path = dir + "/grid.plist";
    struct Kind
    {
        const char* title;
        const char* image;
        bool bodies;
    };
    const Kind kinds[] = {{"bodies (half moving)", "sheet.png", true},
                          {"sprites naming a missing image", "missing.png", false}};
    for (const Kind& kind : kinds) {
        std::printf("load time per item, %s:\n", kind.title);
        for (int count : {1000, 2048, 4096, 8192, 16384}) {
            LVWriteDocument(gridLevel(kind.image, count, kind.bodies), path);
            sg::SGPoolManager::sharedPoolManager()->pop();
            sg::SGPoolManager::sharedPoolManager()->push();
            std::vector<double> loads;
            int bodies = 0;
            for (int i = 0; i < 3; ++i) {
                Built level;
                loads.push_back(millis([&] { level.build(path, false); }));
                bodies = level.world->GetBodyCount();
                level.tearDown();
            }
            const double load = median(loads);
            std::printf("  %6d: %8.1f ms, %6.2f us each (%d bodies)\n", count, load,
                        1000.0 * load / count, bodies);
        }
    }
    std::remove(path.c_str());
}

// Hostile levels against the overlapping pairs' budget: what a load and the first steps
// cost beyond an empty level, in time and in resident memory.
// Resident memory now and at its peak since the last reset, in KiB.
struct Resident
{
    long now = 0;
    long peak = 0;
};

Resident resident()
{
    Resident r;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            std::sscanf(line, "VmRSS: %ld", &r.now);
            std::sscanf(line, "VmHWM: %ld", &r.peak);
        }
        std::fclose(status);
    }
    return r;
}

// Hands freed memory back and restarts the peak, so that a case's growth shows.
void resetResident()
{
    malloc_trim(0);
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

LVDictBuilder hostileLevel(const std::string& image, int kind)
{
    LVDictBuilder doc = LVLevelWriter::document(480, 320);
    LVDictBuilder layer = LVLevelWriter::layer("main");
    if (kind == 1 || kind == 2) {
        // One sprite of small boxes piled at 64 places: as many as the budget takes (64
        // piles of 64, and 32 more), or 20,000.
        LVDictBuilder e = LVLevelWriter::sprite("pile", image, 32, 32, 240, 160);
        LVDictBuilder physics = LVLevelWriter::physics(2);
        for (int i = 0; i < (kind == 1 ? 64 * 64 + 32 : 20000); ++i) {
            LVDictBuilder shape = LVLevelWriter::boxShape("b", 4, 4);
            shape.point("LVShapePositionOffset", float(i % 8) * 40 - 160,
                        float(i / 8 % 8) * 40 - 160);
            shape.number("Density", 1);
            physics.append(LVKey::ComplexShapes, shape);
        }
        e.dict(LVKey::PhysicProperties, physics);
        layer.append(LVKey::Children, e);
    } else if (kind >= 3) {
        // Moving boxes, or polygons, all in one place.
        const int count = kind == 3 ? 512 : kind == 4 ? 4000 : 1000;
        for (int i = 0; i < count; ++i) {
            LVDictBuilder e = LVLevelWriter::sprite("s" + std::to_string(i), image, 32, 32,
                                                    240 + float(i % 7), 160 + float(i % 5));
            LVDictBuilder physics = LVLevelWriter::physics(2);
            LVDictBuilder shape = kind != 5
                                      ? LVLevelWriter::boxShape("b", 32, 32)
                                      : LVLevelWriter::polygonShape(
                                            "p", {{sg::SGPoint(-16, -16), sg::SGPoint(16, -16),
                                                   sg::SGPoint(16, 16), sg::SGPoint(-16, 16)}});
            shape.number("Density", 1);
            physics.append(LVKey::ComplexShapes, shape);
            e.dict(LVKey::PhysicProperties, physics);
            layer.append(LVKey::Children, e);
        }
    }
    doc.append(LVKey::NodesInfo, layer);
    return doc;
}

void benchHostile(const std::string& dir, int only)
{
    const std::string path = dir + "/hostile.plist";
    const char* titles[] = {"empty level",
                            "one sprite, 4,128 boxes at 64 places (at the budget)",
                            "one sprite, 20,000 boxes at 64 places",
                            "512 moving boxes in one place (at the budget)",
                            "4,000 moving boxes in one place",
                            "1,000 polygons in one place, then 3 explosions of 4 lines"};
    std::printf("hostile levels (budget %ld overlapping pairs):\n", LVBox2D::kMaxOverlappingPairs);
    for (int kind = 0; kind < 6; ++kind) {
        if (only >= 0 && kind != only) {
            continue;
        }
        LVWriteDocument(hostileLevel("sheet.png", kind), path);
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        const double read = millis([&] { SGDictionary::createWithContentsOfFile(path.c_str()); });
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        resetResident();
        const long before = resident().now;
        Built level;
        const double load = millis([&] { level.build(path, false); });
        const double first = millis([&] { level.world->Step(1.0f / 60.0f, 8, 3); });
        double explode = 0;
        if (kind == 5) {
            explode = millis([&] {
                for (int i = 0; i < 3; ++i) {
                    LVCuttingEngineMgr::sharedInstance()->explodeBodies(sg::SGPoint(240, 160), 4,
                                                                        level.world, 200);
                    level.world->Step(1.0f / 60.0f, 8, 3);
                }
            });
        }
        const double steps = millis([&] {
            for (int i = 0; i < 59; ++i) {
                level.world->Step(1.0f / 60.0f, 8, 3);
                followBodies(level.world);
            }
        });
        const long grown = resident().peak - before;
        const std::string pieces =
            kind == 5 ? fmt(", explosions %.1f ms (%g pieces)", explode,
                            double(LVCuttingEngineMgr::sharedInstance()->takeCutSprites()->count()))
                      : std::string();
        std::printf("  %s: load %.1f ms (a read alone %.1f), first step %.1f ms%s, 59 more "
                    "steps %.1f ms; fixtures %d, pairs %ld, contacts %d, bodies %d; peak "
                    "resident +%.1f MiB\n",
                    titles[kind], load, read, first, pieces.c_str(), steps,
                    level.world->GetProxyCount(), LVBox2D::overlappingPairCount(level.world),
                    level.world->GetContactCount(), level.world->GetBodyCount(), grown / 1024.0);
        level.tearDown();
    }
    std::remove(path.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    std::string writePath;
    bool limitsOnly = false;
    bool growthOnly = false;
    bool hostileOnly = false;
    int hostileCase = -1;
    std::vector<std::string> counted;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            writePath = argv[++i];
        } else if (std::strcmp(argv[i], "--limits-only") == 0) {
            limitsOnly = true;
        } else if (std::strcmp(argv[i], "--growth-only") == 0) {
            growthOnly = true;
        } else if (std::strcmp(argv[i], "--hostile-only") == 0) {
            hostileOnly = true;
            if (i + 1 < argc && argv[i + 1][0] != '-') {
                hostileCase = std::atoi(argv[++i]);
            }
        } else if (std::strcmp(argv[i], "--count") == 0) {
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                counted.push_back(argv[++i]);
            }
        } else {
            std::fprintf(stderr,
                         "usage: %s [--write FILE.plist] [--limits-only] [--growth-only] "
                         "[--hostile-only [CASE]] [--count LEVEL.plist...]\n",
                         argv[0]);
            return 2;
        }
    }
    sg::SGPoolManager::sharedPoolManager()->push();
    if (!writePath.empty()) {
        // The image beside the document, named as found through the document's folder.
        const std::string image = writePath + ".png";
        const std::string imageName = image.substr(image.find_last_of('/') + 1);
        if (!writeSheet(image) || !generateLevel(imageName)->writeToFile(writePath.c_str())) {
            std::fprintf(stderr, "could not write %s\n", writePath.c_str());
            return 1;
        }
        std::printf("wrote %s and %s\n", writePath.c_str(), image.c_str());
        return 0;
    }
    if (!openContext()) {
        std::fprintf(stderr, "no GL context\n");
        return 1;
    }
    if (!counted.empty()) {
        // What real levels hold against the limits; their images are looked for beside them.
        for (const std::string& level : counted) {
            sg::SGFileUtils::sharedFileUtils()->addSearchPath(
                level.substr(0, level.find_last_of('/') + 1));
            Built built;
            built.build(level);
            std::printf("%s:\n", level.c_str());
            reportCounts(built);
            built.tearDown();
        }
        return 0;
    }
    char pattern[] = "/tmp/level-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/level.plist";
    const std::string image = dir + "/sheet.png";
    sg::SGFileUtils::sharedFileUtils()->addSearchPath(dir + "/");
    if (!writeSheet(image) || !generateLevel("sheet.png")->writeToFile(path.c_str())) {
        std::fprintf(stderr, "could not write the level\n");
        return 1;
    }

    if (limitsOnly || growthOnly || hostileOnly) {
        if (limitsOnly) {
            benchLimits(dir);
        } else if (growthOnly) {
            benchGrowth(dir);
        } else {
            benchHostile(dir, hostileCase);
        }
        std::remove(image.c_str());
        std::remove(path.c_str());
        std::remove(dir.c_str());
        return 0;
    }
    const int rounds = 9;
    std::vector<double> reads;
    std::vector<double> loads;
    int bodies = 0;
    int joints = 0;
    for (int i = 0; i < rounds; ++i) {
        reads.push_back(millis([&] { SGDictionary::createWithContentsOfFile(path.c_str()); }));
        sg::SGPoolManager::sharedPoolManager()->pop();
        sg::SGPoolManager::sharedPoolManager()->push();
        Built level;
        loads.push_back(millis([&] { level.build(path); }));
        bodies = level.world->GetBodyCount();
        joints = level.world->GetJointCount();
        level.tearDown();
    }
    const double read = median(reads);
    const double load = median(loads);
    std::printf("level: %d bodies, %d joints\n", bodies, joints);
    std::printf("read property list: %8.2f ms (median of %d)\n", read, rounds);
    std::printf("load level:         %8.2f ms (median of %d)  %.2fx the read\n", load, rounds,
                load / read);

    // Once as the level is (bodies fall asleep when they settle), once with sleeping off,
    // so that every body moves its node on every step.
    for (bool sleeping : {true, false}) {
        std::vector<double> raw;
        std::vector<double> full;
        for (int i = 0; i < 3; ++i) {
            Built a;
            a.build(path);
            a.world->SetAllowSleeping(sleeping);
            raw.push_back(millis([&] {
                for (int s = 0; s < kSteps; ++s) {
                    a.world->Step(1.0f / 60.0f, 8, 3);
                }
            }));
            a.tearDown();
            Built b;
            b.build(path);
            b.world->SetAllowSleeping(sleeping);
            full.push_back(millis([&] {
                for (int s = 0; s < kSteps; ++s) {
                    b.world->Step(1.0f / 60.0f, 8, 3);
                    followBodies(b.world);
                }
            }));
            b.tearDown();
        }
        const double rawStep = median(raw);
        const double fullStep = median(full);
        std::printf("%d steps (%s), Box2D alone:    %8.2f ms\n", kSteps,
                    sleeping ? "sleeping on" : "sleeping off", rawStep);
        std::printf("%d steps (%s), with per-step work: %8.2f ms  (%+.1f%%)\n", kSteps,
                    sleeping ? "sleeping on" : "sleeping off", fullStep,
                    100.0 * (fullStep - rawStep) / rawStep);
    }
    benchLimits(dir);
    benchGrowth(dir);
    benchHostile(dir, -1);
    std::remove(path.c_str());
    std::remove(image.c_str());
    std::remove(dir.c_str());
    return 0;
}
