/*
 * Turns the JSON text of a layout into the bytes a layout file stores. SourceParser builds the
 * JSON tree under a depth cap, compile() checks that tree and turns it into a Document, and
 * writeDocument() encodes the result. A Place goes down with the values and is copied and extended
 * at each step, so a refusal throws a CompileError that tells where the fault is. Timelines must
 * be read before nodes, because chains, autoPlay and the nodes' animations name them while the
 * Document holds their ids. The tree is used up on the way: node() drops each child's source once
 * it is compiled.
 */
#include "tools/layout-compiler/LayoutCompiler.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace layout {

namespace {

using Json = nlohmann::ordered_json;

// Deepest node tree a source may describe; the reader refuses deeper ones anyway.
const int kMaxNodeDepth = 64;
// Deepest nesting of JSON values the parser builds. A node tree at its cap nests two
// levels a node, and a property or a timeline a few more. Copying and printing a value
// recurse once a level, so a deeper source is refused while it is parsed, before it
// could use up the stack.
const int kMaxJsonDepth = 256;
// The longest text a layout stores (its length is written in 16 bits).
const std::size_t kMaxText = 0xFFFF;
// Values quoted in messages are cut after this many characters.
const std::size_t kQuoteLength = 80;

// A JSON pointer step: "~" and "/" inside a key are escaped.
std::string pointerStep(const std::string& key)
{
    // Each character is looked at once, so the "~" of an escape is not escaped again: the key
    // a/b~c gives /a~1b~0c.
    std::string step = "/";
    for (char c : key) {
        if (c == '~')
            step += "~0";
        else if (c == '/')
            step += "~1";
        else
            step += c;
    }
    return step;
}

// Where an error is: the file, the node and the property, as far as they are known, and
// the JSON path of the value at fault.
struct Place
{
    std::string file;
    // A path from the root made of child index, class and member name, such as
    // root/2:SGNode(icon); node() builds it.
    std::string node;
    std::string property;
    // Empty while the place is the source as a whole; the message then has no "(at ...)" part.
    std::string pointer;

    // Returns an extended copy and leaves this place as it was, so one place can serve all the
    // values beside each other in an object or a list.
    Place at(const std::string& key) const
    {
        Place inner = *this;
        inner.pointer += pointerStep(key);
        return inner;
    }
    // A list index is a step like a key: at("timelines").at(2) gives /timelines/2.
    Place at(std::size_t index) const { return at(std::to_string(index)); }

