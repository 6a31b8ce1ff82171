// The level's gravity and its boundary walls.
#include "level/loader/LevelLoader.h"

#include <cmath>

#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "engine/scene/SGDirector.h"
#include "level/base/LVDocumentReading.h"
#include "level/base/LVSettings.h"
#include "level/nodes/LVNode.h"
#include "level/physics/LVBox2D.h"

using sg::SGDictionary;
using sg::SGPoint;
using sg::SGRect;

namespace {

// Applies the level's gravity to a world and turns the document's boundary rectangle into four
// static walls. Both public builders end in createWorldBoundaries and differ in the scale and
// offset they pass. It creates the bodies, ties each to an invisible node stored under one of the
// names below, then adds the edge fixtures. The lookups by side read that same dictionary, so they
// answer null until the walls are built and again after removePhysicBoundaries.
const char kLeft[] = "LVPhysicBoundarieLeft";
const char kRight[] = "LVPhysicBoundarieRight";
const char kTop[] = "LVPhysicBoundarieTop";
const char kBottom[] = "LVPhysicBoundarieBottom";

} // namespace

void LevelLoader::applyLevelGravity(b2World* world)
{
    // The warning does not stop the call: a zero vector is still set, replacing whatever gravity
    // the world had.
    if (isGravityZero()) {
        sg::SGLog("LevelLoader Warning: Gravity is not defined in the level. Are you sure you want "
                  "to set a zero gravity?");
    }
    if (world) {
        world->SetGravity(b2Vec2(m_gravity.x, m_gravity.y));
    }
}

bool LevelLoader::isGravityZero() const
{
    // Both components must be exactly zero, so (0, -0.001) counts as a gravity and gives no
    // warning.
    return m_gravity.x == 0 && m_gravity.y == 0;
}

void LevelLoader::createPhysicBoundaries(b2World* world)
{
    if (world) {
        createWorldBoundaries(world, LVSettings::sharedInstance()->realConvertRatio(), SGPoint());
    }
}

void LevelLoader::createPhysicBoundariesNoStretching(b2World* world)
{
    if (world) {
        const SGPoint offset = LVSettings::sharedInstance()->positionOffset();
        // Half the offset is added to the rectangle's origin in document units, before the ratio
        // is applied: an offset of 40 with a ratio of 2 moves the walls by 20 * 2 = 40 points.
        createWorldBoundaries(world, LVSettings::sharedInstance()->convertRatio(),
                              SGPoint(offset.x / 2, offset.y / 2));
    }
}

bool LevelLoader::hasPhysicBoundaries() const
{
    if (!m_boundariesInfo) {
        return false;
    }
    const SGRect rect = LVDictionaryRectForKey(m_boundariesInfo, "WBRect");
    // A rectangle flat in either direction counts as no boundaries: 480 by 0 gives false, and
    // createWorldBoundaries then builds nothing.
    return rect.size.width != 0 && rect.size.height != 0;
}

// Scales the document's rectangle into points but keeps its y axis as stored and adds no offset,
// whereas the walls have their y flipped against the window height. Do not compare the two
// directly.
SGRect LevelLoader::physicBoundariesRect() const
{
    const SGRect rect = LVDictionaryRectForKey(m_boundariesInfo, "WBRect");
    const SGPoint r = LVSettings::sharedInstance()->convertRatio();
    return SGRect(rect.origin.x * r.x, rect.origin.y * r.y, rect.size.width * r.x,
                  rect.size.height * r.y);
}

b2Body* LevelLoader::physicBoundaryBody(const std::string& name)
{
    // An unknown name makes the cast yield null rather than fail, so callers must check the result
    // before using the body.
    auto* node = dynamic_cast<LVNode*>(m_physicBoundaries.objectForKey(name));
    return node ? node->body() : nullptr;
}

b2Body* LevelLoader::leftPhysicBoundary()
{
    return physicBoundaryBody(kLeft);
}

b2Body* LevelLoader::rightPhysicBoundary()
{
    return physicBoundaryBody(kRight);
}

