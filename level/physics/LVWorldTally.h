#pragma once
// What the Box2D adapter keeps about each world so that its caps cost nothing per
// creation: how many bodies move and how many pairs of fixture boxes overlap. Box2D itself
// counts neither: walking the bodies for each new one made a load quadratic, and the
// broad phase pairs every proxy with every one its box overlaps before it filters, so
// shapes piled in one place cost their square at the next step.
//
// A tally is kept up to date by the adapter's own calls. A world changed behind the
// adapter's back (bodies or fixtures made with Box2D's calls, a new world where an old one
// was) no longer matches what the tally last saw, and is counted again from scratch.
#include <box2d/box2d.h>

#include <vector>

class LVWorldTally
{
public:
    // The tally of the world, counted again first when the world changed without the
    // adapter. Pairs are counted up to `pairLimit` + 1 at most.
    static LVWorldTally& of(const b2World* world, long pairLimit);
    // Records what the world holds after a change made through the adapter.
    void seal(const b2World* world);

    // Pairs between the boxes a shape would have on the body (its children's boxes grown
    // as the broad phase grows them) and the world's proxies, and among the boxes
    // themselves; counting stops once past `limit`.
    static long pairsOfNewShape(const b2Body* body, const b2Shape& shape, long limit);
    // Pairs that the proxies of a fixture, or of all of a body's fixtures, take part in,
    // each pair counted once.
    static long pairsOf(const b2Fixture* fixture);
    static long pairsOf(const b2Body* body);
    // Overlapping pairs among boxes, by sort and sweep; counting stops once past `limit`.
    static long overlappingPairs(std::vector<b2AABB> boxes, long limit);

    int moving = 0;
    long pairs = 0;
    // The one log line of a refused fixture has been written.
    bool pairsLogged = false;

private:
    struct Seen
    {
        const b2World* world = nullptr;
        int bodies = -1;
        int proxies = -1;
        const b2Body* head = nullptr;
        b2BodyType headType = b2_staticBody;
        const b2Fixture* headFixture = nullptr;
        bool operator==(const Seen& other) const;
    };
    static Seen look(const b2World* world);
    void recount(const b2World* world, long pairLimit);

    Seen m_seen;
};
