/*
 * Checks the scene's defaults, the camera's effect on the model-view matrix, and components
 * attached to a node. Camera results are compared with look-at matrices built separately.
 * Components and nodes write to a common log, which shows the order of enter, update and exit.
 * Tests that change the matrix stack load the identity again at the end, since the stack is
 * shared.
 */
#include "engine/base/SGString.h"
#include "engine/math/mxGLMatrix.h"
#include "engine/math/mxVec3.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGComponent.h"
#include "engine/scene/scene_test_support.h"

using namespace sg;
using namespace scenetest;

namespace {

class SceneAndComponentTest : public SceneTest
{};

// Writes "<name>.<event>" for its hooks and updates.
class RecComponent : public SGComponent
{
public:
    RecComponent(Log* log, const char* name) : m_log(log) { setName(name); }
    void onEnter() override { m_log->push_back(std::string(getName()) + ".enter"); }
    void onExit() override { m_log->push_back(std::string(getName()) + ".exit"); }
    void update(float) override { m_log->push_back(std::string(getName()) + ".update"); }

private:
    Log* m_log;
};

// The autorelease pool takes over the reference from new, so the caller has nothing to release,
// even for a component that the node turns down.
RecComponent* makeComponent(Log* log, const char* name)
{
    RecComponent* component = new RecComponent(log, name);
    component->autorelease();
    return component;
}

} // namespace

TEST_F(SceneAndComponentTest, NewSceneIsCentredAndSizedToTheWindow)
{
    SGScene* scene = SGScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(scene->getAnchorPoint().y, 0.5f);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(scene->getContentSize().equals(director->getWinSize()));
    // Its position places the bottom-left corner.
    scene->setContentSize(SGSize(480, 320));
    scene->setPosition(SGPoint(10, 20));
    // The anchor is at the centre but is ignored, so the offset is the position itself. If it
    // counted, the offset would be 10 - 240 = -230.
    EXPECT_FLOAT_EQ(scene->nodeToParentTransform().tx, 10);
}

// A camera that has not been moved must leave the matrix alone, so the identity survives the first
// locate. Once the eye is set, the same call multiplies the look-at matrix onto the top.
TEST_F(SceneAndComponentTest, CameraAppliesItsLookAtOnlyOnceMoved)
{
    SGCamera* camera = new SGCamera();
    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    camera->locate();
    mxMat4 top;
    mxGLGetMatrix(MX_GL_MODELVIEW, &top);
    EXPECT_TRUE(mxMat4IsIdentity(&top));

    camera->setEyeXYZ(0, 0, 100);
    // Clears the top again, so that it holds the look-at alone and can be compared with the
    // separate matrix.
    mxGLLoadIdentity();
    camera->locate();
    mxGLGetMatrix(MX_GL_MODELVIEW, &top);
    mxVec3 eye, center, up;
    mxVec3Fill(&eye, 0, 0, 100);
    mxVec3Fill(&center, 0, 0, 0);
    mxVec3Fill(&up, 0, 1, 0);
    mxMat4 want;
    mxMat4LookAt(&want, &eye, &center, &up);
    EXPECT_TRUE(mxMat4AreEqual(&top, &want));

    camera->setCenterXYZ(1, 2, 3);
    EXPECT_STREQ(camera->description()->getCString(), "<SGCamera | center = (1.00,2.00,3.00)>");
    // Restoring undoes both changes: the eye returns to the default distance and the centre to
    // zero.
    camera->restore();
    float x, y, z;
    camera->getEyeXYZ(&x, &y, &z);
    EXPECT_EQ(z, SGCamera::getZEye());
    camera->getCenterXYZ(&x, &y, &z);
    EXPECT_EQ(x, 0.0f);
    camera->release();
    mxGLLoadIdentity();
}

