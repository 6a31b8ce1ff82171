#pragma once

#include <string>

#include "engine/base/SGObject.h"

namespace sg {

class SGDictElement;
class SGDictionary;
class SGNode;

// A named behaviour attached to a node. Its owner's component container calls onEnter when
// it is attached, onExit when it is removed, and update every frame.
class SGComponent : public SGObject
{
public:
    SGComponent();
    ~SGComponent() override;

    // No owner, empty name, enabled; autoreleased.
    static SGComponent* create();
    virtual bool init();

    void update(float dt) override;
    virtual void onEnter();
    virtual void onExit();
    virtual bool serialize(void* r);
    // Kept for the component's own use; the container does not consult it.
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }

    const char* getName() const { return m_strName.c_str(); }
    void setName(const char* name) { m_strName = name ? name : ""; }
    SGNode* getOwner() const { return m_pOwner; }
    // Not retained.
    void setOwner(SGNode* owner) { m_pOwner = owner; }

protected:
    SGNode* m_pOwner = nullptr;
    std::string m_strName;
    bool m_bEnabled = true;
};

// The components of one node, by name. Owned and deleted by its node; the first component
// added schedules the node's per-frame update, which runs every component's update.
class SGComponentContainer
{
public:
    explicit SGComponentContainer(SGNode* node);
    virtual ~SGComponentContainer();

    // Null for a null name or when no component has it.
    virtual SGComponent* get(const char* name) const;
    // False when a component of the same name is already attached.
    virtual bool add(SGComponent* component);
    // False when no component has that whole name.
    virtual bool remove(const char* name);
    // False when the component is not attached here.
    virtual bool remove(SGComponent* component);
    // Also unschedules the owner's per-frame update.
    virtual void removeAll();
    // Each component's update, in the order they were added.
    virtual void visit(float dt);

    bool isEmpty() const { return !m_pComponents || hasNoEntries(); }

private:
    bool hasNoEntries() const;
    void alloc();
    void detach(SGDictElement* element);

    SGDictionary* m_pComponents = nullptr;
    SGNode* m_pOwner;
};

} // namespace sg
