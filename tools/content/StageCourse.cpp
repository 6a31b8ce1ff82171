#include "tools/content/StageCourse.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "level/base/LVDocumentKeys.h"
#include "tools/content/ArtCatalogue.h"
#include "tools/content/LevelKit.h"

namespace stages {

namespace {

// How far the ground, the walls and the sky reach past the level's edges: more than the
// camera shows of a window ten times as tall as wide, or as wide as tall (the view keeps
// 480 points across a tall window and 320 down a wide one, so 4,800 points the long way)
// at a stage's widest zoom (0.75), so that the world never ends in a void and the ground
// reaches the window's bottom whatever the window's shape.
const float kReach = 480 * 10 / 0.75f;
// How far the end wall's body reaches above the level's top, which no hero passes.
const float kWallAbove = 640;
// Stone standing on a surface goes down this far into its cap, so that no sky shows
// between the blades of grass under it.
const float kSunk = art::kCapH / 2;

} // namespace

Course::Course(float width, float height, float horizon, float red, float green, float blue,
               Scenery scenery, const art::Surface& surface)
    : m_width(width), m_height(height), m_horizon(horizon), m_colour{red, green, blue},
      m_scenery(scenery), m_surface(surface),
      m_objects(LVLevelWriter::batch("objects", art::kObjectsImage))
{
}

void Course::addRect(std::vector<LVArrayBuilder>& triangles, float x0, float y0, float x1, float y1)
{
    LVArrayBuilder a;
    a.addPoint(x0, y0).addPoint(x1, y0).addPoint(x1, y1);
    LVArrayBuilder b;
    b.addPoint(x0, y0).addPoint(x1, y1).addPoint(x0, y1);
    triangles.push_back(a);
    triangles.push_back(b);
}

LVDictBuilder Course::tiledShape(const std::string& name, const char* image, int z,
                                 const std::vector<LVArrayBuilder>& triangles)
{
    // No curves and no body: only its triangles, filled with the image repeated from the
    // level's origin (the surfaces' bodies are undrawn boxes of their own).
    LVDictBuilder shape = LVLevelWriter::bezier(name, {}, false, 3);
    shape.at(LVKey::TextureProperties)
        .flag(LVKey::IsClosed, true)
        .flag(LVKey::IsTile, true)
        .flag(LVKey::DrawBorder, false)
        .number(LVKey::ZOrder, z)
        .text(LVKey::ImageFile, image ? image : LVKey::NoImage);
    LVArrayBuilder list;
    for (const LVArrayBuilder& t : triangles) {
        list.add(t);
    }
    shape.at(LVKey::PhysicsProperties).array(LVKey::TileVertices, list);
    return shape;
}

std::string Course::next(const char* kind)
{
    for (auto& c : m_counts) {
        if (c.first == kind) {
            return c.first + "_" + std::to_string(c.second++);
        }
    }
    m_counts.emplace_back(kind, 1);
    return std::string(kind) + "_0";
}

void Course::ground(float x0, float x1, float top)
{
    if (std::fmod(top, static_cast<float>(art::kCapH)) != 0) {
        throw std::logic_error("a ground's top off the cap's rows: " + std::to_string(top));
    }
    const float h = m_height - top;
    m_objects.append(LVKey::Children, kit::solid(next("ground"), (x0 + x1) / 2, top + h / 2, x1 - x0, h));
    // At the level's ends the ground's art goes on out of reach.
    const float left = x0 <= 0 ? -kReach : x0;
    const float right = x1 >= m_width ? m_width + kReach : x1;
    if (x0 <= 0) {
        m_leftTop = top;
    }
    m_grounds.push_back({x0, x1, top});
    addRect(m_caps, left, top, right, top + art::kCapH);
    addRect(m_fills, left, top + art::kCapH / 2, right, m_height + kReach);
}

void Course::block(float x, float top, float w, float h)
{
    m_objects.append(LVKey::Children, kit::solid(next("block"), x, top + h / 2, w, h));
    // A block on a surface stands in its grass.
    bool standing = false;
    for (const Span& g : m_grounds) {
        standing = standing || (g.top == top + h && g.x0 <= x - w / 2 && x + w / 2 <= g.x1);
    }
    addRect(m_stones, x - w / 2, top, x + w / 2, top + h + (standing ? kSunk : 0));
}

void Course::passthru(float x, float y, float w)
{
    const std::string name = next("passthru");
    LVDictBuilder f;
    f.flag("right", false).flag("top", true).flag("left", false).flag("bottom", true);
    LVDictBuilder s = kit::scaled(kit::object(name, "passthru", x, y, kit::kPassthru), "passthru", w, 12);
    m_objects.append(LVKey::Children,
                     kit::withRecord(kit::withBody(s, kit::kStatic, LVLevelWriter::boxShape(name, 128, 12)),
                                     "LVPassthruInfo", f));
}

void Course::atom(float x, float y)
{
    m_objects.append(LVKey::Children, kit::item(next("atom"), x, y, false));
}

void Course::atoms(float x0, float y, int n, float dx)
{
    for (int i = 0; i < n; ++i) {
        atom(x0 + dx * i, y);
    }
}

void Course::molecule(float x, float y)
{
    m_objects.append(LVKey::Children, kit::item(next("molecule"), x, y, true));
}

void Course::checkpoint(float x, float standY)
{
    addCheckpoint(x, standY, false, 0);
}

void Course::goal(float x, float standY, float wallX)
{
    const art::Rect flag = art::objectFrame("goal");
    addCheckpoint(x, standY, true, wallX - (x + flag.w / 2));
    const float h = standY + kWallAbove;
    m_objects.append(LVKey::Children,
                     kit::solid(next("wall"), (wallX + m_width) / 2, standY - h / 2, m_width - wallX, h));
    addRect(m_stones, wallX, -kReach, m_width + kReach, standY + kSunk);
}

void Course::addCheckpoint(float x, float standY, bool goal, float behind)
{
    ++m_checkpoints;
    const std::string name = goal ? "checkpoint_goal" : "checkpoint_" + std::to_string(m_checkpoints);
    const char* frame = goal ? "goal" : "checkpoint";
    m_objects.append(LVKey::Children,
                     kit::checkpoint(name, frame, x, standY, static_cast<float>(m_checkpoints), goal,
                                     standY - art::objectFrame(frame).h, behind));
}

void Course::state(const std::string& name, float x, float standY, bool jetPacked,
                   const std::string& sound)
{
    m_objects.append(LVKey::Children,
                     kit::withRecord(kit::zone(name, x, standY / 2, 64, standY, kit::kState),
                                     "LVCharacterStateInfo", kit::stateRecord(jetPacked, sound)));
}

void Course::notice(float x, float standY, const std::string& key)
{
    LVDictBuilder f;
    f.number("fontSize", 14).text("message", key).text("fontName", "Orbitron-Regular");
    // The sign at its frame's size: its text, two short lines broken where the sense breaks
    // (the catalogue's texts hold the break), fills the board in the top of the middle four
    // fifths of the sprite.
    const art::Rect frame = art::objectFrame("notice");
    LVDictBuilder s = kit::object(next("notice"), "notice", x, standY - frame.h / 2, kit::kNotice);
    m_objects.append(LVKey::Children, kit::withRecord(s, "LVNoticeInfo", f));
}

void Course::spikes(float x, float standY, float w)
{
    // A row of spikes of about the frame's width each, not one stretched sprite.
    const int n = w > 48 ? static_cast<int>(w / 48 + 0.5f) : 1;
    const float each = w / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const std::string name = next("enemy");
        LVDictBuilder f;
        f.text("particuleName", i == 0 ? "sparks" : "")
            .text("particuleType", "relative")
            .number("hitDamage", 1)
            .text("file", "/Level/hit")
            .number("particuleZOrder", 2)
            .text("sound", i == 0 ? "/Level/spikes" : "");
        const float cx = x - w / 2 + each * (static_cast<float>(i) + 0.5f);
        LVDictBuilder s = kit::scaled(kit::object(name, "enemy", cx, standY - 16, kit::kEnemy), "enemy", each, 32);
        m_objects.append(LVKey::Children,
                         kit::withRecord(kit::withBody(s, kit::kStatic, LVLevelWriter::boxShape(name, 48, 32)),
                                         "LVEnemyInfo", f));
    }
}

