/*
 * Provides the default behaviour of a component and the container that keeps a node's components
 * in a dictionary. add sets the owner, stores the component under its name and calls onEnter;
 * visit passes the frame time to each update; removal calls onExit and clears the owner. The
 * dictionary exists only after the first add, so the public methods treat a null one as empty.
 */
#include "engine/scene/SGComponent.h"

#include "engine/base/SGDictionary.h"
#include "engine/scene/SGNode.h"

namespace sg {

SGComponent::SGComponent() = default;

SGComponent::~SGComponent() = default;

SGComponent* SGComponent::create()
{
    SGComponent* component = new SGComponent();
    component->autorelease();
    return component;
}

bool SGComponent::init()
{
    return true;
}

void SGComponent::update(float dt)
{
    (void)dt;
}

void SGComponent::onEnter() {}

void SGComponent::onExit() {}

bool SGComponent::serialize(void* r)
{
    (void)r;
    return true;
}

SGComponentContainer::SGComponentContainer(SGNode* node) : m_pOwner(node) {}

SGComponentContainer::~SGComponentContainer()
{
    SG_SAFE_RELEASE(m_pComponents);
}

void SGComponentContainer::alloc()
{
    m_pComponents = new SGDictionary();
}

SGComponent* SGComponentContainer::get(const char* name) const
{
    if (!name || !m_pComponents)
        return nullptr;
    return dynamic_cast<SGComponent*>(m_pComponents->objectForKey(std::string(name)));
}

bool SGComponentContainer::add(SGComponent* component)
{
    if (!m_pComponents) {
        alloc();
        m_pOwner->scheduleUpdate();
    }
    // The name at this moment becomes the key. A later setName does not move the entry, so get and
    // remove still go by the old name.
    std::string name = component->getName();
    if (m_pComponents->objectForKey(name))
        return false;
    component->setOwner(m_pOwner);
    m_pComponents->setObject(component, name);
    // Called last, so that onEnter can already use its owner and be found through get.
    component->onEnter();
    return true;
}

// The entry holds the container's reference, so it goes last.
void SGComponentContainer::detach(SGDictElement* element)
{
    SGComponent* component = static_cast<SGComponent*>(element->getObject());
    component->onExit();
    component->setOwner(nullptr);
    m_pComponents->removeObjectForElement(element);
}

bool SGComponentContainer::remove(const char* name)
{
    if (!name || !m_pComponents)
        return false;
    for (SGDictElement* element : *m_pComponents) {
        if (std::string(element->getStrKey()) == name) {
            // The element is gone after this, so the loop must be left rather than advanced.
            detach(element);
            return true;
        }
    }
    return false;
}

bool SGComponentContainer::remove(SGComponent* component)
{
    if (!m_pComponents)
        return false;
    for (SGDictElement* element : *m_pComponents) {
        if (element->getObject() == component) {
            detach(element);
            return true;
        }
    }
    return false;
}

void SGComponentContainer::removeAll()
{
    if (!m_pComponents)
        return;
    SGDictionary::iterator it = m_pComponents->begin();
    while (it != m_pComponents->end()) {
        SGDictElement* element = *it;
        // Advance now, while the element the iterator stands on still exists.
        ++it;
        SGComponent* component = static_cast<SGComponent*>(element->getObject());
        // Here the entry goes before onExit, unlike in detach, so this reference keeps the
        // component alive for the two calls that follow.
        component->retain();
        m_pComponents->removeObjectForElement(element);
        component->onExit();
        component->setOwner(nullptr);
        component->release();
    }
    m_pOwner->unscheduleUpdate();
}

void SGComponentContainer::visit(float dt)
{
    if (!m_pComponents)
        return;
    SGDictionary::iterator it = m_pComponents->begin();
    while (it != m_pComponents->end()) {
        SGDictElement* element = *it;
        // Moved on first, so that the loop does not depend on this element if update removes its
        // own component.
        ++it;
        static_cast<SGComponent*>(element->getObject())->update(dt);
    }
}

bool SGComponentContainer::hasNoEntries() const
{
    // Needs the dictionary to exist; isEmpty checks that first.
    return m_pComponents->count() == 0;
}

} // namespace sg
