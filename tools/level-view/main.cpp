// Loads a level document into a window with the physics drawn over it as debug lines, and
// steps its world at a fixed 1/60 s per frame (8 velocity and 3 position iterations), moving
// every sprite to its body as the game does.
//
//   level-view FILE [--steps N] [--shot FILE.png] [--zoom F] [--no-boundaries]
//
// --steps ends the program after N steps; --shot saves the frame drawn after the last step
// (or after step 1 without --steps) as a PNG; --zoom scales the level (0.5 shows four
// screens' worth).
#include "tools/png-file/PngFile.h"

#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/frame-watcher/DemoApplication.h"

#include "engine/base/SGArray.h"
#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGL.h"
#include "engine/layers/SGLayer.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/platform/SGApplication.h"
#include "engine/platform/SGEGLView.h"
#include "engine/platform/SGWindowShell.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGScene.h"
#include "level/debug/LVWorldDraw.h"
#include "level/loader/LevelLoader.h"
#include "level/physics/LVBox2D.h"

using namespace sg;

namespace {

struct Options
{
    std::string file;
    long steps = 0;
    std::string shotFile;
    bool boundaries = true;
    float zoom = 1.0f;
};

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
            options.steps = std::atol(argv[++i]);
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            options.shotFile = argv[++i];
        } else if (std::strcmp(argv[i], "--zoom") == 0 && i + 1 < argc) {
            options.zoom = static_cast<float>(std::atof(argv[++i]));
        } else if (std::strcmp(argv[i], "--no-boundaries") == 0) {
            options.boundaries = false;
        } else if (argv[i][0] != '-' && options.file.empty()) {
            // Resource names are looked up from the resource folders, not the current one.
            char* absolute = realpath(argv[i], nullptr);
            options.file = absolute ? absolute : argv[i];
            std::free(absolute);
        } else {
            return false;
        }
    }
    return !options.file.empty() && options.steps >= 0 && options.zoom > 0;
}

// The level's physics drawn over everything else in the scene.
class WorldDrawNode : public SGNode
{
public:
    explicit WorldDrawNode(b2World* world) : m_world(world) {}
    void draw() override
    {
        m_drawer.setPointsPerMeter(LevelLoader::meterRatio());
        mxGLPushMatrix();
        m_drawer.drawWorld(m_world);
        mxGLPopMatrix();
    }

private:
    b2World* m_world;
    LVWorldDraw m_drawer;
};

// Owns the world and the loader; steps once per frame and counts the steps.
class ViewerLayer : public SGLayer
{
public:
    explicit ViewerLayer(const Options& options) : m_options(options) {}
    ~ViewerLayer() override
    {
        // The loader destroys its bodies and joints in the world, so it goes first.
        m_loader.reset();
        m_world.reset();
    }

    bool initViewer()
    {
        if (!SGLayer::init()) {
            return false;
        }
        // The document names its images inside its own folder.
        const std::size_t slash = m_options.file.find_last_of('/');
        if (slash != std::string::npos) {
            SGFileUtils::sharedFileUtils()->addSearchPath(m_options.file.substr(0, slash + 1));
        }
        m_world = std::make_unique<b2World>(b2Vec2(0, -10));
        m_loader = std::make_unique<LevelLoader>(m_options.file.c_str());
        m_loader->addObjectsToWorld(m_world.get(), this);
        m_loader->applyLevelGravity(m_world.get());
        if (m_options.boundaries) {
            m_loader->createPhysicBoundaries(m_world.get());
        }
        SGArray* sprites = m_loader->allSprites();
        SGLog("level-view: %s: %u sprites, %d bodies, %d joints", m_options.file.c_str(),
              sprites ? sprites->count() : 0u, m_world->GetBodyCount(), m_world->GetJointCount());
        auto* drawNode = new WorldDrawNode(m_world.get());
        addChild(drawNode, 1 << 20);
        drawNode->release();
        scheduleUpdate();
        return true;
    }

