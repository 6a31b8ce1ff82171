#pragma once

// Level documents built in memory for the level runtime's tests: a dictionary builder, sprite,
// layer, batch and path entries, sheet images written as PNG files to a temporary folder, and
// a fixture with a 480 x 320 point window over the shared GL test context.
#include "tools/png-file/PngFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNotificationCenter.h"
#include "engine/textures/SGTextureCache.h"
#include "level/base/LVSettings.h"
#include "level/sheets/SPDocumentLoader.h"
#include "level/sprites/LVCustomSpriteMgr.h"
#include "support/level_test_support.h"
#include "support/offscreen_test_support.h"
#include "level/touch/LVTouchMgr.h"

namespace leveldoc {

// Chained building of property-list dictionaries: every scalar is stored as text, as the
// property-list reader stores it.
class Dict
{
public:
    Dict() : m_d(sg::SGDictionary::create()) {}
    Dict& set(const std::string& key, const std::string& value)
    {
        m_d->setObject(sg::SGString::create(value), key);
        return *this;
    }
    Dict& set(const std::string& key, const char* value) { return set(key, std::string(value)); }
    Dict& set(const std::string& key, double value)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.9g", value);
        return set(key, std::string(text));
    }
    Dict& set(const std::string& key, int value) { return set(key, std::to_string(value)); }
    Dict& flag(const std::string& key, bool value) { return set(key, value ? "1" : "0"); }
    Dict& set(const std::string& key, const Dict& value)
    {
        m_d->setObject(value.get(), key);
        return *this;
    }
    Dict& set(const std::string& key, sg::SGArray* value)
    {
        m_d->setObject(value, key);
        return *this;
    }
    sg::SGDictionary* get() const { return m_d; }
    operator sg::SGDictionary*() const { return m_d; }

private:
    sg::SGDictionary* m_d;
};

inline sg::SGArray* array(std::initializer_list<Dict> items)
{
    sg::SGArray* out = sg::SGArray::create();
    for (const Dict& item : items) {
        out->addObject(item.get());
    }
    return out;
}

inline sg::SGArray* strings(std::initializer_list<std::string> items)
{
    sg::SGArray* out = sg::SGArray::create();
    for (const std::string& item : items) {
        out->addObject(sg::SGString::create(item));
    }
    return out;
}

inline std::string point(float x, float y)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%g,%g}", x, y);
    return text;
}

inline std::string rect(float x, float y, float w, float h)
{
    char text[96];
    std::snprintf(text, sizeof text, "{{%g,%g},{%g,%g}}", x, y, w, h);
    return text;
}

// A solid RGBA PNG; false when it cannot be written.
inline bool writePng(const std::string& path, int width, int height, std::uint32_t rgba)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i + 0] = std::uint8_t(rgba >> 24);
        pixels[i + 1] = std::uint8_t(rgba >> 16);
        pixels[i + 2] = std::uint8_t(rgba >> 8);
        pixels[i + 3] = std::uint8_t(rgba);
    }
    return pibo::png::write(path, width, height, pixels);
}

// A body-less sprite entry of a batch or layer, drawn from a 32 x 32 cell of its image.
inline Dict spriteEntry(const std::string& name, const std::string& image, int tag = 0,
                        float x = 100, float y = 100)
{
    Dict texture;
    texture.set("Frame", rect(0, 0, 32, 32))
        .set("SpriteSize", point(32, 32))
        .set("TextureOffset", point(0, 0))
        .set("Scale", point(1, 1))
        .set("Position", point(x, y))
        .set("Opacity", 1.0)
        .set("Color", rect(1, 1, 1, 1))
        .flag("IsDrawable", true)
        .set("Tag", tag)
        .set("ZOrder", 0);
    Dict entry;
    entry.set("NodeType", "LVSprite")
        .set("UniqueName", name)
        .set("SheetImage", image)
        .flag("IsSPSprite", true)
        .set("TextureProperties", texture);
    return entry;
}

// Gives the sprite entry a dynamic (2), kinematic (1) or static (0) body: one box fixture
// the size of the sprite.
inline Dict& withBody(Dict& entry, int type, float size = 32)
{
    Dict shape;
    shape.set("Name", "box")
        .set("LVWidth", size)
        .set("LVHeight", size)
        .set("Density", 1.0)
        .set("Friction", 0.5)
        .set("Category", 1)
        .set("Mask", 65535);
    Dict physics;
    physics.set("Type", type).flag("CanSleep", false).set("GravityScale", 1.0);
    physics.set("SP_ComplexShapes", array({shape}));
    entry.set("PhysicProperties", physics);
    return entry;
}

inline Dict layerEntry(const std::string& name, sg::SGArray* children)
{
    Dict layer;
    layer.set("NodeType", "LVLayer").set("UniqueName", name).set("Children", children);
    return layer;
}

