// Custom-class records: the factory by class name and the reading of each field type.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "level/base/LVDocumentKeys.h"
#include "level/custom-classes/LVCustomClassKeys.h"
#include "level/custom-classes/LVCustomClasses.h"
#include "level/custom-classes/LVCustomClassesMgr.h"
#include "level/writer/LVDocumentWriter.h"
#include "support/level_test_support.h"

namespace {

using leveltest::LevelTest;

template <typename T> std::unique_ptr<T> record(const std::string& name)
{
    LVAbstractClass* made = LVCustomClassesMgr::customClassInstanceWithName(name);
    T* typed = dynamic_cast<T*>(made);
    EXPECT_NE(typed, nullptr) << name;
    if (!typed) {
        delete made;
    }
    return std::unique_ptr<T>(typed);
}

TEST_F(LevelTest, EveryRecordClassIsMadeByItsOwnName)
{
    const char* names[] = {"LVEnemyInfo",      "LVCharacterInfo", "LVCharacterStateInfo",
                           "LVPassthruInfo",   "LVParticleInfo",  "LVBlendInfo",
                           "LVNoticeInfo",     "LVPathInfo",      "LVRotationInfo",
                           "LVSoundInfo",      "LVAnimateInfo",   "LVCheckpointInfo",
                           "LVCameraInfo",     "LVItemInfo",      "LVPistonInfo",
                           "LVPushInfo",       "LVSoundEmitterInfo"};
    for (const char* name : names) {
        std::unique_ptr<LVAbstractClass> made(LVCustomClassesMgr::customClassInstanceWithName(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->className(), name);
    }
    for (const char* other : {"lvitaminfo", "lviteminfo", "TemporaryDummyClass", "", "LVItemInfo "}) {
        EXPECT_EQ(LVCustomClassesMgr::customClassInstanceWithName(other), nullptr) << other;
    }
}

TEST_F(LevelTest, BooleanTextIsFalseOnlyForEmptyZeroAndLowerCaseFalse)
{
    struct
    {
        const char* text;
        bool once;
    } cases[] = {{"true", true}, {"1", true},  {"0", false},  {"false", false},
                 {"", false},    {"False", true}, {"no", true}, {"YES", true}};
    for (const auto& c : cases) {
        auto item = record<LVItemInfo>("LVItemInfo");
        LVDictBuilder properties;
        properties.text(LVClassKey::Once, c.text);
        item->setPropertiesFromDictionary(properties.get());
        EXPECT_EQ(item->once, c.once) << '"' << c.text << '"';
    }
}

TEST_F(LevelTest, NumberTextReadsItsLeadingDecimalNumber)
{
    struct
    {
        const char* text;
        float id;
    } cases[] = {{"3.9", 3.9f}, {"letters", 0.0f}, {"", 0.0f}, {"-2.5e1x", -25.0f}, {" 7", 7.0f}};
    for (const auto& c : cases) {
        auto checkpoint = record<LVCheckpointInfo>("LVCheckpointInfo");
        LVDictBuilder properties;
        properties.text(LVClassKey::Id, c.text);
        checkpoint->setPropertiesFromDictionary(properties.get());
        EXPECT_FLOAT_EQ(checkpoint->id, c.id) << '"' << c.text << '"';
    }
}

TEST_F(LevelTest, AbsentKeysLeaveFieldsAsTheyWere)
{
    auto camera = record<LVCameraInfo>("LVCameraInfo");
    LVDictBuilder properties;
    properties.text(LVClassKey::Speed, "4.5");
    camera->setPropertiesFromDictionary(properties.get());
    EXPECT_FLOAT_EQ(camera->getSpeed(), 4.5f);
    EXPECT_FALSE(camera->getLockX());
    EXPECT_FALSE(camera->getLockY());
    EXPECT_FLOAT_EQ(camera->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(camera->getCenterX(), 0.0f);
    EXPECT_FLOAT_EQ(camera->getSpeedCenterY(), 0.0f);

    camera->scale = 2.0f;
    LVDictBuilder later;
    later.text(LVClassKey::LockX, "1");
    camera->setPropertiesFromDictionary(later.get());
    EXPECT_FLOAT_EQ(camera->scale, 2.0f);
    EXPECT_FLOAT_EQ(camera->speed, 4.5f);
    EXPECT_TRUE(camera->lockX);
}

TEST_F(LevelTest, EveryFieldOfARecordReadsItsOwnKey)
{
    auto state = record<LVCharacterStateInfo>("LVCharacterStateInfo");
    LVDictBuilder p;
    p.text(LVClassKey::JetPacked, "1")
        .number(LVClassKey::Restitution, 0.25)
        .text(LVClassKey::Sound, "/Pibo/fly")
        .number(LVClassKey::JumpDelayTime, 0.2)
        .number(LVClassKey::WalkInclinaisonMax, 3)
        .number(LVClassKey::WalkNormalRotationRatio, 1.3)
        .number(LVClassKey::JumpImpulseMagnitude, 0.68)
        .number(LVClassKey::LinearDamping, 2.3)
        .number(LVClassKey::VelocityMax, 16.98)
        .number(LVClassKey::Density, 0.5)
        .number(LVClassKey::WalkImpulseMagnitude, 1.5)
        .number(LVClassKey::GravityScale, -5)
        .number(LVClassKey::Friction, 10);
    state->setPropertiesFromDictionary(p.get());
    EXPECT_TRUE(state->jetPacked);
    EXPECT_FLOAT_EQ(state->restitution, 0.25f);
    EXPECT_EQ(state->sound, "/Pibo/fly");
    EXPECT_FLOAT_EQ(state->jumpDelayTime, 0.2f);
    EXPECT_FLOAT_EQ(state->walkInclinaisonMax, 3.0f);
    EXPECT_FLOAT_EQ(state->walkNormalRotationRatio, 1.3f);
    EXPECT_FLOAT_EQ(state->jumpImpulseMagnitude, 0.68f);
    EXPECT_FLOAT_EQ(state->linearDamping, 2.3f);
    EXPECT_FLOAT_EQ(state->velocityMax, 16.98f);
    EXPECT_FLOAT_EQ(state->density, 0.5f);
    EXPECT_FLOAT_EQ(state->walkImpulseMagnitude, 1.5f);
    EXPECT_FLOAT_EQ(state->gravityScale, -5.0f);
    EXPECT_FLOAT_EQ(state->friction, 10.0f);

    auto piston = record<LVPistonInfo>("LVPistonInfo");
    LVDictBuilder q;
    q.text(LVClassKey::ExitReset, "1")
        .text(LVClassKey::EnterSound, "in")
        .text(LVClassKey::AnimationName, "push")
        .text(LVClassKey::ExitSound, "out")
        .text(LVClassKey::AnimationTarget, "door")
        .text(LVClassKey::EnterOnceOnly, "true");
    piston->setPropertiesFromDictionary(q.get());
    EXPECT_TRUE(piston->exitReset);
    EXPECT_EQ(piston->enterSound, "in");
    EXPECT_EQ(piston->animationName, "push");
    EXPECT_EQ(piston->exitSound, "out");
    EXPECT_EQ(piston->animationTarget, "door");
    EXPECT_TRUE(piston->enterOnceOnly);
}

TEST_F(LevelTest, AValueOfTheWrongKindIsIgnoredWithALogLine)
{
    auto enemy = record<LVEnemyInfo>("LVEnemyInfo");
    enemy->hitDamage = 7.0f;
    LVDictBuilder p;
    p.dict(LVClassKey::HitDamage, LVDictBuilder()).array(LVClassKey::Sound, LVArrayBuilder());
    testing::internal::CaptureStdout();
    enemy->setPropertiesFromDictionary(p.get());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(enemy->hitDamage, 7.0f);
    EXPECT_EQ(enemy->sound, "");
    EXPECT_NE(out.find("hitDamage"), std::string::npos) << out;
    EXPECT_NE(out.find("sound"), std::string::npos) << out;
}

TEST_F(LevelTest, ACustomClassAttachmentGivesItsFilledRecord)
{
    LVDictBuilder properties;
    properties.text(LVClassKey::Name, "pushing");
    std::unique_ptr<LVAbstractClass> made(LVCustomClassesMgr::recordFromCustomClassInfo(
        LVLevelWriter::customClass("LVPushInfo", properties).get()));
    auto* push = dynamic_cast<LVPushInfo*>(made.get());
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->name, "pushing");

    LVDictBuilder bare;
    bare.text(LVKey::ClassName, "LVPathInfo"); // no class representation
    std::unique_ptr<LVAbstractClass> path(LVCustomClassesMgr::recordFromCustomClassInfo(bare.get()));
    ASSERT_NE(dynamic_cast<LVPathInfo*>(path.get()), nullptr);
    EXPECT_EQ(static_cast<LVPathInfo*>(path.get())->targetName, "");

    LVDictBuilder unknown;
    unknown.text(LVKey::ClassName, "NoSuchInfo");
    EXPECT_EQ(LVCustomClassesMgr::recordFromCustomClassInfo(unknown.get()), nullptr);
    EXPECT_EQ(LVCustomClassesMgr::recordFromCustomClassInfo(nullptr), nullptr);
}

} // namespace
