#pragma once

#include <memory>
#include <string>

namespace sg {

class SGUserDefaultStore;

// The persistent key-value store of settings and progress. Values live in the
// program's own store (SGUserDefaultStore) and reach the disk on flush.
// Values still held in the legacy "UserDefault.xml" of the caches folder move
// into the store the first time their key is read or written; the legacy file
// is read once per instance and deleted once it holds no entry.
class SGUserDefault
{
public:
    static SGUserDefault* sharedUserDefault();
    static void purgeSharedUserDefault();
    // The legacy file: the caches folder, "/", "UserDefault.xml".
    static const std::string& getXMLFilePath();

    ~SGUserDefault();

    bool getBoolForKey(const char* key);
    bool getBoolForKey(const char* key, bool defaultValue);
    int getIntegerForKey(const char* key);
    int getIntegerForKey(const char* key, int defaultValue);
    float getFloatForKey(const char* key);
    float getFloatForKey(const char* key, float defaultValue);
    double getDoubleForKey(const char* key);
    double getDoubleForKey(const char* key, double defaultValue);
    std::string getStringForKey(const char* key);
    std::string getStringForKey(const char* key, const std::string& defaultValue);

    // In memory until flush.
    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    void flush();

    struct Legacy;

private:
    SGUserDefault();
    SGUserDefault(const SGUserDefault&) = delete;
    SGUserDefault& operator=(const SGUserDefault&) = delete;

    SGUserDefaultStore* m_store;
    // Read on the first access of any key, not again.
    std::unique_ptr<Legacy> m_legacy;
};

} // namespace sg
