// Loading and stepping a generated level: 650 sprites with bodies (400 static tiles, 250
// dynamic boxes, as many as a world takes of moving bodies) and 100 joints (50 revolute, 50
// distance) inside world boundaries.
//
//   level-bench [--write FILE.plist]
//
// Reports the median time of reading the document's property list alone and of loading it
// (reading plus building every node, body and joint), and the time of 600 world steps with
// and without the loader's per-step work (sprites following their bodies, deferred
// removals). --write saves the document (and its sheet image beside it) and exits.
#include "tools/png-file/PngFile.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
#include "level/base/LVSettings.h"
#include "level/loader/LVBodySync.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVBox2D.h"
#include "level/sprites/LVSprite.h"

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

    void build(const std::string& path)
    {
        world = new b2World(b2Vec2(0, -10));
        layer = sg::SGLayer::create();
        layer->retain();
        loader = new LevelLoader(path.c_str());
        loader->addObjectsToWorld(world, layer);
        loader->applyLevelGravity(world);
        loader->createPhysicBoundaries(world);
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

} // namespace

int main(int argc, char** argv)
{
    std::string writePath;
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        writePath = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--write FILE.plist]\n", argv[0]);
        return 2;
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
    char pattern[] = "/tmp/level-bench-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/level.plist";
    const std::string image = dir + "/sheet.png";
    sg::SGFileUtils::sharedFileUtils()->addSearchPath(dir + "/");
    if (!writeSheet(image) || !generateLevel("sheet.png")->writeToFile(path.c_str())) {
        std::fprintf(stderr, "could not write the level\n");
        return 1;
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
    std::remove(path.c_str());
    std::remove(image.c_str());
    std::remove(dir.c_str());
    return 0;
}
