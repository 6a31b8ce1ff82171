/*
 * Shows messages looked up by key and fills those that carry values. The loader gives each label
 * the messages dictionary, setKey stores and shows the text, and format checks that text with
 * conversionsMatch before formatChecked hands it to printf. The check is needed because message
 * texts are data, which the compiler cannot compare with the arguments. The dictionary must
 * outlive the labels and loaders that point to it.
 */
#include "app/screens/QZLabelTTF.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/base/SGLog.h"
#include "engine/base/SGRef.h"
#include "engine/base/SGDictionary.h"
#include "engine/base/SGString.h"

namespace quenza {

const char* const QZLabelTTF::kFontName = "Orbitron";

QZLabelTTF* QZLabelTTF::create()
{
    return sg::sgCreate<QZLabelTTF>();
}

void QZLabelTTF::setKey(const std::string& key)
{
    _key = key;
    // Cleared first so that a missing key shows nothing instead of the previous message. The
    // messages must be set before the key, or the lookup is skipped.
    _text.clear();
    if (_messages != nullptr) {
        if (auto* s = dynamic_cast<sg::SGString*>(_messages->objectForKey(key))) {
            _text = s->getCString();
        }
    }
    setString(_text.c_str());
}

namespace {

// Reads the digits of a width or precision at i; false when they say more than a label
// shows.
bool fieldWithinLimit(const std::string& text, std::size_t& i)
{
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the value from overflowing: it never passes 10239. "1023"
        // is accepted and "1024" fails at its last digit; no digits at all count as 0.
        if (value > long(QZLabelTTF::kMaxFieldWidth)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Walks the text and uses up one kind per conversion. "%5.2f of %d%%" with kinds {'d', 'i'}
// matches: the width 5 and precision 2 are skipped, f takes 'd', d takes 'i', and "%%" takes
// nothing.
bool QZLabelTTF::conversionsMatch(const std::string& text, const std::vector<char>& kinds)
{
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            continue;
        }
        ++i;
        if (i < text.size() && text[i] == '%') {
            continue;
        }
        // Flags, width and precision; a '*' would take a value nobody passes. A width or
        // precision past what the label can show would only pad toward 2^31 characters.
        while (i < text.size() && std::strchr("-+ #0", text[i]) != nullptr) ++i;
        if (!fieldWithinLimit(text, i)) {
            return false;
        }
        if (i < text.size() && text[i] == '.') {
            ++i;
            if (!fieldWithinLimit(text, i)) {
                return false;
            }
        }
        int longs = 0;
        while (i < text.size() && text[i] == 'l' && longs < 2) {
            ++longs;
            ++i;
        }
        // Fails on a text that ends inside a conversion and on one with more conversions than
        // values, which would make printf read arguments that were never passed.
        if (i >= text.size() || next >= kinds.size()) {
            return false;
        }
        const char c = text[i];
        const char kind = kinds[next++];
        if (std::strchr("diuxXoc", c) != nullptr) {
            // The length must match the argument's size: "%d" needs 'i', "%ld" needs 'l' and
            // "%lld" needs 'L'. A c takes an int only, so "%lc" is refused.
            const char wanted = longs == 0 ? 'i' : (longs == 1 ? 'l' : 'L');
            if (kind != wanted || (c == 'c' && longs != 0)) {
                return false;
            }
        } else if (std::strchr("fFeEgGaA", c) != nullptr) {
            // One l changes nothing for printf here, so "%lf" is as good as "%f".
            if (kind != 'd' || longs > 1) {
                return false;
            }
        } else if (c == 's') {
            if (kind != 's' || longs != 0) {
                return false;
            }
        } else {
            return false; // %n, %p, '*' and anything unknown
        }
    }
    // Values left over are a mismatch too, so a text that drops a number is reported.
    return next == kinds.size();
}

// The text must have passed conversionsMatch with these arguments, as nothing is checked here.
void QZLabelTTF::formatChecked(const char* text, ...)
{
    char buffer[1025];
    // The zeroed buffer holds a terminated string even if vsnprintf fails, and it cuts longer
    // results at 1023 characters.
    std::memset(buffer, 0, sizeof buffer);
    va_list args;
    va_start(args, text);
    std::vsnprintf(buffer, 1024, text, args);
    va_end(args);
    setString(buffer);
}

void QZLabelTTF::showUnformatted()
{
    // The text goes in as an argument, never as the format, so its own conversions are not
    // interpreted.
    sg::SGLog("label '%s': the text \"%s\" does not match the values given; shown as it is",
              _key.c_str(), _text.c_str());
    setString(_text.c_str());
}

QZLabelTTFLoader* QZLabelTTFLoader::create(sg::SGDictionary* messages)
{
    QZLabelTTFLoader* loader = QZLabelTTFLoader::loader();
    loader->_messages = messages;
    return loader;
}

sg::SGNode* QZLabelTTFLoader::createSGNode(sg::SGNode*, sg::extension::SGBReader*)
{
    QZLabelTTF* label = QZLabelTTF::create();
    if (label != nullptr) {
        // Labels without a font property still find their messages.
        label->setMessages(_messages);
    }
    return label;
}

void QZLabelTTFLoader::onHandlePropTypeFontTTF(sg::SGNode* node, sg::SGNode* parent,
                                               const char* propertyName, const char*,
                                               sg::extension::SGBReader* reader)
{
    if (auto* label = dynamic_cast<QZLabelTTF*>(node)) {
        label->setMessages(_messages);
    }
    // The layout's font name is left unnamed in the parameters and replaced here; the rest of the
    // handling stays with the stock loader.
    sg::extension::SGLabelTTFLoader::onHandlePropTypeFontTTF(node, parent, propertyName,
                                                            QZLabelTTF::kFontName, reader);
}

} // namespace quenza