    // Joins the parts that are known, for example: menu.json: node 'root': property 'scale': a
    // scale must be [x, y], not true (at /root/properties/scale). As it does not return, the
    // functions that end in a call to it need no return value after it.
    [[noreturn]] void fail(const std::string& message) const
    {
        std::string text = file;
        if (!node.empty())
            text += ": node '" + node + "'";
        if (!property.empty())
            text += ": property '" + property + "'";
        text += ": " + message;
        if (!pointer.empty())
            text += " (at " + pointer + ")";
        throw CompileError(text);
    }
};

// The value as JSON for a message, cut after kQuoteLength characters: a message never
// prints a whole list or object, which can be as large and as deep as the source.
void quote(const Json& v, std::string& out, std::size_t limit)
{
    // Tested on entry and again before each member, so a wide list stops being printed once the
    // text is full. Each container adds its bracket before it goes deeper, so the recursion is
    // also limited to at most `limit` levels.
    if (out.size() >= limit)
        return;
    if (v.is_array() || v.is_object()) {
        out += v.is_array() ? '[' : '{';
        bool first = true;
        for (auto it = v.begin(); it != v.end() && out.size() < limit; ++it) {
            if (!first)
                out += ", ";
            first = false;
            if (v.is_object())
                out += Json(it.key().substr(0, limit)).dump() + ": ";
            quote(*it, out, limit);
        }
        out += v.is_array() ? ']' : '}';
    } else if (v.is_string() && v.get_ref<const std::string&>().size() > limit) {
        out += Json(v.get_ref<const std::string&>().substr(0, limit)).dump();
    } else {
        out += v.dump();
    }
}

std::string quote(const Json& v)
{
    std::string out;
    quote(v, out, kQuoteLength);
    // The recursive part can run past the limit by its last value and the closing brackets, so the
    // exact cut is made here.
    if (out.size() > kQuoteLength)
        out = out.substr(0, kQuoteLength) + "...";
    return out;
}

// The member of an object, or null when the object has none; the source is known to be
// an object.
const Json& member(const Json& object, const char* key)
{
    // One shared null stands for every absent member, so callers get a reference either way and an
    // explicit null reads the same as a missing key. A found member is a reference into the object
    // and lives only as long as it does.
    static const Json none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

// Fails unless the value is an object.
void needObject(const Place& at, const Json& v, const char* what)
{
    if (!v.is_object())
        at.fail(std::string(what) + " must be an object, not " + quote(v));
}

// Fails unless the value is a list; null (absent) counts as an empty one.
void needList(const Place& at, const Json& v, const char* what)
{
    if (!v.is_null() && !v.is_array())
        at.fail(std::string(what) + " must be a list, not " + quote(v));
}

// Calls f(place, entry) for each entry of the member named `key`, a list of objects
// (absent: none).
template <typename F>
void eachObject(const Place& at, const Json& owner, const char* key, const char* what, F f)
{
    // A missing list arrives as null, which needList lets through and whose size() is 0, so the
    // loop does not run. Each entry is known to be an object before f sees it, which lets f call
    // member() on it.
    const Json& list = member(owner, key);
    needList(at.at(key), list, ("\"" + std::string(key) + "\"").c_str());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Place entryAt = at.at(key).at(i);
        needObject(entryAt, list[i], what);
        f(entryAt, list[i]);
    }
}

// Takes a name from the table or the number it stands for. A number is returned without being
// looked up in `names`, so a caller that needs a closed range tests it itself, as the keyframe
// easing does.
int lookup(const Place& at, const Json& value, const std::map<std::string, int>& names,
           const char* what)
{
    if (value.is_number_integer()) {
        // The library keeps whole numbers either as unsigned or as signed 64-bit values, so each
        // is compared in its own type before it is narrowed. Without the test 4294967297 would
        // become 1.
        const bool fits = value.is_number_unsigned()
                              ? value.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                              : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
        if (!fits)
            at.fail(std::string("a ") + what + " number must fit in 32 bits, not " + quote(value));
        // Every name stands for a number the layout stores unsigned.
        if (value.get<std::int64_t>() < 0)
            at.fail(std::string("a ") + what + " number must not be negative, not " + quote(value));
        return value.get<int>();
    }
    if (value.is_string()) {
        auto it = names.find(value.get<std::string>());
        if (it != names.end())
            return it->second;
    }
    // An unknown name and a value of the wrong kind both end here. The map is sorted, so the
    // message lists the names alphabetically: for the targets "none, owner, root".
    std::string known;
    for (const auto& entry : names)
        known += (known.empty() ? "" : ", ") + entry.first;
    at.fail(std::string("unknown ") + what + " " + quote(value) + " (one of: " + known + ")");
}

// The number is stored as the third part of a position. A position written without a kind takes 0,
// bottomLeft.
const std::map<std::string, int> kPositionTypes = {
    {"bottomLeft", 0}, {"topLeft", 1}, {"topRight", 2}, {"bottomRight", 3},
    {"percent", 4},    {"scaled", 5},
};
// As for positions, a size without a kind takes 0, here absolute. The same word can have another
// number than in the table above: percent is 4 there and 1 here.
const std::map<std::string, int> kSizeTypes = {
    {"absolute", 0},          {"percent", 1},         {"relativeContainer", 2},
    {"horizontalPercent", 3}, {"verticalPercent", 4}, {"scaled", 5},
};
const std::map<std::string, int> kScaleTypes = {{"absolute", 0}, {"scaled", 1}};
// Where a source leaves the target out, the readers below use 1, root.
const std::map<std::string, int> kTargets = {{"none", 0}, {"root", 1}, {"owner", 2}};
// The numbers run from 0 to 13 without a gap, and animatedProperty() refuses others; a new easing
// needs that bound raised as well.
const std::map<std::string, int> kEasings = {
    {"instant", 0},      {"linear", 1},     {"in", 2},          {"out", 3},
    {"inOut", 4},        {"elasticIn", 5},  {"elasticOut", 6},  {"elasticInOut", 7},
    {"bounceIn", 8},     {"bounceOut", 9},  {"bounceInOut", 10}, {"backIn", 11},
    {"backOut", 12},     {"backInOut", 13},
};
// These are OpenGL's own constants, so a factor may also be written as its number.
const std::map<std::string, int> kBlendFactors = {
    {"GL_ZERO", 0},
    {"GL_ONE", 1},
    {"GL_SRC_COLOR", 0x0300},
    {"GL_ONE_MINUS_SRC_COLOR", 0x0301},
    {"GL_SRC_ALPHA", 0x0302},
    {"GL_ONE_MINUS_SRC_ALPHA", 0x0303},
    {"GL_DST_ALPHA", 0x0304},
    {"GL_ONE_MINUS_DST_ALPHA", 0x0305},
    {"GL_DST_COLOR", 0x0306},
    {"GL_ONE_MINUS_DST_COLOR", 0x0307},
};
// Each event is one bit, so a list of them combines with "or": touchDown and touchUpInside give 1
// | 32 = 33.
const std::map<std::string, int> kControlEvents = {
    {"touchDown", 1},       {"dragInside", 2},     {"dragOutside", 4},
    {"dragEnter", 8},       {"dragExit", 16},      {"touchUpInside", 32},
    {"touchUpOutside", 64}, {"cancel", 128},       {"valueChanged", 256},
};

// The type a property has by its name, for the classes that know it.
int typeByName(const std::string& className, const std::string& name)
{
    // The fallback table, asked last. The class and the per-state names are tried before it, so a
    // name found in both takes its narrower meaning.
    static const std::map<std::string, int> common = {
        {"position", Position},
        {"contentSize", Size},
        {"anchorPoint", Point},
        {"scale", ScaleLock},
        {"rotation", Degrees},
        {"rotationX", Degrees},
        {"rotationY", Degrees},
        {"tag", Integer},
        {"visible", Check},
        {"ignoreAnchorPointForPosition", Check},
        {"skew", FloatXY},
        {"color", Color3},
        {"opacity", Byte},
        {"blendFunc", BlendFunc},
        {"displayFrame", SpriteFrame},
        {"flip", Flip},
        {"fntFile", FntFile},
        {"string", Text},
        {"fontName", FontTTF},
        {"fontSize", FloatScale},
        {"dimensions", Size},
        {"horizontalAlignment", IntegerLabeled},
        {"verticalAlignment", IntegerLabeled},
        {"isTouchEnabled", Check},
        {"isAccelerometerEnabled", Check},
        {"isMouseEnabled", Check},
        {"isKeyboardEnabled", Check},
        {"startColor", Color3},
        {"endColor", Color3},
        {"startOpacity", Byte},
        {"endOpacity", Byte},
        {"vector", Point},
        {"block", Block},
        {"isEnabled", Check},
        {"normalSpriteFrame", SpriteFrame},
        {"selectedSpriteFrame", SpriteFrame},
        {"disabledSpriteFrame", SpriteFrame},
        {"sgbFile", SGBFile},
        // Controls.
        {"enabled", Check},
        {"selected", Check},
        {"sgControl", BlockSGControl},
        {"zoomOnTouchDown", Check},
        {"labelAnchorPoint", Point},
        {"preferedSize", Size},
        {"spriteFrame", SpriteFrame},
        {"insetLeft", Float},
        {"insetTop", Float},
        {"insetRight", Float},
        {"insetBottom", Float},
        {"container", SGBFile},
        {"clipsToBounds", Check},
        {"bounces", Check},
        {"direction", IntegerLabeled},
    };
    // Some names here also stand in the common table with another type: startColor is a plain
    // Color3 there, but a colour with variance for a particle system. This table therefore has to
    // be asked first.
    static const std::map<std::string, int> particles = {
        {"emitterMode", IntegerLabeled}, {"posVar", Point},        {"gravity", Point},
        {"emissionRate", Float},         {"duration", Float},      {"totalParticles", Integer},
        {"life", FloatVar},              {"startSize", FloatVar},  {"endSize", FloatVar},
        {"startSpin", FloatVar},         {"endSpin", FloatVar},    {"angle", FloatVar},
        {"speed", FloatVar},             {"tangentialAccel", FloatVar},
        {"radialAccel", FloatVar},       {"startRadius", FloatVar}, {"endRadius", FloatVar},
        {"rotatePerSecond", FloatVar},   {"startColor", Color4FVar}, {"endColor", Color4FVar},
        {"texture", Texture},
    };
    if (className == "SGParticleSystemQuad") {
        auto it = particles.find(name);
        if (it != particles.end())
            return it->second;
    }
    // A scroll view's scale is a single number, where the common entry would also take a pair and
    // a scale type.
    if (className == "SGScrollView" && name == "scale")
        return Float;
    // A name with a bar carries a state after it, and only the part before the bar decides the
    // type: "titleColor|1" is looked up as titleColor. An unknown first part falls through to the
    // common table, which has no name with a bar, and so gives -1.
    const std::size_t bar = name.find('|');
    if (bar != std::string::npos) {
        static const std::map<std::string, int> perState = {
            {"title", String},
            {"titleTTF", FontTTF},
            {"titleTTFSize", FloatScale},
            {"titleColor", Color3},
            {"backgroundSpriteFrame", SpriteFrame},
        };
        auto it = perState.find(name.substr(0, bar));
        if (it != perState.end())
            return it->second;
    }
    auto it = common.find(name);
    return it == common.end() ? -1 : it->second;
}

// Whole numbers are accepted as well as fractions. A required member that is absent arrives here
// as null and is refused, so callers can pass member() straight in without a test of their own.
float number(const Place& at, const Json& v, const char* what)
{
    if (!v.is_number())
        at.fail(std::string(what) + " must be a number, not " + quote(v));
    const double d = v.get<double>();
    if (!std::isfinite(d))
        at.fail(std::string(what) + " must be finite");
    // The layout stores single precision: a double past its range would become infinite.
    if (std::fabs(d) > double(std::numeric_limits<float>::max()))
        at.fail(std::string(what) + " must lie within single precision (about 3.4e38), not " +
                quote(v));
    return static_cast<float>(d);
}

// A number written with a fraction part, even 1.0, is refused, since the parser keeps it as
// floating point. Negative values pass; callers with a narrower range, such as a byte or a
// timeline id, test it afterwards.
int integer(const Place& at, const Json& v, const char* what)
{
    if (!v.is_number_integer())
        at.fail(std::string(what) + " must be a whole number, not " + quote(v));
    const bool fits = v.is_number_unsigned()
                          ? v.get<std::uint64_t>() <= std::uint64_t(INT_MAX)
                          : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
    if (!fits)
        at.fail(std::string(what) + " must fit in 32 bits, not " + quote(v));
    return v.get<int>();
}

// Fails unless the layout can store the text.
const std::string& storable(const Place& at, const std::string& s, const char* what)
{
    // size() counts bytes, not characters, so accented letters use up more of the limit. 65535
    // bytes still fit and 65536 do not.
    if (s.size() > kMaxText)
        at.fail(std::string(what) + " is longer than " + std::to_string(kMaxText) +
                " bytes, which a layout cannot store");
    return s;
}

// Like number(), refuses the null of an absent member, which is what makes a timeline's name or a
// sound's file required.
std::string text(const Place& at, const Json& v, const char* what)
{
    if (!v.is_string())
        at.fail(std::string(what) + " must be a text, not " + quote(v));
    return storable(at, v.get_ref<const std::string&>(), what);
}

// There is no conversion: 0, 1 and "true" are refused.
bool boolean(const Place& at, const Json& v, const char* what)
{
    if (!v.is_boolean())
        at.fail(std::string(what) + " must be true or false, not " + quote(v));
    return v.get<bool>();
}

// [x, y] with an optional third element naming the kind of the pair.
void pair(const Place& at, const Json& v, float* x, float* y, const char* what)
{
    // Only the first two elements are read here. Callers whose pairs have a kind look at the third
    // one themselves.
    if (!v.is_array() || v.size() < 2)
        at.fail(std::string(what) + " must be [x, y], not " + quote(v));
    *x = number(at.at(0), v[0], what);
    *y = number(at.at(1), v[1], what);
}

Value color3(const Place& at, const Json& v)
{
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            // The digits are checked first because stoul stops at the first character that is no
            // digit: "#12x456" would read as 0x12. With no digit at its start it would throw an
            // exception of its own instead of a CompileError.
            if (s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                at.fail("a colour \"#rrggbb\" takes six hexadecimal digits, not " + quote(v));
            // "#ff8000" is 0xff8000, which the shifts split into 255, 128 and 0.
            const unsigned long rgb = std::stoul(s.substr(1), nullptr, 16);
            return Value::color3(int((rgb >> 16) & 255), int((rgb >> 8) & 255), int(rgb & 255));
        }
    }
    // A text of another length or without the "#" also comes here, so the message names both
    // forms.
    if (!v.is_array() || v.size() != 3)
        at.fail("a colour must be [r, g, b] or \"#rrggbb\", not " + quote(v));
    Value value = Value::color3(integer(at.at(0), v[0], "a colour channel"),
                                integer(at.at(1), v[1], "a colour channel"),
                                integer(at.at(2), v[2], "a colour channel"));
    // integer() lets any 32-bit number through, so the range is tested here, channel by channel,
    // and the error points at the channel at fault.
    for (std::size_t c = 0; c < 3; ++c) {
        if (value.i[c] < 0 || value.i[c] > 255)
            at.at(c).fail("a colour channel must be 0 to 255, not " + std::to_string(value.i[c]));
    }
    return value;
}

