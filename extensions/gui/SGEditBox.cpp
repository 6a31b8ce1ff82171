/*
 * Keeps an edit box, its implementation and its text field in step: the box stores settings and
 * forwards them, the implementation turns the box's place into window pixels, and the field holds
 * the text, takes typed input and draws it with a label. A release on the box goes through
 * openKeyboard to focus; typed characters then arrive in insertText and deleteBackward, which tell
 * the delegate. The box owns the implementation, which owns the field. Geometry setters must
 * update the button before the implementation, because the latter reads the box's size and
 * transform.
 */
#include "extensions/gui/SGEditBox.h"

#include "engine/base/SGAffineTransform.h"
#include "engine/base/SGLog.h"
#include "engine/base/SGUnicode.h"
#include "engine/platform/SGEGLView.h"
#include "engine/scene/SGDirector.h"

namespace sg {
namespace extension {

namespace {

// Null when the director has no view or one of another type, so callers check it and fall back to
// scale 1 or do nothing.
SGEGLViewProtocol* glView()
{
    return dynamic_cast<SGEGLViewProtocol*>(SGDirector::sharedDirector()->getOpenGLView());
}

// UTF-8 characters in the text.
int characters(const std::string& text)
{
    int n = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted: the bytes C3 A9 make one
    // character.
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

// The text-field view.

SGEditBoxTextField::SGEditBoxTextField(SGEditBoxImplMac* owner, SGRect frame)
    : m_owner(owner), m_frame(frame)
{
}

SGEditBoxTextField::~SGEditBoxTextField()
{
    // The flag is cleared first so that didDetachWithIME does not run endEditing, which would hand
    // the delegate a box already being destroyed.
    if (m_editing) {
        m_editing = false;
        detachWithIME();
    }
}

// Components run from 0 to 1; the alpha is dropped because the stored colour has three channels.
void SGEditBoxTextField::setTextColor(float r, float g, float b, float)
{
    m_colour = sgColor3B{std::uint8_t(r * 255), std::uint8_t(g * 255), std::uint8_t(b * 255)};
}

// m_editing is set by didAttachWithIME, not here. A call while already editing returns at once, so
// the delegate is not told of a second beginning.
bool SGEditBoxTextField::focus()
{
    if (m_editing)
        return true;
    if (!attachWithIME())
        return false;
    if (SGEGLViewProtocol* view = glView())
        view->setIMEKeyboardState(true);
    return true;
}

// The delegate is told through didDetachWithIME, which needs m_editing still set at that point.
void SGEditBoxTextField::unfocus()
{
    if (m_editing)
        detachWithIME();
}

void SGEditBoxTextField::didAttachWithIME()
{
    m_editing = true;
    SGEditBoxDelegate* delegate = m_owner->getDelegate();
    if (delegate)
        delegate->editBoxEditingDidBegin(m_owner->getSGEditBox());
}

void SGEditBoxTextField::didDetachWithIME()
{
    // Taken away by another receiver, or given up: an end of editing without a return.
    if (m_editing)
        endEditing(false);
}

// Common end for a lost focus and the return key. The delegate hears editBoxEditingDidEnd first,
// then editBoxReturn if a return caused it.
void SGEditBoxTextField::endEditing(bool byReturn)
{
    // Cleared before the callbacks, so a delegate that closes the keyboard from one of them finds
    // nothing left to end.
    m_editing = false;
    if (SGEGLViewProtocol* view = glView())
        view->setIMEKeyboardState(false);
    SGEditBoxDelegate* delegate = m_owner->getDelegate();
    if (!delegate)
        return;
    delegate->editBoxEditingDidEnd(m_owner->getSGEditBox());
    if (byReturn)
        delegate->editBoxReturn(m_owner->getSGEditBox());
}

void SGEditBoxTextField::insertText(const char* text, int length)
{
    if (!m_editing || !text || length <= 0)
        return;
    std::string insert(text, size_t(length));
    // What follows the first newline is dropped: "ab\ncd" adds "ab" and ends the editing. A lone
    // newline adds nothing and reports no text change.
    const size_t newline = insert.find('\n');
    const bool returned = newline != std::string::npos;
    if (returned)
        insert.erase(newline);
    if (!insert.empty()) {
        // Counted in characters, not bytes; a negative limit means none. With a limit of 10 and 8
        // characters present, 3 more are dropped together, but a newline after them still ends the
        // editing.
        const int max = m_owner->getMaxLength();
        // A change that would pass the limit is refused whole.
        if (max < 0 || characters(m_text) + characters(insert) <= max) {
            m_text += insert;
            if (SGEditBoxDelegate* delegate = m_owner->getDelegate())
                delegate->editBoxTextChanged(m_owner->getSGEditBox(), m_text);
        }
    }
    if (returned) {
        // Clearing the flag before detaching keeps didDetachWithIME from reporting an end of its
        // own; endEditing(true) then reports it once, as a return.
        m_editing = false;
        detachWithIME();
        endEditing(true);
    }
}

void SGEditBoxTextField::deleteBackward()
{
    if (!m_editing || m_text.empty())
        return;
    // Steps back over continuation bytes to the lead byte, so a whole character goes: for the
    // bytes 61 C3 A9, end moves from 2 to 1 and 61 stays.
    size_t end = m_text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(m_text[end]) & 0xC0) == 0x80)
        --end;
    m_text.erase(end);
    if (SGEditBoxDelegate* delegate = m_owner->getDelegate())
        delegate->editBoxTextChanged(m_owner->getSGEditBox(), m_text);
}

void SGEditBoxTextField::draw()
{
    SGEGLViewProtocol* view = glView();
    if (m_hidden || !view)
        return;
    const bool placeholder = m_text.empty();
    const std::string& shown = placeholder ? m_placeholder : m_text;
    if (shown.empty())
        return;
    // A scale of zero or less falls back to 1, as both scales are divisors below.
    const float sx = view->getScaleX() > 0 ? view->getScaleX() : 1;
    const float sy = view->getScaleY() > 0 ? view->getScaleY() : 1;
    // The frame is in window pixels, the label in points. A 30-point box at scale 2 has a 60-pixel
    // frame, hence a 40-pixel font and a 20-point label.
    const float size = getFontSize() / sy;
    // The label is kept between frames and remade when there is none or the size differs;
    // otherwise just its string and colour are refreshed.
    if (!m_label || m_label->getFontSize() != size)
        m_label = SGLabelTTF::create(shown.c_str(), "", size);
    if (!m_label)
        return;
    m_label->setString(shown.c_str());
    m_label->setColor(placeholder ? sgColor3B{166, 166, 166} : m_colour);
    m_label->setAnchorPoint(SGPoint(0, 0.5f));
    const SGRect& port = view->getViewPortRect();
    // Undoes the viewport offset and the scale, then insets by 4 points: x 120 with viewport x 20
    // and scale 2 gives 54. Half the frame height, with the 0.5 anchor, centres the line
    // vertically.
    m_label->setPosition(SGPoint((m_frame.origin.x - port.origin.x) / sx + 4,
                                 (m_frame.origin.y - port.origin.y + m_frame.size.height / 2) / sy));
    m_label->visit();
}

// The implementation on this platform.

SGEditBoxImplMac::~SGEditBoxImplMac()
{
    // Deleting the field also gives up the keyboard if it is editing. The field keeps a bare
    // pointer back here, so it must not outlive this object.
    delete m_textField;
}

bool SGEditBoxImplMac::initWithSize(const SGSize& size)
{
    SGEGLViewProtocol* view = glView();
    const float sx = view ? view->getScaleX() : 1;
    const float sy = view ? view->getScaleY() : 1;
    // The origin is provisional; adjustTextFieldPosition works out the real place later.
    m_textField = new SGEditBoxTextField(this, SGRect(0, 0, size.width * sx, size.height * sy));
    return true;
}

void SGEditBoxImplMac::setContentSize(const SGSize& size)
{
    m_tContentSize = size;
    SGEGLViewProtocol* view = glView();
    const float sx = view ? view->getScaleX() : 1;
    const float sy = view ? view->getScaleY() : 1;
    // Resized first, because adjustTextFieldPosition subtracts the frame's height.
    if (m_textField)
        m_textField->resize(SGSize(size.width * sx, size.height * sy));
    adjustTextFieldPosition();
}

void SGEditBoxImplMac::setFontColor(const sgColor3B& color)
{
    if (m_textField)
        m_textField->setTextColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1);
}

bool SGEditBoxImplMac::isEditing()
{
    return m_textField && m_textField->isEditing();
}

// Replaces the text with no length check and no editBoxTextChanged; both belong to typed input.
void SGEditBoxImplMac::setText(const char* text)
{
    if (m_textField && text)
        m_textField->setText(text);
}

const char* SGEditBoxImplMac::getText()
{
    return m_textField ? m_textField->getText().c_str() : "";
}

void SGEditBoxImplMac::setPlaceHolder(const char* text)
{
    if (m_textField && text)
        m_textField->setPlaceholder(text);
}

void SGEditBoxImplMac::openKeyboard()
{
    if (m_textField)
        m_textField->focus();
}

void SGEditBoxImplMac::closeKeyboard()
{
    if (m_textField)
        m_textField->unfocus();
}

void SGEditBoxImplMac::setPosition(const SGPoint& pos)
{
    m_obPosition = pos;
    adjustTextFieldPosition();
}

// Hiding stops the drawing; the text and the focus stay as they are.
void SGEditBoxImplMac::setVisible(bool visible)
{
    if (m_textField)
        m_textField->setHidden(!visible);
}

void SGEditBoxImplMac::setAnchorPoint(const SGPoint& anchorPoint)
{
    m_obAnchorPoint = anchorPoint;
    // Called again just to re-place the field. The anchor itself acts through the box's transform,
    // which must already hold it.
    setPosition(m_obPosition);
}

void SGEditBoxImplMac::visit()
{
    if (m_textField)
        m_textField->draw();
}

// Entering a scene can change the box's world transform, so the place is worked out afresh.
void SGEditBoxImplMac::onEnter()
{
    adjustTextFieldPosition();
}

void SGEditBoxImplMac::adjustTextFieldPosition()
{
    SGEditBox* box = getSGEditBox();
    if (!box)
        return;
    const SGSize size = box->getContentSize();
    const SGRect world = SGRectApplyAffineTransform(SGRect(0, 0, size.width, size.height),
                                                    box->nodeToWorldTransform());
    SGEGLViewProtocol* view = glView();
    const float sx = view ? view->getScaleX() : 1;
    const float sy = view ? view->getScaleY() : 1;
    const SGPoint origin = view ? view->getViewPortRect().origin : SGPoint(0, 0);
    const float height = m_textField ? m_textField->getFrame().size.height : 0;
    // Lines the field's top edge up with the box's. For a box at y 40, 30 high, with scale 2,
    // viewport y 10 and a 60-pixel field, (40 + 30) * 2 + 10 - 60 = 90 is the field's bottom.
    const SGPoint screen(world.origin.x * sx + origin.x,
                         (world.origin.y + world.size.height) * sy + origin.y - height);
    if (m_textField)
        m_textField->moveTo(screen);
}

// The box.

SGEditBox::~SGEditBox()
{
    delete m_pEditBoxImpl;
}

SGEditBox* SGEditBox::create(const SGSize& size, SGScale9Sprite* normalSprite,
                             SGScale9Sprite* pressedSprite, SGScale9Sprite* disabledSprite)
{
    SGEditBox* box = sgCreate<SGEditBox>(
        [&](SGEditBox* b) { return b->initWithSizeAndBackgroundSprite(size, normalSprite); });
    if (!box)
        return nullptr;
    if (pressedSprite)
        box->setBackgroundSpriteForState(pressedSprite, SGControlStateHighlighted);
    if (disabledSprite)
        box->setBackgroundSpriteForState(disabledSprite, SGControlStateDisabled);
    return box;
}

bool SGEditBox::initWithSizeAndBackgroundSprite(const SGSize& size, SGScale9Sprite* normalSprite)
{
    if (!normalSprite || !SGControlButton::initWithBackgroundSprite(normalSprite))
        return false;
    // Made after the button's own init, so an override called during that init finds no
    // implementation and skips it; the setPosition below does reach it.
    m_pEditBoxImpl = SGEditBoxImplMac::create(this);
    m_pEditBoxImpl->initWithSize(size);
    // Passes on a delegate that was set before init.
    m_pEditBoxImpl->setDelegate(m_pDelegate);
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(SGPoint(0, 0));
    // Bound to the release inside the box, despite the action's name, so a touch that slides off
    // does not open the keyboard.
    addTargetWithActionForControlEvent(this, sgcontrol_selector(SGEditBox::touchDownAction),
                                       SGControlEventTouchUpInside);
    return true;
}

void SGEditBox::touchDownAction(SGObject*, SGControlEvent)
{
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->openKeyboard();
}

// The delegate is not owned: it must outlive the box or be replaced with null first.
void SGEditBox::setDelegate(SGEditBoxDelegate* delegate)
{
    m_pDelegate = delegate;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setDelegate(delegate);
}

void SGEditBox::setText(const char* text)
{
    if (!text)
        return;
    m_strText = text;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setText(text);
}

const char* SGEditBox::getText()
{
    // Read from the field, since typing changes its text while m_strText keeps the last one set by
    // a caller. The pointer is into the field's string and holds until that text changes.
    const char* text = m_pEditBoxImpl ? m_pEditBoxImpl->getText() : nullptr;
    return text ? text : "";
}

// A null name stores the size alone. This platform's implementation ignores fonts: the drawn size
// follows the frame height.
void SGEditBox::setFont(const char* fontName, int fontSize)
{
    if (fontName)
        m_strFontName = fontName;
    m_nFontSize = fontSize;
    if (fontName && m_pEditBoxImpl)
        m_pEditBoxImpl->setFont(fontName, fontSize);
}

void SGEditBox::setFontName(const char* fontName)
{
    if (!fontName)
        return;
    m_strFontName = fontName;
    // -1 means no size yet, so a name set first waits: setFontName followed by setFontSize(18)
    // forwards both on the second call.
    if (m_nFontSize != -1 && m_pEditBoxImpl)
        m_pEditBoxImpl->setFont(fontName, m_nFontSize);
}

void SGEditBox::setFontSize(int fontSize)
{
    m_nFontSize = fontSize;
    if (!m_strFontName.empty() && m_pEditBoxImpl)
        m_pEditBoxImpl->setFont(m_strFontName.c_str(), fontSize);
}

void SGEditBox::setFontColor(const sgColor3B& color)
{
    m_colText = color;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setFontColor(color);
}

void SGEditBox::setPlaceholderFont(const char* fontName, int fontSize)
{
    if (fontName)
        m_strPlaceholderFontName = fontName;
    m_nPlaceholderFontSize = fontSize;
    if (fontName && m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceholderFont(fontName, fontSize);
}

void SGEditBox::setPlaceholderFontName(const char* fontName)
{
    if (!fontName)
        return;
    m_strPlaceholderFontName = fontName;
    // As with the text font, the name waits until a size other than -1 is known.
    if (m_nPlaceholderFontSize != -1 && m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceholderFont(fontName, m_nPlaceholderFontSize);
}

void SGEditBox::setPlaceholderFontSize(int fontSize)
{
    m_nPlaceholderFontSize = fontSize;
    if (!m_strPlaceholderFontName.empty() && m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceholderFont(m_strPlaceholderFontName.c_str(), fontSize);
}

void SGEditBox::setPlaceholderFontColor(const sgColor3B& color)
{
    m_colPlaceHolder = color;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceholderFontColor(color);
}

void SGEditBox::setPlaceHolder(const char* text)
{
    if (!text)
        return;
    m_strPlaceHolder = text;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPlaceHolder(text);
}

void SGEditBox::setInputMode(int inputMode)
{
    m_eEditBoxInputMode = inputMode;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setInputMode(inputMode);
}

void SGEditBox::setInputFlag(int inputFlag)
{
    m_eEditBoxInputFlag = inputFlag;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setInputFlag(inputFlag);
}

// Applies to later typing; text already in the field is not cut.
void SGEditBox::setMaxLength(int maxLength)
{
    m_nMaxLength = maxLength;
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setMaxLength(maxLength);
}

void SGEditBox::setReturnType(int returnType)
{
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setReturnType(returnType);
}

void SGEditBox::setPosition(const SGPoint& pos)
{
    SGControlButton::setPosition(pos);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setPosition(pos);
}

void SGEditBox::setVisible(bool visible)
{
    SGControlButton::setVisible(visible);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setVisible(visible);
}

void SGEditBox::setContentSize(const SGSize& size)
{
    SGControlButton::setContentSize(size);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setContentSize(size);
}

void SGEditBox::setAnchorPoint(const SGPoint& anchorPoint)
{
    SGControlButton::setAnchorPoint(anchorPoint);
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->setAnchorPoint(anchorPoint);
}

void SGEditBox::visit()
{
    SGControlButton::visit();
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->visit();
}

void SGEditBox::onEnter()
{
    SGControlButton::onEnter();
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->onEnter();
}

void SGEditBox::onExit()
{
    SGControlButton::onExit();
    // Leaving the scene ends any editing, and the delegate is told while the box still exists.
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->closeKeyboard();
}

void SGEditBox::keyboardWillShow(SGIMEKeyboardNotificationInfo& info)
{
    const SGSize size = getContentSize();
    SGRect rect = SGRectApplyAffineTransform(SGRect(0, 0, size.width, size.height),
                                             nodeToWorldTransform());
    // A margin of 4 below the box, so a keyboard that stops just short of it still counts as
    // covering it.
    rect.origin.y -= 4;
    if (!rect.intersectsRect(info.end))
        return;
    // How far the keyboard's top stands above the lowered bottom edge: a keyboard up to 250 and a
    // box bottom at 100 give 250 - 96 = 154.
    m_fAdjustHeight = info.end.getMaxY() - rect.getMinY();
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, m_fAdjustHeight);
}

void SGEditBox::keyboardWillHide(SGIMEKeyboardNotificationInfo& info)
{
    // The same distance with its sign turned, to undo the move: 154 becomes -154. This platform's
    // implementation does no animation.
    if (m_pEditBoxImpl)
        m_pEditBoxImpl->doAnimationWhenKeyboardMove(info.duration, -m_fAdjustHeight);
}

} // namespace extension
} // namespace sg
