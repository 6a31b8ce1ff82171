/*
 * Declares a layer whose content sits in a separate container node, with the scroll position
 * expressed as a content offset and the limits of that offset available from two queries. A
 * delegate is told about scrolling and zooming, and a subclass can use the same route: SGTableView
 * makes itself the delegate and exchanges its cells in the scroll callback. The drag and touch
 * state lives in protected fields, so a subclass can run the base touch handler first and then
 * read the result.
 */
#pragma once

// A window onto a larger container: dragged with one touch, flung with inertia, pulled a
// little past its ends with a spring back, pinched to zoom, drawn clipped to the view.
#include "engine/actions/SGActionTween.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGRef.h"
#include "engine/layers/SGLayer.h"

namespace sg {

class SGArray;
class SGTouch;

namespace extension {

class SGScrollView;

// A plain int rather than an enum type, so a variable can also hold a value outside the list.
// SGTableView relies on this: it stores -1 as a direction that equals none of these.
typedef int SGScrollViewDirection;
enum : SGScrollViewDirection {
    kSGScrollViewDirectionHorizontal = 0,
    kSGScrollViewDirectionVertical = 1,
    kSGScrollViewDirectionBoth = 2,
};

// Both callbacks are pure virtual, so an implementer must supply an empty body for one it does not
// need, as SGTableView does for zooming.
class SGScrollViewDelegate
{
public:
    virtual ~SGScrollViewDelegate() {}
    virtual void scrollViewDidScroll(SGScrollView* view) = 0;
    virtual void scrollViewDidZoom(SGScrollView* view) = 0;
};

class SGScrollView : public SGLayer, public SGActionTweenDelegate
{
public:
    SGScrollView() = default;
    ~SGScrollView() override;

    static SGScrollView* create(SGSize size, SGNode* container = nullptr);
    static SGScrollView* create();
    bool init() override;
    bool initWithViewSize(SGSize size, SGNode* container = nullptr);

    void setContentOffset(SGPoint offset, bool animated = false);
    // SGTableView negates this to find the view's lower left corner in the container: at scale 1,
    // an offset of (0, -90) puts the view's lower edge at container height 90.
    SGPoint getContentOffset();
    void setContentOffsetInDuration(SGPoint offset, float dt);
    void setZoomScale(float scale);
    void setZoomScale(float scale, bool animated);
    void setZoomScaleInDuration(float scale, float dt);
    float getZoomScale();
    // The limits of the zoom scale, both 1 until set.
    void setMinScale(float scale) { m_fMinScale = scale; }
    float getMinScale() const { return m_fMinScale; }
    void setMaxScale(float scale) { m_fMaxScale = scale; }
    float getMaxScale() const { return m_fMaxScale; }
    SGPoint minContainerOffset();
    SGPoint maxContainerOffset();
    bool isNodeVisible(SGNode* node);
    void pause(SGObject* sender);
    void resume(SGObject* sender);

    bool isDragging() const { return m_bDragging; }
    bool isTouchMoved() const { return m_bTouchMoved; }
    bool isBounceable() const { return m_bBounceable; }
    void setBounceable(bool bounceable) { m_bBounceable = bounceable; }
    bool isClippingToBounds() const { return m_bClippingToBounds; }
    void setClippingToBounds(bool clipping) { m_bClippingToBounds = clipping; }
    // Not divided by the zoom scale. A caller that wants container units divides it itself: a
    // height of 60 at scale 2 covers 30 units of the container.
    SGSize getViewSize() const { return m_tViewSize; }
    void setViewSize(SGSize size);
    SGNode* getContainer() { return m_pContainer; }
    void setContainer(SGNode* container);
    SGScrollViewDirection getDirection() const { return m_eDirection; }
    // Only stores the value and moves nothing. A table picks up the change the next time it
    // updates its content size.
    virtual void setDirection(SGScrollViewDirection direction) { m_eDirection = direction; }
    SGScrollViewDelegate* getDelegate() { return m_pDelegate; }
    // Stored as a raw pointer without a retain, so the delegate must stay alive while it is set.
    void setDelegate(SGScrollViewDelegate* delegate) { m_pDelegate = delegate; }
    // The view in world coordinates, mirrored scales made positive.
    SGRect getViewRect();

    void updateInset();
    void setContentSize(const SGSize& size) override;
    const SGSize& getContentSize() const override;
    void addChild(SGNode* child, int zOrder, int tag) override;
    void addChild(SGNode* child, int zOrder) override;
    void addChild(SGNode* child) override;
    void visit() override;

    bool sgTouchBegan(SGTouch* touch, SGEvent* event) override;
    void sgTouchMoved(SGTouch* touch, SGEvent* event) override;
    void sgTouchEnded(SGTouch* touch, SGEvent* event) override;
    void sgTouchCancelled(SGTouch* touch, SGEvent* event) override;
    void registerWithTouchDispatcher() override;
    void setTouchEnabled(bool enabled) override;

    void updateTweenAction(float value, const char* key) override;

protected:
    void relocateContainer(bool animated);
    void deaccelerateScrolling(float dt);
    void performedAnimatedScroll(float dt);
    void stoppedAnimatedScroll(SGNode* node);
    void beforeDraw();
    void afterDraw();

    SGScrollViewDelegate* m_pDelegate = nullptr;
    SGScrollViewDirection m_eDirection = kSGScrollViewDirectionBoth;
    bool m_bDragging = false;
    SGNode* m_pContainer = nullptr;
    // Separates a drag from a tap: SGTableView gives up its pending cell touch once this is true.
    bool m_bTouchMoved = false;
    SGPoint m_fMaxInset;
    SGPoint m_fMinInset;
    bool m_bBounceable = false;
    bool m_bClippingToBounds = false;
    SGPoint m_tScrollDistance;
    SGPoint m_tTouchPoint;
    float m_fTouchLength = 0;
    SGRef<SGArray> m_pTouches;
    SGSize m_tViewSize;
    float m_fMinScale = 0;
    float m_fMaxScale = 0;
    SGRect m_tParentScissorRect;
    bool m_bScissorRestored = false;
};

} // namespace extension
} // namespace sg