void Course::camera(float x, float scale, float centerX, float centerY)
{
    LVDictBuilder f;
    f.flag("lockY", false)
        .number("speed", 0.25)
        .number("centerY", centerY)
        .number("centerX", centerX)
        .number("speedCenterY", 0.1)
        .number("speedScale", 0.05)
        .flag("lockX", false)
        .number("scale", scale)
        .number("speedCenterX", 0.1);
    m_objects.append(LVKey::Children,
                     kit::withRecord(kit::zone(next("camera"), x, m_height / 2, 32, m_height, kit::kCamera),
                                     "LVCameraInfo", f));
}

std::string Course::mover(float x, float y, float w, const std::vector<sg::SGPoint>& points,
                          float seconds, float triggerX, float standY)
{
    const std::string name = next("mover");
    // Drawn at its frame's own size; a wider body than the frame would stand in the air.
    const art::Rect frame = art::objectFrame("mover");
    if (w != frame.w) {
        throw std::logic_error("a moving platform is as wide as its frame");
    }
    LVDictBuilder s = kit::object(name, "mover", x, y, kit::kPlain);
    s = kit::withBody(s, kit::kKinematic, LVLevelWriter::boxShape(name, frame.w, frame.h));
    LVDictBuilder path;
    path.text(LVKey::PathName, name + "_path")
        .flag(LVKey::PathFlipX, false)
        .flag(LVKey::PathFlipY, false)
        .flag(LVKey::PathIsCyclic, true)
        .flag(LVKey::PathMoveDelta, false)
        .number(LVKey::PathOrientation, 0)
        .flag(LVKey::PathOtherEnd, false)
        .number(LVKey::PathSpeed, seconds)
        .flag(LVKey::PathStartAtLaunch, false)
        .number(LVKey::PathStartPoint, 0);
    s.dict(LVKey::PathProperties, path);
    m_objects.append(LVKey::Children, s);
    std::vector<LVLevelWriter::Curve> curves;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        curves.push_back({points[i], points[i], points[i + 1], points[i + 1]});
    }
    LVDictBuilder line = LVLevelWriter::bezier(name + "_path", curves, true, kit::kStatic);
    line.at(LVKey::TextureProperties).flag(LVKey::IsPath, true).flag(LVKey::IsDrawable, false);
    m_paths.push_back(line);
    LVDictBuilder f;
    f.text("targetName", name);
    LVDictBuilder trigger = kit::zone(next("trigger_path"), triggerX, standY - 40, 32, 80, kit::kPath);
    trigger.at(LVKey::TextureProperties).flag(LVKey::IsDrawable, false);
    m_objects.append(LVKey::Children, kit::withRecord(trigger, "LVPathInfo", f));
    return name;
}

