#pragma once
// A player that finishes a stage by looking at it, not by a timed script. Every frame it
// reads the hero's box, speed and movement state and casts a few rays into the level's
// world, then presses or releases the virtual pad's buttons:
//
// - it walks right, jumping when a wall, spikes or a gap lie ahead and jumping again in
//   the air while the obstacle is still in the way or there is no safe ground below;
// - it stops under an item that floats out of reach and jumps (twice) for it;
// - at a gap too wide to jump it waits for a moving platform, rides it, and jumps off
//   when the far side is in reach; on a rising lift it waits for the top;
// - with the jetpack it climbs to stay above what lies ahead and the items there.
//
// The stage tests play the game's stages with it, and the stage benchmark draws its run.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGRef.h"
#include "game/commons/pad.h"
#include "game/objects/enemy.h"
#include "game/objects/item.h"
#include "game/objects/passthru.h"
#include "tests/game/demo/demo_session.h"

class StageBot
{
public:
    using button = pibo::commons::notification::pad::button;

    // What the bot looks at in a level that something else runs (the level screen): the
    // hero, its world and loader, and the play context, asked anew every frame.
    struct Level
    {
        std::function<pibo::sprites::character*()> hero;
        std::function<b2World*()> world;
        std::function<LevelLoader*()> loader;
        std::function<pibo::context*()> play;
    };

    explicit StageBot(Level level) : s{std::move(level)} {}
    explicit StageBot(DemoSession& session)
        : m_session(&session),
          s{Level{[&session] { return session.hero(); }, [&session] { return session.world(); },
                  [&session] { return session.loader(); }, [&session] { return &session.play(); }}}
    {
    }
    ~StageBot() { releaseAll(); }

    // A session of its own: plays until the win or the frame bound; true on the win.
    bool play(int maxFrames)
    {
        while (m_session && !m_session->won() && frames < maxFrames) {
            frame();
        }
        releaseAll();
        return m_session && m_session->won();
    }

    // Looks at the level and presses or releases the pad's buttons for the coming frame;
    // whoever runs the level steps it afterwards.
    void look()
    {
        ++frames;
        if (s.ready()) {
            decide();
        } else {
            releaseAll();
        }
    }

    // A session of its own: one frame, looked at, pressed and stepped.
    void frame()
    {
        if (!m_session) {
            return;
        }
        look();
        m_session->frame(1.0f / 60.0f);
        if (m_trace && (frames % 30 == 1 || m_every) && s.hero() && s.hero()->getBody()) {
            const b2Vec2 p = s.hero()->getBody()->GetPosition();
            std::printf("bot %5d  x %7.2f y %6.2f  vx %6.2f vy %6.2f  R%d L%d J%d  atoms %zu mol %zu builds %d\n",
                        frames, p.x, p.y, s.hero()->getBody()->GetLinearVelocity().x,
                        s.hero()->getBody()->GetLinearVelocity().y, m_right, m_left, m_jump,
                        s.play()._iElements._ids.size(), s.play()._mElements._ids.size(), m_builds);
            std::printf("    %s\n", m_why.c_str());
        }
        if (afterFrame) {
            afterFrame();
        }
    }

    // Run after every frame (the benchmark draws there).
    std::function<void()> afterFrame;
    // Where the presses go; the virtual pad when empty (the game's keyboard goes there too).
    std::function<void(button, bool)> output;
    int frames = 0;
    // Items it gave up on, by unique name.
    std::set<std::string> skipped;

private:
    struct Ray : b2RayCastCallback
    {
        const b2Body* self = nullptr;
        bool throughOneWay = false;
        bool skipEdges = false;
        b2Fixture* fixture = nullptr;
        b2Vec2 point{0, 0};
        b2Vec2 normal{0, 0};
        float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override
        {
            if (f->IsSensor() || f->GetBody() == self) {
                return -1;
            }
            // The world's boundaries are edges: no ground to fly over.
            if (skipEdges && f->GetShape()->GetType() == b2Shape::e_edge) {
                return -1;
            }
            if (throughOneWay && isOneWay(f)) {
                return -1;
            }
            fixture = f;
            point = p;
            normal = n;
            return fraction;
        }
    };

    static bool isOneWay(b2Fixture* f)
    {
        return dynamic_cast<pibo::sprites::passthru*>(LVBox2D::userData(f->GetBody())) != nullptr;
    }
    static bool isHazard(b2Fixture* f)
    {
        return f && dynamic_cast<pibo::sprites::enemy*>(LVBox2D::userData(f->GetBody())) != nullptr;
    }

