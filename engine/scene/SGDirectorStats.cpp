// The director's frame statistics: the three corner labels and their refresh.
#include "engine/scene/SGDirectorStats.h"

#include <cstdio>

#include "engine/files/SGFileUtils.h"
#include "engine/images/SGImage.h"
#include "engine/labels/SGLabelAtlas.h"
#include "engine/textures/SGTexture2D.h"
#include "engine/textures/SGTextureCache.h"
#include "engine/scene/SGDirector.h"

namespace sg {

// Keeps the frame statistics drawn in the corner of the view: a frame rate, a seconds-per-frame
// value and a draw count. showStats runs once per frame, adds up frames and time, rewrites the
// texts after each interval and draws the labels. It calls createStatsLabel while no frame rate
// label exists, and that method builds the labels from the image bytes below through a texture
// cached under one key. Both methods share the label members, and showStats ends by clearing the
// global draw counter, so it has to run after the scene's own draws.
const unsigned char sg_fps_images_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x20, 0x08, 0x06, 0x00, 0x00, 0x00, 0xfd, 0xa9, 0xa6,
    0xe4, 0x00, 0x00, 0x00, 0xf3, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xda, 0x41, 0x0e, 0x83,
    0x20, 0x10, 0x05, 0x50, 0xef, 0x7f, 0x69, 0xbb, 0xe9, 0xaa, 0xb1, 0x11, 0x98, 0x3f, 0x6a, 0xe2,
    0x7b, 0xcb, 0x2e, 0x10, 0x08, 0xf3, 0x43, 0x27, 0x6c, 0x1b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0xc0, 0x91, 0xfd, 0xeb, 0xdf, 0xef, 0xbf, 0x56, 0xc7, 0x5b, 0x1d, 0x7f, 0x3f, 0xd1,
    0xb5, 0xce, 0xd1, 0xef, 0x54, 0xe7, 0x9f, 0xda, 0xff, 0xea, 0xfe, 0x20, 0x00, 0x04, 0x80, 0x00,
    0x40, 0xe1, 0x8f, 0x1d, 0xb4, 0xd9, 0x42, 0xa8, 0x8e, 0x5f, 0x1d, 0x6f, 0x75, 0xbd, 0xa9, 0x79,
    0x8e, 0x8e, 0x33, 0xbb, 0x3f, 0xe9, 0xfd, 0x44, 0x00, 0x08, 0x00, 0x01, 0x80, 0x00, 0xe8, 0x29,
    0xf0, 0x74, 0x61, 0x8d, 0xae, 0x23, 0xf5, 0x17, 0xa3, 0xab, 0xf0, 0x05, 0x00, 0x02, 0x40, 0x00,
    0x08, 0x00, 0xee, 0x29, 0xfc, 0xd1, 0x03, 0xd6, 0x75, 0xe0, 0x52, 0x4d, 0xae, 0xee, 0xab, 0x7e,
    0xb5, 0x29, 0x99, 0x6e, 0x92, 0xa6, 0xe6, 0x85, 0x00, 0x10, 0x00, 0x02, 0x80, 0xb7, 0x16, 0x7e,
    0xaa, 0x69, 0x96, 0x6e, 0xe2, 0xa5, 0x0b, 0xb4, 0x3a, 0xbf, 0x6a, 0x93, 0x34, 0x1d, 0xd0, 0xdd,
    0xfb, 0x8b, 0x00, 0x10, 0x00, 0x02, 0x80, 0xa7, 0x16, 0x74, 0xd7, 0xd5, 0xb3, 0xfb, 0x80, 0x76,
    0x37, 0xd3, 0x9e, 0xd6, 0x74, 0xbb, 0x3a, 0x00, 0x14, 0xbe, 0x00, 0x10, 0x00, 0x02, 0x40, 0x00,
    0xbc, 0x3d, 0x00, 0xaa, 0xcd, 0xaf, 0xf4, 0x53, 0xd4, 0xd9, 0x2b, 0x7a, 0xf7, 0x53, 0xe0, 0xee,
    0xf5, 0x56, 0xaf, 0xee, 0xa9, 0x27, 0xc9, 0x08, 0x00, 0x01, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0xb8, 0xd3, 0x07, 0xb9, 0xf6, 0xd6, 0xa8, 0xfc, 0xdf, 0xd6, 0xe4,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// sizeof gives the full length because the operand is the array itself; through a pointer it would
// give the pointer's size.
unsigned int sg_fps_images_len()
{
    return sizeof(sg_fps_images_png);
}

namespace {

const char* const kStatsTextureKey = "sg_fps_images";
// Refresh interval of the label texts, in seconds.
const float kStatsInterval = 0.5f;

} // namespace

// Either argument may be null and is then skipped. The caller gets a pointer to static storage,
// which it must not free.
void SGDirector::getFPSImageData(const unsigned char** data, unsigned int* length)
{
    if (data)
        *data = sg_fps_images_png;
    if (length)
        *length = sg_fps_images_len();
}

void SGDirector::showStats()
{
    // Frames and time are summed even while no labels exist, so the first rate shown afterwards
    // averages over that whole stretch.
    m_uFrames++;
    m_fAccumDt += m_fDeltaTime;
    // With hidden statistics or no ready view this call returns early and is repeated on the next
    // frame, which is how labels appear once both conditions hold.
    if (!m_pFPSLabel)
        createStatsLabel();

    if (m_pFPSLabel && m_pSPFLabel && m_pDrawsLabel) {
        if (m_fAccumDt > kStatsInterval) {
            std::snprintf(m_pszFPS, sizeof(m_pszFPS), "%.3f", m_fSecondsPerFrame);
            m_pSPFLabel->setString(m_pszFPS);

            // An average over the interval: with deltas of 0.04 s the 13th frame brings the sum to
            // 0.52, past 0.5, and 13 / 0.52 shows as 25.0. The seconds and the draw count are
            // single values, not averages.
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

    // Only the scene's draws of one frame are counted, never the labels' own.
    g_drawCount = 0;
}

void SGDirector::createStatsLabel()
{
    // On a rebuild the old labels and their cached texture go first, so the new image can be added
    // under the same key.
    if (m_pFPSLabel && m_pSPFLabel) {
        SG_SAFE_RELEASE_NULL(m_pFPSLabel);
        SG_SAFE_RELEASE_NULL(m_pSPFLabel);
        SG_SAFE_RELEASE_NULL(m_pDrawsLabel);
        SGTextureCache::sharedTextureCache()->removeTextureForKey(kStatsTextureKey);
        SGFileUtils::sharedFileUtils()->purgeCachedEntries();
    }
    // The labels need a texture, so a view with a GL context. Hidden statistics build none:
    // their image (and with it the first texture and the shaders) waits for the first frame
    // that shows them, so a start-up draws its first frame sooner.
    if (!m_pobOpenGLView || !m_pobOpenGLView->isOpenGLReady() || !m_bDisplayStats)
        return;

    // This default is shared by all textures, so the previous value is saved here and put back on
    // both ways out below.
    const SGTexture2DPixelFormat format = SGTexture2D::defaultAlphaPixelFormat();
    SGTexture2D::setDefaultAlphaPixelFormat(kSGTexture2DPixelFormat_RGBA4444);

    SGImage* image = new SGImage();
    if (!image->initWithImageData(sg_fps_images_png, sg_fps_images_len(), SGImage::kFmtUnKnown, 0,
                                  0, 8)) {
        image->release();
        SGTexture2D::setDefaultAlphaPixelFormat(format);
        return;
    }
    SGTexture2D* texture =
        SGTextureCache::sharedTextureCache()->addUIImage(image, kStatsTextureKey);
    // Drops the reference from new; the image is not used again here.
    image->release();

    // Scales the labels with the design height: at 640 the factor is 2, which puts them 0, 34 and
    // 68 above the visible origin.
    const float factor = m_pobOpenGLView->getDesignResolutionSize().height / 320.0f;
    // Returns a label holding the one reference from new, which the member then owns until the
    // release above. A missing texture or failed initialisation gives null, and showStats draws
    // nothing unless all three labels exist.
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

    const SGPoint origin = getVisibleOrigin();
    if (m_pDrawsLabel)
        m_pDrawsLabel->setPosition(origin + SGPoint(0, 34 * factor));
    if (m_pSPFLabel)
        m_pSPFLabel->setPosition(origin + SGPoint(0, 17 * factor));
    if (m_pFPSLabel)
        m_pFPSLabel->setPosition(origin);
}

} // namespace sg