void Course::light(float x, float y)
{
    if (!m_hasLights) {
        m_hasLights = true;
        m_lights = LVLevelWriter::batch("lights", art::kObjectsImage);
        m_lights.number(LVKey::ZOrder, -5);
        LVDictBuilder blend;
        blend.text("src", "GL_SRC_ALPHA").text("dst", "GL_ONE");
        m_lights.dict(LVKey::CustomClassInfo, LVLevelWriter::customClass("LVBlendInfo", blend));
    }
    m_lights.append(LVKey::Children, kit::scaled(kit::object(next("light"), "atom", x, y, kit::kPlain),
                                                 "atom", 64, 64));
}

void Course::hero(float x, float standY)
{
    // The body's bottom lies 24 points below its centre; a little above the floor.
    m_hero = kit::hero(x, standY - 80);
}

void Course::add(const LVDictBuilder& sprite)
{
    m_objects.append(LVKey::Children, sprite);
}

void Course::addJoint(const LVDictBuilder& joint)
{
    m_joints.push_back(joint);
}

void Course::addPath(const LVDictBuilder& path)
{
    m_paths.push_back(path);
}

LVDictBuilder Course::document()
{
    LVDictBuilder doc = LVLevelWriter::document(480, 320);
    // No safe frame: the window stands for it, so the course keeps its proportions (and the
    // jumps their reach) in a window of any shape; a wider window shows more of the level.
    doc.at(LVKey::ScenePreference)
        .size(LVKey::SafeFrame, 0, 0)
        .rect(LVKey::GameWorld, 0, 0, m_width, m_height)
        .rect(LVKey::BackgroundColor, m_colour[0], m_colour[1], m_colour[2], 1);
    doc.at(LVKey::WBInfo).rect(LVKey::WBRect, 0, 0, m_width, m_height);

    // The scenery behind everything, scrolling slower than the level.
    LVDictBuilder back = LVLevelWriter::batch("background", art::kObjectsImage);
    back.number(LVKey::ZOrder, -10);
    LVDictBuilder parallax;
    parallax.text(LVKey::UniqueName, "scenery")
        .number(LVKey::ZOrder, -10)
        .flag(LVKey::ContinuousScrolling, false)
        .number(LVKey::Direction, 0)
        .number(LVKey::Speed, 0);
    addScenery(back, parallax);

    LVDictBuilder layer = LVLevelWriter::layer("MainLayer");
    addSky(layer);
    addLand(layer);
    layer.append(LVKey::Children, back);
    addTrenches(layer);
    if (m_hasLights) {
        layer.append(LVKey::Children, m_lights);
    }
    // The start's wall, and the ground going on before the level's left end.
    if (m_leftTop >= 0) {
        addRect(m_stones, -kReach, -kReach, 0, m_leftTop + kSunk);
    }
    layer.append(LVKey::Children, tiledShape("ground_fill", m_surface.fill, -3, m_fills));
    layer.append(LVKey::Children, tiledShape("ground_cap", m_surface.cap, -2, m_caps));
    if (!m_stones.empty()) {
        layer.append(LVKey::Children, tiledShape("stone", art::kStoneImage, -2, m_stones));
    }
    layer.append(LVKey::Children, m_objects);
    layer.append(LVKey::Children, m_hero);
    for (const LVDictBuilder& p : m_paths) {
        layer.append(LVKey::Children, p);
    }
    doc.append(LVKey::NodesInfo, layer);
    for (const LVDictBuilder& j : m_joints) {
        doc.append(LVKey::JointsInfo, j);
    }
    doc.append(LVKey::ParallaxInfo, parallax);
    return doc;
}

