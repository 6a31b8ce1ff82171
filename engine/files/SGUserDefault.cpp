#include "engine/files/SGUserDefault.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include <tinyxml2.h>

#include "engine/base/SGXMLPrescan.h"
#include "engine/files/SGFileUtils.h"
#include "engine/files/SGPlatformFolders.h"
#include "engine/files/SGUserDefaultStore.h"

namespace sg {

namespace {

SGUserDefault* s_sharedUserDefault = nullptr;
std::string s_legacyPath;

using Value = SGUserDefaultStore::Value;

} // namespace

// The legacy file, read once: its parsed document is kept while it has entries, and each
// migrated entry is removed from the document and the file is saved from it.
struct SGUserDefault::Legacy
{
    bool read = false;
    tinyxml2::XMLDocument document;
    // Null when the file is absent, unreadable, malformed or spent.
    tinyxml2::XMLElement* root = nullptr;
    // The first entry of each name, so a look-up does not walk the whole file.
    std::unordered_map<std::string, tinyxml2::XMLElement*> entries;

    void load()
    {
        if (read)
            return;
        read = true;
        const std::string& path = SGUserDefault::getXMLFilePath();
        std::FILE* probe = std::fopen(path.c_str(), "rb");
        if (!probe)
            return;
        std::fclose(probe);
        std::uint64_t size = 0;
        unsigned char* data = SGFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        if (!data) {
            std::fprintf(stderr, "can not read xml file\n");
            return;
        }
        const char* text = reinterpret_cast<const char*>(data);
        tinyxml2::XMLError status = sgpXMLAttributesWithinLimit(text, std::size_t(size))
                                        ? document.Parse(text, static_cast<std::size_t>(size))
                                        : tinyxml2::XML_ERROR_PARSING;
        delete[] data;
        // A broken file is left alone, never saved back from a partial tree.
        root = status == tinyxml2::XML_SUCCESS ? document.RootElement() : nullptr;
        if (!root) {
            std::fprintf(stderr, "read root node error\n");
            return;
        }
        for (tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
            entries.emplace(e->Name(), e);
    }

    // The entry for the key; null when there is none. A file whose root holds no entry is
    // deleted.
    tinyxml2::XMLElement* entryFor(const char* key)
    {
        load();
        if (!key || !root)
            return nullptr;
        tinyxml2::XMLElement* entry = root->FirstChildElement();
        if (!entry) {
            std::remove(SGUserDefault::getXMLFilePath().c_str());
            root = nullptr;
            return nullptr;
        }
        auto found = entries.find(key);
        return found == entries.end() ? nullptr : found->second;
    }

    void remove(tinyxml2::XMLElement* entry)
    {
        if (!entry)
            return;
        // A later entry of the same name is the next one found.
        tinyxml2::XMLElement* next = entry->NextSiblingElement(entry->Name());
        if (next)
            entries[entry->Name()] = next;
        else
            entries.erase(entry->Name());
        entry->Parent()->DeleteChild(entry);
        tinyxml2::XMLPrinter printer(nullptr, false);
        document.Print(&printer);
        sgpWriteFileAtomically(SGUserDefault::getXMLFilePath(), printer.CStr(),
                               std::size_t(printer.CStrSize() - 1));
    }
};

namespace {

// Shared by the getters: a legacy value moves into the store before it is
// answered; otherwise the store answers. The entry leaves the legacy file only
// once the store holds the value on disk, so neither a crash in between nor a
// failed write loses it.
template <typename Convert>
const Value* lookUp(const char* key, SGUserDefault::Legacy& legacy, SGUserDefaultStore& store,
                    Value& migrated, Convert convert)
{
    if (!key)
        return nullptr;
    tinyxml2::XMLElement* entry = legacy.entryFor(key);
    if (entry && entry->FirstChild()) {
        migrated = convert(entry->FirstChild()->Value());
        store.set(key, migrated);
        if (store.flush())
            legacy.remove(entry);
        return &migrated;
    }
    legacy.remove(entry);
    return store.find(key);
}

} // namespace

SGUserDefault* SGUserDefault::sharedUserDefault()
{
    if (!s_sharedUserDefault) {
        s_legacyPath = sgpCachesFolder() + "/UserDefault.xml";
        s_sharedUserDefault = new SGUserDefault();
    }
    return s_sharedUserDefault;
}

void SGUserDefault::purgeSharedUserDefault()
{
    delete s_sharedUserDefault;
    s_sharedUserDefault = nullptr;
}

const std::string& SGUserDefault::getXMLFilePath()
{
    return s_legacyPath;
}

SGUserDefault::SGUserDefault()
    : m_store(new SGUserDefaultStore(SGUserDefaultStore::defaultPath())), m_legacy(new Legacy())
{}

SGUserDefault::~SGUserDefault()
{
    delete m_store;
}

bool SGUserDefault::getBoolForKey(const char* key)
{
    return getBoolForKey(key, false);
}

bool SGUserDefault::getBoolForKey(const char* key, bool defaultValue)
{
    Value migrated;
    const Value* v = lookUp(key, *m_legacy, *m_store, migrated, [](const char* text) {
        return Value::fromBool(std::strcmp(text, "true") == 0);
    });
    return v ? v->toBool() : defaultValue;
}

int SGUserDefault::getIntegerForKey(const char* key)
{
    return getIntegerForKey(key, 0);
}

int SGUserDefault::getIntegerForKey(const char* key, int defaultValue)
{
    Value migrated;
    const Value* v = lookUp(key, *m_legacy, *m_store, migrated,
                            [](const char* text) { return Value::fromInteger(std::atoi(text)); });
    return v ? v->toInt() : defaultValue;
}

float SGUserDefault::getFloatForKey(const char* key)
{
    return getFloatForKey(key, 0.0f);
}

float SGUserDefault::getFloatForKey(const char* key, float defaultValue)
{
    Value migrated;
    const Value* v = lookUp(key, *m_legacy, *m_store, migrated, [](const char* text) {
        return Value::fromReal(static_cast<float>(std::atof(text)));
    });
    return v ? static_cast<float>(v->toDouble()) : defaultValue;
}

double SGUserDefault::getDoubleForKey(const char* key)
{
    return getDoubleForKey(key, 0.0);
}

double SGUserDefault::getDoubleForKey(const char* key, double defaultValue)
{
    Value migrated;
    const Value* v = lookUp(key, *m_legacy, *m_store, migrated,
                            [](const char* text) { return Value::fromReal(std::atof(text)); });
    return v ? v->toDouble() : defaultValue;
}

std::string SGUserDefault::getStringForKey(const char* key)
{
    return getStringForKey(key, std::string());
}

std::string SGUserDefault::getStringForKey(const char* key, const std::string& defaultValue)
{
    Value migrated;
    const Value* v =
        lookUp(key, *m_legacy, *m_store, migrated, [](const char* text) { return Value::fromString(text); });
    return v ? v->toString() : defaultValue;
}

void SGUserDefault::setBoolForKey(const char* key, bool value)
{
    if (!key)
        return;
    m_legacy->remove(m_legacy->entryFor(key));
    m_store->set(key, Value::fromBool(value));
}

void SGUserDefault::setIntegerForKey(const char* key, int value)
{
    if (!key)
        return;
    m_legacy->remove(m_legacy->entryFor(key));
    m_store->set(key, Value::fromInteger(value));
}

void SGUserDefault::setFloatForKey(const char* key, float value)
{
    if (!key)
        return;
    m_legacy->remove(m_legacy->entryFor(key));
    m_store->set(key, Value::fromReal(value));
}

void SGUserDefault::setDoubleForKey(const char* key, double value)
{
    if (!key)
        return;
    m_legacy->remove(m_legacy->entryFor(key));
    m_store->set(key, Value::fromReal(value));
}

void SGUserDefault::setStringForKey(const char* key, const std::string& value)
{
    if (!key)
        return;
    m_legacy->remove(m_legacy->entryFor(key));
    m_store->set(key, Value::fromString(value));
}

void SGUserDefault::flush()
{
    m_store->flush();
}

} // namespace sg
