/*
 * Serialises a layout tree into one byte vector. writeDocument calls putSequences, then putNode on
 * the root, which recurses through the children; both append to the shared body buffer, so the
 * order of calls is the order of the bytes. Texts never enter the body: stringIndex collects them
 * in a table and the body holds their indexes. finish then joins header, table and body, so it has
 * to come after the last record. Values that do not fit raise WriteError, and bytes appended
 * before the throw stay in the body.
 */
#include "tools/layout-writer/LayoutWriter.h"

#include <cmath>
#include <cstring>

namespace layout {

namespace {

// Indexed directly by PropType, so the entries must keep the enum's order and reach kLastPropType;
// a type added to the enum needs its name at the same place here.
const char* const kTypeNames[] = {
    "Position",  "Size",       "Point",      "PointLock",   "ScaleLock",      "Degrees",
    "Integer",   "Float",      "FloatVar",   "Check",       "SpriteFrame",    "Texture",
    "Byte",      "Color3",     "Color4FVar", "Flip",        "BlendFunc",      "FntFile",
    "Text",      "FontTTF",    "IntegerLabeled", "Block",   "Animation",      "SGBFile",
    "String",    "BlockSGControl", "FloatScale", "FloatXY",
};

// Checks minimum counts only; surplus entries are ignored. Each case calls it before indexing the
// vectors, which have no bounds check of their own.
void need(const Value& value, std::size_t floats, std::size_t ints, std::size_t strings, int type)
{
    if (value.f.size() < floats || value.i.size() < ints || value.s.size() < strings)
        throw WriteError(std::string("a ") + propTypeName(type) + " value needs " +
                         std::to_string(floats) + " number(s), " + std::to_string(ints) +
                         " integer(s) and " + std::to_string(strings) + " text(s)");
}

std::uint8_t byteOf(int v, const char* what)
{
    // Tested before narrowing, because the cast would silently turn 256 into 0.
    if (v < 0 || v > 255)
        throw WriteError(std::string(what) + " must be 0 to 255, not " + std::to_string(v));
    return std::uint8_t(v);
}

std::uint32_t unsignedOf(int v, const char* what)
{
    // Without this test, -1 would become 4294967295 in the conversion.
    if (v < 0)
        throw WriteError(std::string(what) + " must not be negative, not " + std::to_string(v));
    return std::uint32_t(v);
}

} // namespace

const char* propTypeName(int type)
{
    if (type < 0 || type > kLastPropType)
        return "unknown type";
    return kTypeNames[type];
}

int propTypeFromName(const std::string& name)
{
    for (int type = 0; type <= kLastPropType; ++type) {
        if (name == kTypeNames[type])
            return type;
    }
    return -1;
}

void BitWriter::putBit(bool bit)
{
    // m_bit is the next free bit of the last byte, and 0 means that no byte is open. A fresh byte
    // starts as zero, so false bits need no write: false then true gives 0x02.
    if (m_bit == 0)
        m_bytes.push_back(0);
    if (bit)
        m_bytes.back() |= std::uint8_t(1u << m_bit);
    m_bit = (m_bit + 1) % 8;
}

void BitWriter::align()
{
    // Unused high bits of an open byte stay zero. At a boundary this changes nothing, so repeated
    // calls add no padding.
    m_bit = 0;
}

void BitWriter::putByte(std::uint8_t byte)
{
    // Without this, m_bit would keep its old position and a later putBit would write into the byte
    // appended here.
    align();
    m_bytes.push_back(byte);
}

namespace {
// Writes n zeros, a one, then the n bits below the leading one, highest first, where n is the
// position of c's highest set bit. For c = 5, n is 2 and the bits 0,0,1,0,1 fill a byte from the
// bottom as 0x14. c must be at least 1 and below 2^63, as the loop's shift has to stay under 64.
// The caller aligns first.
void putGamma(BitWriter& out, std::uint64_t c)
{
    int n = 0;
    while ((c >> (n + 1)) != 0)
        ++n;
    for (int i = 0; i < n; ++i)
        out.putBit(false);
    out.putBit(true);
    for (int i = n - 1; i >= 0; --i)
        out.putBit(((c >> i) & 1) != 0);
    out.align();
}
} // namespace

void BitWriter::putUnsigned(std::uint32_t value)
{
    align();
    // Gamma codes cannot express 0, hence the added 1. Widening first keeps 4294967295 + 1 from
    // wrapping to 0.
    putGamma(*this, std::uint64_t(value) + 1);
}

void BitWriter::putCode(std::uint64_t c)
{
    align();
    putGamma(*this, c);
}

void BitWriter::putSigned(std::int32_t value)
{
    align();
    const std::int64_t v = value;
    // Positive values take odd codes and negative ones even codes: 0, -1, 1, -2, 2 become 1, 2, 3,
    // 4, 5. The 64-bit v lets the lowest 32-bit value be negated and doubled without overflow.
    const std::uint64_t c = v == 0 ? 1 : v > 0 ? std::uint64_t(2 * v + 1) : std::uint64_t(-2 * v);
    putGamma(*this, c);
}

void BitWriter::putFloat(float value)
{
    // Negative zero compares equal to 0.0f, so the sign bit is tested as well; -0.0f ends in the
    // full form and keeps its sign.
    if (value == 0.0f && !std::signbit(value)) {
        putByte(0);
    } else if (value == 1.0f) {
        putByte(1);
    } else if (value == -1.0f) {
        putByte(2);
    } else if (value == 0.5f) {
        putByte(3);
    } else if (std::isfinite(value) && std::fabs(value) < 1073741824.0f &&
               value == std::trunc(value) && !(value == 0.0f)) {
        // The bound of 2^30 in the condition keeps the cast within int32 range. 3.0f becomes 0x04,
        // then code 7 packed as 0x1C.
        putByte(4);
        putSigned(std::int32_t(value));
    } else {
        // Fractions, large magnitudes, infinities, NaN and negative zero arrive here, so their
        // exact bits survive.
        putFullFloat(value);
    }
}

void BitWriter::putFullFloat(float value)
{
    putByte(5);
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifting fixes the byte order whatever the host's is: 1.5f, bits 0x3FC00000, gives 05 00 00
    // C0 3F. putByte has already aligned, so plain appends are enough.
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(std::uint8_t(bits >> (8 * i)));
}

void BitWriter::putUTF8(const std::string& text)
{
    if (text.size() > 0xFFFF)
        throw WriteError("a text longer than 65535 bytes cannot be stored");
    // High byte first: a length of 300 is written as 01 2C. The limit above is what makes two
    // bytes sufficient.
    putByte(std::uint8_t(text.size() >> 8));
    m_bytes.push_back(std::uint8_t(text.size() & 0xFF));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void BitWriter::putBytes(const std::vector<std::uint8_t>& bytes)
{
    align();
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

LayoutWriter::LayoutWriter(bool scriptControlled, int version)
    : m_scriptControlled(scriptControlled), m_version(version)
{
}

std::uint32_t LayoutWriter::stringIndex(const std::string& text)
{
    // m_strings holds the order for writing and m_index the reverse lookup, so both must grow
    // together. Asking for "a", "b", "a" returns 0, 1, 0.
    auto it = m_index.find(text);
    if (it != m_index.end())
        return it->second;
    // Checked before the table changes, so an overlong text fails while its record is being
    // written rather than later in finish.
    if (text.size() > 0xFFFF)
        throw WriteError("a text longer than 65535 bytes cannot be stored");
    const auto index = std::uint32_t(m_strings.size());
    m_strings.push_back(text);
    m_index.emplace(text, index);
    return index;
}

void LayoutWriter::putCachedString(const std::string& text)
{
    m_body.putUnsigned(stringIndex(text));
}

void LayoutWriter::putSequences(const std::vector<Sequence>& sequences, int autoPlaySequenceId)
{
    // Lists carry no end marker; each count goes out ahead of its items, here and in putNode.
    m_body.putUnsigned(std::uint32_t(sequences.size()));
    for (const Sequence& sequence : sequences) {
        m_body.putFloat(sequence.duration);
        putCachedString(sequence.name);
        m_body.putUnsigned(unsignedOf(sequence.id, "a timeline id"));
        // Signed, unlike the id above, because the default is -1; the same holds for
        // autoPlaySequenceId at the end.
        m_body.putSigned(sequence.chainedId);
        m_body.putUnsigned(std::uint32_t(sequence.callbacks.size()));
        for (const CallbackKeyframe& callback : sequence.callbacks) {
            m_body.putFloat(callback.time);
            putCachedString(callback.name);
            m_body.putUnsigned(unsignedOf(callback.targetType, "a callback target"));
        }
        m_body.putUnsigned(std::uint32_t(sequence.sounds.size()));
        for (const SoundKeyframe& sound : sequence.sounds) {
            m_body.putFloat(sound.time);
            putCachedString(sound.file);
            m_body.putFloat(sound.pitch);
            m_body.putFloat(sound.pan);
            m_body.putFloat(sound.gain);
        }
    }
    m_body.putSigned(autoPlaySequenceId);
}

void LayoutWriter::putNode(const Node& node)
{
    putCachedString(node.className);
    // The same flag goes into the header in finish, which tells a reader whether this field is
    // present.
    if (m_scriptControlled)
        putCachedString(node.controllerName);
    m_body.putUnsigned(unsignedOf(node.memberType, "a member target"));
    // With member type 0 the name is dropped, even if one is set.
    if (node.memberType != 0)
        putCachedString(node.memberName);

    m_body.putUnsigned(std::uint32_t(node.timelines.size()));
    for (const NodeTimeline& timeline : node.timelines) {
        m_body.putUnsigned(unsignedOf(timeline.sequenceId, "a timeline id"));
        m_body.putUnsigned(std::uint32_t(timeline.properties.size()));
        for (const AnimatedProperty& property : timeline.properties) {
            putCachedString(property.name);
            m_body.putUnsigned(unsignedOf(property.type, "a property type"));
            m_body.putUnsigned(std::uint32_t(property.keyframes.size()));
            // The type is written once per property, not per keyframe, so every keyframe is
            // encoded by the property's type.
            for (const Keyframe& keyframe : property.keyframes)
                putKeyframe(property.type, keyframe);
        }
    }

    // Both counts come before either list; writing each count beside its own list would change the
    // layout.
    m_body.putUnsigned(std::uint32_t(node.properties.size()));
    m_body.putUnsigned(std::uint32_t(node.extraProperties.size()));
    for (const Property& property : node.properties)
        putProperty(property);
    for (const Property& property : node.extraProperties)
        putProperty(property);

    m_body.putUnsigned(std::uint32_t(node.children.size()));
    // Depth first: a child's whole subtree precedes its next sibling. Recursion goes as deep as
    // the tree.
    for (const Node& child : node.children)
        putNode(child);
}

void LayoutWriter::putProperty(const Property& property)
{
    // The value has no tag or length of its own, so the type must come before it to say how its
    // bytes are read.
    m_body.putUnsigned(unsignedOf(property.type, "a property type"));
    putCachedString(property.name);
    m_body.putByte(byteOf(property.platform, "the platform"));
    putPropertyValue(property.type, property.value);
}

void LayoutWriter::putPropertyValue(int type, const Value& v)
{
    BitWriter& b = m_body;
    switch (type) {
    case Position:
    case Size:
    case ScaleLock:
        need(v, 2, 1, 0, type);
        b.putFloat(v.f[0]);
        b.putFloat(v.f[1]);
        b.putUnsigned(unsignedOf(v.i[0], "the position, size or scale type"));
        break;
    case Point:
    case PointLock:
    case FloatVar:
    case FloatXY:
        need(v, 2, 0, 0, type);
        b.putFloat(v.f[0]);
        b.putFloat(v.f[1]);
        break;
    case Degrees:
    case Float:
        need(v, 1, 0, 0, type);
        b.putFloat(v.f[0]);
        break;
    case FloatScale:
        need(v, 1, 1, 0, type);
        b.putFloat(v.f[0]);
        b.putUnsigned(unsignedOf(v.i[0], "the scale type"));
        break;
    case Integer:
    case IntegerLabeled:
        need(v, 0, 1, 0, type);
        b.putSigned(v.i[0]);
        break;
    case Check:
        need(v, 0, 1, 0, type);
        // Any nonzero integer is stored as 1.
        b.putBool(v.i[0] != 0);
        break;
    case Byte:
        need(v, 0, 1, 0, type);
        b.putByte(byteOf(v.i[0], "a byte"));
        break;
    case Color3:
        need(v, 0, 3, 0, type);
        for (int c = 0; c < 3; ++c)
            b.putByte(byteOf(v.i[std::size_t(c)], "a colour channel"));
        break;
    case Color4FVar:
        need(v, 8, 0, 0, type);
        for (int c = 0; c < 8; ++c)
            b.putFloat(v.f[std::size_t(c)]);
        break;
    case Flip:
        need(v, 0, 2, 0, type);
        b.putBool(v.i[0] != 0);
        b.putBool(v.i[1] != 0);
        break;
    case BlendFunc:
        need(v, 0, 2, 0, type);
        b.putUnsigned(unsignedOf(v.i[0], "a blend factor"));
        b.putUnsigned(unsignedOf(v.i[1], "a blend factor"));
        break;
    case SpriteFrame:
    case Animation:
        need(v, 0, 0, 2, type);
        putCachedString(v.s[0]);
        putCachedString(v.s[1]);
        break;
    case Texture:
    case FntFile:
    case Text:
    case FontTTF:
    case SGBFile:
    case String:
        need(v, 0, 0, 1, type);
        putCachedString(v.s[0]);
        break;
    case Block:
        need(v, 0, 1, 1, type);
        // The text's index goes first, although the integer comes first in need's arguments.
        putCachedString(v.s[0]);
        b.putUnsigned(unsignedOf(v.i[0], "a selector target"));
        break;
    case BlockSGControl:
        need(v, 0, 2, 1, type);
        putCachedString(v.s[0]);
        b.putUnsigned(unsignedOf(v.i[0], "a selector target"));
        b.putUnsigned(unsignedOf(v.i[1], "the control events"));
        break;
    default:
        break;
    }
}

void LayoutWriter::putKeyframe(int type, const Keyframe& keyframe)
{
    BitWriter& b = m_body;
    b.putFloat(keyframe.time);
    b.putUnsigned(unsignedOf(keyframe.easing, "an easing"));
    // The easing just written decides whether this float follows: easing 1 has none, easing 2 has
    // one.
    if (keyframe.easing >= 2 && keyframe.easing <= 7)
        b.putFloat(keyframe.easingOption);
    const Value& v = keyframe.value;
    switch (type) {
    case Position:
    case ScaleLock:
    case FloatXY:
        // Keyframes of positions and scales carry only the two floats; the type integer that
        // putPropertyValue adds for them is neither required nor written.
        need(v, 2, 0, 0, type);
        b.putFloat(v.f[0]);
        b.putFloat(v.f[1]);
        break;
    case Degrees:
        need(v, 1, 0, 0, type);
        b.putFloat(v.f[0]);
        break;
    case Check:
        need(v, 0, 1, 0, type);
        b.putBool(v.i[0] != 0);
        break;
    case SpriteFrame:
        need(v, 0, 0, 2, type);
        putCachedString(v.s[0]);
        putCachedString(v.s[1]);
        break;
    case Byte:
        need(v, 0, 1, 0, type);
        b.putByte(byteOf(v.i[0], "a byte"));
        break;
    case Color3:
        need(v, 0, 3, 0, type);
        for (int c = 0; c < 3; ++c)
            b.putByte(byteOf(v.i[std::size_t(c)], "a colour channel"));
        break;
    default:
        // Other types, such as Float, leave just the time and easing in the body.
        break;
    }
}

std::vector<std::uint8_t> LayoutWriter::finish() const
{
    // Built in a fresh buffer, leaving the writer unchanged, so it can be called again after more
    // records.
    BitWriter out;
    for (char c : std::string("ibsg"))
        out.putByte(std::uint8_t(c));
    out.putUnsigned(std::uint32_t(m_version));
    out.putBool(m_scriptControlled);
    out.putUnsigned(std::uint32_t(m_strings.size()));
    for (const std::string& text : m_strings)
        out.putUTF8(text);
    // The body is copied as it stands: it refers to texts by index, not by offset, so the table's
    // size in front of it does not matter.
    out.putBytes(m_body.bytes());
    return out.bytes();
}

std::vector<std::uint8_t> writeDocument(const Document& document)
{
    LayoutWriter writer(document.scriptControlled, document.version);
    // Timelines must precede the root node, since both calls append to the same body.
    writer.putSequences(document.sequences, document.autoPlaySequenceId);
    writer.putNode(document.root);
    return writer.finish();
}

} // namespace layout
