/*
 * Converts between XML property list text and trees of SGDictionary, SGArray and SGString. Reading
 * passes the bytes through rootValue, which checks and parses them, to convertDict or
 * convertArray, which recurse through convert for nested values. The tinyxml2 document lives only
 * for that walk, so nothing in the result may point into it. Each new object starts with one
 * reference, handed upwards until a container or the caller has it. Writing goes the other way:
 * writeDict and writeValue build a document, which is printed to text and put in place by
 * sgpWriteFileAtomically.
 */
#include "engine/files/SGPropertyList.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <tinyxml2.h>

#include "engine/base/SGArray.h"
#include "engine/base/SGXMLPrescan.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGPlatformFolders.h"

namespace sg {

namespace {

using tinyxml2::XMLElement;

// Declared ahead because convertDict and convertArray call it for their children while it calls
// them for nested containers.
SGObject* convert(const XMLElement* element);

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The element's text without surrounding white space, as [begin, end).
void trimmedText(const XMLElement* element, const char*& begin, const char*& end)
{
    // GetText answers null for an element without text, which becomes an empty range here. Both
    // pointers refer to the document's own memory and are valid only as long as it is.
    const char* text = element->GetText();
    if (!text)
        text = "";
    begin = text;
    end = text + std::strlen(text);
    while (begin < end && isSpace(*begin))
        ++begin;
    while (end > begin && isSpace(end[-1]))
        --end;
}

double parseReal(const char* begin, const char* end)
{
    // from_chars does not accept a leading "+", so it is stepped over first.
    if (begin < end && *begin == '+')
        ++begin;
    double value = 0.0;
    if (std::from_chars(begin, end, value).ec != std::errc()) {
        // Out of range or not a number at all: take what strtod makes of it.
        std::string text(begin, end);
        // from_chars leaves the value alone on failure. strtod gives 0 for text that is no number,
        // including empty text, and infinity for one that is too large.
        value = std::strtod(text.c_str(), nullptr);
    }
    return value;
}

// Brings an integer to plain decimal text by parsing sign, base and magnitude separately, which
// allows magnitudes up to the full unsigned 64-bit range. "-0x1F" is read as negative, base 16,
// magnitude 31 and gives "-31"; "+007" gives "7".
std::string integerText(const char* begin, const char* end)
{
    const char* digits = begin;
    bool negative = false;
    if (digits < end && (*digits == '+' || *digits == '-')) {
        negative = *digits == '-';
        ++digits;
    }
    int base = 10;
    // Needs at least one character after the prefix; a bare "0x" stays in base 10 and ends up in
    // the fallback below.
    if (end - digits > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits += 2;
    }
    std::uint64_t magnitude = 0;
    std::from_chars_result r = std::from_chars(digits, end, magnitude, base);
    // The whole text must have been used up: "12.5" stops at the point, so it goes to parseReal
    // and comes back as "12.5".
    if (r.ec == std::errc() && r.ptr == end && digits < end) {
        char buffer[32];
        char* out = buffer;
        // "-0" is written as "0".
        if (negative && magnitude != 0)
            *out++ = '-';
        out = std::to_chars(out, buffer + sizeof buffer, magnitude).ptr;
        return std::string(buffer, out);
    }
    // Not a plain integer (too long, or a fraction written as an integer).
    return sgpRealText(parseReal(begin, end));
}

SGString* leafString(std::string text)
{
    SGString* string = new SGString();
    string->m_sString = std::move(text);
    return string;
}

// Pairs each value with the key element before it. The pending key is cleared after every value,
// so a second value in a row is skipped, and of two keys in a row the later one counts.
SGDictionary* convertDict(const XMLElement* element)
{
    SGDictionary* dictionary = new SGDictionary();
    const char* key = nullptr;
    for (const XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") == 0) {
            key = child->GetText() ? child->GetText() : "";
            continue;
        }
        if (!key)
            continue; // a value without a key
        if (SGObject* value = convert(child)) {
            dictionary->setObject(value, std::string(key));
            // convert handed over one reference; it is given up once the dictionary has the value.
            value->release();
        }
        // Also cleared when the value had no engine form, as otherwise the key of a skipped date
        // would be given to the next value.
        key = nullptr;
    }
    return dictionary;
}

// Values without an engine form leave no gap: a date followed by a string gives an array with the
// string at index 0.
SGArray* convertArray(const XMLElement* element)
{
    SGArray* array = new SGArray();
    for (const XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (SGObject* value = convert(child)) {
            array->addObject(value);
            value->release();
        }
    }
    return array;
}

// A new object (one reference, the caller's) for the value, or null for
// values that have no engine form.
SGObject* convert(const XMLElement* element)
{
    const char* name = element->Name();
    // The first letter only narrows the choice; the full, case-sensitive comparison decides, so
    // "data" and "date" fall through to null.
    switch (name[0]) {
    case 'd':
        if (std::strcmp(name, "dict") == 0)
            return convertDict(element);
        break;
    case 'a':
        if (std::strcmp(name, "array") == 0)
            return convertArray(element);
        break;
    case 's':
        if (std::strcmp(name, "string") == 0) {
            // Strings are not trimmed, unlike numbers, because their white space is content.
            const char* text = element->GetText();
            return new SGString(text ? text : "");
        }
        break;
    case 'i':
        if (std::strcmp(name, "integer") == 0) {
            const char *begin, *end;
            trimmedText(element, begin, end);
            return leafString(integerText(begin, end));
        }
        break;
    case 'r':
        if (std::strcmp(name, "real") == 0) {
            const char *begin, *end;
            trimmedText(element, begin, end);
            return leafString(sgpRealText(parseReal(begin, end)));
        }
        break;
    case 't':
        if (std::strcmp(name, "true") == 0)
            return new SGString("1");
        break;
    case 'f':
        if (std::strcmp(name, "false") == 0)
            return new SGString("0");
        break;
    }
    return nullptr; // date, data and anything unknown
}

// The root value element of a parsed property list, or null.
const XMLElement* rootValue(tinyxml2::XMLDocument& document, const char* data, std::size_t length)
{
    // The attribute check runs before Parse, so text over the limit is never parsed. Null or empty
    // input, as from an unreadable file, stops here too.
    if (!data || length == 0 || !sgpXMLAttributesWithinLimit(data, length) ||
        document.Parse(data, length) != tinyxml2::XML_SUCCESS)
        return nullptr;
    const XMLElement* root = document.RootElement();
    if (root && std::strcmp(root->Name(), "plist") == 0)
        return root->FirstChildElement();
    return nullptr;
}

template <typename Container, typename Convert>
Container* readData(const char* data, std::size_t length, const char* kind, Convert convertRoot)
{
    // Owns every node that root points to, so the conversion must finish before this function
    // returns.
    tinyxml2::XMLDocument document;
    const XMLElement* root = rootValue(document, data, length);
    if (root && std::strcmp(root->Name(), kind) == 0)
        return convertRoot(root);
    return new Container();
}

template <typename Container, typename Convert>
Container* readFile(const std::string& fullPath, const char* kind, Convert convertRoot)
{
    std::uint64_t size = 0;
    unsigned char* bytes = SGFileUtils::sharedFileUtils()->getFileData(fullPath, "rb", &size);
    // When the file cannot be read, bytes is null and size 0, which gives the empty container, and
    // delete[] on null does nothing.
    Container* result = readData<Container>(reinterpret_cast<const char*>(bytes),
                                            static_cast<std::size_t>(size), kind, convertRoot);
    delete[] bytes;
    return result;
}

void writeValue(tinyxml2::XMLElement* parent, SGObject* value);

void writeDict(tinyxml2::XMLElement* parent, SGDictionary* dictionary)
{
    tinyxml2::XMLElement* dict = parent->InsertNewChildElement("dict");
    for (SGDictElement* element : *dictionary) {
        SGObject* value = element->getObject();
        // Tested before the key is written, because a key without its value would upset the
        // pairing in the file.
        if (!dynamic_cast<SGDictionary*>(value) && !dynamic_cast<SGArray*>(value) &&
            !dynamic_cast<SGString*>(value))
            continue;
        // Integer keys become decimal text, so 7 is written as "7" and comes back as a string key.
        std::string key = dictionary->getDictType() == SGDictionary::kSGDictInt
                              ? std::to_string(element->getIntKey())
                              : std::string(element->getStrKey());
        sgpSetPropertyListText(dict->InsertNewChildElement("key"), key);
        writeValue(dict, value);
    }
}

// Adds one child to parent for a supported value, recursing into containers, and nothing for
// another type. An array therefore closes up over elements it cannot write.
void writeValue(tinyxml2::XMLElement* parent, SGObject* value)
{
    if (SGDictionary* dictionary = dynamic_cast<SGDictionary*>(value)) {
        writeDict(parent, dictionary);
    } else if (SGArray* array = dynamic_cast<SGArray*>(value)) {
        tinyxml2::XMLElement* list = parent->InsertNewChildElement("array");
        for (SGObject* element : *array) {
            if (!element)
                break;
            writeValue(list, element);
        }
    } else if (SGString* string = dynamic_cast<SGString*>(value)) {
        sgpSetPropertyListText(parent->InsertNewChildElement("string"), string->m_sString);
    }
}

} // namespace

