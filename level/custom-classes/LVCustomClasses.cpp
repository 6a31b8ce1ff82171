/*
 * Turns the text values of a class-representation dictionary into the typed fields of the
 * custom-class records. Each setPropertiesFromDictionary lists its key and field pairs, and the
 * type of the field picks the read overload that converts the text. The overloads share one
 * lookup, so missing keys and values of the wrong kind are handled alike for every record. A
 * record can be filled more than once: a later dictionary overwrites just the fields whose keys it
 * holds.
 */
#include "level/custom-classes/LVCustomClasses.h"

#include <cstdlib>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"
#include "level/custom-classes/LVCustomClassKeys.h"

namespace {

// The key's text, or null when absent (the field keeps its value). A value that is not
// text is treated as absent, with a log line.
const sg::SGString* text(sg::SGDictionary* dictionary, const char* key)
{
    // The lookup below is by text key, which a dictionary keyed by integers cannot answer, so such
    // a dictionary counts as having no properties at all.
    if (!dictionary || dictionary->getDictType() == sg::SGDictionary::kSGDictInt) {
        return nullptr;
    }
    sg::SGObject* object = dictionary->objectForKey(key);
    if (!object) {
        return nullptr;
    }
    // The cast yields null for a nested dictionary, an array or another object, and that null is
    // what callers see as an absent key.
    auto* value = dynamic_cast<sg::SGString*>(object);
    if (!value) {
        sg::SGLog("LevelLoader WARNING: custom-class property \"%s\" should be a text value; "
                  "ignored",
                  key);
    }
    return value;
}

// Copies the text unchanged. A key present with empty text clears the field, whereas an absent key
// leaves it alone.
void read(sg::SGDictionary* dictionary, const char* key, std::string& field)
{
    if (const sg::SGString* value = text(dictionary, key)) {
        field = value->m_sString;
    }
}

// atof reads the leading number and ignores the rest: "12.5" gives 12.5, "3px" gives 3, and text
// with no number in front gives 0. Bad text therefore cannot be told from a real 0 afterwards.
void read(sg::SGDictionary* dictionary, const char* key, float& field)
{
    if (const sg::SGString* value = text(dictionary, key)) {
        field = value->m_sString.empty() ? 0.0f
                                         : static_cast<float>(std::atof(value->getCString()));
    }
}

// The comparison is exact and case-sensitive, so "0" and "false" give false, while "False", "0.0"
// and "no" all give true.
void read(sg::SGDictionary* dictionary, const char* key, bool& field)
{
    if (const sg::SGString* value = text(dictionary, key)) {
        const std::string& s = value->m_sString;
        field = !(s.empty() || s == "0" || s == "false");
    }
}

} // namespace

using namespace LVClassKey;

// The constants start with a capital and the fields with a small letter, so each pair differs by
// case alone; swapping the two arguments does not compile, since the constants are const arrays.
void LVEnemyInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, ParticuleName, particuleName);
    read(d, ParticuleType, particuleType);
    read(d, HitDamage, hitDamage);
    read(d, File, file);
    read(d, ParticuleZOrder, particuleZOrder);
    read(d, Sound, sound);
}

void LVCharacterInfo::setPropertiesFromDictionary(sg::SGDictionary* d) { read(d, Life, life); }

// The order of the reads has no effect, as each touches one key and one field. Sound is the same
// key that LVEnemyInfo uses.
void LVCharacterStateInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, JetPacked, jetPacked);
    read(d, Restitution, restitution);
    read(d, Sound, sound);
    read(d, JumpDelayTime, jumpDelayTime);
    read(d, WalkInclinaisonMax, walkInclinaisonMax);
    read(d, WalkNormalRotationRatio, walkNormalRotationRatio);
    read(d, JumpImpulseMagnitude, jumpImpulseMagnitude);
    read(d, LinearDamping, linearDamping);
    read(d, VelocityMax, velocityMax);
    read(d, Density, density);
    read(d, WalkImpulseMagnitude, walkImpulseMagnitude);
    read(d, GravityScale, gravityScale);
    read(d, Friction, friction);
}

void LVPassthruInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, Right, right);
    read(d, Top, top);
    read(d, Left, left);
    read(d, Bottom, bottom);
}

void LVParticleInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, Name, name);
    read(d, ZOrder, zOrder);
    read(d, Type, type);
    read(d, Sound, sound);
}

void LVBlendInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, Src, src);
    read(d, Dst, dst);
}

void LVNoticeInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, FontSize, fontSize);
    read(d, Message, message);
    read(d, FontName, fontName);
}

void LVPathInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, TargetName, targetName);
}

void LVRotationInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, AngularVelocity, angularVelocity);
    read(d, TargetName, targetName);
}

void LVSoundInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, StopWhenLeaving, stopWhenLeaving);
    read(d, FirstTimeOnly, firstTimeOnly);
    read(d, Loop, loop);
    read(d, File, file);
    read(d, Background, background);
}

void LVAnimateInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, StopWhenLeaving, stopWhenLeaving);
    read(d, TargetName, targetName);
    read(d, FirstTimeOnly, firstTimeOnly);
    read(d, File, file);
    read(d, Name, name);
}

void LVCheckpointInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, Id, id);
    read(d, Flip, flip);
}

// Notes which keys are present before converting them, because a field left at 0 or false looks
// the same as one the level set to that value.
void LVCameraInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    // This list has to name the same keys as the reads below: a key read there but missing here
    // would fill its field while hasKey still answered false.
    for (const char* key : {LockY, Speed, CenterY, CenterX, SpeedCenterY, SpeedScale, LockX, Scale,
                            SpeedCenterX}) {
        // A value that is not text is not recorded, so the camera treats it as not given. It is
        // logged twice, here and again by the read below.
        if (text(d, key)) {
            // The set is never cleared, so after a second fill it holds the keys of both
            // dictionaries, in step with the fields, which also keep earlier values.
            readKeys.insert(key);
        }
    }
    read(d, LockY, lockY);
    read(d, Speed, speed);
    read(d, CenterY, centerY);
    read(d, CenterX, centerX);
    read(d, SpeedCenterY, speedCenterY);
    read(d, SpeedScale, speedScale);
    read(d, LockX, lockX);
    read(d, Scale, scale);
    read(d, SpeedCenterX, speedCenterX);
}

void LVItemInfo::setPropertiesFromDictionary(sg::SGDictionary* d) { read(d, Once, once); }

void LVPistonInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, ExitReset, exitReset);
    read(d, EnterSound, enterSound);
    read(d, AnimationName, animationName);
    read(d, ExitSound, exitSound);
    read(d, AnimationTarget, animationTarget);
    read(d, EnterOnceOnly, enterOnceOnly);
}

void LVPushInfo::setPropertiesFromDictionary(sg::SGDictionary* d) { read(d, Name, name); }

void LVSoundEmitterInfo::setPropertiesFromDictionary(sg::SGDictionary* d)
{
    read(d, Motor, motor);
    read(d, Name, name);
}