TEST_F(SceneAndComponentTest, NodeCameraLooksAroundTheAnchorPoint)
{
    SGNode* node = SGNode::create();
    node->setContentSize(SGSize(20, 10));
    node->setAnchorPoint(SGPoint(0.5f, 0.5f));
    // The node stands at the origin and ignores its anchor, so its own transform adds nothing and
    // the matrix shows the camera alone.
    node->setIgnoreAnchorPointForPosition(true);
    // Repeated calls give the same camera, so the eye set below is the one that transform uses.
    EXPECT_EQ(node->getCamera(), node->getCamera());
    node->getCamera()->setEyeXYZ(0, 0, 50);

    mxGLMatrixMode(MX_GL_MODELVIEW);
    mxGLLoadIdentity();
    node->transform();
    mxMat4 top;
    mxGLGetMatrix(MX_GL_MODELVIEW, &top);

    mxMat4 lookAt, around, there, back;
    mxVec3 eye, center, up;
    mxVec3Fill(&eye, 0, 0, 50);
    mxVec3Fill(&center, 0, 0, 0);
    mxVec3Fill(&up, 0, 1, 0);
    mxMat4LookAt(&lookAt, &eye, &center, &up);
    mxMat4Translation(&there, 10, 5, 0);
    mxMat4Translation(&back, -10, -5, 0);
    // The rightmost matrix acts first: the anchor (10, 5), half of 20 x 10, goes to the origin,
    // the look-at is applied there, and the anchor is moved back.
    mxMat4Multiply(&around, &there, &lookAt);
    mxMat4Multiply(&around, &around, &back);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(top.mat[i], around.mat[i], 1e-4) << i;
    mxGLLoadIdentity();
}

// The names are chosen to catch partial matches: "move" is the beginning of "mover", and "moverX"
// continues it. A lookup has to compare the whole name.
TEST_F(SceneAndComponentTest, ComponentsAttachByUniqueName)
{
    Log log;
    SGNode* node = SGNode::create();
    RecComponent* first = makeComponent(&log, "mover");
    RecComponent* twin = makeComponent(&log, "mover");
    RecComponent* other = makeComponent(&log, "moverX");

    EXPECT_TRUE(node->addComponent(first));
    EXPECT_FALSE(node->addComponent(twin));
    EXPECT_TRUE(node->addComponent(other));
    EXPECT_EQ(node->getComponent("mover"), first);
    EXPECT_EQ(first->getOwner(), node);
    EXPECT_EQ(twin->getOwner(), nullptr);
    EXPECT_EQ(node->getComponent(nullptr), nullptr);
    EXPECT_EQ(log, (Log{"mover.enter", "moverX.enter"}));

    // Not attached: reported as such, and nothing changes.
    log.clear();
    // The twin has the same name as an attached component but is a different object. Removing it
    // must fail and must not take out the first one by name.
    EXPECT_FALSE(node->removeComponent(twin));
    EXPECT_FALSE(node->removeComponent("move"));
    EXPECT_EQ(node->getComponent("mover"), first);
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(node->removeComponent("mover"));
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_EQ(node->getComponent("mover"), nullptr);
    EXPECT_EQ(node->getComponent("moverX"), other);
    EXPECT_TRUE(node->removeComponent(other));
    EXPECT_EQ(log, (Log{"mover.exit", "moverX.exit"}));
}

// The node did not ask for updates itself, yet attaching components makes it receive them. In one
// step the node's own update comes first, then those of its components in the order they were
// added.
TEST_F(SceneAndComponentTest, ComponentsUpdateThroughTheNodeUntilAllAreRemoved)
{
    Log log;
    RecNode* node = new RecNode(&log, "node");
    node->onEnter();
    // Drops the node's own enter entry, so the log begins with the components. They enter at once
    // because the node is running.
    log.clear();
    node->addComponent(makeComponent(&log, "a"));
    node->addComponent(makeComponent(&log, "b"));
    step();
    EXPECT_EQ(log, (Log{"a.enter", "b.enter", "node.update", "a.update", "b.update"}));

    // Removing them all also takes away the update the node scheduled for itself.
    log.clear();
    node->scheduleUpdate();
    node->removeAllComponents();
    step();
    // Just the two exits are logged. A node still scheduled would have added "node.update" during
    // the step.
    EXPECT_EQ(log, (Log{"a.exit", "b.exit"}));

    node->onExit();
    node->release();
}