void Course::addSky(LVDictBuilder& layer) const
{
    // The sky: opaque, untextured bands of the stage's colour, darker at the level's top,
    // lighter at its bottom, the top's and the bottom's shade going on past the level.
    // The game clears to black whatever the level asks.
    const int bands = 32;
    const float x0 = -m_width / 2 - kReach, x1 = 1.5f * m_width + kReach;
    for (int i = -1; i <= bands; ++i) {
        const float y0 = i < 0 ? -m_height / 2 - kReach : m_height * static_cast<float>(i) / bands;
        const float y1 = i == bands ? 1.5f * m_height + kReach : m_height * static_cast<float>(i + 1) / bands;
        const float t = 0.8f + 0.2f * std::min(1.0f, std::max(0.0f, (static_cast<float>(i) + 0.5f) / bands));
        std::vector<LVArrayBuilder> rect;
        addRect(rect, x0, y0, x1, y1);
        LVDictBuilder band = tiledShape("sky_" + std::to_string(i + 1), nullptr, -30, rect);
        band.at(LVKey::TextureProperties)
            .flag(LVKey::IsTile, false)
            .rect(LVKey::Color, m_colour[0] * t, m_colour[1] * t, m_colour[2] * t, 1);
        layer.append(LVKey::Children, band);
    }
}

void Course::addLand(LVDictBuilder& layer) const
{
    // The far land the scenery stands on, from the horizon down past the level's bottom,
    // between the sky and the scenery: over a pit the hills' foot fades into it and the
    // trees and masts stand on it, never in the sky; from the horizon, so that no sky shows
    // under a pit's rims. Untextured, of the shade of the scenery's foot; among woods a
    // meadow, so that a tree's trunk stands in it rather than on the far hills' blue.
    float land[3] = {0.3f, 0.43f, 0.65f}; // the hills' foot
    if (m_scenery == Scenery::kWoods) {
        land[0] = 0.42f, land[1] = 0.6f, land[2] = 0.36f; // a meadow
    } else if (m_scenery == Scenery::kFactory) {
        land[0] = 0.46f, land[1] = 0.44f, land[2] = 0.41f; // the hall's far floor
    } else if (m_scenery == Scenery::kMasts) {
        land[0] = 0.26f, land[1] = 0.31f, land[2] = 0.47f; // the lab's dark ground
    }
    std::vector<LVArrayBuilder> rect;
    addRect(rect, -m_width / 2 - kReach, m_horizon, 1.5f * m_width + kReach, m_height + kReach);
    LVDictBuilder shape = tiledShape("land", nullptr, -20, rect);
    shape.at(LVKey::TextureProperties)
        .flag(LVKey::IsTile, false)
        .rect(LVKey::Color, land[0], land[1], land[2], 1);
    layer.append(LVKey::Children, shape);
}

