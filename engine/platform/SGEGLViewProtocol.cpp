/*
 * Maps between the game's design coordinates and the window, and turns the window's raw touches
 * into SGTouch objects for a delegate. setDesignResolutionSize derives the scales and the viewport
 * rectangle from the frame size and a policy, and the viewport, scissor and touch conversions all
 * rest on those values. A touch gets a slot when it begins, keeps the same object while it moves,
 * and gives the slot up when it ends or is cancelled. The touch tables are shared by the whole
 * process, not held per view.
 */
#include "engine/platform/SGEGLViewProtocol.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGInteger.h"
#include "engine/base/SGSet.h"
#include "engine/gl/SGGL.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDelegateProtocol.h"

namespace sg {

namespace {

// Touches beyond this many at once get no slot, and their later moves and ends are ignored as
// unknown ids.
const int kMaxTouches = 5;

// Process-wide: the touches in progress by slot, the used-slot mask and the
// window shell's touch id -> slot number.
SGTouch* s_pTouches[kMaxTouches] = {};
// Bit i is set while slot i is taken. The mask, the touch array and the id map must change
// together, or a slot is lost or a touch is found under the wrong id.
unsigned int s_indexBitsUsed = 0;

SGDictionary* touchIdMap()
{
    static SGDictionary* s_map = new SGDictionary();
    return s_map;
}

// Claims the lowest free slot: with slots 0 and 2 taken it returns 1 and the mask goes from 5 to
// 7. Returns -1 when all are in use.
int getUnUsedIndex()
{
    for (int i = 0; i < kMaxTouches; ++i) {
        if ((s_indexBitsUsed & (1u << i)) == 0) {
            s_indexBitsUsed |= 1u << i;
            return i;
        }
    }
    return -1;
}

void removeUsedIndexBit(int index)
{
    if (index >= 0 && index < kMaxTouches) {
        s_indexBitsUsed &= ~(1u << index);
    }
}

} // namespace

SGEGLViewProtocol::SGEGLViewProtocol() = default;

SGEGLViewProtocol::~SGEGLViewProtocol() = default;

const SGSize& SGEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

// The design size falls back to the frame size, so a different design resolution has to be set
// again afterwards; that call also recomputes the scales and the viewport.
void SGEGLViewProtocol::setFrameSize(float width, float height)
{
    m_obScreenSize.setSize(width, height);
    m_obDesignResolutionSize.setSize(width, height);
}

// Only the no-border policy pushes part of the design area outside the window. For a 480x320
// design in an 800x600 frame the scale is 1.875, leaving about 426.7x320 visible.
SGSize SGEGLViewProtocol::getVisibleSize()
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return SGSize(m_obScreenSize.width / m_fScaleX, m_obScreenSize.height / m_fScaleY);
    }
    return m_obDesignResolutionSize;
}

// Half of the cropped excess on each axis: in the 480x320 in 800x600 case, about 26.7 horizontally
// and 0 vertically.
SGPoint SGEGLViewProtocol::getVisibleOrigin()
{
    if (m_eResolutionPolicy == kResolutionNoBorder) {
        return SGPoint((m_obDesignResolutionSize.width - m_obScreenSize.width / m_fScaleX) / 2,
                       (m_obDesignResolutionSize.height - m_obScreenSize.height / m_fScaleY) / 2);
    }
    return SGPointZero;
}

