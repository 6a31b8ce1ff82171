/*
 * Defines one concrete record type for each custom class that a level can attach to an object. The
 * factory creates a record by its class name and hands it the property dictionary, after which
 * other code reads the public fields directly. Fields start at 0, false or empty text, so a record
 * with no properties is still fully initialised. Apart from the camera record, nothing tells an
 * absent key from a value equal to the initial one.
 */
#pragma once
// The game's custom-class records: plain fields read from a level document's class
// representation. Text values convert by the field's type (float: atof of the text, 0
// when empty; bool: false for "", "0" and "false", true for any other text).
#include <set>
#include <string>

#include "level/custom-classes/LVAbstractClass.h"

// The z order is held as a float because numbers are converted in one way for all records; code
// that needs an integer has to cast it.
class LVEnemyInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVEnemyInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    std::string particuleName;
    std::string particuleType;
    float hitDamage = 0.0f;
    std::string file;
    float particuleZOrder = 0.0f;
    std::string sound;
};

// A level that gives no life leaves 0 here, so the reader has to decide what 0 means.
class LVCharacterInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVCharacterInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    float life = 0.0f;
};

// One set of movement and body values. They are stored as read, with no range check: a negative
// density or friction in the level arrives here unchanged.
class LVCharacterStateInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVCharacterStateInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    bool jetPacked = false;
    float restitution = 0.0f;
    std::string sound;
    float jumpDelayTime = 0.0f;
    float walkInclinaisonMax = 0.0f;
    float walkNormalRotationRatio = 0.0f;
    float jumpImpulseMagnitude = 0.0f;
    float linearDamping = 0.0f;
    float velocityMax = 0.0f;
    float density = 0.0f;
    float walkImpulseMagnitude = 0.0f;
    float gravityScale = 0.0f;
    float friction = 0.0f;
};

// Four independent flags, one for each side. With right given as "1", top as "0" and the other
// keys absent, right alone is true.
class LVPassthruInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVPassthruInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    bool right = false;
    bool top = false;
    bool left = false;
    bool bottom = false;
};

// Here type and name stay plain text; nothing in the record checks that they name something that
// exists.
class LVParticleInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVParticleInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    std::string name;
    float zOrder = 0.0f;
    std::string type;
    std::string sound;
};

// Both values stay as the level's text, so turning them into blend factors is left to the code
// that uses the record.
class LVBlendInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVBlendInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    std::string src;
    std::string dst;
};

// A fontSize of 0 means the key was absent or its text gave no number, so it is worth testing
// before a font is made from it.
class LVNoticeInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVNoticeInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    float fontSize = 0.0f;
    std::string message;
    std::string fontName;
};

// Holds the target by name, not by pointer, so the record neither keeps the target alive nor
// depends on the order in which level objects are created.
class LVPathInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVPathInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    std::string targetName;
};

// The sign of the text is kept, so "-90" gives -90; the unit is not stated or converted here.
class LVRotationInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVRotationInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    float angularVelocity = 0.0f;
    std::string targetName;
};

// The four flags do not affect one another here: loop and firstTimeOnly can both be true, and the
// code playing the sound has to settle which wins.
class LVSoundInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVSoundInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    bool stopWhenLeaving = false;
    bool firstTimeOnly = false;
    bool loop = false;
    std::string file;
    bool background = false;
};

// Shares five of its keys with other records, but has no loop flag: a loop key in its dictionary
// is ignored.
class LVAnimateInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVAnimateInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    bool stopWhenLeaving = false;
    std::string targetName;
    bool firstTimeOnly = false;
    std::string file;
    std::string name;
};

class LVCheckpointInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVCheckpointInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    // Parsed as a float, which holds whole numbers exactly up to 16777216; larger neighbouring ids
    // can become equal.
    float id = 0.0f;
    bool flip = false;
};

// The one record that remembers which keys were given. Check hasKey before trusting a getter:
// without a scale key getScale returns 0, the same as for a level that really says "0".
class LVCameraInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVCameraInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    // Whether the record's dictionary held the key: a camera takes its own default for a
    // key the level does not give.
    bool hasKey(const std::string& key) const { return readKeys.count(key) != 0; }
    bool getLockY() const { return lockY; }
    float getSpeed() const { return speed; }
    float getCenterY() const { return centerY; }
    float getCenterX() const { return centerX; }
    float getSpeedCenterY() const { return speedCenterY; }
    float getSpeedScale() const { return speedScale; }
    bool getLockX() const { return lockX; }
    float getScale() const { return scale; }
    float getSpeedCenterX() const { return speedCenterX; }
    bool lockY = false;
    float speed = 0.0f;
    float centerY = 0.0f;
    float centerX = 0.0f;
    float speedCenterY = 0.0f;
    float speedScale = 0.0f;
    bool lockX = false;
    float scale = 0.0f;
    float speedCenterX = 0.0f;
    // Filled by setPropertiesFromDictionary alone; writing a field directly does not add its key,
    // so hasKey would still answer false for it.
    std::set<std::string> readKeys;
};

class LVItemInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVItemInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    bool once = false;
};

// Sounds, animation and target are held as names, and an empty name is what remains when the level
// gives none.
class LVPistonInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVPistonInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    bool exitReset = false;
    std::string enterSound;
    std::string animationName;
    std::string exitSound;
    std::string animationTarget;
    bool enterOnceOnly = false;
};

class LVPushInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVPushInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    std::string name;
};

// Unlike the numeric fields of other records, motor is kept as text and is not converted.
class LVSoundEmitterInfo : public LVAbstractClass
{
public:
    std::string className() override { return "LVSoundEmitterInfo"; }
    void setPropertiesFromDictionary(sg::SGDictionary* dictionary) override;
    std::string motor;
    std::string name;
};

// A record with no fields that the factory never makes.
class TemporaryDummyClass : public LVAbstractClass
{
public:
    std::string className() override { return "TemporaryDummyClass"; }
    void setPropertiesFromDictionary(sg::SGDictionary*) override {}
};