inline Dict batchEntry(const std::string& name, const std::string& image, sg::SGArray* children)
{
    Dict batch;
    batch.set("NodeType", "LVBatch")
        .set("UniqueName", name)
        .set("SheetName", name)
        .set("SheetImage", image)
        .set("Children", children);
    return batch;
}

// A path bezier of straight segments through the points (level coordinates, y down).
inline Dict pathEntry(const std::string& name, const std::vector<sg::SGPoint>& points)
{
    sg::SGArray* curves = sg::SGArray::create();
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        Dict curve;
        curve.set("StartPoint", point(points[i].x, points[i].y))
            .set("StartControlPoint", point(points[i].x, points[i].y))
            .set("EndControlPoint", point(points[i + 1].x, points[i + 1].y))
            .set("EndPoint", point(points[i + 1].x, points[i + 1].y));
        curves->addObject(curve.get());
    }
    Dict texture;
    texture.flag("IsPath", true).flag("IsSimpleLine", true).set("UniqueName", name).set("Curves", curves);
    Dict entry;
    entry.set("NodeType", "LVBezier").set("TextureProperties", texture);
    return entry;
}

// A whole level document around the node entries.
inline Dict document(sg::SGArray* nodes, sg::SGArray* joints = nullptr,
                     sg::SGArray* parallaxes = nullptr)
{
    Dict preferences;
    preferences.set("SafeFrame", point(480, 320))
        .set("GameWorld", rect(0, 0, 480, 320))
        .set("HDSuffix", "-hd")
        .set("2HDSuffix", "-ipadhd")
        .set("Device", 2)
        .set("BackgroundColor", rect(0, 0, 0, 1));
    Dict doc;
    doc.set("Author", "Tomas Verlin")
        .set("CreatedWith", "LevelEditor")
        .set("ScenePreference", preferences)
        .set("NODES_INFO", nodes)
        .set("JOINTS_INFO", joints ? joints : sg::SGArray::create())
        .set("PARALLAX_INFO", parallaxes ? parallaxes : sg::SGArray::create())
        .set("Gravity", point(0, -10));
    return doc;
}

// Counts the notifications of one name it hears, and can run a reaction on each.
class Listener : public sg::SGObject
{
public:
    explicit Listener(const char* name, sg::SGObject* sender = nullptr) : m_name(name)
    {
        sg::SGNotificationCenter::sharedNotificationCenter()->addObserver(
            this, sg_callfuncO_selector(Listener::heard), name, sender);
    }
    ~Listener() override
    {
        sg::SGNotificationCenter::sharedNotificationCenter()->removeObserver(this, m_name);
    }
    void heard(sg::SGObject* sender)
    {
        ++count;
        last = sender;
        if (reaction) {
            reaction(sender);
        }
    }
    int count = 0;
    sg::SGObject* last = nullptr;
    std::function<void(sg::SGObject*)> reaction;

private:
    const char* m_name;
};

// Fresh level singletons, a 480 x 320 point window, a 2D drawing set-up over the GL test
// context with an autorelease pool, and two 64 x 64 sheet images (red and green) in a
// temporary resource folder.
class LevelDocumentTest : public spritetest::DrawTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pibo::test::GLContext::makeCurrent());
        leveltest::useWindow(480, 320);
        DrawTest::SetUp();
        resetSingletons();
        char pattern[] = "/tmp/pibo-level-XXXXXX";
        const char* dir = mkdtemp(pattern);
        ASSERT_NE(dir, nullptr);
        m_dir = std::string(dir) + "/";
        // Documents name their images inside the resource folders.
        sg::SGFileUtils::sharedFileUtils()->addSearchPath(m_dir);
        ASSERT_TRUE(writePng(m_dir + sheet, 64, 64, 0xff0000ffu));
        ASSERT_TRUE(writePng(m_dir + other, 64, 64, 0x00ff00ffu));
    }
    void TearDown() override
    {
        resetSingletons();
        glFinish();
        DrawTest::TearDown();
        sg::SGTextureCache::sharedTextureCache()->removeUnusedTextures();
        std::remove((m_dir + sheet).c_str());
        std::remove((m_dir + other).c_str());
        sg::SGFileUtils::sharedFileUtils()->removeSearchPath(m_dir);
        // Names found in this test's folder must not be remembered for the next test's.
        sg::SGFileUtils::sharedFileUtils()->purgeCachedEntries();
        sg::SGTextureCache::sharedTextureCache()->removeAllTextures();
        std::remove(m_dir.c_str());
        sg::SGDirector::sharedDirector()->setOpenGLView(nullptr);
    }
    static void resetSingletons()
    {
        LVSettings::sharedInstance()->resetForTests();
        SPDocumentLoader::sharedInstance()->purge();
        LVTouchMgr::sharedInstance()->purge();
        LVCustomSpriteMgr::sharedInstance()->resetForTests();
    }

    // The two images, by the names documents use.
    std::string sheet = "sheet.png";
    std::string other = "other.png";

private:
    std::string m_dir;
};

} // namespace leveldoc
