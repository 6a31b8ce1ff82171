#include "extensions/layout-reader/SGBSequence.h"

#include "engine/base/SGArray.h"

namespace sg {
namespace extension {

SGBKeyframe::~SGBKeyframe()
{
    SG_SAFE_RELEASE(m_pValue);
}

void SGBKeyframe::setValue(SGObject* value)
{
    SG_SAFE_RETAIN(value);
    SG_SAFE_RELEASE(m_pValue);
    m_pValue = value;
}

SGBSequenceProperty::SGBSequenceProperty()
{
    init();
}

SGBSequenceProperty::~SGBSequenceProperty()
{
    SG_SAFE_RELEASE(m_pKeyframes);
}

bool SGBSequenceProperty::init()
{
    SG_SAFE_RELEASE(m_pKeyframes);
    m_pKeyframes = new SGArray();
    return true;
}

SGBSequence::~SGBSequence()
{
    SG_SAFE_RELEASE(m_pCallbackChannel);
    SG_SAFE_RELEASE(m_pSoundChannel);
}

void SGBSequence::setCallbackChannel(SGBSequenceProperty* channel)
{
    SG_SAFE_RETAIN(channel);
    SG_SAFE_RELEASE(m_pCallbackChannel);
    m_pCallbackChannel = channel;
}

void SGBSequence::setSoundChannel(SGBSequenceProperty* channel)
{
    SG_SAFE_RETAIN(channel);
    SG_SAFE_RELEASE(m_pSoundChannel);
    m_pSoundChannel = channel;
}

} // namespace extension
} // namespace sg