// A single text fills only the frame name; a list of two gives the sheet first and the frame
// second.
Value spriteFrame(const Place& at, const Json& v)
{
    if (v.is_string())
        return Value::spriteFrame("", text(at, v, "a frame name"));
    if (v.is_array() && v.size() == 2)
        return Value::spriteFrame(text(at.at(0), v[0], "a sprite sheet"),
                                  text(at.at(1), v[1], "a frame name"));
    at.fail("a sprite frame must be \"image.png\" or [\"sheet.plist\", \"frame.png\"], not " +
            quote(v));
}

// A property's value in the source, by its type.
Value propertyValue(const Place& at, int type, const Json& v)
{
    // Shared by the cases that read a pair. Each case checks the shape of the JSON before it takes
    // a value apart, so what is returned fits the type or fail() has thrown.
    float x = 0;
    float y = 0;
    switch (type) {
    case Position:
        pair(at, v, &x, &y, "a position");
        // [50, 25, "percent"] gives type 4; [50, 25] gives type 0.
        return Value::position(x, y, v.size() > 2 ? lookup(at.at(2), v[2], kPositionTypes, "position type") : 0);
    case Size:
        pair(at, v, &x, &y, "a size");
        return Value::size(x, y, v.size() > 2 ? lookup(at.at(2), v[2], kSizeTypes, "size type") : 0);
    case Point:
    case PointLock:
        pair(at, v, &x, &y, "a point");
        return Value::point(x, y);
    case FloatXY:
        pair(at, v, &x, &y, "a pair");
        return Value::point(x, y);
    case ScaleLock:
        // One number scales both axes alike: 2 means the same as [2, 2].
        if (v.is_number())
            return Value::scaleLock(number(at, v, "a scale"), number(at, v, "a scale"));
        pair(at, v, &x, &y, "a scale");
        return Value::scaleLock(x, y, v.size() > 2 ? lookup(at.at(2), v[2], kScaleTypes, "scale type") : 0);
    case Degrees:
    case Float:
        return Value::number(number(at, v, "the value"));
    case FloatScale:
        // [12, "scaled"] gives 12 with scale type 1. The kind is optional here too, so a bare
        // number is taken below.
        if (v.is_array() && v.size() == 2)
            return Value::floatScale(number(at.at(0), v[0], "the value"),
                                     lookup(at.at(1), v[1], kScaleTypes, "scale type"));
        return Value::floatScale(number(at, v, "the value"));
    case FloatVar:
        // The first number is the value and the second its variance: [10, 2] is 10 with a variance
        // of 2.
        pair(at, v, &x, &y, "a value and its variance");
        return Value::floatVar(x, y);
    case Integer:
    case IntegerLabeled:
        return Value::integer(integer(at, v, "the value"));
    case Check:
        return Value::check(boolean(at, v, "the value"));
    case Byte: {
        const int b = integer(at, v, "the value");
        if (b < 0 || b > 255)
            at.fail("a byte must be 0 to 255, not " + std::to_string(b));
        return Value::byte(b);
    }
    case Color3:
        return color3(at, v);
    case Color4FVar: {
        // Both inner lists are checked in full before an element is read, so the loops below can
        // index them without further tests.
        if (!v.is_array() || v.size() != 2 || !v[0].is_array() || !v[1].is_array() ||
            v[0].size() != 4 || v[1].size() != 4)
            at.fail("a colour with variance must be [[r, g, b, a], [r, g, b, a]], not " + quote(v));
        std::vector<float> values;
        // Fills eight numbers in order: the colour's r, g, b, a and then the variance of each.
        for (int i = 0; i < 2; ++i)
            for (int c = 0; c < 4; ++c)
                values.push_back(number(at.at(std::size_t(i)).at(std::size_t(c)),
                                        v[std::size_t(i)][std::size_t(c)], "a colour channel"));
        return Value::color4FVar(values);
    }
    case Flip:
        if (!v.is_array() || v.size() != 2)
            at.fail("a flip must be [x, y], not " + quote(v));
        return Value::flip(boolean(at.at(0), v[0], "a flip"), boolean(at.at(1), v[1], "a flip"));
    case BlendFunc:
        if (!v.is_array() || v.size() != 2)
            at.fail("a blend function must be [source, destination], not " + quote(v));
        return Value::blendFunc(lookup(at.at(0), v[0], kBlendFactors, "blend factor"),
                                lookup(at.at(1), v[1], kBlendFactors, "blend factor"));
    case SpriteFrame:
        return spriteFrame(at, v);
    case Animation:
        if (!v.is_array() || v.size() != 2)
            at.fail("an animation must be [\"file.plist\", \"name\"], not " + quote(v));
        return Value::animation(text(at.at(0), v[0], "an animation file"),
                                text(at.at(1), v[1], "an animation name"));
    // These types share one JSON form, a plain text; only the property's type tells them apart.
    case Texture:
    case FntFile:
    case Text:
    case FontTTF:
    case SGBFile:
    case String:
        return Value::text(text(at, v, "the value"));
    case Block:
    case BlockSGControl: {
        // v is constant, and [] on a constant object must not be used with a missing key, so
        // contains() comes before each such access in this case.
        if (!v.is_object() || !v.contains("selector"))
            at.fail("a selector must be {\"selector\": name, \"target\": \"root\" or \"owner\"}");
        const std::string selector = text(at.at("selector"), v["selector"], "the selector");
        const int target =
            v.contains("target") ? lookup(at.at("target"), v["target"], kTargets, "target") : 1;
        // A plain block has no events, so an "events" member is left unread for it.
        if (type == Block)
            return Value::block(selector, target);
        // 32 is touchUpInside, used when the source names no events.
        int events = 32;
        if (v.contains("events")) {
            const Json& e = v["events"];
            if (e.is_array()) {
                // A list replaces the default instead of adding to it: ["touchDown", "cancel"]
                // gives 1 | 128 = 129, and an empty list gives 0.
                events = 0;
                for (std::size_t i = 0; i < e.size(); ++i)
                    events |= lookup(at.at("events").at(i), e[i], kControlEvents, "control event");
            } else {
                events = lookup(at.at("events"), e, kControlEvents, "control event");
            }
        }
        return Value::blockControl(selector, target, events);
    }
    default:
        at.fail("unknown property type " + std::to_string(type));
    }
}

