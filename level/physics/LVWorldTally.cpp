/*
 * Keeps, for a few worlds, a count of moving bodies and of overlapping pairs of broad-phase boxes.
 * A lookup through of() compares a cheap snapshot of the world with the stored one and walks the
 * whole world only when they differ. The static pair functions ask the broad phase's tree directly
 * and leave the stored counts alone. Code that changes a world and adjusts the counts itself must
 * call seal() afterwards, or the next lookup finds a mismatch and recounts.
 */
#include "level/physics/LVWorldTally.h"

#include <algorithm>
#include <array>

namespace {

const b2BroadPhase& broadPhase(const b2World* world)
{
    return world->GetContactManager().m_broadPhase;
}

// The tree enlarges a new proxy's box by this margin on every side, so testing the tight box would
// miss pairs the broad phase is going to report.
b2AABB grown(const b2AABB& box)
{
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    return b2AABB{box.lowerBound - r, box.upperBound + r};
}

// Counts the proxies whose box overlaps a box, stopping once past a limit.
struct Counter
{
    const b2BroadPhase* broadPhase = nullptr;
    long limit = 0;
    long count = 0;
    // Proxies not counted (a fixture's own), and those only counted half (the other
    // fixtures of a body whose every proxy is being counted).
    const b2Fixture* self = nullptr;
    const b2Body* halfBody = nullptr;
    long halves = 0;

    bool QueryCallback(int32 proxyId)
    {
        // Box2D stores the b2FixtureProxy as each proxy's user data, which leads back to the
        // fixture and the child.
        const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
        if (proxy->fixture == self) {
            return true;
        }
        if (halfBody && proxy->fixture->GetBody() == halfBody) {
            ++halves;
        } else {
            ++count;
        }
        // False ends the tree query. With a limit of 5 the sixth hit stops it at 6, so a result
        // past the limit means "too many", not an exact number. Halves do not count towards the
        // limit.
        return count <= limit;
    }
};

// The broad phase's own box of each proxy of a fixture (grown past the fixture's, and
// further when its body moves), found through the tree by the fixture's box.
std::vector<b2AABB> fatBoxes(const b2Fixture* fixture)
{
    std::vector<b2AABB> boxes;
    // Without proxies there is nothing to find, and GetAABB asserts on a child that has none.
    if (!fixture->GetBody()->IsEnabled()) {
        return boxes;
    }
    struct Finder
    {
        const b2BroadPhase* broadPhase;
        const b2Fixture* fixture;
        int32 child;
        int32 found;
        bool QueryCallback(int32 proxyId)
        {
            const auto* proxy =
                static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            if (proxy->fixture == fixture && proxy->childIndex == child) {
                found = proxyId;
                return false;
            }
            return true;
        }
    };
    const b2BroadPhase& phase = broadPhase(fixture->GetBody()->GetWorld());
    for (int32 i = 0; i < fixture->GetShape()->GetChildCount(); ++i) {
        Finder finder{&phase, fixture, i, -1};
        // The fixture's box lies inside the tree's larger one, so this query reaches the proxy.
        // Neighbours it also meets are passed over by the fixture and child test.
        phase.Query(&finder, fixture->GetAABB(i));
        if (finder.found >= 0) {
            boxes.push_back(phase.GetFatAABB(finder.found));
        }
    }
    return boxes;
}

} // namespace

bool LVWorldTally::Seen::operator==(const Seen& other) const
{
    // Box2D puts new bodies and fixtures at the head of their lists, so the head can reveal a
    // change that leaves the totals equal, such as one body destroyed and another created.
    return world == other.world && bodies == other.bodies && proxies == other.proxies &&
           head == other.head && headType == other.headType && headFixture == other.headFixture;
}

LVWorldTally::Seen LVWorldTally::look(const b2World* world)
{
    Seen seen;
    seen.world = world;
    seen.bodies = world->GetBodyCount();
    seen.proxies = world->GetProxyCount();
    seen.head = world->GetBodyList();
    if (seen.head) {
        seen.headType = seen.head->GetType();
        seen.headFixture = seen.head->GetFixtureList();
    }
    return seen;
}

