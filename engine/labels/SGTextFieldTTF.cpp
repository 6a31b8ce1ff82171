/*
 * Keeps the typed text apart from the text the label shows and derives the second from the first.
 * Input arrives through insertText and deleteBackward, which ask the delegate first and then
 * normally pass the complete new text to setString. That method picks placeholder, bullets or
 * plain text, hands it to the base label for rendering and recounts the characters. Calls written
 * as SGLabelTTF::setString change only what is shown; an unqualified setString changes the input
 * text. Attaching and detaching also switch the on-screen keyboard.
 */
#include "engine/labels/SGTextFieldTTF.h"

#include <cstring>

#include "engine/platform/SGEGLViewProtocol.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGIMEDispatcher.h"

namespace sg {

namespace {

// Three bytes in UTF-8 plus the terminator, which is why sizeof(kBullet) - 1 is used as its
// length.
const char kBullet[] = "\xE2\x80\xA2";

// Bytes 0x80 to 0xBF continue a UTF-8 character. The cast matters where char is signed, since such
// bytes would then compare as negative.
bool isContinuationByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 && byte <= 0xBF;
}

// Counts the bytes that start a character: "aé" is the three bytes 61 C3 A9 and gives 2.
int countCharacters(const std::string& text)
{
    int count = 0;
    for (char c : text) {
        if (!isContinuationByte(c)) {
            ++count;
        }
    }
    return count;
}

// Does nothing when there is no GL view or the view does not implement the keyboard protocol.
void setKeyboardOpen(bool open)
{
    auto* view = dynamic_cast<SGEGLViewProtocol*>(SGDirector::sharedDirector()->getOpenGLView());
    if (view != nullptr) {
        view->setIMEKeyboardState(open);
    }
}

} // namespace

SGTextFieldTTF::SGTextFieldTTF() = default;

SGTextFieldTTF::~SGTextFieldTTF() = default;

