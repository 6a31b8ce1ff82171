#pragma once

#include <cstddef>
#include <string>

// XML property lists to and from the engine's containers. Every leaf arrives
// as an SGString: strings as they are, integers and reals as their decimal
// text, true and false as "1" and "0"; dates and data are left out. Writing
// keeps dictionaries, arrays and strings and leaves out everything else.
namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace sg {

class SGArray;
class SGDictionary;

// The readers never answer null: a file that cannot be read or parsed, or
// whose root is of the other kind, gives an empty container. The caller owns
// the one reference of the result (it is not autoreleased).
SGDictionary* sgpReadPropertyListDictionary(const std::string& fullPath);
SGArray* sgpReadPropertyListArray(const std::string& fullPath);
SGDictionary* sgpPropertyListDictionaryFromData(const char* data, std::size_t length);
SGArray* sgpPropertyListArrayFromData(const char* data, std::size_t length);

// The dictionary as the text of an XML property list.
std::string sgpPropertyListText(SGDictionary* dictionary);
// Writes the text atomically (temporary file, then renamed over the target).
bool sgpWritePropertyList(SGDictionary* dictionary, const std::string& fullPath);

// Shared with the other writers of property-list files.
// Adds the declaration and the "plist" root to an empty document; returns the root.
tinyxml2::XMLElement* sgpAddPropertyListRoot(tinyxml2::XMLDocument& document);
// Sets an element's text so that it reads back the same: tinyxml2 drops a
// text made only of white space, so such a text goes into a CDATA section.
void sgpSetPropertyListText(tinyxml2::XMLElement* element, const std::string& text);
// The shortest decimal text that reads back as the same double.
std::string sgpRealText(double value);

} // namespace sg
