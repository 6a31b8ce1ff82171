#include "engine/scene/SGNode.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/SGArray.h"
#include "engine/base/SGArrayStorage.h"
#include "engine/base/SGAssert.h"
#include "engine/base/SGString.h"
#include "engine/gl/SGGLProgram.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/scene/SGAction.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGComponent.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGTouch.h"

namespace sg {

namespace {

// Degrees to radians, as the transforms have always used it.
constexpr float kDegreesToRadians = 0.017453292f;

// How many children ahead of the one being visited have their first lines fetched: enough to
// cover a load from memory while the nearer ones are visited, for children that did not move
// and cost little each.
constexpr unsigned int kPrefetchAhead = 16;
// Nearer, a fetched child whose first lines say it moved has its transform inputs fetched
// too: a recomputed transform reads them, and a moved child costs more to visit.
constexpr unsigned int kPrefetchInputs = 8;
// How many pointers to its children a nested child has fetched a visit before its own: more
// than its look-ahead reads at once. Its visit then fetches those up to the next number.
constexpr unsigned int kPointersEarly = 2 * kPrefetchAhead + 8;
constexpr unsigned int kPointersFetched = 128;

inline SGNode* childAt(const SGArray* children, unsigned int index)
{
    return static_cast<SGNode*>(children->data->arr[index]);
}

// The child at the index, or null past the last one.
inline const SGNode* childOrNull(const SGArray* children, unsigned int index)
{
    return index < children->count() ? childAt(children, index) : nullptr;
}

} // namespace

unsigned int SGNode::s_globalOrderOfArrival = 1;

SGNode::SGNode()
{
    SGDirector* director = SGDirector::sharedDirector();
    m_pActionManager = director->getActionManager();
    SG_SAFE_RETAIN(m_pActionManager);
    m_pScheduler = director->getScheduler();
    SG_SAFE_RETAIN(m_pScheduler);
}

SGNode::~SGNode()
{
    unregisterScriptHandler();
    // Components go first: removing them unschedules this node on its scheduler.
    m_oComponentContainer.removeAll();

    SG_SAFE_RELEASE(m_pActionManager);
    SG_SAFE_RELEASE(m_pScheduler);
    SG_SAFE_RELEASE(m_pCamera);
    m_pGrid.reset();
    SG_SAFE_RELEASE(m_pShaderProgram);
    SG_SAFE_RELEASE(m_pUserObject);

    if (m_pChildren) {
        for (SGObject* child : *m_pChildren) {
            if (!child)
                break;
            static_cast<SGNode*>(child)->m_pParent = nullptr;
        }
        m_pChildren->release();
    }
}

SGNode* SGNode::create()
{
    SGNode* node = new SGNode();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool SGNode::init()
{
    return true;
}

void SGNode::update(float dt)
{
    if (!m_oComponentContainer.isEmpty())
        m_oComponentContainer.visit(dt);
}

// --- properties ---

void SGNode::setZOrder(int zOrder)
{
    _setZOrder(zOrder);
    if (m_pParent)
        m_pParent->reorderChild(this, zOrder);
}

void SGNode::_setZOrder(int z)
{
    m_nZOrder = z;
    sgMarkFrameChanged();
}

void SGNode::setScaleX(float scaleX)
{
    m_fScaleX = scaleX;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setScaleY(float scaleY)
{
    m_fScaleY = scaleY;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setScale(float scale)
{
    m_fScaleX = m_fScaleY = scale;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setScale(float scaleX, float scaleY)
{
    m_fScaleX = scaleX;
    m_fScaleY = scaleY;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setPosition(float x, float y)
{
    setPosition(SGPoint(x, y));
}

void SGNode::getPosition(float* x, float* y)
{
    *x = m_obPosition.x;
    *y = m_obPosition.y;
}

void SGNode::setPositionX(float x)
{
    setPosition(SGPoint(x, m_obPosition.y));
}

void SGNode::setPositionY(float y)
{
    setPosition(SGPoint(m_obPosition.x, y));
}

void SGNode::setSkewX(float skewX)
{
    m_fSkewX = skewX;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setSkewY(float skewY)
{
    m_fSkewY = skewY;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setAnchorPoint(const SGPoint& point)
{
    if (point.equals(m_obAnchorPoint))
        return;
    m_obAnchorPoint = point;
    m_obAnchorPointInPoints = SGPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                      m_obContentSize.height * m_obAnchorPoint.y);
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setContentSize(const SGSize& size)
{
    if (size.equals(m_obContentSize))
        return;
    m_obContentSize = size;
    m_obAnchorPointInPoints = SGPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                      m_obContentSize.height * m_obAnchorPoint.y);
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setRotationX(float rotationX)
{
    m_fRotationX = rotationX;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setRotationY(float rotationY)
{
    m_fRotationY = rotationY;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == m_bIgnoreAnchorPointForPosition)
        return;
    m_bIgnoreAnchorPointForPosition = ignore;
    m_bTransformDirty = m_bInverseDirty = true;
    sgMarkFrameChanged();
}

void SGNode::setUserObject(SGObject* userObject)
{
    SG_SAFE_RETAIN(userObject);
    SG_SAFE_RELEASE(m_pUserObject);
    m_pUserObject = userObject;
}

void SGNode::setGrid(SGNodeGrid* grid)
{
    m_pGrid = grid;
}

void SGNode::setShaderProgram(SGGLProgram* shaderProgram)
{
    SG_SAFE_RETAIN(shaderProgram);
    SG_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = shaderProgram;
}

SGCamera* SGNode::getCamera()
{
    if (!m_pCamera)
        m_pCamera = new SGCamera();
    return m_pCamera;
}

SGRect SGNode::boundingBox()
{
    SGRect rect(0.0f, 0.0f, m_obContentSize.width, m_obContentSize.height);
    return SGRectApplyAffineTransform(rect, nodeToParentTransform());
}

SGString* SGNode::description()
{
    return SGString::createWithFormat("<SGNode | Tag = %d>", m_nTag);
}

// --- children ---

void SGNode::childrenAlloc()
{
    m_pChildren = new SGArray(4);
}

void SGNode::addChild(SGNode* child, int zOrder, int tag)
{
    if (!SG_ASSERT(child != nullptr, "addChild: null child") ||
        !SG_ASSERT(child->m_pParent == nullptr, "addChild: the child has a parent already"))
        return;
    if (!m_pChildren)
        childrenAlloc();
    insertChild(child, zOrder);
    child->m_nTag = tag;
    child->setParent(this);
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    if (m_bRunning) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void SGNode::addChild(SGNode* child, int zOrder)
{
    if (!SG_ASSERT(child != nullptr, "addChild: null child"))
        return;
    addChild(child, zOrder, child->m_nTag);
}

void SGNode::addChild(SGNode* child)
{
    if (!SG_ASSERT(child != nullptr, "addChild: null child"))
        return;
    addChild(child, child->m_nZOrder, child->m_nTag);
}

void SGNode::insertChild(SGNode* child, int z)
{
    m_bReorderChildDirty = true;
    m_pChildren->addObject(child);
    child->_setZOrder(z);
}

SGNode* SGNode::getChildByTag(int tag)
{
    if (!m_pChildren)
        return nullptr;
    for (SGObject* object : *m_pChildren) {
        SGNode* child = static_cast<SGNode*>(object);
        if (child && child->m_nTag == tag)
            return child;
    }
    return nullptr;
}

unsigned int SGNode::getChildrenCount() const
{
    return m_pChildren ? m_pChildren->count() : 0;
}

void SGNode::removeFromParent()
{
    removeFromParentAndCleanup(true);
}

void SGNode::removeFromParentAndCleanup(bool cleanup)
{
    if (m_pParent)
        m_pParent->removeChild(this, cleanup);
}

void SGNode::removeChild(SGNode* child)
{
    removeChild(child, true);
}

void SGNode::removeChild(SGNode* child, bool cleanup)
{
    if (!m_pChildren)
        return;
    if (m_pChildren->containsObject(child))
        detachChild(child, cleanup);
}

void SGNode::removeChildByTag(int tag)
{
    removeChildByTag(tag, true);
}

void SGNode::removeChildByTag(int tag, bool cleanup)
{
    SGNode* child = getChildByTag(tag);
    if (child)
        removeChild(child, cleanup);
}

void SGNode::removeAllChildren()
{
    removeAllChildrenWithCleanup(true);
}

void SGNode::removeAllChildrenWithCleanup(bool cleanup)
{
    if (!m_pChildren || m_pChildren->count() == 0)
        return;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        SGNode* child = childAt(m_pChildren, i);
        if (!child)
            break;
        if (m_bRunning) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->setParent(nullptr);
    }
    m_pChildren->removeAllObjects();
    sgMarkFrameChanged();
}

void SGNode::detachChild(SGNode* child, bool doCleanup)
{
    if (m_bRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    child->setParent(nullptr);
    m_pChildren->removeObject(child);
    sgMarkFrameChanged();
}

void SGNode::reorderChild(SGNode* child, int zOrder)
{
    m_bReorderChildDirty = true;
    child->setOrderOfArrival(s_globalOrderOfArrival++);
    child->_setZOrder(zOrder);
}

void SGNode::sortAllChildren()
{
    if (!m_bReorderChildDirty)
        return;
    unsigned int length = m_pChildren ? m_pChildren->count() : 0;
    if (length >= 2)
        sortByZOrderAndArrival(reinterpret_cast<SGNode**>(m_pChildren->data->arr), length);
    m_bReorderChildDirty = false;
}

void SGNode::sortByZOrderAndArrival(SGNode** items, unsigned int length)
{
    auto before = [](const SGNode* a, const SGNode* b) {
        return a->m_nZOrder < b->m_nZOrder ||
               (a->m_nZOrder == b->m_nZOrder && a->m_uOrderOfArrival < b->m_uOrderOfArrival);
    };
    // Between frames the array is nearly sorted and an insertion pass is linear. Once it has
    // moved children more than a few times the length, the input is not nearly sorted: a
    // stable sort finishes the job. Insertion keeps equal children in their order at every
    // step, so the stable sort of the partly sorted array gives the same result.
    size_t budget = size_t(length) * 2 + 16;
    for (unsigned int i = 1; i < length; ++i) {
        SGNode* moving = items[i];
        unsigned int j = i;
        while (j > 0 && before(moving, items[j - 1])) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
        const size_t moved = i - j;
        if (moved > budget) {
            std::stable_sort(items + i + 1, items + length, before);
            std::inplace_merge(items, items + i + 1, items + length, before);
            return;
        }
        budget -= moved;
    }
}

// --- lifecycle ---

void SGNode::onEnter()
{
    m_bRunning = true;
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            SGNode* child = childAt(m_pChildren, i);
            if (!child)
                break;
            if (!child->isRunning())
                child->onEnter();
        }
    }
    resumeSchedulerAndActions();
}

void SGNode::onEnterTransitionDidFinish()
{
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            SGNode* child = childAt(m_pChildren, i);
            if (!child)
                break;
            child->onEnterTransitionDidFinish();
        }
    }
}

void SGNode::onExitTransitionDidStart()
{
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            SGNode* child = childAt(m_pChildren, i);
            if (!child)
                break;
            child->onExitTransitionDidStart();
        }
    }
}

void SGNode::onExit()
{
    pauseSchedulerAndActions();
    m_bRunning = false;
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            SGNode* child = childAt(m_pChildren, i);
            if (!child)
                break;
            child->onExit();
        }
    }
}

void SGNode::cleanup()
{
    stopAllActions();
    unscheduleAllSelectors();
    if (m_pChildren) {
        for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
            SGNode* child = childAt(m_pChildren, i);
            if (!child)
                break;
            child->cleanup();
        }
    }
}