void SGEGLViewProtocol::setDesignResolutionSize(float width, float height,
                                                ResolutionPolicy resolutionPolicy)
{
    // A zero size would be a divisor just below, so it is ignored and the previous resolution
    // stays.
    if (width == 0.0f || height == 0.0f) {
        return;
    }
    m_obDesignResolutionSize.setSize(width, height);
    m_fScaleX = m_obScreenSize.width / m_obDesignResolutionSize.width;
    m_fScaleY = m_obScreenSize.height / m_obDesignResolutionSize.height;

    // A 480x320 design in an 800x600 frame starts with scales of about 1.667 and 1.875. No-border
    // takes the larger and show-all the smaller; fixed height uses 1.875 for both and widens the
    // design to ceil(426.67) = 427. Other policies keep both scales and so stretch the picture.
    switch (resolutionPolicy) {
    case kResolutionNoBorder:
        m_fScaleX = m_fScaleY = std::fmax(m_fScaleX, m_fScaleY);
        break;
    case kResolutionShowAll:
        m_fScaleX = m_fScaleY = std::fmin(m_fScaleX, m_fScaleY);
        break;
    case kResolutionFixedHeight:
        m_fScaleX = m_fScaleY;
        m_obDesignResolutionSize.width = std::ceil(m_obScreenSize.width / m_fScaleX);
        break;
    case kResolutionFixedWidth:
        m_fScaleY = m_fScaleX;
        m_obDesignResolutionSize.height = std::ceil(m_obScreenSize.height / m_fScaleY);
        break;
    default:
        break;
    }

    const float viewPortW = m_obDesignResolutionSize.width * m_fScaleX;
    const float viewPortH = m_obDesignResolutionSize.height * m_fScaleY;
    // Centres the scaled design area in the frame. Its origin is negative where the area
    // overflows: a width of 900 in a frame of 800 starts at -50.
    m_obViewPortRect.setRect((m_obScreenSize.width - viewPortW) / 2,
                             (m_obScreenSize.height - viewPortH) / 2, viewPortW, viewPortH);
    m_eResolutionPolicy = resolutionPolicy;

    // The director draws in the design area: its window size, statistics
    // labels and GL defaults follow. Only the director this view serves.
    SGDirector* director = SGDirector::sharedDirector();
    if (director->getOpenGLView() == this) {
        director->m_obWinSizeInPoints = m_obDesignResolutionSize;
        director->createStatsLabel();
        director->setGLDefaultValues();
    }
}

SGSize SGEGLViewProtocol::getDesignResolutionSize()
{
    return m_obDesignResolutionSize;
}

void SGEGLViewProtocol::setTouchDelegate(EGLTouchDelegate* delegate)
{
    m_pDelegate = delegate;
}

void SGEGLViewProtocol::windowRectInPoints(float x, float y, float w, float h, float zoom,
                                           int rect[4]) const
{
    rect[0] = static_cast<int>(m_obViewPortRect.origin.x * zoom + x * m_fScaleX * zoom);
    rect[1] = static_cast<int>(m_obViewPortRect.origin.y * zoom + y * m_fScaleY * zoom);
    rect[2] = static_cast<int>(w * m_fScaleX * zoom);
    rect[3] = static_cast<int>(h * m_fScaleY * zoom);
}

void SGEGLViewProtocol::setViewPortInPoints(float x, float y, float w, float h)
{
    int rect[4];
    windowRectInPoints(x, y, w, h, 1.0f, rect);
    glViewport(rect[0], rect[1], rect[2], rect[3]);
}

void SGEGLViewProtocol::setScissorInPoints(float x, float y, float w, float h)
{
    int rect[4];
    windowRectInPoints(x, y, w, h, 1.0f, rect);
    glScissor(rect[0], rect[1], rect[2], rect[3]);
}

bool SGEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
}

// Reads the scissor box back from GL and undoes the conversion of windowRectInPoints for a zoom of
// 1.
SGRect SGEGLViewProtocol::getScissorRect()
{
    GLfloat box[4] = {};
    glGetFloatv(GL_SCISSOR_BOX, box);
    return SGRect((box[0] - m_obViewPortRect.origin.x) / m_fScaleX,
                  (box[1] - m_obViewPortRect.origin.y) / m_fScaleY, box[2] / m_fScaleX,
                  box[3] / m_fScaleY);
}

void SGEGLViewProtocol::setViewName(const char* viewname)
{
    if (viewname != nullptr && viewname[0] != '\0') {
        std::strncpy(m_szViewName, viewname, sizeof(m_szViewName) - 1);
        // strncpy adds no terminator when the name fills the buffer, so the last byte is set here;
        // longer names are cut.
        m_szViewName[sizeof(m_szViewName) - 1] = '\0';
    }
}

const char* SGEGLViewProtocol::getViewName()
{
    return m_szViewName;
}

// Inverse of the viewport mapping: window x 400 with an origin of -50 and a scale of 1.875 becomes
// design x 240.
SGPoint SGEGLViewProtocol::touchPoint(float x, float y) const
{
    return SGPoint((x - m_obViewPortRect.origin.x) / m_fScaleX,
                   (y - m_obViewPortRect.origin.y) / m_fScaleY);
}