SGDictionary* sgpPropertyListDictionaryFromData(const char* data, std::size_t length)
{
    return readData<SGDictionary>(data, length, "dict", convertDict);
}

SGArray* sgpPropertyListArrayFromData(const char* data, std::size_t length)
{
    return readData<SGArray>(data, length, "array", convertArray);
}

SGDictionary* sgpReadPropertyListDictionary(const std::string& fullPath)
{
    return readFile<SGDictionary>(fullPath, "dict", convertDict);
}

SGArray* sgpReadPropertyListArray(const std::string& fullPath)
{
    return readFile<SGArray>(fullPath, "array", convertArray);
}

std::string sgpPropertyListText(SGDictionary* dictionary)
{
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* plist = sgpAddPropertyListRoot(document);
    // Without a dictionary the text is just the declaration and an empty root.
    if (dictionary)
        writeDict(plist, dictionary);
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the terminating null, which must not end up in the file.
    return std::string(printer.CStr(), std::size_t(printer.CStrSize() - 1));
}

bool sgpWritePropertyList(SGDictionary* dictionary, const std::string& fullPath)
{
    // A null dictionary is refused here, although sgpPropertyListText takes one, so that an
    // existing file is not replaced by an empty root.
    if (!dictionary || fullPath.empty())
        return false;
    std::string text = sgpPropertyListText(dictionary);
    return sgpWriteFileAtomically(fullPath, text.data(), text.size());
}

tinyxml2::XMLElement* sgpAddPropertyListRoot(tinyxml2::XMLDocument& document)
{
    // XML requires the declaration ahead of everything else, so it goes in before the root.
    document.InsertEndChild(document.NewDeclaration());
    tinyxml2::XMLElement* plist = document.NewElement("plist");
    plist->SetAttribute("version", "1.0");
    document.InsertEndChild(plist);
    return plist;
}

void sgpSetPropertyListText(tinyxml2::XMLElement* element, const std::string& text)
{
    // Starts out false for an empty text, which then takes the SetText path; " \n" stays blank and
    // goes into CDATA, while "a b" does not.
    bool blank = !text.empty();
    for (char c : text)
        blank = blank && tinyxml2::XMLUtil::IsWhiteSpace(c);
    if (!blank) {
        element->SetText(text.c_str());
        return;
    }
    tinyxml2::XMLText* node = element->GetDocument()->NewText(text.c_str());
    node->SetCData(true);
    element->InsertEndChild(node);
}

std::string sgpRealText(double value)
{
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back exactly and ignores
    // the locale: 0.1 gives "0.1" and 2.0 gives "2". It adds no terminating null, hence the end
    // pointer below.
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

} // namespace sg