Property property(const Place& at, const std::string& className, const std::string& name,
                  const Json& source)
{
    // A property comes in one of two forms: the bare value, whose type follows from its name or
    // else from its kind, or an object with "type" and "value", which overrides both and may name
    // a platform.
    Property p;
    p.name = storable(at, name, "a property name");
    const Json* value = &source;
    int type = -1;
    // Only the "type" key marks the typed form. An object without it is taken as the value itself,
    // as a block's {"selector": ...} is.
    if (source.is_object() && source.contains("type")) {
        const std::string typeName = text(at.at("type"), source["type"], "the type");
        type = propTypeFromName(typeName);
        if (type < 0)
            at.at("type").fail("unknown property type '" + typeName + "'");
        if (!source.contains("value"))
            at.fail("a typed property needs a \"value\"");
        value = &source["value"];
        // Only the typed form can set a platform; without one it is 0.
        p.platform = source.contains("platform")
                         ? integer(at.at("platform"), source["platform"], "the platform")
                         : 0;
        if (p.platform < 0 || p.platform > 255)
            at.at("platform").fail("the platform must be 0 to 255, not " + std::to_string(p.platform));
    } else {
        // -1 means that neither the class nor the common names know this property.
        type = typeByName(className, name);
        if (type < 0) {
            // A custom property: its kind says its type.
            if (source.is_boolean())
                type = Check;
            else if (source.is_number_integer())
                type = Integer;
            else if (source.is_number())
                type = Float;
            else if (source.is_string())
                type = String;
            else
                at.fail("cannot tell the type of this property: give {\"type\": ..., \"value\": ...}");
        }
    }
    p.type = type;
    // In the typed form the value sits one level deeper, so its errors point at .../value rather
    // than at the property.
    p.value = propertyValue(source.is_object() && source.contains("type") ? at.at("value") : at,
                            type, *value);
    return p;
}

