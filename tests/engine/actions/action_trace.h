#pragma once

// Probe actions that log what the protocol hands them, and a driver that runs an action on a
// real node through an action manager, one list entry per frame.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/actions/SGAction.h"
#include "engine/base/SGAutoreleasePool.h"
#include "engine/scene/SGActionManager.h"
#include "engine/scene/SGNode.h"

namespace trace {

using Log = std::vector<std::string>;

inline std::string fraction(float t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", t);
    return text;
}

// An interval action logging "<name> start", "<name> <t>" and "<name> stop".
class Probe : public sg::SGActionInterval
{
public:
    static Probe* create(const std::string& name, float duration, Log* log)
    {
        Probe* probe = new Probe();
        probe->initWithDuration(duration);
        probe->m_name = name;
        probe->m_log = log;
        probe->autorelease();
        return probe;
    }

    sg::SGObject* copyWithZone(sg::SGZone* zone) override
    {
        Probe* copy =
            zone && zone->m_pCopyObject ? static_cast<Probe*>(zone->m_pCopyObject) : new Probe();
        sg::SGZone own(copy);
        sg::SGActionInterval::copyWithZone(&own);
        copy->m_name = m_name;
        copy->m_log = m_log;
        return copy;
    }
    void startWithTarget(sg::SGNode* target) override
    {
        sg::SGActionInterval::startWithTarget(target);
        m_log->push_back(m_name + " start");
    }
    void update(float t) override { m_log->push_back(m_name + " " + fraction(t)); }
    void stop() override
    {
        m_log->push_back(m_name + " stop");
        sg::SGActionInterval::stop();
    }
    // The reverse logs under the name with a prime.
    Probe* reverse() override { return create(m_name + "'", m_fDuration, m_log); }

private:
    std::string m_name;
    Log* m_log = nullptr;
};

// An instant action logging "<name> start", "<name> run" and "<name> stop".
class InstantProbe : public sg::SGActionInstant
{
public:
    static InstantProbe* create(const std::string& name, Log* log)
    {
        InstantProbe* probe = new InstantProbe();
        probe->m_name = name;
        probe->m_log = log;
        probe->autorelease();
        return probe;
    }

    sg::SGObject* copyWithZone(sg::SGZone* zone) override
    {
        InstantProbe* copy = zone && zone->m_pCopyObject
                                 ? static_cast<InstantProbe*>(zone->m_pCopyObject)
                                 : new InstantProbe();
        sg::SGZone own(copy);
        sg::SGActionInstant::copyWithZone(&own);
        copy->m_name = m_name;
        copy->m_log = m_log;
        return copy;
    }
    void startWithTarget(sg::SGNode* target) override
    {
        sg::SGActionInstant::startWithTarget(target);
        m_log->push_back(m_name + " start");
    }
    void update(float) override { m_log->push_back(m_name + " run"); }
    void stop() override
    {
        m_log->push_back(m_name + " stop");
        sg::SGActionInstant::stop();
    }

private:
    std::string m_name;
    Log* m_log = nullptr;
};

// A node with an action manager of its own, inside an autorelease scope that ends with it.
class Stage
{
public:
    Stage()
    {
        sg::SGPoolManager::sharedPoolManager()->push();
        manager = new sg::SGActionManager();
        node = makeNode();
    }
    ~Stage()
    {
        for (sg::SGNode* n : nodes) {
            n->stopAllActions();
            n->release();
        }
        manager->release();
        sg::SGPoolManager::sharedPoolManager()->pop();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // Held by the stage until it ends.
    sg::SGNode* makeNode()
    {
        sg::SGNode* n = new sg::SGNode();
        n->init();
        n->setActionManager(manager);
        nodes.push_back(n);
        return n;
    }

    // Runs the action on the node, then one manager update per frame time; "#k" opens frame k
    // and "done" follows the frame after which the node has no action left.
    const Log& run(sg::SGAction* action, const std::vector<float>& frames)
    {
        node->runAction(action);
        manager->resumeTarget(node);
        for (size_t i = 0; i < frames.size(); ++i) {
            log.push_back("#" + std::to_string(i + 1));
            manager->update(frames[i]);
            if (node->numberOfRunningActions() == 0) {
                log.push_back("done");
                break;
            }
        }
        return log;
    }

    Probe* probe(const std::string& name, float duration)
    {
        return Probe::create(name, duration, &log);
    }
    InstantProbe* instant(const std::string& name) { return InstantProbe::create(name, &log); }

    Log log;
    sg::SGActionManager* manager = nullptr;
    sg::SGNode* node = nullptr;
    std::vector<sg::SGNode*> nodes;
};

} // namespace trace
