/*
 * Holds typed settings in an ordered map and converts between that map and an XML property list on
 * disk. The constructor loads the list at once; after that, find and set work purely in memory,
 * and set marks the map dirty so that the next flush writes the whole map again, not just the
 * changed key. A list that exists but cannot be read or parsed is renamed, which frees its path
 * for the next flush. The kind kept with a value decides both the element written for it and the
 * branch each conversion takes.
 */
#include "engine/files/SGUserDefaultStore.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <tinyxml2.h>

#include "engine/base/SGLog.h"
#include "engine/base/SGXMLPrescan.h"
#include "engine/files/SGPlatformFolders.h"
#include "engine/files/SGPropertyList.h"

namespace sg {

namespace {

const char* skipSpace(const char* s)
{
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    return s;
}

// "a/b.plist" gives "a", while a bare "b.plist" gives ".", the current folder.
std::string folderOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Reads a whole file. False when it cannot be opened or read; `missing` tells
// a file that is not there from one that is there but unreadable.
bool readFile(const std::string& path, std::vector<char>& bytes, bool& missing)
{
    missing = false;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        // errno has to be read before another library call can change it. Other failures, such as
        // a denied permission, leave `missing` false, and load then sets the file aside.
        missing = errno == ENOENT;
        return false;
    }
    char chunk[16384];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart, and
    // it must be asked before the file is closed.
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

} // namespace

// Each factory sets the kind and the one field that goes with it. The other fields keep their
// defaults, and the conversions do not look at them.
SGUserDefaultStore::Value SGUserDefaultStore::Value::fromBool(bool v)
{
    Value value;
    value.kind = Bool;
    value.boolean = v;
    return value;
}

SGUserDefaultStore::Value SGUserDefaultStore::Value::fromInteger(long long v)
{
    Value value;
    value.kind = Integer;
    value.integer = v;
    return value;
}

SGUserDefaultStore::Value SGUserDefaultStore::Value::fromReal(double v)
{
    Value value;
    value.kind = Real;
    value.real = v;
    return value;
}

SGUserDefaultStore::Value SGUserDefaultStore::Value::fromString(const std::string& v)
{
    Value value;
    value.kind = String;
    value.text = v;
    return value;
}

bool SGUserDefaultStore::Value::toBool() const
{
    switch (kind) {
    case Bool:
        return boolean;
    case Integer:
        return integer != 0;
    case Real:
        return real != 0.0;
    case String: {
        // "yes", "true" and any non-zero number are true.
        const char* s = skipSpace(text.c_str());
        if (*s == '+' || *s == '-')
            ++s;
        while (*s == '0')
            ++s;
        // "-007" loses its sign and zeros and is true at '7'; "000" ends at the terminator and is
        // false. strchr also finds the terminator of its list, hence the second test.
        return std::strchr("YyTt123456789", *s) != nullptr && *s != '\0';
    }
    }
    return false;
}

int SGUserDefaultStore::Value::toInt() const
{
    switch (kind) {
    case Bool:
        return boolean ? 1 : 0;
    case Integer:
        // Clamps instead of wrapping: 3000000000 reads as 2147483647.
        return integer > INT_MAX ? INT_MAX : integer < INT_MIN ? INT_MIN : int(integer);
    case Real:
        // NaN would fail both range tests below and reach the cast. Casting NaN or an out-of-range
        // double to int is undefined, so both are handled before it.
        if (std::isnan(real))
            return 0;
        return real >= double(INT_MAX) ? INT_MAX : real <= double(INT_MIN) ? INT_MIN : int(real);
    case String: {
        // strtoll stops at the first character that is no digit and saturates on overflow: "12abc"
        // gives 12, "abc" gives 0.
        long long v = std::strtoll(text.c_str(), nullptr, 10);
        return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
    }
    }
    return 0;
}

double SGUserDefaultStore::Value::toDouble() const
{
    switch (kind) {
    case Bool:
        return boolean ? 1.0 : 0.0;
    case Integer:
        return double(integer);
    case Real:
        return real;
    case String:
        return std::strtod(text.c_str(), nullptr);
    }
    return 0.0;
}

std::string SGUserDefaultStore::Value::toString() const
{
    switch (kind) {
    case Bool:
        return boolean ? "1" : "0";
    case Integer:
        return std::to_string(integer);
    case Real:
        return sgpRealText(real);
    case String:
        return text;
    }
    return std::string();
}

std::string SGUserDefaultStore::defaultPath()
{
    return sgpDataFolder() + "/UserDefaults.plist";
}

SGUserDefaultStore::SGUserDefaultStore(const std::string& path) : m_path(path)
{
    load();
}

// The pointer refers to the map's own node, so setting other keys does not invalidate it; setting
// the same key changes the value it points to.
const SGUserDefaultStore::Value* SGUserDefaultStore::find(const std::string& key) const
{
    auto found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
}

void SGUserDefaultStore::set(const std::string& key, const Value& value)
{
    m_values[key] = value;
    m_dirty = true;
}

void SGUserDefaultStore::load()
{
    std::vector<char> bytes;
    bool missing = false;
    if (!readFile(m_path, bytes, missing)) {
        // An absent file just means an empty store, so there is nothing to move.
        if (!missing)
            setAside();
        return;
    }
    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* dict = nullptr;
    // The attribute check runs first, so text it refuses never reaches the parser. Either failure
    // leaves dict null, as does a root that is not "plist" or has no "dict".
    if (sgpXMLAttributesWithinLimit(bytes.data(), bytes.size()) &&
        document.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS) {
        const tinyxml2::XMLElement* root = document.RootElement();
        if (root && std::strcmp(root->Name(), "plist") == 0)
            dict = root->FirstChildElement("dict");
    }
    if (!dict) {
        setAside();
        return;
    }
    // The store writes its keys in order, so each key read back belongs at the end: the
    // hint makes that insertion constant time instead of a search down the tree. A key
    // out of order (or twice) still lands in its place, the later value winning.
    auto put = [this](const char* key, Value value) {
        // emplace_hint leaves an existing entry untouched, so the value is assigned separately.
        // Writing to the map directly, not through set, keeps m_dirty false, and a flush right
        // after loading writes nothing.
        auto at = m_values.emplace_hint(m_values.end(), key, Value());
        at->second = std::move(value);
    };
    // The key waiting for its value. It points into the document's text, and put copies it.
    const char* key = nullptr;
    for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        const char* name = e->Name();
        if (std::strcmp(name, "key") == 0) {
            key = e->GetText() ? e->GetText() : "";
            continue;
        }
        if (!key)
            continue;
        const char* text = e->GetText() ? e->GetText() : "";
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            put(key, Value::fromBool(name[0] == 't'));
        } else if (std::strcmp(name, "integer") == 0) {
            long long v = 0;
            const char* end = text + std::strlen(text);
            // Empty text or a number beyond long long is an error here, and the key is left out
            // rather than stored with a wrong value.
            if (std::from_chars(text, end, v).ec == std::errc())
                put(key, Value::fromInteger(v));
        } else if (std::strcmp(name, "real") == 0) {
            put(key, Value::fromReal(std::strtod(text, nullptr)));
        } else if (std::strcmp(name, "string") == 0) {
            put(key, Value::fromString(text));
        }
        // Cleared even when the value was skipped, so that a later value cannot attach to an
        // earlier key.
        key = nullptr;
    }
}

