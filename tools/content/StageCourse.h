#pragma once
// A level being laid out: the pieces of the level kit placed by level coordinates (x to
// the right, y down, in points), with the names, the scenery and the parallax every stage
// needs, gathered into one level document.
#include <string>
#include <utility>
#include <vector>

#include "engine/base/SGGeometry.h"
#include "level/writer/LVDocumentWriter.h"

namespace stages {

class Course
{
public:
    // A level of width x height points over a background colour, its scenery standing on
    // the main floor at level y horizon.
    Course(float width, float height, float horizon, float red, float green, float blue);

    // Ground from x0 to x1 whose top is at level y top, down to the level's bottom.
    void ground(float x0, float x1, float top);
    // A solid box: its top at level y top, centred on x.
    void block(float x, float top, float w, float h);
    // A one-way platform of width w centred on (x, y).
    void passthru(float x, float y, float w = 128);
    void atom(float x, float y);
    // n atoms from x0 every dx points at height y.
    void atoms(float x0, float y, int n, float dx = 60);
    void molecule(float x, float y);
    // The next checkpoint (numbered from 1) standing on the surface at standY; the goal
    // is the last one placed.
    void checkpoint(float x, float standY, bool goal = false);
    void notice(float x, float standY, const std::string& key);
    // Spikes of width w standing on the surface at standY.
    void spikes(float x, float standY, float w = 48);
    // A camera zone of the given record fields, a tall sensor at x.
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

    float m_width, m_height, m_horizon;
    float m_colour[3];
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