    void update(float dt) override
    {
        SGLayer::update(dt);
        m_world->Step(1.0f / 60.0f, 8, 3);
        for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
            if (auto* node = dynamic_cast<SGNode*>(LVBox2D::userData(body))) {
                node->setPosition(LevelLoader::metersToPoints(body->GetPosition()));
                node->setRotation(body->GetAngle() * -57.29578f);
            }
        }
        ++m_steps;
    }

    long steps() const { return m_steps; }

    // Scales and places the layer so that every fixture of the world shows, times zoom.
    void fitToWindow(const SGSize& window, float zoom)
    {
        b2AABB box;
        box.lowerBound.SetZero();
        box.upperBound.SetZero();
        bool any = false;
        for (b2Body* body = m_world->GetBodyList(); body; body = body->GetNext()) {
            for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
                for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                    const b2AABB& part = fixture->GetAABB(child);
                    if (any) {
                        box.Combine(part);
                    } else {
                        box = part;
                        any = true;
                    }
                }
            }
        }
        setAnchorPoint(SGPoint(0, 0));
        setIgnoreAnchorPointForPosition(true);
        if (!any) {
            setScale(zoom);
            return;
        }
        const float ratio = LevelLoader::meterRatio();
        const float width = (box.upperBound.x - box.lowerBound.x) * ratio;
        const float height = (box.upperBound.y - box.lowerBound.y) * ratio;
        float scale = 0.96f * std::min(window.width / std::max(width, 1.0f),
                                       window.height / std::max(height, 1.0f));
        scale = std::min(scale, 1.0f) * zoom;
        setScale(scale);
        // Centred on the window.
        setPosition(SGPoint(window.width / 2 - (box.lowerBound.x * ratio + width / 2) * scale,
                            window.height / 2 - (box.lowerBound.y * ratio + height / 2) * scale));
    }

private:
    Options m_options;
    std::unique_ptr<b2World> m_world;
    std::unique_ptr<LevelLoader> m_loader;
    long m_steps = 0;
};

// Visited after the running scene: saves the frame once the steps asked for are drawn.
class FrameWatcher : public SGNode
{
public:
    FrameWatcher(const Options& options, ViewerLayer* viewer) : m_options(options), m_viewer(viewer)
    {
    }

    void visit() override
    {
        const long target = m_options.steps > 0 ? m_options.steps : 1;
        if (m_done || m_viewer->steps() < target) {
            return;
        }
        if (!m_options.shotFile.empty()) {
            if (pibo::png::saveViewport(m_options.shotFile)) {
                SGLog("level-view: step %ld saved to %s", m_viewer->steps(),
                      m_options.shotFile.c_str());
            } else {
                SGLog("level-view: could not write %s", m_options.shotFile.c_str());
            }
        }
        if (m_options.steps > 0) {
            m_done = true;
            SGDirector::sharedDirector()->end();
        } else if (!m_options.shotFile.empty()) {
            m_done = true;
        }
    }

private:
    Options m_options;
    ViewerLayer* m_viewer;
    bool m_done = false;
};

class ViewerApplication : public pibo::DemoApplication
{
public:
    explicit ViewerApplication(const Options& options) : m_options(options) {}

    bool launch(SGDirector* director) override
    {
        SGScene* scene = SGScene::create();
        auto* viewer = new ViewerLayer(m_options);
        if (!viewer->initViewer()) {
            viewer->release();
            return false;
        }
        viewer->fitToWindow(SGDirector::sharedDirector()->getWinSize(), m_options.zoom);
        scene->addChild(viewer);
        viewer->release();

        auto* watcher = new FrameWatcher(m_options, viewer);
        director->setNotificationNode(watcher);
        watcher->release();
        director->runWithScene(scene);
        return true;
    }

private:
    Options m_options;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s FILE [--steps N] [--shot FILE.png] [--zoom F] [--no-boundaries]\n",
                     argv[0]);
        return 2;
    }
    return pibo::runDemo<ViewerApplication>("level-view", "Level view", options);
}