// The keyframe form of a value. For position and scale it holds two bare numbers without a kind,
// so a third element such as "percent" is not read here as it is in propertyValue().
Value keyframeValue(const Place& at, int type, const Json& v)
{
    float x = 0;
    float y = 0;
    switch (type) {
    case Position:
    case ScaleLock:
    case FloatXY:
        // As in a plain property, one number stands for both axes.
        if (type == ScaleLock && v.is_number())
            return Value::point(number(at, v, "a scale"), number(at, v, "a scale"));
        pair(at, v, &x, &y, "a keyframe value");
        return Value::point(x, y);
    case Degrees:
        return Value::number(number(at, v, "a keyframe value"));
    case Check:
        return Value::check(boolean(at, v, "a keyframe value"));
    // Goes through propertyValue() to get the same 0 to 255 check.
    case Byte:
        return propertyValue(at, Byte, v);
    case Color3:
        return color3(at, v);
    case SpriteFrame:
        return spriteFrame(at, v);
    default:
        at.fail(std::string("a property of type ") + propTypeName(type) + " cannot be animated");
    }
}

// What the whole node tree shares. compile() fills it before the first call of node(), and node()
// passes it on unchanged.
struct Context
{
    std::string file;
    bool scriptControlled = false;
    // From name to id. It must hold every timeline before a node is read, since node() refuses a
    // name it does not find here.
    std::map<std::string, int> timelineIds;
};

AnimatedProperty animatedProperty(const Place& at, const std::string& className,
                                  const std::string& name, const Json& source)
{
    // The source is either a bare list of keyframes, with the type taken from the property's name,
    // or an object with "type" and "keyframes".
    AnimatedProperty animated;
    animated.name = storable(at, name, "a property name");
    const Json* keyframes = &source;
    int type = typeByName(className, name);
    Place keyframesAt = at;
    // Points to where the type is to be given: the property itself in the list form, its "type"
    // member in the object form.
    Place typeAt = at;
    if (source.is_object()) {
        typeAt = at.at("type");
        // Once an object is used its type is required, even for a known name: a missing one reads
        // as null and text() refuses it.
        type = propTypeFromName(text(typeAt, member(source, "type"), "the type"));
        // member() returns a reference into the source or to its shared null, so the pointer stays
        // good after this block.
        keyframes = &member(source, "keyframes");
        keyframesAt = at.at("keyframes");
    }
    if (type < 0)
        typeAt.fail("cannot tell the type of this animated property");
    // Catches an object without "keyframes" as well as a source that is a bare number or text.
    if (!keyframes->is_array())
        keyframesAt.fail("keyframes must be a list");
    animated.type = type;
    float lastTime = -1;
    for (std::size_t i = 0; i < keyframes->size(); ++i) {
        const Json& k = (*keyframes)[i];
        const Place keyAt = keyframesAt.at(i);
        needObject(keyAt, k, "a keyframe");
        Keyframe keyframe;
        keyframe.time = number(keyAt.at("time"), member(k, "time"), "a keyframe time");
        // Equal times are allowed, so 0, 0.5, 0.5 passes while 0.5, 0.2 is refused.
        if (keyframe.time < lastTime)
            keyAt.fail("keyframes must be in time order");
        lastTime = keyframe.time;
        const Json& easing = member(k, "easing");
        // A keyframe without an easing is linear, number 1.
        keyframe.easing = easing.is_null() ? 1 : lookup(keyAt.at("easing"), easing, kEasings, "easing");
        // lookup() returns numbers it does not know, so 14 would get through without this test.
        if (keyframe.easing < 0 || keyframe.easing > 13)
            keyAt.at("easing").fail("an easing number must be 0 to 13");
        if (k.contains("option"))
            keyframe.easingOption = number(keyAt.at("option"), k["option"], "the easing option");
        if (!k.contains("value"))
            keyAt.fail("a keyframe needs a \"value\"");
        keyframe.value = keyframeValue(keyAt.at("value"), type, k["value"]);
        animated.keyframes.push_back(keyframe);
    }
    return animated;
}

