#pragma once

// Writes compiled layouts (".sgbi"): the packed integers and floats of the format, the
// string table, timelines, node records and every property type. Used by the tests, the
// layout compiler and the content generator.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace layout {

// Property types, by the numbers the format gives them.
enum PropType {
    Position = 0,
    Size,
    Point,
    PointLock,
    ScaleLock,
    Degrees,
    Integer,
    Float,
    FloatVar,
    Check,
    SpriteFrame,
    Texture,
    Byte,
    Color3,
    Color4FVar,
    Flip,
    BlendFunc,
    FntFile,
    Text,
    FontTTF,
    IntegerLabeled,
    Block,
    Animation,
    SGBFile,
    String,
    BlockSGControl,
    FloatScale,
    FloatXY,
};
const int kLastPropType = FloatXY;

// The name of a property type ("Position") and back; -1 for an unknown name.
const char* propTypeName(int type);
int propTypeFromName(const std::string& name);

// A malformed value or record: what was wrong, for the caller to place.
class WriteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A byte buffer written bit by bit from bit 0 of each byte, as the format reads it.
class BitWriter
{
public:
    void putBit(bool bit);
    // Moves to the next byte boundary.
    void align();
    void putByte(std::uint8_t byte);
    void putBool(bool value) { putByte(value ? 1 : 0); }
    // Elias gamma over value + 1 (unsigned) or the zig-zag code (signed); whole bytes.
    void putUnsigned(std::uint32_t value);
    void putSigned(std::int32_t value);
    // The packed code c itself (c >= 1), for values no 32-bit field holds.
    void putCode(std::uint64_t c);
    // The shortest float form: 0, 1, -1 and 0.5 in one byte, whole numbers as packed
    // integers, anything else as four little-endian bytes.
    void putFloat(float value);
    // Always the four-byte form.
    void putFullFloat(float value);
    // Two-byte big-endian length and the bytes.
    void putUTF8(const std::string& text);
    void putBytes(const std::vector<std::uint8_t>& bytes);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    int m_bit = 0;
};

// A property's value in a generic form; each type takes what its encoding needs, in order:
// floats for its float fields, ints for its integer, byte and bool fields, strings for its
// cached strings.
struct Value
{
    std::vector<float> f;
    std::vector<int> i;
    std::vector<std::string> s;

    static Value position(float x, float y, int type = 0) { return {{x, y}, {type}, {}}; }
    static Value size(float w, float h, int type = 0) { return {{w, h}, {type}, {}}; }
    static Value point(float x, float y) { return {{x, y}, {}, {}}; }
    static Value scaleLock(float x, float y, int type = 0) { return {{x, y}, {type}, {}}; }
    static Value number(float v) { return {{v}, {}, {}}; }
    static Value floatScale(float v, int type = 0) { return {{v}, {type}, {}}; }
    static Value floatVar(float v, float var) { return {{v, var}, {}, {}}; }
    static Value integer(int v) { return {{}, {v}, {}}; }
    static Value check(bool v) { return {{}, {v ? 1 : 0}, {}}; }
    static Value byte(int v) { return {{}, {v}, {}}; }
    static Value color3(int r, int g, int b) { return {{}, {r, g, b}, {}}; }
    static Value color4FVar(const std::vector<float>& colorThenVariance)
    {
        return {colorThenVariance, {}, {}};
    }
    static Value flip(bool x, bool y) { return {{}, {x ? 1 : 0, y ? 1 : 0}, {}}; }
    static Value blendFunc(int src, int dst) { return {{}, {src, dst}, {}}; }
    static Value text(const std::string& t) { return {{}, {}, {t}}; }
    static Value spriteFrame(const std::string& sheet, const std::string& file)
    {
        return {{}, {}, {sheet, file}};
    }
    static Value animation(const std::string& file, const std::string& name)
    {
        return {{}, {}, {file, name}};
    }
    static Value block(const std::string& selector, int targetType)
    {
        return {{}, {targetType}, {selector}};
    }
    static Value blockControl(const std::string& selector, int targetType, int events)
    {
        return {{}, {targetType, events}, {selector}};
    }
};

struct Property
{
    int type = 0;
    std::string name;
    // 0 and 1 apply the property; other values have it read and skipped.
    int platform = 0;
    Value value;
};

struct Keyframe
{
    float time = 0;
    int easing = 1;
    // Written only for the easings that carry one (2 to 7).
    float easingOption = 0;
    Value value;
};

struct AnimatedProperty
{
    std::string name;
    int type = 0;
    std::vector<Keyframe> keyframes;
};

// The keyframes of one node in one timeline.
struct NodeTimeline
{
    int sequenceId = 0;
    std::vector<AnimatedProperty> properties;
};

struct Node
{
    std::string className;
    // Written only in a script-controlled document.
    std::string controllerName;
    int memberType = 0;
    std::string memberName;
    std::vector<NodeTimeline> timelines;
    std::vector<Property> properties;
    std::vector<Property> extraProperties;
    std::vector<Node> children;
};

struct CallbackKeyframe
{
    float time = 0;
    std::string name;
    int targetType = 1;
};

struct SoundKeyframe
{
    float time = 0;
    std::string file;
    float pitch = 1;
    float pan = 0;
    float gain = 1;
};

struct Sequence
{
    float duration = 0;
    std::string name;
    int id = 0;
    int chainedId = -1;
    std::vector<CallbackKeyframe> callbacks;
    std::vector<SoundKeyframe> sounds;
};

struct Document
{
    int version = 5;
    bool scriptControlled = false;
    std::vector<Sequence> sequences;
    int autoPlaySequenceId = -1;
    Node root;
};

// Writes the parts of a file: the body is written first while strings collect in the table,
// which the finished file puts before it.
class LayoutWriter
{
public:
    explicit LayoutWriter(bool scriptControlled = false, int version = 5);

    // The index of the string in the table, added on first use.
    std::uint32_t stringIndex(const std::string& text);
    void putCachedString(const std::string& text);
    BitWriter& body() { return m_body; }

    void putSequences(const std::vector<Sequence>& sequences, int autoPlaySequenceId);
    void putNode(const Node& node);
    void putProperty(const Property& property);
    // The value bytes of a property of the type. Types beyond the last write nothing.
    void putPropertyValue(int type, const Value& value);
    void putKeyframe(int type, const Keyframe& keyframe);

    // Header, string table and body.
    std::vector<std::uint8_t> finish() const;

private:
    bool m_scriptControlled;
    int m_version;
    std::vector<std::string> m_strings;
    std::map<std::string, std::uint32_t> m_index;
    BitWriter m_body;
};

std::vector<std::uint8_t> writeDocument(const Document& document);

} // namespace layout