void SGEGLViewProtocol::handleTouchesBegin(int num, int ids[], float xs[], float ys[])
{
    SGSet* set = new SGSet();
    SGDictionary* map = touchIdMap();
    for (int i = 0; i < num; ++i) {
        const intptr_t id = ids[i];
        // An id already in progress is skipped, so a repeated begin cannot take a second slot.
        if (map->objectForKey(id) != nullptr) {
            continue;
        }
        const int slot = getUnUsedIndex();
        if (slot == -1) {
            continue;
        }
        // The reference from new belongs to the slot and is given up in
        // getSetOfTouchesEndOrCancel.
        SGTouch* touch = new SGTouch();
        s_pTouches[slot] = touch;
        const SGPoint point = touchPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        // The slot is boxed so that slot 0 can be told from an unknown id, for which the lookup
        // gives null.
        map->setObject(SGInteger::create(slot), id);
        set->addObject(touch);
    }
    // Without a delegate the touches are still recorded, so one set later gets their moves and
    // ends.
    if (set->count() > 0 && m_pDelegate != nullptr) {
        m_pDelegate->touchesBegan(set, nullptr);
    }
    set->release();
}

void SGEGLViewProtocol::handleTouchesMove(int num, int ids[], float xs[], float ys[])
{
    SGSet* set = new SGSet();
    SGDictionary* map = touchIdMap();
    for (int i = 0; i < num; ++i) {
        SGInteger* slot = static_cast<SGInteger*>(map->objectForKey(static_cast<intptr_t>(ids[i])));
        if (slot == nullptr) {
            continue;
        }
        // The object created at the beginning is updated in place, so a delegate sees the same
        // SGTouch throughout a gesture.
        SGTouch* touch = s_pTouches[slot->getValue()];
        if (touch == nullptr) {
            continue;
        }
        const SGPoint point = touchPoint(xs[i], ys[i]);
        touch->setTouchInfo(static_cast<int>(slot->getValue()), point.x, point.y);
        set->addObject(touch);
    }
    if (set->count() > 0 && m_pDelegate != nullptr) {
        m_pDelegate->touchesMoved(set, nullptr);
    }
    set->release();
}

// Gives each known touch its final position, moves it into the set and clears its slot, mask bit
// and id, so that both can be used by a new touch. Unknown ids are skipped.
void SGEGLViewProtocol::getSetOfTouchesEndOrCancel(SGSet& set, int num, int ids[], float xs[],
                                                   float ys[])
{
    SGDictionary* map = touchIdMap();
    for (int i = 0; i < num; ++i) {
        const intptr_t id = ids[i];
        SGInteger* slotBox = static_cast<SGInteger*>(map->objectForKey(id));
        if (slotBox == nullptr) {
            continue;
        }
        // Copied out of the box now, because removing the key further down may free it.
        const int slot = static_cast<int>(slotBox->getValue());
        SGTouch* touch = s_pTouches[slot];
        if (touch == nullptr) {
            continue;
        }
        const SGPoint point = touchPoint(xs[i], ys[i]);
        touch->setTouchInfo(slot, point.x, point.y);
        set.addObject(touch);
        // The set now holds the touch; the slot gives up its reference.
        touch->release();
        s_pTouches[slot] = nullptr;
        removeUsedIndexBit(slot);
        map->removeObjectForKey(id);
    }
}

void SGEGLViewProtocol::handleTouchesEnd(int num, int ids[], float xs[], float ys[])
{
    SGSet* set = new SGSet();
    getSetOfTouchesEndOrCancel(*set, num, ids, xs, ys);
    // Unlike begin and move, the delegate is called here even if no id was known and the set is
    // empty.
    if (m_pDelegate != nullptr) {
        m_pDelegate->touchesEnded(set, nullptr);
    }
    // The slots no longer refer to these touches, so one that must outlive the callback has to be
    // retained by the delegate.
    set->release();
}

void SGEGLViewProtocol::handleTouchesCancel(int num, int ids[], float xs[], float ys[])
{
    SGSet* set = new SGSet();
    // Cancelling frees the slots exactly as ending does; only the delegate callback differs.
    getSetOfTouchesEndOrCancel(*set, num, ids, xs, ys);
    if (m_pDelegate != nullptr) {
        m_pDelegate->touchesCancelled(set, nullptr);
    }
    set->release();
}

} // namespace sg