// Compiles one node and, by recursion, the nodes below it. The source is not constant because the
// children's JSON is cleared on the way; a caller must not read them from it afterwards.
Node node(const Context& context, Json& source, const std::string& path, const std::string& pointer,
          int depth)
{
    Place at{context.file, path, "", pointer};
    // Tested before anything else, so the recursion cannot go further. The root has depth 0: a
    // node at depth 64 is accepted and one at 65 is refused.
    if (depth > kMaxNodeDepth)
        at.fail("nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " levels");
    if (!source.is_object())
        at.fail("a node must be an object");
    Node n;
    if (!source.contains("class"))
        at.fail("a node needs a \"class\"");
    n.className = text(at.at("class"), source["class"], "the class");
    if (source.contains("member")) {
        n.memberName = text(at.at("member"), source["member"], "the member name");
        const Json& of = member(source, "memberOf");
        // Read only together with "member"; without "memberOf" the member belongs to the root,
        // number 1.
        n.memberType = of.is_null() ? 1 : lookup(at.at("memberOf"), of, kTargets, "member target");
    }
    if (source.contains("controller"))
        n.controllerName = text(at.at("controller"), source["controller"], "the controller");

    // Both objects have the same form and the same checks; they differ only in the list their
    // properties go to.
    for (const char* key : {"properties", "extraProperties"}) {
        if (!source.contains(key))
            continue;
        const Json& properties = source[key];
        const Place listAt = at.at(key);
        if (!properties.is_object())
            listAt.fail(std::string("\"") + key + "\" must be an object of name: value");
        // The JSON type keeps members in the order they were written, so the properties reach the
        // Document in that order too.
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            Place propertyAt = listAt.at(it.key());
            // Set on the copy for this property alone, so that an error in the next one does not
            // name it.
            propertyAt.property = it.key();
            Property p = property(propertyAt, n.className, it.key(), it.value());
            (std::string(key) == "properties" ? n.properties : n.extraProperties).push_back(p);
        }
    }

    if (source.contains("animations")) {
        const Json& animations = source["animations"];
        const Place animationsAt = at.at("animations");
        if (!animations.is_object())
            animationsAt.fail("\"animations\" must be an object of timeline name: properties");
        for (auto t = animations.begin(); t != animations.end(); ++t) {
            const Place timelineAt = animationsAt.at(t.key());
            // The source names a timeline, but the node stores its id, so the name has to be known
            // by now.
            auto id = context.timelineIds.find(t.key());
            if (id == context.timelineIds.end())
                timelineAt.fail("no timeline named '" + t.key() + "'");
            if (!t.value().is_object())
                timelineAt.fail("a timeline's animations must be an object of property: keyframes");
            NodeTimeline timeline;
            timeline.sequenceId = id->second;
            for (auto p = t.value().begin(); p != t.value().end(); ++p) {
                Place propertyAt = timelineAt.at(p.key());
                propertyAt.property = p.key();
                timeline.properties.push_back(animatedProperty(propertyAt, n.className, p.key(), p.value()));
            }
            n.timelines.push_back(timeline);
        }
    }

    if (source.contains("children")) {
        Json& children = source["children"];
        const Place childrenAt = at.at("children");
        if (!children.is_array())
            childrenAt.fail("\"children\" must be a list");
        // Makes room for all the children at once, so those already compiled, with everything
        // below them, are not moved while the list grows.
        n.children.reserve(children.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            Json& child = children[i];
            // Made before the child has been checked, so a missing or odd class must not fail
            // here: it becomes "?", and the call below reports the fault. A third child of class
            // SGNode with the member icon gets 2:SGNode(icon).
            std::string label = std::to_string(i) + ":" +
                                (child.is_object() && child.contains("class") && child["class"].is_string()
                                     ? child["class"].get<std::string>()
                                     : std::string("?"));
            if (child.is_object() && child.contains("member") && child["member"].is_string())
                label += "(" + child["member"].get<std::string>() + ")";
            // The child makes its own Place from this path and pointer, so nothing is left in it
            // of the property that was read last here.
            n.children.push_back(
                node(context, child, path + "/" + label, childrenAt.at(i).pointer, depth + 1));
            // Let go of the child's source at once: a wide list is not held twice.
            child = Json();
        }
    }
    return n;
}

