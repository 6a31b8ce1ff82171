/*
 * Shows three small text labels with frame statistics and refreshes their text at intervals. Each
 * call of show adds to a frame count and a time total, builds the labels through rebuild if the
 * frame rate label is missing, then draws them. Rebuild makes one texture from the director's
 * image data and shares it among the labels. The class owns one reference to each label, which
 * clear gives back.
 */
#include "engine/stats/SGStatsLabels.h"

#include <cstdio>

#include "engine/files/SGFileUtils.h"
#include "engine/gl/SGGLFrameInfo.h"
#include "engine/images/SGImage.h"
#include "engine/labels/SGLabelAtlas.h"
#include "engine/scene/SGDirector.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"

namespace sg {

namespace {

const char* const kStatsTextureKey = "sg_fps_images";
// Refresh interval of the label texts, in seconds.
const float kStatsInterval = 0.5f;

} // namespace

SGStatsDisplay* SGStatsLabels::create()
{
    return new SGStatsLabels();
}

SGStatsLabels::~SGStatsLabels()
{
    clear();
}

void SGStatsLabels::clear()
{
    SG_SAFE_RELEASE_NULL(m_pFPSLabel);
    SG_SAFE_RELEASE_NULL(m_pSPFLabel);
    SG_SAFE_RELEASE_NULL(m_pDrawsLabel);
}

void SGStatsLabels::show(SGDirector* director, float deltaTime, float secondsPerFrame)
{
    // Counting goes on while the labels are missing, so the first refresh after a late build
    // averages over the waiting time too.
    m_uFrames++;
    m_fAccumDt += deltaTime;
    if (!m_pFPSLabel)
        rebuild(director);

    if (m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        if (m_fAccumDt > kStatsInterval) {
            std::snprintf(m_pszFPS, sizeof(m_pszFPS), "%.3f", secondsPerFrame);
            m_pSPFLabel->setString(m_pszFPS);

            // The rate is an average over the interval, not the inverse of the last frame: 31
            // frames in 0.51 seconds show as 60.8. Both totals restart together, or the next
            // average would mix two intervals.
            m_fFrameRate = m_uFrames / m_fAccumDt;
            m_uFrames = 0;
            m_fAccumDt = 0;

            std::snprintf(m_pszFPS, sizeof(m_pszFPS), "%.1f", m_fFrameRate);
            m_pFPSLabel->setString(m_pszFPS);

            // A count too long for the buffer shows cut short.
            if (std::snprintf(m_pszFPS, sizeof(m_pszFPS), "%4lu",
                              static_cast<unsigned long>(g_drawCount)) > 0)
                m_pDrawsLabel->setString(m_pszFPS);
        }
        m_pDrawsLabel->visit();
        m_pFPSLabel->visit();
        m_pSPFLabel->visit();
    }
}

void SGStatsLabels::rebuild(SGDirector* director)
{
    // The labels go before the texture they use. Removing the key as well lets the image be added
    // afresh below.
    if (m_pFPSLabel && m_pSPFLabel) {
        clear();
        SGTextureCache::sharedTextureCache()->removeTextureForKey(kStatsTextureKey);
        SGFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    // The labels need a texture, so a view with a GL context. Hidden statistics build none:
    // their image (and with it the first texture and the shaders) waits for the first frame
    // that shows them, so a start-up draws its first frame sooner.
    SGDirectorBackend* view = director->getOpenGLView();
    if (!view || !view->isOpenGLReady() || !director->isDisplayStats())
        return;

    // The 4444 format is meant for this one texture. The setting is shared by the whole process,
    // so each way out from here puts the former value back.
    const SGTexture2DPixelFormat format = SGTexture2D::defaultAlphaPixelFormat();
    SGTexture2D::setDefaultAlphaPixelFormat(kSGTexture2DPixelFormat_RGBA4444);

    const unsigned char* data = nullptr;
    unsigned int length = 0;
    director->getFPSImageData(&data, &length);
    SGImage* image = new SGImage();
    if (!image->initWithImageData(data, length, SGImage::kFmtUnKnown, 0, 0, 8)) {
        // The labels stay null here, so the next show tries the build again.
        image->release();
        SGTexture2D::setDefaultAlphaPixelFormat(format);
        return;
    }
    SGTexture2D* texture =
        SGTextureCache::sharedTextureCache()->addUIImage(image, kStatsTextureKey);
    image->release();

    const float factor = view->getDesignResolutionSize().height / 320.0f;
    // Returns a label holding the reference that clear later releases, or null when there is no
    // texture or the label cannot be set up.
    auto makeLabel = [&](const char* text) -> SGLabelAtlas* {
        SGLabelAtlas* label = new SGLabelAtlas();
        label->setIgnoreContentScaleFactor(true);
        if (!texture || !label->initWithString(text, texture, 12, 32, '.')) {
            label->release();
            return nullptr;
        }
        label->setScale(factor);
        return label;
    };
    m_pFPSLabel = makeLabel("00.0");
    m_pSPFLabel = makeLabel("0.000");
    m_pDrawsLabel = makeLabel("000");

    SGTexture2D::setDefaultAlphaPixelFormat(format);

    // A design height of 640 gives factor 2, which puts the labels 0, 34 and 68 above the visible
    // origin.
    const SGPoint origin = director->getVisibleOrigin();
    if (m_pDrawsLabel)
        m_pDrawsLabel->setPosition(origin + SGPoint(0, 34 * factor));
    if (m_pSPFLabel)
        m_pSPFLabel->setPosition(origin + SGPoint(0, 17 * factor));
    if (m_pFPSLabel)
        m_pFPSLabel->setPosition(origin);
}

} // namespace sg
