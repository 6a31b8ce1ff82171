#pragma once

#include "engine/base/SGAffineTransform.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/scene/SGComponent.h"
#include "engine/scene/SGFrameChange.h"
#include "engine/scene/SGNodeGrid.h"
#include "engine/scene/SGScheduler.h"

namespace sg {

class SGAction;
class SGActionManager;
class SGArray;
class SGCamera;
class SGGLProgram;
class SGGridBase;
class SGString;
class SGTouch;

// Element of the scene graph: a 2D transform, a z order among its siblings, owned children
// kept sorted for drawing, a weak parent link, and its actions and scheduled callbacks.
// Visiting pushes the node's transform on the model-view stack and draws the children behind
// it, the node itself and the children in front of it.
class SGNode : public SGObject
{
public:
    SGNode();
    ~SGNode() override;

    static SGNode* create();
    virtual bool init();

    // Per-frame update scheduled through scheduleUpdate; runs the components.
    void update(float dt) override;

    virtual void setZOrder(int zOrder);
    // Stores the z order without reordering the parent's children.
    virtual void _setZOrder(int z);
    virtual int getZOrder() { return m_nZOrder; }
    virtual void setVertexZ(float vertexZ) { m_fVertexZ = vertexZ; }
    virtual float getVertexZ() { return m_fVertexZ; }

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() { return m_fScaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() { return m_fScaleY; }
    virtual void setScale(float scale);
    // Scale X; meaningful when both scales are equal.
    virtual float getScale() { return m_fScaleX; }
    virtual void setScale(float scaleX, float scaleY);

    // Inline: subclasses that mark more after the move call it for every sprite of a frame.
    virtual void setPosition(const SGPoint& position)
    {
        m_obPosition = position;
        m_bTransformDirty = m_bInverseDirty = true;
        sgMarkFrameChanged();
    }
    virtual const SGPoint& getPosition() { return m_obPosition; }
    // The forms below all go through setPosition(point), so overriding it covers them.
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y);
    virtual void setPositionX(float x);
    virtual float getPositionX() { return m_obPosition.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() { return m_obPosition.y; }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() { return m_fSkewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() { return m_fSkewY; }

    // Normalised: (0, 0) bottom left, (1, 1) top right.
    virtual void setAnchorPoint(const SGPoint& anchorPoint);
    virtual const SGPoint& getAnchorPoint() { return m_obAnchorPoint; }
    virtual const SGPoint& getAnchorPointInPoints() { return m_obAnchorPointInPoints; }
    virtual void setContentSize(const SGSize& contentSize);
    virtual const SGSize& getContentSize() const { return m_obContentSize; }

    virtual void setVisible(bool visible)
    {
        m_bVisible = visible;
        sgMarkFrameChanged();
    }
    virtual bool isVisible() { return m_bVisible; }

    // Degrees, clockwise; sets both rotation angles.
    virtual void setRotation(float rotation)
    {
        m_fRotationX = m_fRotationY = rotation;
        m_bTransformDirty = m_bInverseDirty = true;
        sgMarkFrameChanged();
    }
    virtual float getRotation() { return m_fRotationX; }
    virtual void setRotationX(float rotationX);
    virtual float getRotationX() { return m_fRotationX; }
    virtual void setRotationY(float rotationY);
    virtual float getRotationY() { return m_fRotationY; }

    virtual void setOrderOfArrival(unsigned int orderOfArrival)
    {
        m_uOrderOfArrival = orderOfArrival;
    }
    virtual unsigned int getOrderOfArrival() { return m_uOrderOfArrival; }
    virtual void setGLServerState(int glServerState) { m_eGLServerState = glServerState; }
    virtual int getGLServerState() { return m_eGLServerState; }
    // When set, the position places the node's bottom-left corner instead of its anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() { return m_bIgnoreAnchorPointForPosition; }

    virtual void addChild(SGNode* child);
    virtual void addChild(SGNode* child, int zOrder);
    // The child must not have a parent yet.
    virtual void addChild(SGNode* child, int zOrder, int tag);
    virtual SGNode* getChildByTag(int tag);
    // Null until the first child is added.
    virtual SGArray* getChildren() { return m_pChildren; }
    virtual unsigned int getChildrenCount() const;
    virtual void setParent(SGNode* parent) { m_pParent = parent; }
    virtual SGNode* getParent() { return m_pParent; }

    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(SGNode* child);
    virtual void removeChild(SGNode* child, bool cleanup);
    virtual void removeChildByTag(int tag);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Takes effect at the next sort; the child goes behind its siblings of equal z order.
    virtual void reorderChild(SGNode* child, int zOrder);
    virtual void sortAllChildren();

    virtual int getTag() const { return m_nTag; }
    virtual void setTag(int tag) { m_nTag = tag; }
    virtual void* getUserData() { return m_pUserData; }
    virtual void setUserData(void* userData) { m_pUserData = userData; }
    virtual SGObject* getUserObject() { return m_pUserObject; }
    virtual void setUserObject(SGObject* userObject);
    // The program that subclasses which draw use; retained.
    virtual SGGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(SGGLProgram* shaderProgram);

    // Created on the first request.
    virtual SGCamera* getCamera();
    // Retained; while active, visits draw the node through it. Every grid is an SGGridBase.
    virtual SGGridBase* getGrid() { return m_pGrid ? m_pGrid->asGridBase() : nullptr; }
    virtual void setGrid(SGNodeGrid* grid);
    virtual bool isRunning() { return m_bRunning; }

    virtual void registerScriptHandler(int handler);
    virtual void unregisterScriptHandler();
    int getScriptHandler() const { return m_nScriptHandler; }

    // Lifecycle, sent by the director and by parents as the node joins or leaves the running
    // scene. Overrides must call the node's own.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops the node's actions and callbacks, then its children's.
    virtual void cleanup();

    // Draws the node itself; a plain node draws nothing.
    virtual void draw() {}
    virtual void visit();

    // The rectangle of the content in the parent's space.
    SGRect boundingBox();
    // "<SGNode | Tag = %d>", autoreleased.
    SGString* description();

    // Actions: run by the action manager with this node as target.
    virtual void setActionManager(SGActionManager* actionManager);
    virtual SGActionManager* getActionManager() { return m_pActionManager; }
    // Starts paused while the node is not running; returns the action.
    SGAction* runAction(SGAction* action);
    void stopAllActions();
    void stopAction(SGAction* action);
    void stopActionByTag(int tag);
    SGAction* getActionByTag(int tag);
    unsigned int numberOfRunningActions();

    // Scheduling: every entry starts paused while the node is not running.
    virtual void setScheduler(SGScheduler* scheduler);
    virtual SGScheduler* getScheduler() { return m_pScheduler; }
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void scheduleUpdateWithPriorityLua(int handler, int priority);
    void unscheduleUpdate();
    void schedule(SEL_SGSchedule selector);
    void schedule(SEL_SGSchedule selector, float interval);
    void schedule(SEL_SGSchedule selector, float interval, unsigned int repeat, float delay);
    void scheduleOnce(SEL_SGSchedule selector, float delay);
    void unschedule(SEL_SGSchedule selector);
    void unscheduleAllSelectors();
    void resumeSchedulerAndActions();
    void pauseSchedulerAndActions();

    // Transforms, cached behind dirty flags.
    virtual void updateTransform();
    virtual SGAffineTransform nodeToParentTransform();
    virtual SGAffineTransform parentToNodeTransform();
    virtual SGAffineTransform nodeToWorldTransform();
    virtual SGAffineTransform worldToNodeTransform();
    // Concatenated after the node's own transform for as long as it is set.
    void setAdditionalTransform(const SGAffineTransform& additionalTransform);

    SGPoint convertToNodeSpace(const SGPoint& worldPoint);
    SGPoint convertToWorldSpace(const SGPoint& nodePoint);
    // The same relative to the anchor point.
    SGPoint convertToNodeSpaceAR(const SGPoint& worldPoint);
    SGPoint convertToWorldSpaceAR(const SGPoint& nodePoint);
    // Window coordinates, y downwards.
    SGPoint convertToWindowSpace(const SGPoint& nodePoint);
    // The touch's GL location in node space, or relative to the anchor point.
    SGPoint convertTouchToNodeSpace(SGTouch* touch);
    SGPoint convertTouchToNodeSpaceAR(SGTouch* touch);

    // Multiplies the node's transform (and camera) onto the model-view stack.
    void transform();
    // The transforms of every ancestor, the root first; not the node's own.
    void transformAncestors();

    // Components, kept by name in the node's component container.
    SGComponent* getComponent(const char* name) const;
    virtual bool addComponent(SGComponent* component);
    virtual bool removeComponent(const char* name);
    virtual bool removeComponent(SGComponent* component);
    virtual void removeAllComponents();

    // Next value handed to a child on addChild and reorderChild.
    static unsigned int s_globalOrderOfArrival;

protected:
    void childrenAlloc();
    void insertChild(SGNode* child, int z);
    void detachChild(SGNode* child, bool doCleanup);
    // Stable: by z order, then order of arrival; equal children keep their order.
    static void sortByZOrderAndArrival(SGNode** items, unsigned int length);
    // Visits the children in their order, the node itself drawn after those behind it.
    // Nested: some children have children of their own, whose first loads are fetched ahead.
    template <bool Nested> void visitChildren();
    // Hints to the processor to load, ahead of their visits, what the visits of the children
    // after the one at the index read: the first lines of the far ones, and for nearer ones
    // that moved their transform inputs; with Nested, the chain to a child's own children,
    // remembering in a bit per child ahead which have any.
    template <bool Nested> void prefetchAhead(unsigned int index, unsigned int& nested) const;
    // What every visit reads of the child.
    static void prefetchFirstLines(const SGNode* child);

    // What every visit reads comes first, in the object's first 64 bytes: the children, the
    // grid and camera checks, the z order, the flags. The cached transform and what it is made
    // of take the next 64; a node whose transform did not change costs those 128 bytes, two or
    // three cache lines as the object falls.
    SGArray* m_pChildren = nullptr;
    SGRef<SGNodeGrid> m_pGrid;
    SGCamera* m_pCamera = nullptr;
    int m_nZOrder = 0;
    unsigned int m_uOrderOfArrival = 0;
    float m_fVertexZ = 0.0f;
    bool m_bVisible = true;
    bool m_bTransformDirty = true;
    bool m_bInverseDirty = true;
    // Set while an additional transform is held; it joins every recomputation.
    bool m_bAdditionalTransformDirty = false;

    SGAffineTransform m_sTransform = SGAffineTransformIdentity;
    float m_fRotationX = 0.0f;
    float m_fRotationY = 0.0f;
    float m_fScaleX = 1.0f;
    float m_fScaleY = 1.0f;
    SGPoint m_obPosition;
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    SGPoint m_obAnchorPointInPoints;

    // The third line: the rest of what a recomputed transform reads, the parent, and the
    // components the per-frame update checks.
    bool m_bIgnoreAnchorPointForPosition = false;
    bool m_bReorderChildDirty = false;
    bool m_bRunning = false;
    // Sine and cosine of the rotation they were computed for, so that a transform whose
    // rotation did not change skips them.
    float m_fTrigRotationX = 0.0f;
    float m_fTrigRotationY = 0.0f;
    float m_fCosX = 1.0f;
    float m_fSinX = 0.0f;
    float m_fCosY = 1.0f;
    float m_fSinY = 0.0f;
    SGNode* m_pParent = nullptr;
    // Held in place: the per-frame update asks it whether it is empty.
    SGComponentContainer m_oComponentContainer{this};
    SGPoint m_obAnchorPoint;
    SGSize m_obContentSize;
    SGAffineTransform m_sAdditionalTransform = SGAffineTransformIdentity;
    SGAffineTransform m_sInverse = SGAffineTransformIdentity;
    int m_nTag = -1;
    void* m_pUserData = nullptr;
    SGObject* m_pUserObject = nullptr;
    SGGLProgram* m_pShaderProgram = nullptr;
    int m_eGLServerState = 0;
    SGScheduler* m_pScheduler = nullptr;
    SGActionManager* m_pActionManager = nullptr;
    int m_nScriptHandler = 0;
    int m_nUpdateScriptHandler = 0;
    // 0: no script binding. No script engine is ever installed, so it stays 0.
    int m_eScriptType = 0;
};

} // namespace sg