void SGNode::registerScriptHandler(int handler)
{
    unregisterScriptHandler();
    m_nScriptHandler = handler;
}

void SGNode::unregisterScriptHandler()
{
    // No script engine is installed, so there is nothing to tell.
    m_nScriptHandler = 0;
}

// --- visiting ---

// Forced inline, as the one below: as a call, a function that only prefetches counts as
// having no effect, and an optimising build drops the call.
__attribute__((always_inline)) inline void SGNode::prefetchFirstLines(const SGNode* child)
{
    // From the object's start to the end of its cached transform: 88 bytes, which take three
    // lines when the object starts late in one.
    const char* first = reinterpret_cast<const char*>(child);
    const char* last = reinterpret_cast<const char*>(&child->m_sTransform + 1) - 1;
    __builtin_prefetch(first);
    __builtin_prefetch(first + 64);
    __builtin_prefetch(last);
}

template <bool Nested>
__attribute__((always_inline)) inline void SGNode::prefetchAhead(unsigned int index,
                                                                unsigned int& nested) const
{
    if (const SGNode* child = childOrNull(m_pChildren, index + kPrefetchAhead))
        prefetchFirstLines(child);
    if (const SGNode* child = childOrNull(m_pChildren, index + kPrefetchInputs)) {
        if (child->m_bTransformDirty) {
            // What a recomputed transform reads after the cached one, up to the parent. The
            // line of the first input holds the end of the cached transform and is on its way.
            const char* first = reinterpret_cast<const char*>(&child->m_fRotationX);
            const char* last = reinterpret_cast<const char*>(&child->m_pParent) - 1;
            __builtin_prefetch(first + 64);
            __builtin_prefetch(last);
        }
        if (Nested && child->m_pChildren) {
            nested |= 1u << kPrefetchInputs;
            __builtin_prefetch(&child->m_pChildren->data);
            __builtin_prefetch(&child->m_bReorderChildDirty);
        }
    }
    if (!Nested)
        return;
    // The rest of the chain, a step per visit; the children are read again at every step, as a
    // visit may have changed them since the bit was set.
    auto childrenOf = [](const SGNode* child) -> const SGArray* {
        return child ? child->m_pChildren : nullptr;
    };
    if (nested & (1u << 4)) {
        if (const SGArray* array = childrenOf(childOrNull(m_pChildren, index + 4)))
            __builtin_prefetch(array->data);
    }
    if (nested & (1u << 2)) {
        if (const SGArray* array = childrenOf(childOrNull(m_pChildren, index + 2))) {
            const unsigned int bytes =
                std::min(array->count(), kPointersEarly) * unsigned(sizeof(SGObject*));
            const char* arr = reinterpret_cast<const char*>(array->data->arr);
            for (unsigned int offset = 0; offset < bytes; offset += 64)
                __builtin_prefetch(arr + offset);
            if (bytes > 0)
                __builtin_prefetch(arr + bytes - 1);
        }
    }
    if (nested & (1u << 1)) {
        if (const SGArray* array = childrenOf(childOrNull(m_pChildren, index + 1))) {
            const unsigned int count = std::min(array->count(), kPrefetchAhead + 1);
            for (unsigned int k = 0; k < count; ++k)
                if (const SGNode* grandchild = childAt(array, k))
                    prefetchFirstLines(grandchild);
        }
    }
    nested >>= 1;
}