b2Body* LevelLoader::topPhysicBoundary()
{
    return physicBoundaryBody(kTop);
}

b2Body* LevelLoader::bottomPhysicBoundary()
{
    return physicBoundaryBody(kBottom);
}

// Building the walls again stores a different node under the same name, so look the node up afresh
// instead of keeping the pointer across a rebuild.
LVNode* LevelLoader::leftPhysicBoundaryNode()
{
    return dynamic_cast<LVNode*>(m_physicBoundaries.objectForKey(kLeft));
}

LVNode* LevelLoader::rightPhysicBoundaryNode()
{
    return dynamic_cast<LVNode*>(m_physicBoundaries.objectForKey(kRight));
}

LVNode* LevelLoader::topPhysicBoundaryNode()
{
    return dynamic_cast<LVNode*>(m_physicBoundaries.objectForKey(kTop));
}

LVNode* LevelLoader::bottomPhysicBoundaryNode()
{
    return dynamic_cast<LVNode*>(m_physicBoundaries.objectForKey(kBottom));
}

void LevelLoader::removePhysicBoundaries()
{
    // The walls go now, even while the frame's pool still holds their nodes.
    for (sg::SGDictElement* element : m_physicBoundaries) {
        if (auto* node = dynamic_cast<LVNode*>(element->getObject())) {
            node->removeBodyFromWorld();
        }
    }
    m_physicBoundaries.removeAllObjects();
}

void LevelLoader::setFixtureDefPropertiesFromDictionary(SGDictionary* dictionary, b2FixtureDef* def)
{
    if (!dictionary || !def) {
        return;
    }
    // Only the keys present: an absent one keeps the definition's value (Box2D's default),
    // so that a wall without "Mask" still collides.
    if (LVDictionaryHasKey(dictionary, "Density")) {
        def->density = LVDictionaryFloatForKey(dictionary, "Density");
    }
    if (LVDictionaryHasKey(dictionary, "Friction")) {
        def->friction = LVDictionaryFloatForKey(dictionary, "Friction");
    }
    if (LVDictionaryHasKey(dictionary, "Restitution")) {
        def->restitution = LVDictionaryFloatForKey(dictionary, "Restitution");
    }
    if (LVDictionaryHasKey(dictionary, "Category")) {
        // The filter values are cut to 16 bits: a category or mask of -1 becomes 65535, every bit
        // set, while 65536 becomes 0, which matches nothing.
        def->filter.categoryBits = static_cast<uint16>(LVDictionaryIntForKey(dictionary, "Category"));
    }
    if (LVDictionaryHasKey(dictionary, "Mask")) {
        def->filter.maskBits = static_cast<uint16>(LVDictionaryIntForKey(dictionary, "Mask"));
    }
    if (LVDictionaryHasKey(dictionary, "Group")) {
        // The group is signed because Box2D reads its sign: fixtures sharing a positive group
        // always collide, those sharing a negative one never do, and 0 leaves the decision to
        // category and mask.
        def->filter.groupIndex = static_cast<int16>(LVDictionaryIntForKey(dictionary, "Group"));
    }
    if (LVDictionaryHasKey(dictionary, "IsSensor")) {
        def->isSensor = LVDictionaryBoolForKey(dictionary, "IsSensor");
    }
}