// Reads one timeline, all but its chain, which compile() resolves later. nextId is carried from
// one call to the next and gives an id to timelines that have none.
Sequence sequence(const Place& fileAt, const Json& t, std::size_t index, int* nextId)
{
    const Place entryAt = fileAt.at("timelines").at(index);
    needObject(entryAt, t, "a timeline");
    Sequence sequence;
    sequence.name = text(entryAt.at("name"), member(t, "name"), "a timeline name");
    // From here on the messages can name the timeline; until its name is read they have only its
    // index.
    Place timelineAt = entryAt;
    timelineAt.property = "timeline " + sequence.name;
    // Three timelines without an id, with id 7 and without an id get 0, 7 and 8. A small explicit
    // id does not set the counter back.
    sequence.id = t.contains("id") ? integer(timelineAt.at("id"), t["id"], "the timeline id") : *nextId;
    if (sequence.id < 0)
        timelineAt.at("id").fail("a timeline id must not be negative");
    // The next free id follows the largest one; the largest int has none after it.
    if (sequence.id == INT_MAX)
        timelineAt.at("id").fail("a timeline id must be below " + std::to_string(INT_MAX));
    *nextId = std::max(*nextId, sequence.id + 1);
    sequence.duration = number(timelineAt.at("duration"), member(t, "duration"), "the duration");
    eachObject(timelineAt, t, "callbacks", "a callback", [&](const Place& at, const Json& c) {
        CallbackKeyframe callback;
        callback.time = number(at.at("time"), member(c, "time"), "a callback time");
        callback.name = text(at.at("selector"), member(c, "selector"), "a callback selector");
        const Json& target = member(c, "target");
        // A callback without a target is called on the root, number 1.
        callback.targetType = target.is_null() ? 1 : lookup(at.at("target"), target, kTargets, "target");
        sequence.callbacks.push_back(callback);
    });
    eachObject(timelineAt, t, "sounds", "a sound", [&](const Place& at, const Json& s) {
        SoundKeyframe sound;
        sound.time = number(at.at("time"), member(s, "time"), "a sound time");
        sound.file = text(at.at("file"), member(s, "file"), "a sound file");
        // Pitch, pan and gain are optional and become 1, 0 and 1. The time and the file are
        // required.
        sound.pitch = s.contains("pitch") ? number(at.at("pitch"), s["pitch"], "the pitch") : 1.0f;
        sound.pan = s.contains("pan") ? number(at.at("pan"), s["pan"], "the pan") : 0.0f;
        sound.gain = s.contains("gain") ? number(at.at("gain"), s["gain"], "the gain") : 1.0f;
        sequence.sounds.push_back(sound);
    });
    return sequence;
}

Document compile(Json& json, const std::string& fileName)
{
    Place at{fileName, "", "", ""};
    if (!json.is_object())
        at.fail("a layout source must be an object");

    Context context;
    context.file = fileName;
    Document document;
    const Json& scripted = member(json, "scriptControlled");
    // The null test comes first because boolean() would refuse the null of an absent member;
    // absent means false.
    document.scriptControlled =
        !scripted.is_null() && boolean(at.at("scriptControlled"), scripted, "\"scriptControlled\"");
    context.scriptControlled = document.scriptControlled;

    const Json& timelines = member(json, "timelines");
    needList(at.at("timelines"), timelines, "\"timelines\"");
    // Lives across the whole loop, so each id given out takes account of the timelines before it.
    int nextId = 0;
    for (std::size_t i = 0; i < timelines.size(); ++i) {
        Sequence s = sequence(at, timelines[i], i, &nextId);
        // Chains, autoPlay and nodes find a timeline by its name alone, so a second one of the
        // same name would take over the first one's entry in the map.
        if (context.timelineIds.count(s.name))
            at.at("timelines").at(i).at("name").fail("two timelines have the name '" + s.name + "'");
        context.timelineIds[s.name] = s.id;
        document.sequences.push_back(s);
    }
    // Chains name timelines, so they resolve once all are known.
    for (std::size_t i = 0; i < timelines.size(); ++i) {
        // The loop above added one sequence for each entry, so index i means the same timeline in
        // both lists.
        if (!timelines[i].contains("chain"))
            continue;
        Place timelineAt = at.at("timelines").at(i).at("chain");
        timelineAt.property = "timeline " + document.sequences[i].name;
        const std::string chain = text(timelineAt, timelines[i]["chain"], "the chained timeline");
        // The search covers all timelines, so a chain may lead to one further down the list or
        // back to its own.
        auto id = context.timelineIds.find(chain);
        if (id == context.timelineIds.end())
            timelineAt.fail("no timeline named '" + chain + "' to chain to");
        // Holds the id of the next timeline, not its position in the list; the two differ once a
        // source sets ids itself.
        document.sequences[i].chainedId = id->second;
    }
    if (json.contains("autoPlay")) {
        const std::string name = text(at.at("autoPlay"), json["autoPlay"], "the auto-play timeline");
        auto id = context.timelineIds.find(name);
        if (id == context.timelineIds.end())
            at.at("autoPlay").fail("no timeline named '" + name + "' to play automatically");
        document.autoPlaySequenceId = id->second;
    }

    // Must come before json["root"] below: on an object that can be changed, [] adds a missing key
    // as null.
    if (!json.contains("root"))
        at.fail("a layout source needs a \"root\" node");
    // The last step, since node() needs all the timeline ids and clears the children's JSON as it
    // goes.
    document.root = node(context, json["root"], "root", "/root", 0);
    return document;
}

// Builds the parsed value itself, knowing the JSON path of the value it is reading, and
// refuses a value nested deeper than kMaxJsonDepth there. The library's own parser with a
// callback would do the same, but it scans a whole list each time an object in it closes:
// its cost grew with the square of a node's children.
class SourceParser : public nlohmann::json_sax<Json>
{
public:
    // Only a reference to `root` is kept: the parser fills the caller's value in place, so that
    // value must outlive it.
    SourceParser(const std::string& file, Json& root) : m_file(file), m_root(root) {}

    // Why the parse stopped, when the text is not valid JSON.
    const std::string& error() const { return m_error; }

