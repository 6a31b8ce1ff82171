// The loader's collision callbacks by pair of tags, served by its contact node.
#include "engine/base/SGLog.h"
#include "engine/layers/SGLayer.h"
#include "level/contacts/LVContactNode.h"
#include "level/loader/LevelLoader.h"

// Routes collision callbacks for pairs of tags through one contact node bound to the level's
// world. This method creates the node and so needs the world to be set first; the register and
// cancel methods below merely forward to it, and without a node they log a warning and do nothing.
// Calling it again puts a new node in service, and registrations made on the earlier one are not
// carried over, so they must be made again.
void LevelLoader::useLevelCollisionHandling()
{
    if (!m_world) {
        sg::SGLog("LevelLoader WARNING: Please call useLevelCollisionHandling after addObjectsToWorld");
        return;
    }
    LVContactNode* node = LVContactNode::contactNodeWithWorld(m_world);
    if (!node) {
        return;
    }
    // A node made earlier stays in the layer with its registrations, serving nothing; it must
    // not touch the world again, which may go before the layer does.
    if (m_contactNode) {
        m_contactNode->detachFromWorld();
    }
    // The layer is optional: without one the node is still held by m_contactNode, and the
    // forwarding methods work on it.
    if (m_layer) {
        m_layer->addChild(node);
    }
    m_contactNode = node;
}

void LevelLoader::removeContactNode()
{
    if (!m_contactNode) {
        return;
    }
    // Detaching comes first because the node may outlive this call if something else retains it.
    // The member is cleared last, so its reference keeps the node alive through the removal from
    // its parent.
    m_contactNode->detachFromWorld();
    m_contactNode->removeFromParentAndCleanup(true);
    m_contactNode = nullptr;
}

// The operation's name serves both as the method called and as text in the warning. The macro
// holds a bare return and expands to two statements, so it fits only as the body of a void method,
// not under an if without braces.
#define LV_CONTACT_FORWARD(operation, ...)                                                    \
    if (!m_contactNode) {                                                                     \
        sg::SGLog("LevelLoader WARNING: Please call " #operation                              \
                  " after useLevelCollisionHandling");                                        \
        return;                                                                               \
    }                                                                                         \
    m_contactNode->operation(__VA_ARGS__);

void LevelLoader::registerBeginOrEndCollisionCallbackBetweenTagA(int tagA, int tagB,
                                                                 sg::SGObject* target,
                                                                 LVContactCallback callback)
{
    LV_CONTACT_FORWARD(registerBeginOrEndCollisionCallbackBetweenTagA, tagA, tagB, target,
                       callback)
}

void LevelLoader::cancelBeginOrEndCollisionCallbackBetweenTagA(int tagA, int tagB)
{
    LV_CONTACT_FORWARD(cancelBeginOrEndCollisionCallbackBetweenTagA, tagA, tagB)
}

void LevelLoader::registerPreColisionCallbackBetweenTagA(int tagA, int tagB, sg::SGObject* target,
                                                         LVContactCallback callback)
{
    LV_CONTACT_FORWARD(registerPreColisionCallbackBetweenTagA, tagA, tagB, target, callback)
}

void LevelLoader::cancelPreColisionCallbackBetweenTagA(int tagA, int tagB)
{
    LV_CONTACT_FORWARD(cancelPreColisionCallbackBetweenTagA, tagA, tagB)
}

void LevelLoader::registerPostColisionCallbackBetweenTagA(int tagA, int tagB,
                                                          sg::SGObject* target,
                                                          LVContactCallback callback)
{
    LV_CONTACT_FORWARD(registerPostColisionCallbackBetweenTagA, tagA, tagB, target, callback)
}

void LevelLoader::cancelPostColisionCallbackBetweenTagA(int tagA, int tagB)
{
    LV_CONTACT_FORWARD(cancelPostColisionCallbackBetweenTagA, tagA, tagB)
}
