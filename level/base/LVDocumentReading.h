#pragma once
// Reading values out of level and sheet documents. Scalars are stored as text and
// converted on reading, so an absent key reads as empty text, 0, 0.0 or false. A value of
// the wrong kind (a dictionary where text is expected, text where an array is) reads as
// absent, with a log line.
#include <string>
#include <vector>

#include "engine/base/SGGeometry.h"

namespace sg {
class SGArray;
class SGDictionary;
class SGObject;
} // namespace sg

// The text under the key; empty when absent, not text, or the dictionary is null.
std::string LVDictionaryStringForKey(sg::SGDictionary* dictionary, const std::string& key);
// The decimal text of the integer (default unique names).
std::string LVLevelStringFromInt(int value);

// A document's float truncated toward zero, defined for any float: NaN gives 0, and values
// past the int range saturate.
int LVTruncatedInt(float value);

bool LVDictionaryHasKey(sg::SGDictionary* dictionary, const std::string& key);
int LVDictionaryIntForKey(sg::SGDictionary* dictionary, const std::string& key);
float LVDictionaryFloatForKey(sg::SGDictionary* dictionary, const std::string& key);
bool LVDictionaryBoolForKey(sg::SGDictionary* dictionary, const std::string& key);
// {x,y}, {w,h} and {{x,y},{w,h}}; zero when absent or malformed.
sg::SGPoint LVDictionaryPointForKey(sg::SGDictionary* dictionary, const std::string& key);
sg::SGSize LVDictionarySizeForKey(sg::SGDictionary* dictionary, const std::string& key);
sg::SGRect LVDictionaryRectForKey(sg::SGDictionary* dictionary, const std::string& key);
// Null when absent or of another kind.
sg::SGDictionary* LVDictionaryDictionaryForKey(sg::SGDictionary* dictionary,
                                               const std::string& key);
sg::SGArray* LVDictionaryArrayForKey(sg::SGDictionary* dictionary, const std::string& key);
// The node entries under a layer's or batch's "Children", in order; entries of another kind
// are skipped, as is a "Children" that is not an array.
std::vector<sg::SGDictionary*> LVChildDictionaries(sg::SGDictionary* dictionary);

// Value kinds and list readers of the level format.
class LVObject
{
public:
    enum Type { String = 3, Dictionary = 4, Array = 5, Other = 6 };
    static int type(sg::SGObject* object);
    static void stringVectorFromArray(sg::SGArray* array, std::vector<std::string>& out);
    static void floatVectorFromArray(sg::SGArray* array, std::vector<float>& out);
    static void boolVectorFromArray(sg::SGArray* array, std::vector<bool>& out);
};