    // The library calls one of these functions for each piece of the text, in order. Plain values
    // go through add(), while containers go through open() and close(), which keep m_open in step.
    // Returning true lets the parse go on.
    bool null() override { return add(Json()); }
    bool boolean(bool value) override { return add(Json(value)); }
    bool number_integer(number_integer_t value) override { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return add(Json(value)); }
    bool string(string_t& value) override { return add(Json(std::move(value))); }
    bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(Json::object(), false); }
    bool start_array(std::size_t) override { return open(Json::array(), true); }
    bool key(string_t& key) override
    {
        // The key comes before its value and waits here until place() needs it. A key occurs only
        // inside an object, so m_open is not empty.
        m_open.back().key = std::move(key);
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override
    {
        // Returning false makes sax_parse() give false, and compileSource() then reads this text.
        // A source nested too deep takes another way: open() throws out of the parse.
        m_error = error.what();
        return false;
    }

private:
    // An object with this many members finds a repeated key through an index of its own
    // rather than by a look through its members.
    static const std::size_t kScannedMembers = 16;

    // One container that has been opened and not yet closed.
    struct Level
    {
        // Points into the parent container. It stays valid because new entries go only to the
        // innermost level: the parent cannot grow, and so cannot move its entries, until this one
        // is closed.
        Json* value;
        bool list;
        std::string key;                                    // of the member being read
        std::unordered_map<std::string, std::size_t> index; // member positions, once large
    };

    bool add(Json&& value)
    {
        place(std::move(value));
        return true;
    }

    bool open(Json&& container, bool list)
    {
        // Placed before the depth test, so that pointer() below already gives the path of the
        // container being refused.
        Json* value = place(std::move(container));
        // m_open does not count the new container yet: with 256 open, the next one is refused.
        if (m_open.size() >= std::size_t(kMaxJsonDepth))
            Place{m_file, "", "", pointer()}.fail("not valid JSON: values nested deeper than " +
                                                  std::to_string(kMaxJsonDepth) + " levels");
        m_open.push_back(Level{value, list, std::string(), {}});
        return true;
    }

    bool close()
    {
        // Only the bookkeeping goes; the finished container already sits in its parent.
        m_open.pop_back();
        return true;
    }

    // Puts a value where the parser is: the whole source, the next entry of a list, or the
    // member being read. A repeated key keeps its first place and takes the last value.
    Json* place(Json&& value)
    {
        // No container is open only for the outermost value, which becomes the whole source.
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Level& level = m_open.back();
        if (level.list) {
            Json::array_t& entries = level.value->get_ref<Json::array_t&>();
            entries.push_back(std::move(value));
            return &entries.back();
        }
        // The library's ordered object is a vector of pairs underneath. Working on that vector
        // gives access by position and a plain append, whereas the object's own insertion looks
        // through all members each time.
        auto& members =
            static_cast<Json::object_t::Container&>(level.value->get_ref<Json::object_t&>());
        // The position after the last member means "not found" in both searches below.
        std::size_t at = members.size();
        // Up to 16 members a scan is enough. A further one builds the index, which then stays in
        // use, so a large object does not cost the square of its size.
        if (level.index.empty() && members.size() < kScannedMembers) {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == level.key) {
                    at = i;
                    break;
                }
            }
        } else {
            // Built once from the members already there; later ones are added by the emplace
            // below.
            if (level.index.empty())
                for (std::size_t i = 0; i < members.size(); ++i)
                    level.index.emplace(members[i].first, i);
            // emplace() leaves an existing entry alone and returns it. A repeated key thus gives
            // its old position, and a new key gets the position that the append below will fill.
            auto found = level.index.emplace(level.key, members.size());
            at = found.first->second;
        }
        // {"a": 1, "b": 2, "a": 3} ends as a = 3, b = 2, in that order.
        if (at < members.size()) {
            members[at].second = std::move(value);
            return &members[at].second;
        }
        // The key is copied, not moved, because pointer() still reads it from the level while the
        // member's value is open.
        members.emplace_back(level.key, std::move(value));
        return &members.back().second;
    }

    // The path of the value just placed.
    std::string pointer() const
    {
        // Takes one step from each open level: in a list the last entry, which is the one being
        // read, and in an object the current key. The fourth child of the root gives
        // /root/children/3.
        std::string path;
        for (const Level& level : m_open)
            path +=
                level.list ? "/" + std::to_string(level.value->size() - 1) : pointerStep(level.key);
        return path;
    }

    std::string m_file;
    Json& m_root;
    // The outermost container comes first and the innermost last.
    std::vector<Level> m_open;
    std::string m_error;
};

} // namespace

// Works in two stages, first the syntax and the nesting, then the meaning, so compile() only ever
// sees a complete JSON tree.
Document compileSource(const std::string& source, const std::string& fileName)
{
    Place at{fileName, "", "", ""};
    Json json;
    SourceParser parser(fileName, json);
    if (!Json::sax_parse(source, &parser)) {
        // Parse errors, and numbers too large for any type (out of range). The parser's
        // message quotes the token it stopped in, which can be as long as the source.
        std::string message = parser.error();
        // Keeps at most 160 characters of the parser's text, twice the length of a quoted value,
        // since it holds an explanation beside the token.
        if (message.size() > 2 * kQuoteLength)
            message = message.substr(0, 2 * kQuoteLength) + "...";
        at.fail("not valid JSON: " + message);
    }
    try {
        return compile(json, fileName);
    } catch (const Json::exception& error) {
        // Every value is checked before it is used; this names what slipped through.
        at.fail(std::string("unexpected JSON: ") + error.what());
    }
}

std::vector<std::uint8_t> compileToBytes(const std::string& source, const std::string& fileName)
{
    const Document document = compileSource(source, fileName);
    // Some limits show only when the document is encoded. Their error is turned into a
    // CompileError with the file name, so a caller has one type to catch for both stages.
    try {
        return writeDocument(document);
    } catch (const WriteError& error) {
        throw CompileError(fileName + ": " + error.what());
    }
}

void compileFile(const std::string& sourcePath, const std::string& outputPath)
{
    // Opened as binary, so the bytes reach the parser as they are on disk.
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in)
        throw CompileError(sourcePath + ": cannot be read");
    std::stringstream buffer;
    // An empty file gives an empty text, which the parser refuses as invalid JSON.
    buffer << in.rdbuf();
    // Compiled in full before the output is opened: opening empties the file, so a source with an
    // error leaves an earlier output as it was.
    const std::vector<std::uint8_t> bytes = compileToBytes(buffer.str(), sourcePath);
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // One test serves both steps, because a stream that failed to open also fails the write.
    if (!out)
        throw CompileError(outputPath + ": cannot be written");
}

} // namespace layout
