/*
 * Drives an enemy's positional sound, its particle effect and the damage it deals. The sound is
 * attached from update, and the particle methods read the record on request. Contact handling runs
 * once: the first touch uses up the enemy, whatever its outcome.
 */
#include "game/objects/enemy.h"

#include <cfloat>

#include "game/commons/audio.h"
#include "level/base/LVDocumentReading.h"

namespace pibo::sprites {


void enemy::update(float dt)
{
    GameSpriteBase::update(dt);
    LVEnemyInfo* info = getInfo();
    // Tried again on each update until hasSound answers true.
    if (!hasSound() && info) {
        setSound(info->sound);
    }
}

std::string enemy::particleName()
{
    LVEnemyInfo* info = getInfo();
    return info ? info->particuleName : std::string();
}

std::string enemy::particlePositionType()
{
    LVEnemyInfo* info = getInfo();
    return info ? info->particuleType : GameSpriteBase::particlePositionType();
}

int enemy::particleZOrder()
{
    LVEnemyInfo* info = getInfo();
    return info ? LVTruncatedInt(info->particuleZOrder) : 0;
}

void enemy::onBeginContact(b2Contact* contact, character* hero)
{
    // The old value is tested, and nothing lowers the counter, so later touches, including those
    // by the hero's other fixtures, end here.
    if (m_contacts++ != 0) {
        return;
    }
    LVEnemyInfo* info = getInfo();
    LVCharacterInfo* life = hero->getInfo();
    // Written as a negated comparison so that a life that is not a number is refused too.
    if (!info || !life || !(life->life > FLT_EPSILON)) {
        return;
    }
    if (pibo::commons::audio* audio = getAudioNode()) {
        audio->playSound(info->file, false);
    }
    hero->hit(info->hitDamage);
    if (getBody() && getBody()->GetType() != b2_dynamicBody) {
        b2Fixture* own = contact->GetFixtureA()->GetBody() == hero->getBody()
                             ? contact->GetFixtureB()
                             : contact->GetFixtureA();
        // A sensor still reports contacts but no longer pushes back, so the hero can move on
        // through it.
        own->SetSensor(true);
    }
}

} // namespace pibo::sprites
