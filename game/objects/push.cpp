/*
 * Gives a pushable object two sensor fixtures, one at each side, and switches the hero's pushed
 * animation while the hero touches either. postInit measures the body and creates the sensors; the
 * contact methods then use counterFor to find which sensor was met and keep one count per side.
 * The animation changes only when the first contact begins and when the last one ends.
 */
#include "game/objects/push.h"

#include "game/physics/BodyBoxes.h"
#include "level/physics/LVBox2D.h"

namespace pibo::sprites {


void push::postInit()
{
    m_pushing = false;
    m_leftContacts = m_rightContacts = 0;
    b2Body* body = getBody();
    if (!body) {
        return;
    }
    b2AABB box;
    bool started = false;
    pibo::physics::bodyBox(body, box, started);
    // No box could be measured, so there are no edges to place sensors at.
    if (!started) {
        return;
    }
    // In the body's frame (a rotation at build is not undone): the sensors span the
    // middle of the object's height, never above or below it.
    const b2Vec2 origin = body->GetPosition();
    // The box is in world coordinates while fixture shapes are relative to the body, so the body's
    // position is subtracted.
    const float lx = box.lowerBound.x - origin.x;
    const float ux = box.upperBound.x - origin.x;
    const float ly = box.lowerBound.y - origin.y;
    const float uy = box.upperBound.y - origin.y;
    const float halfHeight = 0.5f * kSensorHeightShare * (uy - ly);
    // The body's origin need not be its middle: with ly at -1 and uy at 3 the sensors are centred
    // at 1, and their half height is 2 times the share.
    const float middle = 0.5f * (ly + uy);
    auto sensor = [&](float x) -> b2Fixture* {
        b2PolygonShape shape;
        if (!LVBox2D::setBox(shape, kSensorHalfWidth, halfHeight, b2Vec2(x, middle), 0.0f,
                             "push sensor")) {
            return nullptr;
        }
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = true;
        return LVBox2D::createFixture(body, def);
    };
    // Each sensor is centred on the edge itself, so half its width reaches outside the object,
    // where it meets a hero standing beside it.
    m_left = sensor(lx);
    m_right = sensor(ux);
}

unsigned int* push::counterFor(b2Contact* contact, character* hero)
{
    b2Fixture* own = contact->GetFixtureA()->GetBody() == hero->getBody() ? contact->GetFixtureB()
                                                                         : contact->GetFixtureA();
    // A sensor that could not be made is null and matches no fixture. Contacts with the object's
    // other fixtures give null too and are not counted.
    if (own && own == m_left) {
        return &m_leftContacts;
    }
    if (own && own == m_right) {
        return &m_rightContacts;
    }
    return nullptr;
}

void push::onBeginContact(b2Contact* contact, character* hero)
{
    unsigned int* counter = counterFor(contact, hero);
    if (!counter) {
        return;
    }
    ++*counter;
    // A second fixture of the hero, or the other side, only raises a count; the animation is not
    // set again.
    if (!m_pushing) {
        LVPushInfo* info = getInfo();
        hero->setPushedAnimation(info ? info->name : std::string());
        m_pushing = true;
    }
}

void push::onEndContact(b2Contact* contact, character* hero)
{
    unsigned int* counter = counterFor(contact, hero);
    if (!counter || *counter == 0) {
        return;
    }
    --*counter;
    // Both sides must be empty: if two of the hero's fixtures touch the left sensor, the first to
    // leave lowers that count to 1 and the animation stays.
    if (m_pushing && m_leftContacts == 0 && m_rightContacts == 0) {
        hero->setPushedAnimation(std::string());
        m_pushing = false;
    }
}

} // namespace pibo::sprites