template <bool Nested> void SGNode::visitChildren()
{
    // Bit k: the child k places ahead has children of its own.
    unsigned int nested = 0;
    unsigned int i = 0;
    for (; i < m_pChildren->count(); ++i) {
        SGNode* child = childAt(m_pChildren, i);
        if (!child || child->m_nZOrder >= 0)
            break;
        prefetchAhead<Nested>(i, nested);
        child->visit();
    }
    draw();
    for (; i < m_pChildren->count(); ++i) {
        SGNode* child = childAt(m_pChildren, i);
        prefetchAhead<Nested>(i, nested);
        if (child)
            child->visit();
    }
}

void SGNode::visit()
{
    if (!m_bVisible)
        return;
    mxGLPushMatrix();
    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive)
        m_pGrid->beforeDraw();
    transform();

    if (m_pChildren && m_pChildren->count() > 0) {
        sortAllChildren();
        // Children behind the node first, then the node, then the rest. The tree is scattered
        // in memory: the children a few places ahead are fetched while this one is visited,
        // so that their loads overlap instead of following one another.
        for (unsigned int ahead = 1; ahead <= kPrefetchAhead && ahead < m_pChildren->count();
             ++ahead) {
            if (const SGNode* child = childAt(m_pChildren, ahead))
                prefetchFirstLines(child);
        }
        // And the pointers to the ones after them, at once: a short array all of them, and a
        // long one has been read in order far enough for the processor to fetch the rest. The
        // first two lines the loop above has just read.
        {
            const char* arr = reinterpret_cast<const char*>(m_pChildren->data->arr);
            const unsigned int bytes =
                std::min(m_pChildren->count(), kPointersFetched) * unsigned(sizeof(SGObject*));
            for (unsigned int offset = 2 * 64; offset < bytes; offset += 64)
                __builtin_prefetch(arr + offset);
        }
        // A child with children of its own starts its visit at the end of a chain of loads:
        // its array, the array's storage, the pointers, the first grandchildren. Where the
        // first child has children, the others are looked at for them too, and each step of
        // the chain is fetched one visit before the next needs it; leaves among leaves skip it.
        const SGNode* first = childAt(m_pChildren, 0);
        if (first && first->m_pChildren)
            visitChildren<true>();
        else
            visitChildren<false>();
    } else {
        draw();
    }

    // Drawn children compare as equals, so later arrivals sort behind them. Written only when
    // it changes: a node that did not move is then only read, never written back.
    if (m_uOrderOfArrival != 0)
        m_uOrderOfArrival = 0;
    if (gridActive)
        m_pGrid->afterDraw(this);
    mxGLPopMatrix();
}

