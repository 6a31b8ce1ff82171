/*
 * Spells out the text keys under which a level document stores the properties of its custom-class
 * records. Each record's setPropertiesFromDictionary passes its keys to a shared lookup, which
 * copies the text found into a field. The strings have to match the document letter for letter: a
 * key that is not found raises no error, and the field simply keeps its value. A constant stands
 * in the group of the first record that uses it, and several are shared with later records.
 */
#pragma once
// The keys of the custom-class records' property dictionaries, one constant each.

namespace LVClassKey {
// LVEnemyInfo
constexpr const char ParticuleName[] = "particuleName";
constexpr const char ParticuleType[] = "particuleType";
constexpr const char HitDamage[] = "hitDamage";
// Also read by LVSoundInfo and LVAnimateInfo, so changing this string moves all three records to
// another key.
constexpr const char File[] = "file";
// Separate from ZOrder, which LVParticleInfo reads; neither key stands in for the other.
constexpr const char ParticuleZOrder[] = "particuleZOrder";
// Also read by LVCharacterStateInfo and LVParticleInfo.
constexpr const char Sound[] = "sound";
// LVCharacterInfo
constexpr const char Life[] = "life";
// LVCharacterStateInfo
constexpr const char JetPacked[] = "jetPacked";
constexpr const char Restitution[] = "restitution";
constexpr const char JumpDelayTime[] = "jumpDelayTime";
// The spelling is part of the key, as it is in particuleName: changing it here without changing
// the levels would leave the field at its initial value.
constexpr const char WalkInclinaisonMax[] = "walkInclinaisonMax";
constexpr const char WalkNormalRotationRatio[] = "walkNormalRotationRatio";
constexpr const char JumpImpulseMagnitude[] = "jumpImpulseMagnitude";
constexpr const char LinearDamping[] = "linearDamping";
constexpr const char VelocityMax[] = "velocityMax";
constexpr const char Density[] = "density";
constexpr const char WalkImpulseMagnitude[] = "walkImpulseMagnitude";
constexpr const char GravityScale[] = "gravityScale";
constexpr const char Friction[] = "friction";
// LVPassthruInfo
constexpr const char Right[] = "right";
constexpr const char Top[] = "top";
constexpr const char Left[] = "left";
constexpr const char Bottom[] = "bottom";
// LVParticleInfo, LVPushInfo, LVSoundEmitterInfo, LVAnimateInfo
constexpr const char Name[] = "name";
constexpr const char ZOrder[] = "zOrder";
constexpr const char Type[] = "type";
// LVBlendInfo
constexpr const char Src[] = "src";
constexpr const char Dst[] = "dst";
// LVNoticeInfo
constexpr const char FontSize[] = "fontSize";
constexpr const char Message[] = "message";
constexpr const char FontName[] = "fontName";
// LVPathInfo, LVRotationInfo, LVAnimateInfo
constexpr const char TargetName[] = "targetName";
constexpr const char AngularVelocity[] = "angularVelocity";
// LVSoundInfo, LVAnimateInfo
constexpr const char StopWhenLeaving[] = "stopWhenLeaving";
constexpr const char FirstTimeOnly[] = "firstTimeOnly";
constexpr const char Loop[] = "loop";
constexpr const char Background[] = "background";
// LVCheckpointInfo
constexpr const char Id[] = "id";
constexpr const char Flip[] = "flip";
// LVCameraInfo
constexpr const char LockY[] = "lockY";
constexpr const char Speed[] = "speed";
constexpr const char CenterY[] = "centerY";
constexpr const char CenterX[] = "centerX";
constexpr const char SpeedCenterY[] = "speedCenterY";
constexpr const char SpeedScale[] = "speedScale";
constexpr const char LockX[] = "lockX";
constexpr const char Scale[] = "scale";
constexpr const char SpeedCenterX[] = "speedCenterX";
// LVItemInfo
constexpr const char Once[] = "once";
// LVPistonInfo
constexpr const char ExitReset[] = "exitReset";
constexpr const char EnterSound[] = "enterSound";
constexpr const char AnimationName[] = "animationName";
constexpr const char ExitSound[] = "exitSound";
constexpr const char AnimationTarget[] = "animationTarget";
constexpr const char EnterOnceOnly[] = "enterOnceOnly";
// LVSoundEmitterInfo
constexpr const char Motor[] = "motor";
} // namespace LVClassKey