void LevelLoader::createWorldBoundaries(b2World* world, const SGPoint& ratio, const SGPoint& offset)
{
    if (!hasPhysicBoundaries()) {
        sg::SGLog("LevelLoader WARNING - Please create physic boundaries in the level editor in "
                  "order to call method \"createPhysicBoundaries\"");
        return;
    }
    b2BodyDef definition;
    definition.type = b2_staticBody;
    b2Body* top = LVBox2D::createBody(world, definition);
    b2Body* left = LVBox2D::createBody(world, definition);
    b2Body* bottom = LVBox2D::createBody(world, definition);
    b2Body* right = LVBox2D::createBody(world, definition);
    // All four bodies or none: if one could not be made, the others are destroyed here. No node
    // has been touched yet, so walls from an earlier call stay as they were.
    if (!top || !left || !bottom || !right) {
        for (b2Body* body : {top, left, bottom, right}) {
            if (body) {
                LVBox2D::destroyBody(body);
            }
        }
        return;
    }

    struct Side
    {
        const char* name;
        const char* tagKey;
        b2Body* body;
    };
    const Side sides[] = {{kLeft, "TagLeft", left},
                          {kRight, "TagRight", right},
                          {kTop, "TagTop", top},
                          {kBottom, "TagBottom", bottom}};
    for (const Side& side : sides) {
        auto* entry = SGDictionary::create();
        entry->setObject(sg::SGString::create(side.name), "UniqueName");
        LVNode* node = LVNode::nodeWithDictionary(entry);
        node->setTag(LVDictionaryIntForKey(m_boundariesInfo, side.tagKey));
        node->setVisible(false);
        node->setBody(side.body);
        // The link runs both ways: the node holds its body, and the body's user data leads back to
        // the node and so to its tag.
        LVBox2D::setUserData(side.body, node);
        // On a second call the old wall's body must go before its node is replaced, or a node
        // still held elsewhere would keep a second wall standing in the world.
        if (auto* replaced = dynamic_cast<LVNode*>(m_physicBoundaries.objectForKey(side.name))) {
            replaced->removeBodyFromWorld();
        }
        m_physicBoundaries.setObject(node, side.name);
    }

    const bool canSleep = LVDictionaryBoolForKey(m_boundariesInfo, "CanSleep");
    for (b2Body* body : {top, left, bottom, right}) {
        body->SetSleepingAllowed(canSleep);
        if (!canSleep) {
            body->SetAwake(true);
        }
    }

    SGRect rect = LVDictionaryRectForKey(m_boundariesInfo, "WBRect");
    rect.origin.x += offset.x;
    rect.origin.y += offset.y;
    const float height = sg::SGDirector::sharedDirector()->getWinSize().height;
    const float meter = LVSettings::sharedInstance()->meterRatio();
    const float x0 = rect.origin.x * ratio.x / meter;
    const float x1 = (rect.origin.x + rect.size.width) * ratio.x / meter;
    // The document measures y downwards from the top and Box2D upwards, hence the subtraction from
    // the window height. With a height of 320, 32 points to the metre, a ratio of 1 and a
    // rectangle (0, 0, 480, 320), x runs from 0 to 15, yTop is 10 and yBottom is 0.
    const float yTop = (height - rect.origin.y * ratio.y) / meter;
    const float yBottom = (height - (rect.origin.y + rect.size.height) * ratio.y) / meter;
    // Catches bad numbers in the document as well as a metre ratio of 0, whose division gives
    // infinity or NaN. The nodes and bodies are already registered, so the lookups still find
    // them, but nothing collides with them.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(yTop) || !std::isfinite(yBottom)) {
        sg::SGLog("LevelLoader: the world boundaries are not finite; the walls get no edges.");
        return;
    }

    const struct
    {
        b2Body* body;
        b2Vec2 a;
        b2Vec2 b;
    } edges[] = {{top, {x0, yTop}, {x1, yTop}},
                 {left, {x0, yTop}, {x0, yBottom}},
                 {right, {x1, yTop}, {x1, yBottom}},
                 {bottom, {x0, yBottom}, {x1, yBottom}}};
    for (const auto& edge : edges) {
        b2EdgeShape shape;
        // A refused edge costs just its own wall a fixture; the remaining sides are still tried.
        if (!LVBox2D::setEdge(shape, edge.a, edge.b, "world boundary")) {
            continue;
        }
        b2FixtureDef fixture;
        // The shape may live on the stack because Box2D clones it when the fixture is created. A
        // fresh definition per edge also starts every wall from Box2D's defaults.
        fixture.shape = &shape;
        setFixtureDefPropertiesFromDictionary(m_boundariesInfo, &fixture);
        LVBox2D::createFixture(edge.body, fixture);
    }
}