    // The first solid fixture on the segment from a to b, or null.
    b2Fixture* cast(b2Vec2 a, b2Vec2 b, b2Vec2* point = nullptr, bool throughOneWay = false,
                    bool skipEdges = false) const
    {
        Ray ray;
        ray.self = body();
        ray.throughOneWay = throughOneWay;
        ray.skipEdges = skipEdges;
        if ((b - a).LengthSquared() > 1e-6f) {
            s.world()->RayCast(&ray, a, b);
        }
        if (point && ray.fixture) {
            *point = ray.point;
        }
        return ray.fixture;
    }

    b2Body* body() const { return s.hero()->getBody(); }

    b2AABB box() const
    {
        b2AABB out;
        out.lowerBound = out.upperBound = body()->GetPosition();
        bool started = false;
        for (b2Fixture* f = body()->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) {
                continue;
            }
            b2AABB b;
            f->GetShape()->ComputeAABB(&b, body()->GetTransform(), 0);
            if (!started) {
                out = b;
                started = true;
            } else {
                out.Combine(b);
            }
        }
        return out;
    }

    void set(button b, bool down)
    {
        bool& held = b == button::right ? m_right : (b == button::left ? m_left : m_jump);
        if (held != down) {
            held = down;
            if (output) {
                output(b, down);
            } else {
                pibo::commons::notification::pad::notifier::instance().notify(b, down);
            }
        }
    }
    void releaseAll()
    {
        set(button::right, false);
        set(button::left, false);
        set(button::jump, false);
    }
    // A jump press lasts one frame; the button is let go on the next.
    void jump() { m_jumpNow = true; }

    // What stands below the level x between the heights top and bottom (metres, y up).
    b2Fixture* groundAt(float x, float top, float bottom, b2Vec2* point = nullptr,
                        bool throughOneWay = false) const
    {
        return cast(b2Vec2(x, top), b2Vec2(x, bottom), point, throughOneWay);
    }

    // Where a jump should come down: the first safe surface ahead within a double jump's
    // reach, in height and distance.
    // How far the hero may drop onto safe ground (metres).
    static constexpr float kDrop = 16.0f;

    struct Landing
    {
        bool found = false;
        float nearX = 0, farX = 0, top = 0;
        b2Body* body = nullptr;
    };

    Landing landingAhead(float front, float feet, float farthest, bool allowMovers) const
    {
        Landing l;
        bool left = false; // off the surface the hero stands on
        for (float d = 0.25f; d <= farthest; d += 0.25f) {
            b2Vec2 p;
            b2Fixture* f = groundAt(front + d, feet + 8.0f, feet - kDrop, &p);
            const bool safe = f && !isHazard(f) && f->GetBody() != m_ride &&
                              (allowMovers || f->GetBody()->GetType() == b2_staticBody);
            if (!left) {
                left = !safe || std::fabs(p.y - feet) > 0.3f;
                if (!left) {
                    continue;
                }
            }
            if (!l.found) {
                if (safe && (f->GetBody()->GetType() != b2_kinematicBody || p.y > feet - 1.5f)) {
                    l.found = true;
                    l.nearX = l.farX = front + d;
                    l.top = p.y;
                    l.body = f->GetBody();
                }
            } else if (safe && f->GetBody() == l.body && std::fabs(p.y - l.top) < 0.3f) {
                l.farX = front + d;
            } else {
                break;
            }
        }
        return l;
    }

    // How far ahead the ground ends (nothing safe to drop onto, or spikes), up to max.
    float edgeAhead(float front, float feet, float max) const
    {
        for (float d = 0.0f; d <= max; d += 0.25f) {
            b2Fixture* f = groundAt(front + d, feet + 0.3f, feet - kDrop);
            if (!f || isHazard(f)) {
                return d;
            }
        }
        return 1e9f;
    }

    void takeOff(const Landing& l, float x, float feet, bool needHigh)
    {
        if (m_trace) {
            char line[160];
            std::snprintf(line, sizeof line, "%d take off at %.2f: landing %d %.2f..%.2f top %+.2f%s", frames, x,
                          l.found, l.nearX, l.farX, l.top - feet, needHigh ? " high" : "");
            m_why = line;
        }
        m_plan = l;
        const float speed = std::fabs(body()->GetLinearVelocity().x);
        m_planDouble = needHigh || (l.found && (l.top - feet > 3.2f || l.nearX - x > 3.0f + 0.3f * speed));
        m_airFrames = 0;
        jump();
    }

    void decide()
    {
        pibo::sprites::character* hero = s.hero();
        if (hero == nullptr || body() == nullptr) {
            return;
        }
        if (hero != m_hero) {
            // The level was built again: everything the bot knew of it is gone.
            m_hero = hero;
            ++m_builds;
            m_airJumps = 0;
            m_ride = nullptr;
            m_lift = nullptr;
            m_onLift = 0;
            m_item = nullptr;
            m_items.clear();
            m_itemsRead = false;
            m_plan = Landing();
            releaseAll();
        }
        m_jumpNow = false;
        if (!hero->isControllable()) {
            releaseAll();
            return;
        }
        const b2AABB b = box();
        const float x = 0.5f * (b.lowerBound.x + b.upperBound.x);
        const float feet = b.lowerBound.y;
        const float head = b.upperBound.y;
        const float front = b.upperBound.x;
        const b2Vec2 v = body()->GetLinearVelocity();
        b2Fixture* below = nullptr;
        for (float dx : {0.0f, -0.3f, 0.3f}) {
            if (!below) {
                below = groundAt(x + dx, feet + 0.1f, feet - 0.15f);
            }
        }
        bool onGround = below != nullptr && std::fabs(v.y - below->GetBody()->GetLinearVelocity().y) < 1.0f;
        if (!onGround && m_ride) {
            // A platform that drops away a little faster than the hero falls still
            // carries him.
            for (b2Fixture* f = m_ride->GetFixtureList(); f; f = f->GetNext()) {
                b2AABB a;
                f->GetShape()->ComputeAABB(&a, m_ride->GetTransform(), 0);
                if (x > a.lowerBound.x && x < a.upperBound.x && feet - a.upperBound.y < 1.0f &&
                    feet - a.upperBound.y > -0.3f) {
                    onGround = true;
                    below = f;
                }
            }
        }
        if (onGround) {
            m_airJumps = 0;
        } else {
            ++m_airFrames;
        }
        // Braking from v takes about v^2 / 170 metres.
        const float stop = v.x * std::fabs(v.x) / 170.0f;

        if (hero->getStateInfo()->jetPacked) {
            fly(x, feet, head, front);
            return;
        }

        if (!onGround) {
            air(x, feet, v, stop);
            return;
        }
        m_plan = Landing();
        m_planDouble = false;

        // A lift under the hero (a body on a joint): give it time to start, then wait
        // while it moves.
        b2Body* lift = below->GetBody();
        if (lift->GetType() == b2_dynamicBody && lift->GetJointList() != nullptr) {
            m_onLift = lift == m_lift ? m_onLift + 1 : 0;
            m_lift = lift;
            if (m_onLift < 20 || lift->GetLinearVelocity().Length() > 0.2f) {
                finish(false, false);
                return;
            }
        } else {
            m_lift = nullptr;
        }

        // On a moving platform: stand on it until the far side is in reach.
        if (below->GetBody()->GetType() == b2_kinematicBody) {
            m_ride = below->GetBody();
            const Landing l = landingAhead(front, feet, 14.0f, false);
            if (!l.found || l.top > feet + 0.5f) {
                // Keep to its middle.
                const float mid = below->GetBody()->GetPosition().x;
                finish(mid - x - stop > 0.3f, mid - x - stop < -0.3f);
                return;
            }
            finish(true, false);
            takeOff(l, x, feet, false);
            return;
        }
        m_ride = nullptr;

        // An item out of walking reach: stand under it and jump for it.
        if (const pibo::sprites::item* it = highItem(x, feet, head)) {
            const b2Vec2 p = it->getBody()->GetPosition();
            const float dx = p.x - x;
            if (std::fabs(dx) < 0.6f && std::fabs(v.x) < 1.5f) {
                if (++m_tries[it->uniqueName()] > 4) {
                    skipped.insert(it->uniqueName());
                }
                m_item = it;
                takeOff(Landing(), x, feet, p.y - feet > 3.0f);
                finish(false, false);
                return;
            }
            finish(dx - stop > 0.3f, dx - stop < -0.3f);
            return;
        }
        m_item = nullptr;

        const float speed = std::fabs(v.x);
        const bool wall = wallAhead(front, feet, head, 0.6f + speed * 0.1f);
        const bool hazard = hazardAhead(front, feet, 0.6f + speed * 0.1f);
        const float edge = edgeAhead(front, feet, 1.0f + stop + 1.0f);
        if (edge < 1e8f) {
            // Two jumps carry about 17 m from a standstill and 20 m at full speed.
            const Landing l = landingAhead(front, feet, 14.0f + 0.3f * speed, true);
            if (!l.found) {
                // Nothing to jump to: wait short of the edge for something to ride.
                finish(edge - stop > 0.8f, false);
                return;
            }
            if (l.body->GetType() == b2_kinematicBody && std::fabs(l.top - feet) > 0.6f) {
                finish(edge - stop > 0.8f, false);
                return;
            }
            if (edge < 0.4f + speed * 0.04f || speed < 2.0f) {
                takeOff(l, x, feet, false);
            }
            finish(true, false);
            return;
        }
        if (wall || hazard) {
            takeOff(landingAhead(front, feet, 19.0f, true), x, feet, false);
        }
        finish(true, false);
    }

    // In the air: the second jump when the plan needs it or nothing safe lies below, and
    // steering onto a small landing.
    void air(float x, float feet, const b2Vec2& v, float stop)
    {
        bool right = true;
        bool left = false;
        if (m_item && taken(*m_item)) {
            // One taken: the next one stacked above it, if any.
            m_item = nullptr;
            for (const sg::SGRef<pibo::sprites::item>& known : items()) {
                pibo::sprites::item* it = known.get();
                if (it && it->getBody() && !taken(*it) &&
                    std::fabs(it->getBody()->GetPosition().x - x) < 1.5f &&
                    it->getBody()->GetPosition().y > feet) {
                    m_item = it;
                }
            }
        }
        if (m_item && !taken(*m_item)) {
            const b2Vec2 p = m_item->getBody()->GetPosition();
            right = p.x - x - stop > 0.2f;
            left = p.x - x - stop < -0.2f;
        } else if (m_plan.found && m_plan.body->GetType() != b2_staticBody) {
            const float mid = 0.5f * (m_plan.nearX + m_plan.farX);
            right = mid - x - stop > 0.3f;
            left = mid - x - stop < -0.3f;
        }
        if (m_airJumps == 0) {
            bool again = false;
            if (m_planDouble && m_airFrames >= 6 && v.y < 12.0f) {
                again = true;
            } else if (v.y < 0.0f) {
                b2Fixture* f = groundAt(x + v.x * 0.25f, feet + 0.3f, feet - kDrop);
                again = !f || isHazard(f);
            }
            if (again) {
                ++m_airJumps;
                jump();
            }
        }
        finish(right, left);
    }

    void finish(bool right, bool left)
    {
        set(button::right, right);
        set(button::left, left);
        // A new press needs the button up first.
        set(button::jump, m_jumpNow && !m_jump);
    }

    bool wallAhead(float front, float feet, float head, float look) const
    {
        for (float h : {0.25f, 0.5f * (head - feet), head - feet - 0.1f}) {
            b2Vec2 p;
            b2Fixture* f = cast(b2Vec2(front - 0.05f, feet + h), b2Vec2(front + look, feet + h), &p, true);
            if (f && !isHazard(f)) {
                return true;
            }
        }
        return false;
    }

    bool hazardAhead(float front, float feet, float look) const
    {
        for (float d = 0.2f; d <= look; d += 0.4f) {
            if (isHazard(groundAt(front + d, feet + 1.0f, feet - 1.5f))) {
                return true;
            }
        }
        return false;
    }

    // The nearest item not yet taken, ahead or just behind, that floats above what the
    // hero's body reaches when walking and below what two jumps reach.
    const pibo::sprites::item* highItem(float x, float feet, float head) const
    {
        const pibo::sprites::item* best = nullptr;
        float bestDx = 1e9f;
        for (const sg::SGRef<pibo::sprites::item>& known : items()) {
            pibo::sprites::item* it = known.get();
            if (!it || !it->getBody() || taken(*it) || skipped.count(it->uniqueName())) {
                continue;
            }
            const b2Vec2 p = it->getBody()->GetPosition();
            const float dx = p.x - x;
            if (dx < -4.0f || dx > 7.0f || p.y < head + 0.3f || p.y > feet + 11.0f) {
                continue;
            }
            // Only what floats over safe ground near the hero's level, one-way platforms
            // being no hindrance on the way up.
            b2Vec2 g;
            b2Fixture* f = groundAt(p.x, p.y, feet - 1.0f, &g, true);
            if (!f || isHazard(f) || g.y > feet + 0.5f) {
                continue;
            }
            if (std::fabs(dx) < bestDx) {
                best = it;
                bestDx = std::fabs(dx);
            }
        }
        return best;
    }

    // The level's items (tag 14) in the level's order, found once per build of the level:
    // walking the whole level and asking every node for its class, several times a frame,
    // cost more than the rest of the look. Held, so none goes away under the bot.
    const std::vector<sg::SGRef<pibo::sprites::item>>& items() const
    {
        if (!m_itemsRead) {
            m_itemsRead = true;
            sg::SGArray* all = s.loader()->spritesWithTag(14);
            for (unsigned int i = 0; i < all->count(); ++i) {
                if (auto* it = dynamic_cast<pibo::sprites::item*>(all->objectAtIndex(i))) {
                    m_items.emplace_back(it);
                }
            }
        }
        return m_items;
    }

    bool taken(const pibo::sprites::item& it) const
    {
        const auto& ids = s.play()._iElements._ids;
        const auto& mids = s.play()._mElements._ids;
        const std::string& name = it.uniqueName();
        return std::find(ids.begin(), ids.end(), name) != ids.end() ||
               std::find(mids.begin(), mids.end(), name) != mids.end();
    }

    // With the jetpack: keep above whatever lies in the next metres, and at the height of
    // the items there; the button thrusts while held.
    void fly(float x, float feet, float head, float front)
    {
        // Above what lies just ahead...
        float terrain = feet - 100.0f;
        for (float d = -0.5f; d <= 5.0f; d += 0.5f) {
            b2Vec2 p;
            if (cast(b2Vec2(x + d, feet + 30.0f), b2Vec2(x + d, feet - 30.0f), &p, false, true)) {
                terrain = std::max(terrain, p.y);
            }
        }
        float want = terrain + 2.0f;
        // ...or at the height of the next item, when that clears it.
        float nearest = 1e9f;
        for (const sg::SGRef<pibo::sprites::item>& known : items()) {
            pibo::sprites::item* it = known.get();
            if (!it || !it->getBody() || taken(*it)) {
                continue;
            }
            const b2Vec2 p = it->getBody()->GetPosition();
            const float dx = p.x - x;
            if (dx > -0.5f && dx < 12.0f && dx < nearest && p.y > terrain + 0.8f) {
                nearest = dx;
                want = p.y - 0.5f * (head - feet);
            }
        }
        // A wall right ahead: up before going on.
        const bool blocked = wallAhead(front, feet, head, 0.8f);
        // The jetpack thrusts while the button is held.
        // The thrust answers slowly: steer by where the hero will be in a quarter second.
        const float soon = feet + 0.25f * body()->GetLinearVelocity().y;
        set(button::right, !blocked || feet > want + 1.0f);
        set(button::left, false);
        set(button::jump, soon < want || blocked);
    }

    // The level, through its hooks.
    struct View
    {
        Level level;
        bool ready() const
        {
            pibo::sprites::character* h = level.hero ? level.hero() : nullptr;
            return h && h->getBody() && level.world && level.world() && level.loader &&
                   level.loader() && level.play && level.play();
        }
        pibo::sprites::character* hero() const { return level.hero(); }
        b2World* world() const { return level.world(); }
        LevelLoader* loader() const { return level.loader(); }
        pibo::context& play() const { return *level.play(); }
    };

    DemoSession* m_session = nullptr;
    View s;
    pibo::sprites::character* m_hero = nullptr;
    int m_builds = 0;
    bool m_trace = std::getenv("PIBO_BOT_TRACE") != nullptr;
    bool m_every = m_trace && std::getenv("PIBO_BOT_TRACE")[0] == '2';
    int m_airJumps = 0;
    int m_airFrames = 0;
    Landing m_plan;
    std::string m_why;
    bool m_planDouble = false;
    const pibo::sprites::item* m_item = nullptr;
    mutable std::vector<sg::SGRef<pibo::sprites::item>> m_items;
    mutable bool m_itemsRead = false;
    bool m_right = false, m_left = false, m_jump = false;
    bool m_jumpNow = false;
    b2Body* m_ride = nullptr;
    b2Body* m_lift = nullptr;
    int m_onLift = 0;
    std::map<std::string, int> m_tries;
};