void SGNode::transform()
{
    SGAffineTransform toParent = nodeToParentTransform();
    if (m_fVertexZ == 0.0f && !m_pCamera) {
        // A flat node: the affine multiply gives the full one's result at a third of the work.
        mxGLMultAffine(toParent.a, toParent.b, toParent.c, toParent.d, toParent.tx, toParent.ty);
    } else {
        mxMat4 transform4x4;
        CGAffineToGL(&toParent, transform4x4.mat);
        transform4x4.mat[14] = m_fVertexZ;
        mxGLMultMatrix(&transform4x4);
    }

    // An active grid applies the camera itself, after drawing.
    if (m_pCamera && !(m_pGrid && m_pGrid->isActive())) {
        // The camera looks at the node around its anchor point.
        bool translate = m_obAnchorPointInPoints.x != 0.0f || m_obAnchorPointInPoints.y != 0.0f;
        if (translate)
            mxGLTranslatef(m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, 0.0f);
        m_pCamera->locate();
        if (translate)
            mxGLTranslatef(-m_obAnchorPointInPoints.x, -m_obAnchorPointInPoints.y, 0.0f);
    }
}

void SGNode::transformAncestors()
{
    if (m_pParent) {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

void SGNode::updateTransform()
{
    if (!m_pChildren)
        return;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        SGNode* child = childAt(m_pChildren, i);
        if (!child)
            break;
        child->updateTransform();
    }
}

// --- transforms ---

SGAffineTransform SGNode::nodeToParentTransform()
{
    if (!m_bTransformDirty)
        return m_sTransform;

    float x = m_obPosition.x;
    float y = m_obPosition.y;
    const float ax = m_obAnchorPointInPoints.x;
    const float ay = m_obAnchorPointInPoints.y;
    if (m_bIgnoreAnchorPointForPosition) {
        x += ax;
        y += ay;
    }

    float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
    if (m_fRotationX != 0.0f || m_fRotationY != 0.0f) {
        if (m_fRotationX != m_fTrigRotationX || m_fRotationY != m_fTrigRotationY) {
            const float radiansX = -m_fRotationX * kDegreesToRadians;
            m_fCosX = cosf(radiansX);
            m_fSinX = sinf(radiansX);
            // Equal angles (a plain rotation) give equal results: compute them once.
            if (m_fRotationY == m_fRotationX) {
                m_fCosY = m_fCosX;
                m_fSinY = m_fSinX;
            } else {
                const float radiansY = -m_fRotationY * kDegreesToRadians;
                m_fCosY = cosf(radiansY);
                m_fSinY = sinf(radiansY);
            }
            m_fTrigRotationX = m_fRotationX;
            m_fTrigRotationY = m_fRotationY;
        }
        cx = m_fCosX;
        sx = m_fSinX;
        cy = m_fCosY;
        sy = m_fSinY;
    }

    const bool needsSkew = m_fSkewX != 0.0f || m_fSkewY != 0.0f;
    const bool hasAnchor = !m_obAnchorPointInPoints.equals(SGPointZero);

    // Without skew the anchor point folds into the translation.
    if (!needsSkew && hasAnchor) {
        x += -cy * ax * m_fScaleX + sx * ay * m_fScaleY;
        y += -sy * ax * m_fScaleX - cx * ay * m_fScaleY;
    }

    m_sTransform = SGAffineTransformMake(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY,
                                         cx * m_fScaleY, x, y);

    if (needsSkew) {
        SGAffineTransform skew =
            SGAffineTransformMake(1.0f, tanf(m_fSkewY * kDegreesToRadians),
                                  tanf(m_fSkewX * kDegreesToRadians), 1.0f, 0.0f, 0.0f);
        m_sTransform = SGAffineTransformConcat(skew, m_sTransform);
        if (hasAnchor)
            m_sTransform = SGAffineTransformTranslate(m_sTransform, -ax, -ay);
    }

    if (m_bAdditionalTransformDirty)
        m_sTransform = SGAffineTransformConcat(m_sTransform, m_sAdditionalTransform);

    m_bTransformDirty = false;
    return m_sTransform;
}

SGAffineTransform SGNode::parentToNodeTransform()
{
    if (m_bInverseDirty) {
        m_sInverse = SGAffineTransformInvert(nodeToParentTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

SGAffineTransform SGNode::nodeToWorldTransform()
{
    SGAffineTransform t = nodeToParentTransform();
    for (SGNode* p = getParent(); p; p = p->getParent())
        t = SGAffineTransformConcat(t, p->nodeToParentTransform());
    return t;
}

SGAffineTransform SGNode::worldToNodeTransform()
{
    return SGAffineTransformInvert(nodeToWorldTransform());
}

void SGNode::setAdditionalTransform(const SGAffineTransform& additionalTransform)
{
    m_sAdditionalTransform = additionalTransform;
    m_bTransformDirty = true;
    m_bAdditionalTransformDirty = true;
}

SGPoint SGNode::convertToNodeSpace(const SGPoint& worldPoint)
{
    return SGPointApplyAffineTransform(worldPoint, worldToNodeTransform());
}

SGPoint SGNode::convertToWorldSpace(const SGPoint& nodePoint)
{
    return SGPointApplyAffineTransform(nodePoint, nodeToWorldTransform());
}

SGPoint SGNode::convertToNodeSpaceAR(const SGPoint& worldPoint)
{
    return convertToNodeSpace(worldPoint) - m_obAnchorPointInPoints;
}

SGPoint SGNode::convertToWorldSpaceAR(const SGPoint& nodePoint)
{
    return convertToWorldSpace(nodePoint + m_obAnchorPointInPoints);
}

SGPoint SGNode::convertToWindowSpace(const SGPoint& nodePoint)
{
    SGPoint worldPoint = convertToWorldSpace(nodePoint);
    return SGDirector::sharedDirector()->convertToUI(worldPoint);
}

SGPoint SGNode::convertTouchToNodeSpace(SGTouch* touch)
{
    return SGPointApplyAffineTransform(touch->getLocation(), worldToNodeTransform());
}

SGPoint SGNode::convertTouchToNodeSpaceAR(SGTouch* touch)
{
    return convertTouchToNodeSpace(touch) - m_obAnchorPointInPoints;
}

// --- actions ---

void SGNode::setActionManager(SGActionManager* actionManager)
{
    if (actionManager == m_pActionManager)
        return;
    if (m_pActionManager)
        m_pActionManager->removeAllActionsFromTarget(this);
    SG_SAFE_RETAIN(actionManager);
    SG_SAFE_RELEASE(m_pActionManager);
    m_pActionManager = actionManager;
}

SGAction* SGNode::runAction(SGAction* action)
{
    m_pActionManager->addAction(action, this, !m_bRunning);
    return action;
}

void SGNode::stopAllActions()
{
    m_pActionManager->removeAllActionsFromTarget(this);
}

void SGNode::stopAction(SGAction* action)
{
    m_pActionManager->removeAction(action);
}

void SGNode::stopActionByTag(int tag)
{
    m_pActionManager->removeActionByTag(tag, this);
}

SGAction* SGNode::getActionByTag(int tag)
{
    return m_pActionManager->getActionByTag(tag, this);
}

unsigned int SGNode::numberOfRunningActions()
{
    return m_pActionManager->numberOfRunningActionsInTarget(this);
}

// --- scheduling ---

void SGNode::setScheduler(SGScheduler* scheduler)
{
    if (scheduler == m_pScheduler)
        return;
    if (m_pScheduler)
        m_pScheduler->unscheduleAllForTarget(this);
    SG_SAFE_RETAIN(scheduler);
    SG_SAFE_RELEASE(m_pScheduler);
    m_pScheduler = scheduler;
}

void SGNode::scheduleUpdate()
{
    scheduleUpdateWithPriority(0);
}

void SGNode::scheduleUpdateWithPriority(int priority)
{
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void SGNode::scheduleUpdateWithPriorityLua(int handler, int priority)
{
    unscheduleUpdate();
    m_nUpdateScriptHandler = handler;
    m_pScheduler->scheduleUpdateForTarget(this, priority, !m_bRunning);
}

void SGNode::unscheduleUpdate()
{
    m_pScheduler->unscheduleUpdateForTarget(this);
    m_nUpdateScriptHandler = 0;
}

void SGNode::schedule(SEL_SGSchedule selector)
{
    schedule(selector, 0.0f, kSGRepeatForever, 0.0f);
}

void SGNode::schedule(SEL_SGSchedule selector, float interval)
{
    schedule(selector, interval, kSGRepeatForever, 0.0f);
}

void SGNode::schedule(SEL_SGSchedule selector, float interval, unsigned int repeat, float delay)
{
    m_pScheduler->scheduleSelector(selector, this, interval, repeat, delay, !m_bRunning);
}

void SGNode::scheduleOnce(SEL_SGSchedule selector, float delay)
{
    schedule(selector, 0.0f, 0, delay);
}

void SGNode::unschedule(SEL_SGSchedule selector)
{
    if (!selector)
        return;
    m_pScheduler->unscheduleSelector(selector, this);
}

void SGNode::unscheduleAllSelectors()
{
    m_pScheduler->unscheduleAllForTarget(this);
}

void SGNode::resumeSchedulerAndActions()
{
    m_pScheduler->resumeTarget(this);
    m_pActionManager->resumeTarget(this);
}

void SGNode::pauseSchedulerAndActions()
{
    m_pScheduler->pauseTarget(this);
    m_pActionManager->pauseTarget(this);
}

// --- components ---

SGComponent* SGNode::getComponent(const char* name) const
{
    return m_oComponentContainer.get(name);
}

bool SGNode::addComponent(SGComponent* component)
{
    return m_oComponentContainer.add(component);
}

bool SGNode::removeComponent(const char* name)
{
    return m_oComponentContainer.remove(name);
}

bool SGNode::removeComponent(SGComponent* component)
{
    return m_oComponentContainer.remove(component);
}

void SGNode::removeAllComponents()
{
    m_oComponentContainer.removeAll();
}

} // namespace sg