void SGUserDefaultStore::setAside()
{
    // Never overwrite an earlier set-aside file: pick the first free name.
    for (int n = 0; n < 1000; ++n) {
        std::string aside = m_path + ".unreadable";
        if (n > 0)
            aside += "." + std::to_string(n);
        struct stat info;
        // rename would replace an existing file, so a taken name is passed over: ".unreadable",
        // then ".unreadable.1" and so on. lstat does not follow links, so a dangling link counts
        // as taken too.
        if (lstat(aside.c_str(), &info) == 0)
            continue;
        if (std::rename(m_path.c_str(), aside.c_str()) == 0) {
            SGLog("user defaults: %s could not be read; kept it as %s and started afresh",
                  m_path.c_str(), aside.c_str());
            return;
        }
        break;
    }
    SGLog("user defaults: %s could not be read nor moved aside", m_path.c_str());
}

bool SGUserDefaultStore::flush()
{
    if (!m_dirty)
        return true;
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* dict = sgpAddPropertyListRoot(document)->InsertNewChildElement("dict");
    // The map yields its keys in sorted order, which is what makes the insertion hint in load pay
    // off.
    for (const auto& entry : m_values) {
        sgpSetPropertyListText(dict->InsertNewChildElement("key"), entry.first);
        const Value& v = entry.second;
        switch (v.kind) {
        case Value::Bool:
            dict->InsertNewChildElement(v.boolean ? "true" : "false");
            break;
        case Value::Integer:
            dict->InsertNewChildElement("integer")->SetText(std::to_string(v.integer).c_str());
            break;
        case Value::Real:
            dict->InsertNewChildElement("real")->SetText(sgpRealText(v.real).c_str());
            break;
        case Value::String:
            sgpSetPropertyListText(dict->InsertNewChildElement("string"), v.text);
            break;
        }
    }
    tinyxml2::XMLPrinter printer;
    document.Print(&printer);
    // CStrSize counts the terminating null, which must not end up in the file.
    if (!sgpMakeFolders(folderOf(m_path)) ||
        !sgpWriteFileAtomically(m_path, printer.CStr(), std::size_t(printer.CStrSize() - 1))) {
        SGLog("user defaults: could not write %s", m_path.c_str());
        return false;
    }
    // Reached only after a successful write. After a failure the changes stay pending for the next
    // flush, and the false result makes the user defaults keep their legacy entry.
    m_dirty = false;
    return true;
}

} // namespace sg
