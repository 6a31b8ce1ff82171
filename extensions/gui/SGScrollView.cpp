/*
 * Shows a movable, zoomable container through a clipped window. The scroll position is simply the
 * container's position, and children added to the view are handed on to the container. One finger
 * drags it and two fingers zoom; after a drag, a scheduled step lets it glide on and then returns
 * it to its limits. Immediate moves go through setContentOffset, which tells the delegate, while
 * animated ones run as actions on the container with a scheduled callback doing the telling.
 * Drawing is enclosed by beforeDraw and afterDraw, which set the scissor and put the earlier state
 * back.
 */
#include "extensions/gui/SGScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/SGActionInstant.h"
#include "engine/actions/SGActionSequence.h"
#include "engine/actions/SGMoveActions.h"
#include "engine/base/SGArray.h"
#include "engine/gl/SGGL.h"
#include "engine/grids/SGGrid.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/platform/SGEGLViewProtocol.h"
#include "engine/platform/SGPlatformServices.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGTouch.h"
#include "engine/scene/SGTouchDispatcher.h"

namespace sg {
namespace extension {

namespace {

// Glide speed is multiplied by this on each scheduled step, and the glide ends once both axes are
// down to kScrollDeaccelDist. Starting at 20 points a step, that takes 59 steps.
const float kScrollDeaccelRate = 0.95f;
const float kScrollDeaccelDist = 1.0f;
const float kBounceDuration = 0.15f;
// The share of the view size by which a bounceable view may glide past its limits: 40 points for a
// view of 200.
const float kInsetRatio = 0.2f;
// How far a finger must travel, in inches, before it counts as a drag; at 160 dots per inch this
// is 7 pixels.
const float kMoveInch = 7.0f / 160.0f;

// Null when the director's view is missing or does not implement the protocol, which sends the
// scissor helpers to plain OpenGL.
SGEGLViewProtocol* glView()
{
    return dynamic_cast<SGEGLViewProtocol*>(SGDirector::sharedDirector()->getOpenGLView());
}

// The scissor goes through the GL view in design points; without one (off-screen use)
// points are pixels.
bool scissorEnabled()
{
    if (SGEGLViewProtocol* view = glView())
        return view->isScissorEnabled();
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

// Reads in the same units that setScissor writes, so a saved rectangle can be handed straight
// back.
SGRect scissorRect()
{
    if (SGEGLViewProtocol* view = glView())
        return view->getScissorRect();
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return SGRect(float(box[0]), float(box[1]), float(box[2]), float(box[3]));
}

void setScissor(const SGRect& r)
{
    // OpenGL takes whole pixels, so this path rounds to the nearest; the view receives the
    // fractions.
    if (SGEGLViewProtocol* view = glView())
        view->setScissorInPoints(r.origin.x, r.origin.y, r.size.width, r.size.height);
    else
        glScissor(GLint(std::lround(r.origin.x)), GLint(std::lround(r.origin.y)),
                  GLsizei(std::lround(r.size.width)), GLsizei(std::lround(r.size.height)));
}

SGPoint midpoint(const SGPoint& a, const SGPoint& b)
{
    return SGPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

} // namespace

SGScrollView::~SGScrollView() = default;

SGScrollView* SGScrollView::create(SGSize size, SGNode* container)
{
    return sgCreate<SGScrollView>([&](SGScrollView* v) { return v->initWithViewSize(size, container); });
}

SGScrollView* SGScrollView::create()
{
    return sgCreate<SGScrollView>();
}

bool SGScrollView::init()
{
    return initWithViewSize(SGSize(200, 200), nullptr);
}

// The container has to be assigned before addChild runs, since addChild compares against it to
// decide where a child goes. Delegate, direction, bounce and scale limits are reset here, so
// callers set them afterwards.
bool SGScrollView::initWithViewSize(SGSize size, SGNode* container)
{
    if (!SGLayer::init())
        return false;
    m_pContainer = container;
    if (!m_pContainer) {
        m_pContainer = SGLayer::create();
        // Makes the container's position refer to its lower left corner, which the offset
        // arithmetic relies on.
        m_pContainer->setIgnoreAnchorPointForPosition(false);
        m_pContainer->setAnchorPoint(SGPoint(0, 0));
    }
    setViewSize(size);
    setTouchEnabled(true);
    m_pTouches.adopt(new SGArray());
    m_pDelegate = nullptr;
    m_bBounceable = true;
    m_bClippingToBounds = true;
    m_eDirection = kSGScrollViewDirectionBoth;
    m_pContainer->setPosition(SGPoint(0, 0));
    m_fTouchLength = 0;
    addChild(m_pContainer);
    // Equal limits hold the zoom at 1 until they are widened, because setZoomScale clamps to them.
    m_fMinScale = m_fMaxScale = 1.0f;
    return true;
}

void SGScrollView::setViewSize(SGSize size)
{
    m_tViewSize = size;
    // Calls the base version on purpose: this class's setContentSize resizes the container, not
    // the window.
    SGNode::setContentSize(size);
}

void SGScrollView::setContainer(SGNode* container)
{
    if (!container)
        return;
    // The old container may be the new one's only owner through the child list.
    SGRef<SGNode> keep(container);
    // Done while m_pContainer still names the old container. The new one must be assigned before
    // addChild, or it would be added inside the old one.
    removeAllChildrenWithCleanup(true);
    m_pContainer = container;
    m_pContainer->setIgnoreAnchorPointForPosition(false);
    m_pContainer->setAnchorPoint(SGPoint(0, 0));
    addChild(m_pContainer);
    setViewSize(m_tViewSize);
}

// Moves the window into container coordinates and tests it against the node's box. With offset
// (-100, 0), scale 2 and a 200 by 200 view, the window is (50, 0, 100, 100). The node should be a
// direct child of the container, as its box is in its parent's space.
bool SGScrollView::isNodeVisible(SGNode* node)
{
    const SGPoint offset = getContentOffset();
    const SGSize size = getViewSize();
    const float scale = getZoomScale();
    const SGRect viewRect(-offset.x / scale, -offset.y / scale, size.width / scale, size.height / scale);
    return viewRect.intersectsRect(node->boundingBox());
}

// Reaches the container and its direct children; nodes further down are not visited.
void SGScrollView::pause(SGObject*)
{
    m_pContainer->pauseSchedulerAndActions();
    if (SGArray* children = m_pContainer->getChildren()) {
        for (SGObject* child : *children)
            static_cast<SGNode*>(child)->pauseSchedulerAndActions();
    }
}

void SGScrollView::resume(SGObject*)
{
    if (SGArray* children = m_pContainer->getChildren()) {
        for (SGObject* child : *children)
            static_cast<SGNode*>(child)->resumeSchedulerAndActions();
    }
    m_pContainer->resumeSchedulerAndActions();
}

void SGScrollView::setTouchEnabled(bool enabled)
{
    SGLayer::setTouchEnabled(enabled);
    // Tracked touches are forgotten along with the drag state, so that enabling touch again starts
    // from nothing. The array is created after the first call from initWithViewSize, hence the
    // null test.
    if (!enabled) {
        m_bDragging = false;
        m_bTouchMoved = false;
        if (m_pTouches)
            m_pTouches->removeAllObjects();
    }
}

// An animated move skips the clamping and the immediate delegate call below. A bounceable view
// accepts an offset beyond its limits, and relocateContainer brings it back later.
void SGScrollView::setContentOffset(SGPoint offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kBounceDuration);
        return;
    }
    if (!m_bBounceable) {
        const SGPoint minOffset = minContainerOffset();
        const SGPoint maxOffset = maxContainerOffset();
        // For content larger than the view this keeps the offset between min and zero: with a view
        // of 200 and content of 500, a request for -400 becomes -300.
        offset.x = std::max(minOffset.x, std::min(maxOffset.x, offset.x));
        offset.y = std::max(minOffset.y, std::min(maxOffset.y, offset.y));
    }
    m_pContainer->setPosition(offset);
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

// The action moves the container directly, bypassing setContentOffset, so performedAnimatedScroll
// is scheduled alongside to keep the delegate informed. The last action of the sequence calls
// stoppedAnimatedScroll, which ends that schedule.
void SGScrollView::setContentOffsetInDuration(SGPoint offset, float dt)
{
    SGFiniteTimeAction* scroll = SGMoveTo::create(dt, offset);
    SGFiniteTimeAction* expire = SGCallFuncN::create(
        this, static_cast<SEL_SGCallFuncN>(&SGScrollView::stoppedAnimatedScroll));
    m_pContainer->runAction(SGSequence::create(scroll, expire, nullptr));
    schedule(static_cast<SEL_SGSchedule>(&SGScrollView::performedAnimatedScroll));
}

SGPoint SGScrollView::getContentOffset()
{
    return m_pContainer->getPosition();
}

// Scales about a fixed point: the middle of a pinch, or the middle of the view when m_fTouchLength
// is zero. The point is converted to container space before scaling and back afterwards, and the
// container is moved by the difference. Going from 1 to 2 in a 200 by 200 view at the origin,
// (100, 100) lands on (200, 200), so the offset changes by (-100, -100).
void SGScrollView::setZoomScale(float scale)
{
    if (m_pContainer->getScale() == scale)
        return;
    SGPoint centre;
    if (m_fTouchLength == 0.0f)
        centre = convertToWorldSpace(SGPoint(m_tViewSize.width * 0.5f, m_tViewSize.height * 0.5f));
    else
        centre = convertToWorldSpace(m_tTouchPoint);
    // Must come before setScale, as it records which spot of the content lies under the fixed
    // point at the old scale.
    const SGPoint oldCentre = m_pContainer->convertToNodeSpace(centre);
    m_pContainer->setScale(std::max(m_fMinScale, std::min(m_fMaxScale, scale)));
    const SGPoint newCentre = m_pContainer->convertToWorldSpace(oldCentre);
    const SGPoint shift = centre - newCentre;
    // The delegate hears of the zoom before the offset is corrected, then gets a scroll call from
    // setContentOffset.
    if (m_pDelegate)
        m_pDelegate->scrollViewDidZoom(this);
    setContentOffset(m_pContainer->getPosition() + shift);
}

float SGScrollView::getZoomScale()
{
    return m_pContainer->getScale();
}

void SGScrollView::setZoomScale(float scale, bool animated)
{
    if (animated)
        setZoomScaleInDuration(scale, kBounceDuration);
    else
        setZoomScale(scale);
}

void SGScrollView::setZoomScaleInDuration(float scale, float dt)
{
    // Without a duration there is nothing to animate, so the scale is set directly.
    if (dt <= 0) {
        setZoomScale(scale);
        return;
    }
    if (scale != getZoomScale())
        runAction(SGActionTween::create(dt, "zoomScale", getZoomScale(), scale));
}

// Receives the intermediate values of the tween started in setZoomScaleInDuration. The key must
// match the string given there; other keys are ignored.
void SGScrollView::updateTweenAction(float value, const char* key)
{
    if (std::string(key) == "zoomScale")
        setZoomScale(value);
}

// At zero the content's lower left corner coincides with the window's; a larger offset would open
// a gap there.
SGPoint SGScrollView::maxContainerOffset()
{
    return SGPoint(0, 0);
}

// The offset at which the content's upper right corner meets the window's. A view of 200 over
// content of 500 at scale 2 gives -800. Content smaller than the view gives a positive value,
// above the maximum.
SGPoint SGScrollView::minContainerOffset()
{
    const SGSize& size = m_pContainer->getContentSize();
    return SGPoint(m_tViewSize.width - size.width * m_pContainer->getScaleX(),
                   m_tViewSize.height - size.height * m_pContainer->getScaleY());
}

// Brings the container back within its limits on the axes that may scroll. The nesting differs
// between the axes for content smaller than the view, where min exceeds max: with a view of 200
// and content of 100, x becomes 0 and y becomes 100, which places it at the top left.
void SGScrollView::relocateContainer(bool animated)
{
    const SGPoint old = m_pContainer->getPosition();
    const SGPoint min = minContainerOffset();
    const SGPoint max = maxContainerOffset();
    float x = old.x;
    float y = old.y;
    if (m_eDirection == kSGScrollViewDirectionBoth || m_eDirection == kSGScrollViewDirectionHorizontal)
        x = std::min(max.x, std::max(old.x, min.x));
    if (m_eDirection == kSGScrollViewDirectionBoth || m_eDirection == kSGScrollViewDirectionVertical)
        y = std::max(min.y, std::min(old.y, max.y));
    // A container already within limits starts no animation and causes no delegate call.
    if (x != old.x || y != old.y)
        setContentOffset(SGPoint(x, y), animated);
}

// One step of the glide after a drag: move by the last distance, shrink that distance, and stop
// when it is small or a limit is reached. A new drag ends it at once.
void SGScrollView::deaccelerateScrolling(float)
{
    if (m_bDragging) {
        unschedule(static_cast<SEL_SGSchedule>(&SGScrollView::deaccelerateScrolling));
        return;
    }
    m_pContainer->setPosition(m_pContainer->getPosition() + m_tScrollDistance);
    // A bounceable view may glide into the extra margin computed by updateInset; otherwise the
    // plain limits end it.
    SGPoint maxInset = m_bBounceable ? m_fMaxInset : maxContainerOffset();
    SGPoint minInset = m_bBounceable ? m_fMinInset : minContainerOffset();
    const float x = m_pContainer->getPosition().x;
    const float y = m_pContainer->getPosition().y;
    m_tScrollDistance = m_tScrollDistance * kScrollDeaccelRate;
    // The container is already there; going through setContentOffset adds the clamping of a view
    // that does not bounce, and the delegate call.
    setContentOffset(SGPoint(x, y));

    if ((std::fabs(m_tScrollDistance.x) <= kScrollDeaccelDist &&
         std::fabs(m_tScrollDistance.y) <= kScrollDeaccelDist) ||
        y <= minInset.y || y >= maxInset.y || x <= minInset.x || x >= maxInset.x) {
        unschedule(static_cast<SEL_SGSchedule>(&SGScrollView::deaccelerateScrolling));
        // Returns the container from the margin, if the glide ended there, with the bounce
        // animation.
        relocateContainer(true);
    }
}

// Called by the action sequence on arrival. The extra delegate call reports the final position.
void SGScrollView::stoppedAnimatedScroll(SGNode*)
{
    unschedule(static_cast<SEL_SGSchedule>(&SGScrollView::performedAnimatedScroll));
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

void SGScrollView::performedAnimatedScroll(float)
{
    if (m_bDragging) {
        unschedule(static_cast<SEL_SGSchedule>(&SGScrollView::performedAnimatedScroll));
        return;
    }
    if (m_pDelegate)
        m_pDelegate->scrollViewDidScroll(this);
}

// Reports the container's size, not the window's, which getViewSize gives. The fallback serves
// calls made before there is a container.
const SGSize& SGScrollView::getContentSize() const
{
    return m_pContainer ? m_pContainer->getContentSize() : SGNode::getContentSize();
}

void SGScrollView::setContentSize(const SGSize& size)
{
    // Without a container the size is ignored. With one, the glide margins are recomputed, as they
    // depend on the content size.
    if (m_pContainer) {
        m_pContainer->setContentSize(size);
        updateInset();
    }
}

// Widens both limits by a fifth of the view. With a view of 200 and content of 500 at scale 1, the
// range from -300 to 0 becomes -340 to 40.
void SGScrollView::updateInset()
{
    if (!m_pContainer)
        return;
    m_fMaxInset = maxContainerOffset();
    m_fMaxInset = SGPoint(m_fMaxInset.x + m_tViewSize.width * kInsetRatio,
                          m_fMaxInset.y + m_tViewSize.height * kInsetRatio);
    m_fMinInset = minContainerOffset();
    m_fMinInset = SGPoint(m_fMinInset.x - m_tViewSize.width * kInsetRatio,
                          m_fMinInset.y - m_tViewSize.height * kInsetRatio);
}

// The container itself becomes a child of this layer; other nodes go into the container and scroll
// with it. Either way the anchor is forced to the lower left, so a child's position means that
// corner.
void SGScrollView::addChild(SGNode* child, int zOrder, int tag)
{
    child->setIgnoreAnchorPointForPosition(false);
    child->setAnchorPoint(SGPoint(0, 0));
    if (m_pContainer != child)
        m_pContainer->addChild(child, zOrder, tag);
    else
        SGLayer::addChild(child, zOrder, tag);
}

void SGScrollView::addChild(SGNode* child, int zOrder)
{
    addChild(child, zOrder, child->getTag());
}

void SGScrollView::addChild(SGNode* child)
{
    addChild(child, child->getZOrder(), child->getTag());
}

// The window in world coordinates, used for clipping and for touch tests. Its size comes from the
// product of the scales up the parent chain, so it fits nodes that are not rotated.
SGRect SGScrollView::getViewRect()
{
    SGPoint screenPos = convertToWorldSpace(SGPoint(0, 0));
    float scaleX = getScaleX();
    float scaleY = getScaleY();
    for (SGNode* p = getParent(); p; p = p->getParent()) {
        scaleX *= p->getScaleX();
        scaleY *= p->getScaleY();
    }
    // A mirrored axis makes the converted origin the far edge. With x at 300, width 200 and scale
    // -1, the rectangle starts at 100 and the scale becomes positive, so the width does too.
    if (scaleX < 0) {
        screenPos.x += m_tViewSize.width * scaleX;
        scaleX = -scaleX;
    }
    if (scaleY < 0) {
        screenPos.y += m_tViewSize.height * scaleY;
        scaleY = -scaleY;
    }
    return SGRect(screenPos.x, screenPos.y, m_tViewSize.width * scaleX, m_tViewSize.height * scaleY);
}

// Limits drawing to the window. If a scissor is already active, as with a scroll view inside
// another, its rectangle is saved and the overlap used: 0 to 100 outside and 50 to 150 here leave
// 50 to 100.
void SGScrollView::beforeDraw()
{
    if (!m_bClippingToBounds)
        return;
    m_bScissorRestored = false;
    const SGRect frame = getViewRect();
    if (scissorEnabled()) {
        m_bScissorRestored = true;
        m_tParentScissorRect = scissorRect();
        if (frame.intersectsRect(m_tParentScissorRect)) {
            const float x = std::max(frame.getMinX(), m_tParentScissorRect.getMinX());
            const float y = std::max(frame.getMinY(), m_tParentScissorRect.getMinY());
            const float xx = std::min(frame.getMaxX(), m_tParentScissorRect.getMaxX());
            const float yy = std::min(frame.getMaxY(), m_tParentScissorRect.getMaxY());
            setScissor(SGRect(x, y, xx - x, yy - y));
        }
    } else {
        glEnable(GL_SCISSOR_TEST);
        setScissor(frame);
    }
}

// Undoes beforeDraw: the outer rectangle is set again if there was one, otherwise the test is
// switched off. The clipping flag must not change between the two calls.
void SGScrollView::afterDraw()
{
    if (!m_bClippingToBounds)
        return;
    if (m_bScissorRestored)
        setScissor(m_tParentScissorRect);
    else
        glDisable(GL_SCISSOR_TEST);
}

void SGScrollView::visit()
{
    if (!isVisible())
        return;
    mxGLPushMatrix();
    SGGridBase* grid = getGrid();
    if (grid && grid->isActive()) {
        grid->beforeDraw();
        transformAncestors();
    }
    // The clip is set after the transform, while the grid has begun before both; the closing calls
    // below run in the reverse order.
    transform();
    beforeDraw();

    SGArray* children = getChildren();
    // The index carries over from the first loop to the second: children with negative z are
    // drawn, then this node, then the rest. This depends on the child list being in ascending z
    // order.
    unsigned i = 0;
    const unsigned count = children ? children->count() : 0;
    for (; i < count; ++i) {
        auto* child = static_cast<SGNode*>(children->objectAtIndex(i));
        if (child->getZOrder() >= 0)
            break;
        child->visit();
    }
    draw();
    for (; i < count; ++i)
        static_cast<SGNode*>(children->objectAtIndex(i))->visit();

    afterDraw();
    if (grid && grid->isActive())
        grid->afterDraw(this);
    mxGLPopMatrix();
}

void SGScrollView::registerWithTouchDispatcher()
{
    if (SGTouchDispatcher* dispatcher = SGDirector::sharedDirector()->getTouchDispatcher())
        dispatcher->addTargetedDelegate(this, getTouchPriority(), false);
}

bool SGScrollView::sgTouchBegan(SGTouch* touch, SGEvent*)
{
    if (!isVisible())
        return false;
    const SGRect frame = getViewRect();
    // Converting into container space and back yields the touch in world coordinates, the space
    // getViewRect works in.
    const SGPoint world = m_pContainer->convertToWorldSpace(m_pContainer->convertTouchToNodeSpace(touch));
    // Once a drag has passed its threshold further fingers are refused, so a pinch must begin
    // before that.
    if (m_pTouches->count() > 2 || m_bTouchMoved || !frame.containsPoint(world))
        return false;
    if (!m_pTouches->containsObject(touch))
        m_pTouches->addObject(touch);

    if (m_pTouches->count() == 1) {
        // Kept in the view's own space, because the container moves under the finger during the
        // drag.
        m_tTouchPoint = convertTouchToNodeSpace(touch);
        m_bTouchMoved = false;
        // This flag also makes a running glide unschedule itself at its next step, so touching the
        // view stops it.
        m_bDragging = true;
        m_tScrollDistance = SGPoint(0, 0);
        // Zero marks that there is no pinch, which makes setZoomScale use the middle of the view.
        m_fTouchLength = 0;
    } else if (m_pTouches->count() == 2) {
        auto* first = static_cast<SGTouch*>(m_pTouches->objectAtIndex(0));
        auto* second = static_cast<SGTouch*>(m_pTouches->objectAtIndex(1));
        m_tTouchPoint = midpoint(convertTouchToNodeSpace(first), convertTouchToNodeSpace(second));
        // Measured in container space, so the starting scale is already contained in the length
        // that sgTouchMoved divides by.
        m_fTouchLength = sgpDistance(m_pContainer->convertTouchToNodeSpace(first),
                                     m_pContainer->convertTouchToNodeSpace(second));
        // Switches sgTouchMoved from dragging to zooming.
        m_bDragging = false;
    }
    return true;
}

void SGScrollView::sgTouchMoved(SGTouch* touch, SGEvent*)
{
    if (!isVisible() || !m_pTouches->containsObject(touch))
        return;
    if (m_pTouches->count() == 1 && m_bDragging) {
        const SGRect frame = getViewRect();
        const SGPoint newPoint = convertTouchToNodeSpace(static_cast<SGTouch*>(m_pTouches->objectAtIndex(0)));
        SGPoint moveDistance = newPoint - m_tTouchPoint;

        float dis = 0;
        if (m_eDirection == kSGScrollViewDirectionVertical)
            dis = moveDistance.y;
        else if (m_eDirection == kSGScrollViewDirectionHorizontal)
            dis = moveDistance.x;
        else
            dis = std::sqrt(moveDistance.x * moveDistance.x + moveDistance.y * moveDistance.y);

        if (!m_bTouchMoved) {
            // Converts points to pixels and then to inches, so the threshold is the same physical
            // distance on any screen. At a view scale of 2 and 320 dots per inch, 6 points are
            // 0.0375 inches and ignored, while 8 points are 0.05 and count. Returning here leaves
            // m_tTouchPoint alone, so slow small moves add up.
            float viewScale = 1;
            if (SGEGLViewProtocol* view = glView())
                viewScale = (view->getScaleX() + view->getScaleY()) / 2;
            if (std::fabs(dis * viewScale / float(SGDevice::getDPI())) < kMoveInch)
                return;
            // The first counted move only takes up the slack of the threshold.
            moveDistance = SGPoint(0, 0);
        }
        // Updated even when the finger is outside the window, so the content does not jump when it
        // comes back in.
        m_tTouchPoint = newPoint;
        m_bTouchMoved = true;

        if (frame.containsPoint(convertToWorldSpace(newPoint))) {
            if (m_eDirection == kSGScrollViewDirectionVertical)
                moveDistance = SGPoint(0, moveDistance.y);
            else if (m_eDirection == kSGScrollViewDirectionHorizontal)
                moveDistance = SGPoint(moveDistance.x, 0);
            // The latest step is kept as the starting speed of the glide.
            m_tScrollDistance = moveDistance;
            setContentOffset(m_pContainer->getPosition() + moveDistance);
        }
    } else if (m_pTouches->count() == 2 && !m_bDragging) {
        auto* first = static_cast<SGTouch*>(m_pTouches->objectAtIndex(0));
        auto* second = static_cast<SGTouch*>(m_pTouches->objectAtIndex(1));
        const float length = sgpDistance(m_pContainer->convertTouchToNodeSpace(first),
                                         m_pContainer->convertTouchToNodeSpace(second));
        // Lengths in container space shrink as the scale grows, so the result does not drift.
        // Fingers 100 apart at scale 1 and then 150 apart give 1.5; at that scale the same fingers
        // measure 100 again, and 1.5 * 100 / 100 stays 1.5. The test prevents a division by zero.
        if (m_fTouchLength > 0)
            setZoomScale(getZoomScale() * length / m_fTouchLength);
    }
}

void SGScrollView::sgTouchEnded(SGTouch* touch, SGEvent*)
{
    if (!isVisible())
        return;
    if (m_pTouches->containsObject(touch)) {
        // Tested before the touch is removed, while the count still includes it. A tap that never
        // passed the threshold starts no glide.
        if (m_pTouches->count() == 1 && m_bTouchMoved)
            schedule(static_cast<SEL_SGSchedule>(&SGScrollView::deaccelerateScrolling));
        m_pTouches->removeObject(touch);
    }
    // Clearing the drag flag matters for the glide just scheduled, which would otherwise stop at
    // its first step.
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

// Like the end of a touch but without a glide: the content stays where the drag left it.
void SGScrollView::sgTouchCancelled(SGTouch* touch, SGEvent*)
{
    if (!isVisible())
        return;
    m_pTouches->removeObject(touch);
    if (m_pTouches->count() == 0) {
        m_bDragging = false;
        m_bTouchMoved = false;
    }
}

} // namespace extension
} // namespace sg