SGTextFieldTTF* SGTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder,
                                                         const SGSize& dimensions,
                                                         unsigned int alignment,
                                                         const char* fontName, float fontSize)
{
    auto* field = new SGTextFieldTTF();
    if (!field->initWithPlaceHolder("", dimensions, alignment, fontName, fontSize)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    if (placeholder != nullptr) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

// Only the base initialisation is named explicitly; the setString call inside it still reaches
// this class. The text is aligned left and has no fixed box.
SGTextFieldTTF* SGTextFieldTTF::textFieldWithPlaceHolder(const char* placeholder,
                                                         const char* fontName, float fontSize)
{
    auto* field = new SGTextFieldTTF();
    if (!field->SGLabelTTF::initWithString("", fontName, fontSize)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    if (placeholder != nullptr) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

// The label's initialisation sets its text through setString, which is this field's: given
// the empty input text, it shows the stored placeholder.
bool SGTextFieldTTF::initWithPlaceHolder(const char* placeholder, const SGSize& dimensions,
                                         unsigned int alignment, const char* fontName,
                                         float fontSize)
{
    if (placeholder != nullptr) {
        m_pPlaceHolder = placeholder;
    }
    return SGLabelTTF::initWithString("", fontName, fontSize, dimensions, alignment);
}

bool SGTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName,
                                         float fontSize)
{
    if (placeholder != nullptr) {
        m_pPlaceHolder = placeholder;
    }
    return SGLabelTTF::initWithString("", fontName, fontSize);
}

// The keyboard follows the result: it opens only once the base class reports success, so a refused
// attach leaves it as it was.
bool SGTextFieldTTF::attachWithIME()
{
    const bool attached = SGIMEDelegate::attachWithIME();
    if (attached) {
        setKeyboardOpen(true);
    }
    return attached;
}

bool SGTextFieldTTF::detachWithIME()
{
    const bool detached = SGIMEDelegate::detachWithIME();
    if (detached) {
        setKeyboardOpen(false);
    }
    return detached;
}

// Inverts the delegate's answer, where true means refuse; without a delegate attaching is allowed.
// The delegate is a bare pointer that the field does not own, so it must stay alive for as long as
// it is set.
bool SGTextFieldTTF::canAttachWithIME()
{
    return m_pDelegate == nullptr || !m_pDelegate->onTextFieldAttachWithIME(this);
}

bool SGTextFieldTTF::canDetachWithIME()
{
    return m_pDelegate == nullptr || !m_pDelegate->onTextFieldDetachWithIME(this);
}

void SGTextFieldTTF::setPlaceHolder(const char* text)
{
    m_pPlaceHolder = text != nullptr ? text : "";
    if (m_pInputText.empty()) {
        SGLabelTTF::setString(m_pPlaceHolder.c_str());
    }
}

void SGTextFieldTTF::setSecureTextEntry(bool value)
{
    if (value == m_bSecureTextEntry) {
        return;
    }
    m_bSecureTextEntry = value;
    // A copy: setString replaces the text it is given.
    const std::string text = m_pInputText;
    setString(text.c_str());
}

// The base calls must stay qualified, or this method would call itself without end. The character
// count comes from the input text, so placeholder and bullets never affect it.
void SGTextFieldTTF::setString(const char* text)
{
    m_pInputText = text != nullptr ? text : "";
    if (m_pInputText.empty()) {
        SGLabelTTF::setString(m_pPlaceHolder.c_str());
    } else if (m_bSecureTextEntry) {
        std::string bullets;
        bullets.reserve(m_pInputText.size() * (sizeof(kBullet) - 1));
        for (size_t i = 0; i < m_pInputText.size(); ++i) {
            bullets += kBullet;
        }
        SGLabelTTF::setString(bullets.c_str());
    } else {
        SGLabelTTF::setString(m_pInputText.c_str());
    }
    m_nCharCount = countCharacters(m_pInputText);
}

// The length is in bytes and the text needs no terminator. For "ab\ncd" with length 5, "ab" is
// offered to the delegate and appended, "cd" is dropped, then "\n" is offered separately and,
// unless refused, editing ends.
void SGTextFieldTTF::insertText(const char* text, int length)
{
    if (text == nullptr || length <= 0) {
        return;
    }
    std::string insert(text, static_cast<size_t>(length));
    const size_t newline = insert.find('\n');
    const bool hasNewline = newline != std::string::npos;
    if (hasNewline) {
        insert.resize(newline);
    }
    if (!insert.empty()) {
        if (m_pDelegate != nullptr && m_pDelegate->onTextFieldInsertText(
                                          this, insert.c_str(), static_cast<int>(insert.size()))) {
            // A refusal ends the whole call, so a newline in the same input is neither offered nor
            // acted on.
            return;
        }
        const std::string joined = m_pInputText + insert;
        setString(joined.c_str());
    }
    if (!hasNewline) {
        return;
    }
    if (m_pDelegate != nullptr && m_pDelegate->onTextFieldInsertText(this, "\n", 1)) {
        return;
    }
    detachWithIME();
}

void SGTextFieldTTF::deleteBackward()
{
    if (m_pInputText.empty()) {
        return;
    }
    // Steps back from the last byte to the start of its character. For "aé" start goes from 2 to
    // 1, two bytes are reported as deleted and "a" remains. The empty check above keeps size() - 1
    // from wrapping around.
    size_t start = m_pInputText.size() - 1;
    while (start > 0 && isContinuationByte(m_pInputText[start])) {
        --start;
    }
    const int deleted = static_cast<int>(m_pInputText.size() - start);
    // The delegate is asked while the text is still intact; the pointer it gets leads into the
    // input text and is valid only until that text changes.
    if (m_pDelegate != nullptr &&
        m_pDelegate->onTextFieldDeleteBackward(this, m_pInputText.c_str() + start, deleted)) {
        return;
    }
    if (start == 0) {
        m_pInputText.clear();
        m_nCharCount = 0;
        SGLabelTTF::setString(m_pPlaceHolder.c_str());
        return;
    }
    const std::string rest = m_pInputText.substr(0, start);
    setString(rest.c_str());
}

void SGTextFieldTTF::draw()
{
    if (m_pDelegate != nullptr && m_pDelegate->onDraw(this)) {
        return;
    }
    if (!m_pInputText.empty()) {
        SGSprite::draw();
        return;
    }
    // Must be a copy, because getColor may return a reference to the very colour that setColor
    // replaces. The text colour is put back after drawing, so callers never find the placeholder
    // colour left in the label.
    const sgColor3B color = getColor();
    setColor(m_ColorSpaceHolder);
    SGSprite::draw();
    setColor(color);
}

} // namespace sg
