#pragma once

// Every text label of a game layout: its text is the scene's message under the
// label's member name, not the layout's string, and its font is the game's.
// Messages that carry values are printf-style templates filled by format,
// which first checks each conversion against the arguments given.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/labels/SGLabelTTF.h"
#include "extensions/layout-reader/SGStandardLoaders.h"

namespace sg {
class SGDictionary;
}

namespace quenza {

class QZLabelTTF : public sg::SGLabelTTF
{
public:
    static QZLabelTTF* create();

    virtual sg::SGDictionary* getMessages() { return _messages; }
    virtual void setMessages(sg::SGDictionary* messages) { _messages = messages; }
    virtual const std::string& getText() { return _text; }
    // The stored text only; the string shown stays.
    virtual void setText(const std::string& text) { _text = text; }
    virtual const std::string& getKey() { return _key; }

    // Looks the key up in the messages and shows that text (empty when
    // there is no such string).
    void setKey(const std::string& key);

    // Fills the stored text with the values (integers, floating-point numbers
    // or strings) and shows the result, cut at 1023 characters. A text whose
    // conversions do not match the values is logged and shown as it stands;
    // false then.
    template <typename... Args> bool format(Args... args)
    {
        const std::vector<char> kinds = {kindOf<Args>()...};
        if (!conversionsMatch(_text, kinds)) {
            showUnformatted();
            return false;
        }
        formatChecked(_text.c_str(), pass(args)...);
        return true;
    }

    // Whether the printf-style text takes exactly these values, in order:
    // 'i' int, 'l' long, 'L' long long, 'd' double, 's' string. Widths and
    // precisions above kMaxFieldWidth do not match.
    static const int kMaxFieldWidth = 1023;
    static bool conversionsMatch(const std::string& text, const std::vector<char>& kinds);

    // The font every game label uses.
    static const char* const kFontName;

private:
    template <typename T> static constexpr char kindOf()
    {
        using U = std::decay_t<T>;
        static_assert(std::is_arithmetic<U>::value || std::is_same<U, const char*>::value ||
                          std::is_same<U, char*>::value || std::is_same<U, std::string>::value,
                      "labels format numbers and strings");
        if constexpr (std::is_floating_point<U>::value) {
            return 'd';
        } else if constexpr (std::is_integral<U>::value) {
            return sizeof(U) <= sizeof(int) ? 'i' : (sizeof(U) == sizeof(long) ? 'l' : 'L');
        } else {
            return 's';
        }
    }
    template <typename T> static auto pass(const T& value)
    {
        if constexpr (std::is_same<T, std::string>::value) {
            return value.c_str();
        } else if constexpr (std::is_floating_point<T>::value) {
            return static_cast<double>(value);
        } else if constexpr (std::is_integral<T>::value && sizeof(T) < sizeof(int)) {
            return static_cast<int>(value);
        } else {
            return value;
        }
    }
    void formatChecked(const char* text, ...);
    void showUnformatted();

    sg::SGDictionary* _messages = nullptr;
    std::string _text;
    std::string _key;
};

// Registered in place of the stock label loader: makes game labels, hands
// them the scene's messages and forces the game's font.
class QZLabelTTFLoader : public sg::extension::SGLabelTTFLoader
{
public:
    SG_LOADER_CREATE_FUNC(QZLabelTTFLoader);
    // The dictionary is not retained (the catalogue keeps it).
    static QZLabelTTFLoader* create(sg::SGDictionary* messages);
    sg::SGDictionary* getMessages() { return _messages; }

protected:
    sg::SGNode* createSGNode(sg::SGNode* parent, sg::extension::SGBReader* reader) override;
    void onHandlePropTypeFontTTF(sg::SGNode* node, sg::SGNode* parent, const char* propertyName,
                                 const char* fontTTF, sg::extension::SGBReader* reader) override;

private:
    sg::SGDictionary* _messages = nullptr;
};

} // namespace quenza