LVWorldTally& LVWorldTally::of(const b2World* world, long pairLimit)
{
    // A few worlds at most live at once; the least recently used one makes room.
    static std::array<LVWorldTally, 4> tallies;
    static std::array<unsigned long, 4> used{};
    static unsigned long clock = 0;
    std::size_t slot = 0;
    for (std::size_t i = 0; i < tallies.size(); ++i) {
        if (tallies[i].m_seen.world == world) {
            slot = i;
            break;
        }
        // Without a match the smallest stamp wins: stamps 5, 3, 7, 4 give slot 1. Slots never used
        // hold 0 and so go first.
        if (used[i] < used[slot]) {
            slot = i;
        }
    }
    used[slot] = ++clock;
    LVWorldTally& tally = tallies[slot];
    // A slot taken over from another world fails this test too, so its old counts are replaced
    // before anyone reads them. The caller should not keep the reference, since a later call may
    // give the slot to another world.
    if (!(tally.m_seen == look(world))) {
        tally.recount(world, pairLimit);
    }
    return tally;
}

void LVWorldTally::seal(const b2World* world)
{
    m_seen = look(world);
}

void LVWorldTally::recount(const b2World* world, long pairLimit)
{
    moving = 0;
    std::vector<b2AABB> boxes;
    for (const b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        // Adds 1 for kinematic bodies as well as dynamic ones.
        moving += body->GetType() != b2_staticBody;
        for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const std::vector<b2AABB> own = fatBoxes(f);
            boxes.insert(boxes.end(), own.begin(), own.end());
        }
    }
    pairs = overlappingPairs(std::move(boxes), pairLimit);
    pairsLogged = false;
    // Sealing last makes the next look() match, so the walk is not repeated until the world
    // changes.
    seal(world);
}

long LVWorldTally::pairsOfNewShape(const b2Body* body, const b2Shape& shape, long limit)
{
    if (!body->IsEnabled()) {
        return 0; // a disabled body's fixtures get no proxies
    }
    const b2World* world = body->GetWorld();
    Counter counter;
    counter.broadPhase = &broadPhase(world);
    counter.limit = limit;
    std::vector<b2AABB> boxes;
    for (int32 i = 0; i < shape.GetChildCount() && counter.count <= limit; ++i) {
        b2AABB box;
        shape.ComputeAABB(&box, body->GetTransform(), i);
        boxes.push_back(grown(box));
        counter.broadPhase->Query(&counter, boxes.back());
    }
    // Leaving here also keeps the limit passed to the sweep below from going negative.
    if (counter.count > limit) {
        return counter.count;
    }
    // The sweep gets what is left of the limit: with a limit of 10 and 7 hits it stops at 4, so
    // the sum is at most 11.
    return counter.count + overlappingPairs(std::move(boxes), limit - counter.count);
}

long LVWorldTally::pairsOf(const b2Fixture* fixture)
{
    Counter counter;
    counter.broadPhase = &broadPhase(fixture->GetBody()->GetWorld());
    counter.limit = 1L << 62;
    counter.self = fixture;
    const std::vector<b2AABB> boxes = fatBoxes(fixture);
    for (const b2AABB& box : boxes) {
        counter.broadPhase->Query(&counter, box);
    }
    // The query skipped the fixture's own proxies, so overlaps between its children are added by
    // the sweep.
    return counter.count + overlappingPairs(boxes, counter.limit);
}

long LVWorldTally::pairsOf(const b2Body* body)
{
    Counter counter;
    counter.broadPhase = &broadPhase(body->GetWorld());
    counter.limit = 1L << 62;
    counter.halfBody = body;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        for (const b2AABB& box : fatBoxes(f)) {
            counter.broadPhase->Query(&counter, box);
        }
    }
    // A pair inside the body was met from both of its proxies, and each proxy met itself.
    long proxies = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        proxies += body->IsEnabled() ? f->GetShape()->GetChildCount() : 0;
    }
    // With three proxies and two overlapping pairs among them, halves is 3 self-hits plus 4, and
    // (7 - 3) / 2 gives 2.
    return counter.count + (counter.halves - proxies) / 2;
}

long LVWorldTally::overlappingPairs(std::vector<b2AABB> boxes, long limit)
{
    std::sort(boxes.begin(), boxes.end(),
              [](const b2AABB& a, const b2AABB& b) { return a.lowerBound.x < b.lowerBound.x; });
    long count = 0;
    for (std::size_t i = 0; i < boxes.size() && count <= limit; ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            // Boxes are sorted by left edge, so once one starts right of box i all later ones do
            // too. For x ranges 0 to 4, 1 to 2 and 5 to 6, only the first two are tested against
            // each other.
            if (boxes[j].lowerBound.x > boxes[i].upperBound.x) {
                break;
            }
            if (b2TestOverlap(boxes[i], boxes[j]) && ++count > limit) {
                break;
            }
        }
    }
    return count;
}