void Course::addTrenches(LVDictBuilder& layer) const
{
    // A gap between two surfaces higher than the far land is a trench: behind it, from the
    // lower rim's grass down under its floor's cap, the earth of its far side, darker, so
    // that a camera looking down into it sees no sky below the rims.
    std::vector<Span> spans = m_grounds;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    std::vector<LVArrayBuilder> backs;
    for (size_t i = 1; i + 1 < spans.size(); ++i) {
        const Span &before = spans[i - 1], &gap = spans[i], &after = spans[i + 1];
        const float rim = std::max(before.top, after.top);
        if (before.x1 == gap.x0 && gap.x1 == after.x0 && rim < gap.top && rim < m_horizon) {
            addRect(backs, gap.x0, rim, gap.x1, gap.top + art::kCapH);
        }
    }
    if (backs.empty()) {
        return;
    }
    LVDictBuilder shape = tiledShape("trench", m_surface.fill, -4, backs);
    shape.at(LVKey::TextureProperties).rect(LVKey::Color, 0.55f, 0.55f, 0.55f, 1);
    layer.append(LVKey::Children, shape);
}

void Course::addScenery(LVDictBuilder& back, LVDictBuilder& parallax) const
{
    // A parallax node moves its sprites against the camera by their ratio: a negative ratio
    // makes them lag behind. They keep to the level vertically.
    auto place = [&](const std::string& name, const char* frame, float x, float y, float ratio) {
        back.append(LVKey::Children, kit::object(name, frame, x, y, kit::kPlain));
        LVDictBuilder entry;
        entry.text(LVKey::SpriteName, name).number(LVKey::RatioX, ratio).number(LVKey::RatioY, 0);
        parallax.append(LVKey::Sprites, entry);
    };
    const int spread = static_cast<int>(m_width / 512) + 3;
    auto hills = [&] {
        // Their foot, fading out, lies behind the floor.
        for (int i = 0; i < spread; ++i) {
            place("hills_" + std::to_string(i), "hills", 512.0f * i - 256, m_horizon - 16, -0.5f);
        }
    };
    auto clouds = [&] {
        for (int i = 0; i < static_cast<int>(m_width / 700) + 2; ++i) {
            place("cloud_" + std::to_string(i), "cloud", 300 + 700.0f * i, m_horizon - 420 + 40.0f * (i % 3), -0.8f);
        }
    };
    switch (m_scenery) {
    case Scenery::kHills:
        hills();
        clouds();
        break;
    case Scenery::kWoods:
        hills();
        for (int i = 0; i < spread * 2; ++i) {
            place("tree_" + std::to_string(i), "tree", 256.0f * i + 64.0f * (i % 3), m_horizon - 48, -0.3f);
        }
        clouds();
        break;
    case Scenery::kFactory:
        // Pipes along the hall's back wall, and gears of every height among them.
        for (int i = 0; i < spread; ++i) {
            place("pipes_" + std::to_string(i), "pipes", 256.0f * i, m_horizon - 224, -0.6f);
        }
        for (int i = 0; i < spread; ++i) {
            place("gear_" + std::to_string(i), "gear", 400.0f * i + 90.0f * (i % 2),
                  m_horizon - 40 - 110.0f * (i % 3), -0.4f);
        }
        break;
    case Scenery::kMasts:
        for (int i = 0; i < spread * 3; ++i) {
            place("star_" + std::to_string(i), "star", 170.0f * i + 37.0f * (i % 5),
                  m_horizon - 560 + 53.0f * (i % 4), -0.9f);
        }
        for (int i = 0; i < spread; ++i) {
            place("mast_" + std::to_string(i), "tower", 560.0f * i + 120.0f * (i % 2), m_horizon - 112, -0.4f);
        }
        clouds();
        break;
    }
}

} // namespace stages
