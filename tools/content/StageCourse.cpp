#include "tools/content/StageCourse.h"

#include "level/base/LVDocumentKeys.h"
#include "tools/content/ArtCatalogue.h"
#include "tools/content/LevelKit.h"

namespace stages {

Course::Course(float width, float height, float horizon, float red, float green, float blue)
    : m_width(width), m_height(height), m_horizon(horizon), m_colour{red, green, blue},
      m_objects(LVLevelWriter::batch("objects", art::kObjectsImage))
{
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
    const float h = m_height - top;
    for (float x = x0; x < x1; x += 256) {
        const float w = x1 - x < 256 ? x1 - x : 256;
        m_objects.append(LVKey::Children,
                         kit::block(next("ground"), "ground", x + w / 2, top + h / 2, w, h));
    }
}

void Course::block(float x, float top, float w, float h)
{
    m_objects.append(LVKey::Children, kit::block(next("block"), "platform", x, top + h / 2, w, h));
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

void Course::checkpoint(float x, float standY, bool goal)
{
    ++m_checkpoints;
    const std::string name = goal ? "checkpoint_goal" : "checkpoint_" + std::to_string(m_checkpoints);
    m_objects.append(LVKey::Children,
                     kit::checkpoint(name, goal ? "goal" : "checkpoint", x, standY,
                                     static_cast<float>(m_checkpoints), goal));
}

void Course::notice(float x, float standY, const std::string& key)
{
    LVDictBuilder f;
    f.number("fontSize", 12).text("message", key).text("fontName", "Orbitron-Regular");
    // Twice the sign's frame, so that a sentence fits on it.
    LVDictBuilder s = kit::scaled(kit::object(next("notice"), "notice", x, standY - 64, kit::kNotice),
                                  "notice", 192, 128);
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
    LVDictBuilder s = kit::scaled(kit::object(name, "platform", x, y, kit::kPlain), "platform", w, 16);
    s = kit::withBody(s, kit::kKinematic, LVLevelWriter::boxShape(name, 128, 16));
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

    // Hills and clouds behind everything, scrolling at half and a fifth of the level's speed.
    LVDictBuilder back = LVLevelWriter::batch("background", art::kObjectsImage);
    back.number(LVKey::ZOrder, -10);
    LVDictBuilder parallax;
    parallax.text(LVKey::UniqueName, "scenery")
        .number(LVKey::ZOrder, -10)
        .flag(LVKey::ContinuousScrolling, false)
        .number(LVKey::Direction, 0)
        .number(LVKey::Speed, 0);
    // The sky, drawn by the level: the game clears to black whatever the level's colour.
    // One quad of the scenery's batch, twice the level's size about its centre, so that it
    // fills the view wherever the camera stands, its gradient from the level's top to its
    // bottom.
    {
        LVDictBuilder sky = kit::scaled(kit::object("sky", "sky", m_width / 2, m_height / 2, kit::kPlain),
                                        "sky", 2 * m_width, 2 * m_height);
        sky.at(LVKey::TextureProperties)
            .rect(LVKey::Color, m_colour[0], m_colour[1], m_colour[2], 1)
            .number(LVKey::ZOrder, -1);
        back.append(LVKey::Children, sky);
    }
    // The hills stand on the main floor, their foot hidden behind it; they keep to the
    // level vertically and scroll at half its speed. A parallax node moves its sprites
    // against the camera by their ratio: a negative ratio makes them lag behind.
    const int hills = static_cast<int>(m_width / 512) + 2;
    for (int i = 0; i < hills; ++i) {
        const std::string name = "hills_" + std::to_string(i);
        // Twice as tall, so that their foot reaches down into the pits too.
        back.append(LVKey::Children,
                    kit::scaled(kit::object(name, "hills", 256 + 512.0f * i, m_horizon + 32, kit::kPlain),
                                "hills", 512, 256));
        LVDictBuilder entry;
        entry.text(LVKey::SpriteName, name).number(LVKey::RatioX, -0.5).number(LVKey::RatioY, 0);
        parallax.append(LVKey::Sprites, entry);
    }
    const int clouds = static_cast<int>(m_width / 700) + 2;
    for (int i = 0; i < clouds; ++i) {
        const std::string name = "cloud_" + std::to_string(i);
        back.append(LVKey::Children, kit::object(name, "cloud", 300 + 700.0f * i,
                                                 m_horizon - 420 + 40.0f * (i % 3), kit::kPlain));
        LVDictBuilder entry;
        entry.text(LVKey::SpriteName, name).number(LVKey::RatioX, -0.8).number(LVKey::RatioY, 0);
        parallax.append(LVKey::Sprites, entry);
    }

    LVDictBuilder layer = LVLevelWriter::layer("MainLayer");
    layer.append(LVKey::Children, back);
    if (m_hasLights) {
        layer.append(LVKey::Children, m_lights);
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

} // namespace stages
