#pragma once

#include <vector>

#include "engine/base/SGObject.h"

// An object that records its destruction, to see when and in what order objects die.
class TrackedObject : public sg::SGObject
{
public:
    explicit TrackedObject(std::vector<int>* log = nullptr, int tag = 0) : m_log(log), m_tag(tag) {}
    ~TrackedObject() override
    {
        if (m_log) {
            m_log->push_back(m_tag);
        }
    }

private:
    std::vector<int>* m_log;
    int m_tag;
};
