#pragma once
// A level being laid out: the pieces of the level kit placed by level coordinates (x to
// the right, y down, in points), with the names, the scenery and the parallax every stage
// needs, gathered into one level document.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/SGGeometry.h"
#include "level/writer/LVDocumentWriter.h"
#include "tools/content/ArtCatalogue.h"

namespace stages {

// What stands behind a stage, far away.
enum class Scenery { kHills, kWoods, kFactory, kMasts };

class Course
{
public:
    // A level of width x height points under a sky of the stage's colour, its scenery
    // standing on the main floor at level y horizon, its ground of that surface.
    Course(float width, float height, float horizon, float red, float green, float blue,
           Scenery scenery = Scenery::kHills, const art::Surface& surface = art::kGrassSurface);

    // Ground from x0 to x1 whose top is at level y top (a multiple of the cap's height),
    // down below the level's bottom, so that no sky shows under it.
    void ground(float x0, float x1, float top);
    // A solid box of stone: its top at level y top, centred on x.
    void block(float x, float top, float w, float h);
    // A one-way platform of width w centred on (x, y).
    void passthru(float x, float y, float w = 128);
    void atom(float x, float y);
    // n atoms from x0 every dx points at height y.
    void atoms(float x0, float y, int n, float dx = 60);
    void molecule(float x, float y);
    // The next checkpoint (numbered from 1) standing on the surface at standY. Its area
    // reaches up to the level's top, which no hero passes: no jump goes over it.
    void checkpoint(float x, float standY);
    // The goal, the stage's last checkpoint, at x on the surface at standY, and the stage's
    // end behind it: a wall of stone from wallX up past the level's top that stops the hero,
    // the ground going on behind it. The goal's area reaches the wall, so a hero who jumps
    // over the flag and lands behind it reaches the goal all the same.
    void goal(float x, float standY, float wallX);
    // A zone at x that gives the hero a movement state, the jetpack on or off, with the sound
    // of the change. It reaches from the surface at standY up to the level's top, as a
    // checkpoint's area does: no jump goes over it.
    void state(const std::string& name, float x, float standY, bool jetPacked,
               const std::string& sound);
    void notice(float x, float standY, const std::string& key);
    // Spikes of width w standing on the surface at standY.
    void spikes(float x, float standY, float w = 48);
    // A camera zone of the given record fields, a tall sensor at x. The hero's camera point
    // lies about 90 points above his feet, so centerY 0.55 shows his feet about a third of
    // the way up the screen: what lies ahead and below is in view.
    void camera(float x, float scale, float centerX, float centerY);
    // A platform of width w centred on (x, y) moving along the points (level points) and
    // back, each way in the given seconds, started by a trigger zone at triggerX on the
    // surface at standY. Returns the platform's name.
    std::string mover(float x, float y, float w, const std::vector<sg::SGPoint>& path,
                      float seconds, float triggerX, float standY);
    // Additive lights behind the objects, in a batch of their own.
    void light(float x, float y);
    // The hero standing at x on the surface at standY.
    void hero(float x, float standY);
    // Anything else: a sprite of the objects batch, a joint, a path.
    void add(const LVDictBuilder& sprite);
    void addJoint(const LVDictBuilder& joint);
    void addPath(const LVDictBuilder& path);

    LVDictBuilder document();

private:
    std::string next(const char* kind);
    void addCheckpoint(float x, float standY, bool goal, float behind);
    // A rectangle of level points, as two triangles of a tiled shape.
    static void addRect(std::vector<LVArrayBuilder>& triangles, float x0, float y0, float x1,
                        float y1);
    static LVDictBuilder tiledShape(const std::string& name, const char* image, int z,
                                    const std::vector<LVArrayBuilder>& triangles);
    void addSky(LVDictBuilder& layer) const;
    void addLand(LVDictBuilder& layer) const;
    void addScenery(LVDictBuilder& back, LVDictBuilder& parallax) const;
    void addTrenches(LVDictBuilder& layer) const;

    struct Span
    {
        float x0, x1, top;
    };

    float m_width, m_height, m_horizon;
    float m_colour[3];
    Scenery m_scenery;
    art::Surface m_surface;
    std::vector<LVArrayBuilder> m_caps, m_fills, m_stones;
    std::vector<Span> m_grounds;
    float m_leftTop = -1; // the top of the ground at the level's left end
    LVDictBuilder m_objects;
    std::vector<LVDictBuilder> m_joints;
    std::vector<LVDictBuilder> m_paths;
    LVDictBuilder m_hero;
    LVDictBuilder m_lights;
    bool m_hasLights = false;
    std::vector<std::pair<std::string, int>> m_counts;
    int m_checkpoints = 0;
};

} // namespace stages
