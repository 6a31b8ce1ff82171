#pragma once
// The level runtime's process-wide settings: points per Box2D metre, the conversion of
// level-editor coordinates to node coordinates on this window, the high-resolution image
// suffixes, the world being built into, the level-paused flag, the main layers and the
// objects whose removal waits for the physics world to unlock.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/SGArray.h"
#include "engine/base/SGGeometry.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"

class b2World;
namespace sg {
class SGNode;
}

class LVSettings : public sg::SGObject
{
public:
    // Created on first use; lives until the process ends.
    static LVSettings* sharedInstance();

    b2World* activeBox2dWorld() const { return m_activeWorld; }
    void setActiveBox2dWorld(b2World* world) { m_activeWorld = world; }

    const sg::SGPoint& positionOffset() const { return m_positionOffset; }
    bool isDeviceAdjustmentDisabled() const { return m_deviceAdjustmentDisabled; }
    void setDeviceAdjustmentDisabled(bool disabled) { m_deviceAdjustmentDisabled = disabled; }
    const std::string& imagesFolder() const { return m_imagesFolder; }
    // A null text leaves the folder unchanged.
    void setImagesFolder(const char* folder);
    // The counter, then increments it.
    int newBodyId() { return m_bodyIdCounter++; }

    // Read and written directly by the loader's static operations.
    float meterRatio() const { return m_meterRatio; }
    void setMeterRatio(float ratio) { m_meterRatio = ratio; }
    bool isLevelPaused() const { return m_levelPaused; }
    void setLevelPaused(bool paused) { m_levelPaused = paused; }

    // Set by each level document. Until the first one is read the device is 0, so images
    // are taken as they are.
    int device() const { return m_device; }
    void setDevice(int device) { m_device = device; }
    const std::string& hdSuffix() const { return m_hdSuffix; }
    void setHDSuffix(const std::string& suffix) { m_hdSuffix = suffix; }
    const std::string& hd2Suffix() const { return m_hd2Suffix; }
    void setHD2Suffix(const std::string& suffix) { m_hd2Suffix = suffix; }
    const sg::SGPoint& extraPositionOffset() const { return m_extraPositionOffset; }
    void setExtraPositionOffset(const sg::SGPoint& offset) { m_extraPositionOffset = offset; }
    bool convertFlag() const { return m_convertFlag; }

    // Main layers: every main LVLayer of the loaders alive.
    void addMainLayer(sg::SGNode* layer);
    void removeMainLayer(sg::SGNode* layer);
    sg::SGArray* mainLayers() { return &m_mainLayers; }

    // Device tests on the current window.
    bool isIpad() const;
    bool isIphone5() const;

    sg::SGPoint convertRatio() const;
    sg::SGPoint realConvertRatio() const;
    sg::SGPoint transformedScalePoint(const sg::SGPoint& point) const;
    // Level-editor position (origin top left, y down) to a node position (y up).
    sg::SGPoint levelPointToScreen(const sg::SGPoint& point) const;
    sg::SGSize transformedSize(const sg::SGSize& size, const std::string& imageName) const;
    sg::SGRect transformedTextureRect(const sg::SGRect& rect, const std::string& imageName) const;
    sg::SGPoint transformedTexturePoint(const sg::SGPoint& point,
                                        const std::string& imageName) const;
    bool isHDImage(const std::string& imageName) const;
    // The name, or on large windows its full path when that file opens; empty for a name
    // that leaves the resource folders (logged).
    std::string imagePath(const std::string& fileName) const;

    // The convert ratio and, with device adjustment on, the iPad-size and 1136-pixel rules.
    void setConvertRatio(const sg::SGPoint& ratio);
    // The whole scene-preference setup for a document's safe frame on this window: the
    // convert ratio, then the meter ratio (which the loader has just set to 32) scaled by
    // the ratio of the diagonals and the device rules. A safe frame with a zero side
    // stands for the window.
    void applyScenePreference(const sg::SGSize& safeFrame);

    // Deferred removal of level objects (LVRemovable; others are ignored). Objects are kept
    // by identity (each marked object once, in the order marked), retained until removed.
    void markNodeForRemoval(sg::SGObject* object);
    void removeMarkedNodes();
    void removeMarkedNode(sg::SGObject* object);
    bool isMarkedForRemoval(sg::SGObject* object) const;
    // A level object (a sprite) whose body removal or type change waits for the world to
    // unlock; run at the start of the next pass of removals. Retained until then.
    void markBodyChange(sg::SGObject* object);
    std::size_t markedNodeCount() const { return m_markedForRemoval.size(); }
    // Drops, without removing them, the waiting objects (and body changes) that `owned`
    // accepts: their level is going, and its loader and world with it.
    void unmarkNodes(const std::function<bool(sg::SGObject*)>& owned);

    // Back to the state of a fresh process, for tests.
    void resetForTests();

private:
    LVSettings();
    ~LVSettings() override;
    bool nameHasSuffix(const std::string& imageName) const;

    float m_meterRatio = 32.0f;
    int m_bodyIdCounter = 0;
    sg::SGPoint m_convertRatio{1.0f, 1.0f};
    sg::SGPoint m_realConvertRatio{1.0f, 1.0f};
    bool m_convertFlag = true;
    bool m_deviceAdjustmentDisabled = true;
    sg::SGPoint m_positionOffset;
    bool m_levelPaused = false;
    std::string m_imagesFolder;
    sg::SGArray m_mainLayers;
    std::vector<sg::SGRef<sg::SGObject>> m_markedForRemoval;
    std::vector<sg::SGRef<sg::SGObject>> m_bodyChanges;
    b2World* m_activeWorld = nullptr;
    int m_device = 0;
    std::string m_hdSuffix = "-hd";
    std::string m_hd2Suffix = "-ipadhd";
    sg::SGPoint m_extraPositionOffset;
};
