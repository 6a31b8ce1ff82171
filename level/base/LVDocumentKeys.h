/*
 * Spells the keys, and a few fixed values, of two document formats as character arrays in one
 * namespace. The strings are the format itself: a changed one no longer matches documents saved
 * with the old spelling, while a constant's own name is free to change. Where the two differ, the
 * string counts, including its case, prefixes and underscores. Each source file that includes this
 * gets its own copy of the arrays, so compare them by content and not by address.
 */
#pragma once
// Every key of level and sheet documents, one constant each, shared by the readers and
// the document writer.

namespace LVKey {
// Level document, top level.
constexpr const char Author[] = "Author";
constexpr const char CreatedWith[] = "CreatedWith";
constexpr const char ScenePreference[] = "ScenePreference";
constexpr const char WBInfo[] = "WBInfo";
// This key and the two below are upper case with underscores, unlike their neighbours at the top
// level.
constexpr const char NodesInfo[] = "NODES_INFO";
constexpr const char JointsInfo[] = "JOINTS_INFO";
constexpr const char ParallaxInfo[] = "PARALLAX_INFO";
constexpr const char Gravity[] = "Gravity";
// The expected "Author" and "CreatedWith" values.
constexpr const char AuthorValue[] = "Tomas Verlin";
// A value found under "CreatedWith", not a key to look up.
constexpr const char CreatedWithValue[] = "LevelEditor";

// Scene preferences.
constexpr const char SafeFrame[] = "SafeFrame";
constexpr const char GameWorld[] = "GameWorld";
constexpr const char HDSuffix[] = "HDSuffix";
// The string starts with a digit, which a C++ name cannot, so the constant turns the order round.
constexpr const char HD2Suffix[] = "2HDSuffix";
constexpr const char Device[] = "Device";
constexpr const char BackgroundColor[] = "BackgroundColor";

// World boundaries.
constexpr const char WBRect[] = "WBRect";
// Each of the four sides has a tag key of its own, all distinct from the plain "Tag" of node
// entries.
constexpr const char TagLeft[] = "TagLeft";
constexpr const char TagRight[] = "TagRight";
constexpr const char TagTop[] = "TagTop";
constexpr const char TagBottom[] = "TagBottom";

// Node entries (layers, batches, nodes, sprites, beziers).
constexpr const char NodeType[] = "NodeType";
constexpr const char Children[] = "Children";
constexpr const char UniqueName[] = "UniqueName";
constexpr const char Tag[] = "Tag";
constexpr const char ZOrder[] = "ZOrder";
constexpr const char CustomClassInfo[] = "CustomClassInfo";
constexpr const char ClassName[] = "ClassName";
constexpr const char ClassRepresentation[] = "ClassRepresentation";
constexpr const char ParentName[] = "ParentName";
// "NodeType" values.
constexpr const char TypeLayer[] = "LVLayer";
// The type strings carry an "LV" prefix that the constants' names leave out, and a comparison has
// to include it.
constexpr const char TypeBatch[] = "LVBatch";
constexpr const char TypeSprite[] = "LVSprite";
constexpr const char TypeBezier[] = "LVBezier";

// Batches.
constexpr const char SheetImage[] = "SheetImage";
constexpr const char SheetName[] = "SheetName";
constexpr const char SPScene[] = "SPScene";

// Sprite entries.
constexpr const char SPSceneName[] = "SPSceneName";
// The "SP" prefix belongs to the key: a batch uses "SheetName" and a sprite "SPSheetName", so
// neither constant can replace the other.
constexpr const char SPSheetName[] = "SPSheetName";
constexpr const char SPSpriteName[] = "SPSpriteName";
constexpr const char IsSPSprite[] = "IsSPSprite";
// Sprite and bezier entries both use this key, but the keys inside differ: frame and placement for
// the one, tiling and line drawing for the other.
constexpr const char TextureProperties[] = "TextureProperties";
// Spelled without an "s" for sprites, while beziers use "PhysicsProperties". Mixing up the two
// constants compiles and finds nothing.
constexpr const char PhysicProperties[] = "PhysicProperties";
constexpr const char AnimationsProperties[] = "AnimationsProperties";
constexpr const char PathProperties[] = "PathProperties";
// Texture properties of a sprite.
constexpr const char Frame[] = "Frame";
constexpr const char SpriteSize[] = "SpriteSize";
constexpr const char TextureOffset[] = "TextureOffset";
constexpr const char IsRotated[] = "IsRotated";
constexpr const char FlipX[] = "FlipX";
constexpr const char FlipY[] = "FlipY";
constexpr const char Scale[] = "Scale";
constexpr const char Position[] = "Position";
constexpr const char Angle[] = "Angle";
constexpr const char Color[] = "Color";
constexpr const char IsDrawable[] = "IsDrawable";
constexpr const char Opacity[] = "Opacity";

// Physic properties of a sprite.
constexpr const char FixedRot[] = "FixedRot";
constexpr const char GravityScale[] = "GravityScale";
constexpr const char CanSleep[] = "CanSleep";
constexpr const char IsBullet[] = "IsBullet";
constexpr const char LinearVelocity[] = "LinearVelocity";
constexpr const char AngularVelocity[] = "AngularVelocity";
constexpr const char LinearDamping[] = "LinearDamping";
constexpr const char AngularDamping[] = "AngularDamping";
// Belongs to the physic properties; the kind of a node entry is under "NodeType".
constexpr const char Type[] = "Type";
// The string has an "SP_" prefix that the constant's name does not show.
constexpr const char ComplexShapes[] = "SP_ComplexShapes";
constexpr const char HandledBySP[] = "HandledBySP";
// Shape dictionaries (also the fixture keys of beziers and walls).
constexpr const char Name[] = "Name";
constexpr const char Category[] = "Category";
constexpr const char Group[] = "Group";
constexpr const char Mask[] = "Mask";
constexpr const char Density[] = "Density";
constexpr const char Friction[] = "Friction";
constexpr const char Restitution[] = "Restitution";
constexpr const char IsCircle[] = "IsCircle";
constexpr const char IsSensor[] = "IsSensor";
// This key and the next two start with "LV" in the document, though the constants do not.
constexpr const char ShapePositionOffset[] = "LVShapePositionOffset";
constexpr const char Width[] = "LVWidth";
constexpr const char Height[] = "LVHeight";
constexpr const char Fixture[] = "Fixture";

// Animation properties of a sprite.
constexpr const char AnimName[] = "AnimName";
// The "Anim" prefix marks a sprite's own animation settings; sheet animations use the bare "Loop",
// "Repetitions" and "RestoreOriginalFrame".
constexpr const char AnimAtStart[] = "AnimAtStart";
constexpr const char AnimLoop[] = "AnimLoop";
constexpr const char AnimRepetitions[] = "AnimRepetitions";
constexpr const char AnimRestoreOriginalFrame[] = "AnimRestoreOriginalFrame";
constexpr const char AnimSpeed[] = "AnimSpeed";

// Path properties of a sprite.
constexpr const char PathName[] = "PathName";
// Separate from the sprite's "FlipX" and "FlipY", so the flips of path and texture are stored
// independently.
constexpr const char PathFlipX[] = "PathFlipX";
constexpr const char PathFlipY[] = "PathFlipY";
constexpr const char PathIsCyclic[] = "PathIsCyclic";
constexpr const char PathMoveDelta[] = "PathMoveDelta";
constexpr const char PathOrientation[] = "PathOrientation";
constexpr const char PathOtherEnd[] = "PathOtherEnd";
constexpr const char PathSpeed[] = "PathSpeed";
constexpr const char PathStartAtLaunch[] = "PathStartAtLaunch";
constexpr const char PathStartPoint[] = "PathStartPoint";

// Beziers ("TextureProperties" and "PhysicsProperties" of a bezier entry).
constexpr const char IsClosed[] = "IsClosed";
constexpr const char IsTile[] = "IsTile";
constexpr const char IsSimpleLine[] = "IsSimpleLine";
constexpr const char IsPath[] = "IsPath";
constexpr const char DrawBorder[] = "DrawBorder";
constexpr const char ImageFile[] = "ImageFile";
// Contains a space, and has to be ruled out before the "ImageFile" value is used as a file name.
constexpr const char NoImage[] = "No Image"; // the "ImageFile" value meaning none
constexpr const char LineColor[] = "LineColor";
constexpr const char LineWidth[] = "LineWidth";
constexpr const char Curves[] = "Curves";
// Four keys make up one curve, two end points and two control points, which is the form of a cubic
// Bezier.
constexpr const char StartPoint[] = "StartPoint";
constexpr const char StartControlPoint[] = "StartControlPoint";
constexpr const char EndControlPoint[] = "EndControlPoint";
constexpr const char EndPoint[] = "EndPoint";
constexpr const char PhysicsProperties[] = "PhysicsProperties";
constexpr const char TileVertices[] = "TileVertices";

// Joint entries.
constexpr const char ObjectA[] = "ObjectA";
constexpr const char ObjectB[] = "ObjectB";
constexpr const char AnchorA[] = "AnchorA";
constexpr const char AnchorB[] = "AnchorB";
constexpr const char CollideConnected[] = "CollideConnected";
constexpr const char CenterOfMass[] = "CenterOfMass";
constexpr const char Frequency[] = "Frequency";
constexpr const char Damping[] = "Damping";
// Limits come in two pairs of keys, angles here and translations further down, with a single
// "EnableLimit" key for both.
constexpr const char LowerAngle[] = "LowerAngle";
constexpr const char UpperAngle[] = "UpperAngle";
constexpr const char MotorSpeed[] = "MotorSpeed";
// Easily confused with "MaxMotorForce" and "MaxForce"; the three are different keys.
constexpr const char MaxTorque[] = "MaxTorque";
constexpr const char EnableLimit[] = "EnableLimit";
constexpr const char EnableMotor[] = "EnableMotor";
constexpr const char Axis[] = "Axis";
constexpr const char MaxMotorForce[] = "MaxMotorForce";
constexpr const char LowerTranslation[] = "LowerTranslation";
constexpr const char UpperTranslation[] = "UpperTranslation";
constexpr const char GroundAnchorRelativeA[] = "GroundAnchorRelativeA";
constexpr const char GroundAnchorRelativeB[] = "GroundAnchorRelativeB";
constexpr const char Ratio[] = "Ratio";
// Not interchangeable with "ObjectA" and "ObjectB", which are keys of their own.
constexpr const char JointA[] = "JointA";
constexpr const char JointB[] = "JointB";
constexpr const char MaxLength[] = "MaxLength";
constexpr const char MaxForce[] = "MaxForce";

// Parallax entries.
constexpr const char Sprites[] = "Sprites";
// The parallax ratio is split by axis; the plain "Ratio" is a joint key.
constexpr const char RatioX[] = "RatioX";
constexpr const char RatioY[] = "RatioY";
// Differs from a sprite entry's "SPSpriteName" and "UniqueName".
constexpr const char SpriteName[] = "SpriteName";
constexpr const char ContinuousScrolling[] = "ContinuousScrolling";
constexpr const char Direction[] = "Direction";
// Without a prefix this is the parallax key; paths, animations and motors have "PathSpeed",
// "AnimSpeed" and "MotorSpeed".
constexpr const char Speed[] = "Speed";

// Sheet documents.
constexpr const char SheetsInfo[] = "SHEETS_INFO";
constexpr const char AnimationsList[] = "SP_ANIMATIONS_LIST";
// Mixed case with underscores, unlike the two upper-case keys above.
constexpr const char SheetSpritesInfo[] = "Sheet_Sprites_Info";
// Sheet animations and their frames.
constexpr const char RestoreOriginalFrame[] = "RestoreOriginalFrame";
constexpr const char Repetitions[] = "Repetitions";
// Differs from the frame key "delayPerUnit" only in its first letter: this one belongs to the
// animation, the other to a single frame.
constexpr const char DelayPerUnit[] = "DelayPerUnit";
constexpr const char Loop[] = "Loop";
constexpr const char Frames[] = "Frames";
// From here on the keys start with a small letter. The "Frame" prefix exists only in the
// constants' names and keeps them apart from the animation's keys.
constexpr const char FrameDelayPerUnit[] = "delayPerUnit";
constexpr const char FrameOffset[] = "offset";
constexpr const char FrameNotifications[] = "notifications";
// Lower case throughout, with no capital in the middle as "delayPerUnit" has.
constexpr const char FrameSpriteFrame[] = "spriteframe";
} // namespace LVKey
