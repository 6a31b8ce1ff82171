#pragma once

#include <map>
#include <string>

namespace sg {

// The per-user store behind the user defaults: typed values by key, kept in
// memory and written to one file on flush. The file is replaced atomically
// (temporary file in the same folder, synced, renamed over the old one), so a
// crash mid-write leaves the previous contents. A file that cannot be read is
// moved aside under another name and the store starts empty.
class SGUserDefaultStore
{
public:
    struct Value
    {
        enum Kind { Bool, Integer, Real, String };
        Kind kind = Integer;
        bool boolean = false;
        long long integer = 0;
        double real = 0.0;
        std::string text;

        static Value fromBool(bool v);
        static Value fromInteger(long long v);
        static Value fromReal(double v);
        static Value fromString(const std::string& v);

        // Conversions when read as another kind; strings read as their
        // leading number, numbers read as text give their decimal form.
        bool toBool() const;
        int toInt() const;
        double toDouble() const;
        std::string toString() const;
    };

    // The store file: the program's data folder plus "UserDefaults.plist".
    static std::string defaultPath();

    // Loads the file at the path (a missing file is an empty store).
    explicit SGUserDefaultStore(const std::string& path);

    const Value* find(const std::string& key) const;
    void set(const std::string& key, const Value& value);
    // Writes pending changes; true when nothing is pending afterwards.
    bool flush();

    const std::string& path() const { return m_path; }

private:
    void load();
    void setAside();

    std::string m_path;
    std::map<std::string, Value> m_values;
    bool m_dirty = false;
};

} // namespace sg
