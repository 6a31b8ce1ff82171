/*
 * Turns the entries of a level or sheet dictionary into C++ values, with a default where an entry
 * is missing or of the wrong kind. The text, number, bool and geometry readers share one path:
 * objectFor finds the entry, textFor checks that it is text, and the reader converts it or returns
 * its zero value. The dictionary and array readers use objectFor too, but do their own kind check
 * and log. The list readers append to a vector the caller owns, and nothing is remembered between
 * calls.
 */
#include "level/base/LVDocumentReading.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/base/SGArray.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGString.h"

namespace {

// A string-keyed dictionary's object, or null; integer-keyed dictionaries hold no text keys.
sg::SGObject* objectFor(sg::SGDictionary* dictionary, const std::string& key)
{
    if (!dictionary || dictionary->getDictType() == sg::SGDictionary::kSGDictInt) {
        return nullptr;
    }
    return dictionary->objectForKey(key);
}

// An absent key gives null silently, while an entry of another kind is logged first, so callers
// need to test only one pointer and a document mistake still leaves a trace.
const sg::SGString* textFor(sg::SGDictionary* dictionary, const std::string& key)
{
    sg::SGObject* object = objectFor(dictionary, key);
    if (!object) {
        return nullptr;
    }
    auto* text = dynamic_cast<sg::SGString*>(object);
    if (!text) {
        sg::SGLog("LevelLoader WARNING: \"%s\" should be a text value; read as empty",
                  key.c_str());
    }
    return text;
}

} // namespace

std::string LVDictionaryStringForKey(sg::SGDictionary* dictionary, const std::string& key)
{
    const sg::SGString* text = textFor(dictionary, key);
    return text ? text->m_sString : std::string();
}

std::string LVLevelStringFromInt(int value)
{
    // The longest result, "-2147483648", takes 11 characters and the terminator, so 16 is never
    // too short.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return buffer;
}

bool LVDictionaryHasKey(sg::SGDictionary* dictionary, const std::string& key)
{
    // Tests presence only: a key holding a dictionary counts as present here, although the string
    // reader would return empty text for it.
    return objectFor(dictionary, key) != nullptr;
}

int LVTruncatedInt(float value)
{
    // Must come first: every comparison with NaN is false, so it would pass both range checks and
    // reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    // As a float this constant rounds up to 2147483648, the first value too large for an int. The
    // next float below is 2147483520, which fits, so nothing out of range reaches the cast.
    if (value >= 2147483647.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    // The cast drops the fraction: 3.7 gives 3 and -3.7 gives -3.
    return static_cast<int>(value);
}

int LVDictionaryIntForKey(sg::SGDictionary* dictionary, const std::string& key)
{
    const sg::SGString* text = textFor(dictionary, key);
    return text ? text->intValue() : 0;
}

float LVDictionaryFloatForKey(sg::SGDictionary* dictionary, const std::string& key)
{
    const sg::SGString* text = textFor(dictionary, key);
    return text ? text->floatValue() : 0.0f;
}

bool LVDictionaryBoolForKey(sg::SGDictionary* dictionary, const std::string& key)
{
    const sg::SGString* text = textFor(dictionary, key);
    return text ? text->boolValue() : false;
}

sg::SGPoint LVDictionaryPointForKey(sg::SGDictionary* dictionary, const std::string& key)
{
    const sg::SGString* text = textFor(dictionary, key);
    return text ? sg::SGPointFromString(text->getCString()) : sg::SGPoint();
}

sg::SGSize LVDictionarySizeForKey(sg::SGDictionary* dictionary, const std::string& key)
{
    const sg::SGString* text = textFor(dictionary, key);
    return text ? sg::SGSizeFromString(text->getCString()) : sg::SGSize();
}

sg::SGRect LVDictionaryRectForKey(sg::SGDictionary* dictionary, const std::string& key)
{
    const sg::SGString* text = textFor(dictionary, key);
    return text ? sg::SGRectFromString(text->getCString()) : sg::SGRect();
}

sg::SGDictionary* LVDictionaryDictionaryForKey(sg::SGDictionary* dictionary,
                                               const std::string& key)
{
    sg::SGObject* object = objectFor(dictionary, key);
    auto* result = dynamic_cast<sg::SGDictionary*>(object);
    // The cast gives null both for no entry and for a wrong kind; testing the object as well
    // limits the log line to the second case.
    if (object && !result) {
        sg::SGLog("LevelLoader WARNING: \"%s\" should be a dictionary; ignored", key.c_str());
    }
    return result;
}

sg::SGArray* LVDictionaryArrayForKey(sg::SGDictionary* dictionary, const std::string& key)
{
    sg::SGObject* object = objectFor(dictionary, key);
    auto* result = dynamic_cast<sg::SGArray*>(object);
    if (object && !result) {
        sg::SGLog("LevelLoader WARNING: \"%s\" should be an array; ignored", key.c_str());
    }
    return result;
}

std::vector<sg::SGDictionary*> LVChildDictionaries(sg::SGDictionary* dictionary)
{
    // Holds plain pointers and retains nothing, so the result must not outlive the document it was
    // read from.
    std::vector<sg::SGDictionary*> children;
    auto* array = dictionary ? dynamic_cast<sg::SGArray*>(dictionary->objectForKey("Children"))
                             : nullptr;
    if (array) {
        for (sg::SGObject* object : *array) {
            if (auto* child = dynamic_cast<sg::SGDictionary*>(object)) {
                children.push_back(child);
            }
        }
    }
    return children;
}

// Null fails each cast and so reports Other, like an object of an unlisted kind.
int LVObject::type(sg::SGObject* object)
{
    if (dynamic_cast<sg::SGString*>(object)) {
        return String;
    }
    if (dynamic_cast<sg::SGDictionary*>(object)) {
        return Dictionary;
    }
    if (dynamic_cast<sg::SGArray*>(object)) {
        return Array;
    }
    return Other;
}

void LVObject::stringVectorFromArray(sg::SGArray* array, std::vector<std::string>& out)
{
    if (!array) {
        return;
    }
    for (unsigned int i = 0; i < array->count(); ++i) {
        // Entries that are not text are left out, so later ones move up: "a", a dictionary, "b"
        // gives two strings, and positions may differ from the array's.
        if (auto* text = dynamic_cast<sg::SGString*>(array->objectAtIndex(i))) {
            out.push_back(text->m_sString);
        }
    }
}

void LVObject::floatVectorFromArray(sg::SGArray* array, std::vector<float>& out)
{
    if (!array) {
        return;
    }
    for (unsigned int i = 0; i < array->count(); ++i) {
        auto* text = dynamic_cast<sg::SGString*>(array->objectAtIndex(i));
        // Unlike the string reader, this keeps a place for an entry of another kind: "1.5", a
        // dictionary, "2" gives 1.5, 0, 2. Only a null entry is skipped.
        if (array->objectAtIndex(i)) {
            out.push_back(text ? text->floatValue() : 0.0f);
        }
    }
}

void LVObject::boolVectorFromArray(sg::SGArray* array, std::vector<bool>& out)
{
    if (!array) {
        return;
    }
    for (unsigned int i = 0; i < array->count(); ++i) {
        auto* text = dynamic_cast<sg::SGString*>(array->objectAtIndex(i));
        // Same rule as for floats, with false holding the place of an entry that is not text.
        if (array->objectAtIndex(i)) {
            out.push_back(text ? text->boolValue() : false);
        }
    }
}
