/*
 * Keeps the state shared by level loading, converts document coordinates, sizes and image names
 * for the current window, and queues object changes that must wait for the physics world.
 * applyScenePreference stores the ratios and offsets through setConvertRatio, and the transform
 * methods read them afterwards. The window size is asked of the director on each use, while stored
 * ratios stay until set again. Marked objects wait in two lists: removeMarkedNodes runs them, body
 * changes before removals, and unmarkNodes drops them without running them.
 */
#include "level/base/LVSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/base/SGLog.h"
#include "engine/files/SGFileUtils.h"
#include "engine/scene/SGDirector.h"
#include "engine/scene/SGNode.h"
#include "level/base/LVRemovable.h"

namespace {

sg::SGSize winSize() { return sg::SGDirector::sharedDirector()->getWinSize(); }

// Devices whose images are taken as they are, without texture-space conversion.
bool isPlainDevice(int device) { return device == 0 || device == 1 || device == 3; }

// LVRemovable does not derive from SGObject, so this casts across the object's bases. Null and
// objects of other kinds both give null, which lets the mark methods turn them away with one test.
LVRemovable* removable(sg::SGObject* object)
{
    return dynamic_cast<LVRemovable*>(object);
}

} // namespace

LVSettings* LVSettings::sharedInstance()
{
    static LVSettings* instance = new LVSettings();
    return instance;
}

LVSettings::LVSettings() = default;

LVSettings::~LVSettings() = default;

void LVSettings::setImagesFolder(const char* folder)
{
    if (folder) {
        m_imagesFolder = folder;
    }
}

void LVSettings::addMainLayer(sg::SGNode* layer)
{
    if (layer) {
        m_mainLayers.addObject(layer);
    }
}

void LVSettings::removeMainLayer(sg::SGNode* layer)
{
    if (layer) {
        m_mainLayers.removeObject(layer, true);
    }
}

bool LVSettings::isIpad() const
{
    sg::SGSize size = winSize();
    // Both sides must reach 768, so orientation does not matter: 1024x768 passes, 1136x640 does
    // not.
    return size.width >= 768.0f && size.height >= 768.0f;
}

bool LVSettings::isIphone5() const
{
    // Measured in pixels, unlike isIpad, and compared for exact equality on either side.
    sg::SGSize pixels = sg::SGDirector::sharedDirector()->getWinSizeInPixels();
    return pixels.width == 1136.0f || pixels.height == 1136.0f || pixels.width == 568.0f ||
           pixels.height == 568.0f;
}

sg::SGPoint LVSettings::convertRatio() const
{
    return m_convertFlag ? m_convertRatio : sg::SGPoint(1.0f, 1.0f);
}

sg::SGPoint LVSettings::realConvertRatio() const
{
    // The ratio as it was passed to setConvertRatio, before the device rules replace the one
    // convertRatio returns.
    return m_convertFlag ? m_realConvertRatio : sg::SGPoint(1.0f, 1.0f);
}

sg::SGPoint LVSettings::transformedScalePoint(const sg::SGPoint& point) const
{
    sg::SGPoint ratio = convertRatio();
    // Cancels a convert ratio of 2 on large windows: a scale of 1.5 becomes 1.5 * 2 * 0.5 = 1.5.
    // Only devices 1 and 3 are exempt here, so device 0 is halved as well.
    if (isIpad() && m_device != 1 && m_device != 3) {
        ratio = ratio * 0.5f;
    }
    return sg::SGPoint(point.x * ratio.x, point.y * ratio.y);
}

sg::SGPoint LVSettings::levelPointToScreen(const sg::SGPoint& point) const
{
    sg::SGPoint ratio = convertRatio();
    const sg::SGPoint& o = m_positionOffset;
    const sg::SGPoint& e = m_extraPositionOffset;
    // The offsets are halved and then scaled, and y is flipped against the window height. With
    // ratio 2, offset {32,64}, no extra offset and a 1024x768 window, {0,0} maps to {32,704} and
    // {480,320} to {992,64}, which centres a 480x320 level.
    return sg::SGPoint((point.x + o.x / 2.0f + e.x / 2.0f) * ratio.x,
                       winSize().height - (point.y + o.y / 2.0f + e.y / 2.0f) * ratio.y);
}

// An empty suffix would occur in every name and make every image high resolution, so it
// matches nothing.
bool LVSettings::nameHasSuffix(const std::string& imageName) const
{
    // Searched for anywhere in the name, since an extension may follow the suffix. Both tests are
    // needed with the default suffixes, because "-ipadhd" does not contain "-hd".
    return (!m_hdSuffix.empty() && imageName.find(m_hdSuffix) != std::string::npos) ||
           (!m_hd2Suffix.empty() && imageName.find(m_hd2Suffix) != std::string::npos);
}

bool LVSettings::isHDImage(const std::string& imageName) const
{
    if (isPlainDevice(m_device)) {
        return false;
    }
    return isIpad() || nameHasSuffix(imageName);
}

sg::SGSize LVSettings::transformedSize(const sg::SGSize& size, const std::string& imageName) const
{
    if (isPlainDevice(m_device)) {
        return size;
    }
    sg::SGPoint ratio = convertRatio();
    sg::SGSize result(size.width * ratio.x, size.height * ratio.y);
    // Halved once even when both conditions hold. A 100x60 image at ratio 2 on a large window
    // keeps its size of 100x60.
    if (nameHasSuffix(imageName) || isIpad()) {
        result = result * 0.5f;
    }
    return result;
}

sg::SGRect LVSettings::transformedTextureRect(const sg::SGRect& rect,
                                              const std::string& imageName) const
{
    // The same images that transformedSize halves get their texture coordinates doubled here, so
    // the two conditions must stay in step. The convert ratio plays no part: {10,20} becomes
    // {20,40}.
    if (isPlainDevice(m_device) || !(nameHasSuffix(imageName) || isIpad())) {
        return rect;
    }
    return sg::SGRect(rect.origin.x * 2.0f, rect.origin.y * 2.0f, rect.size.width * 2.0f,
                      rect.size.height * 2.0f);
}

sg::SGPoint LVSettings::transformedTexturePoint(const sg::SGPoint& point,
                                                const std::string& imageName) const
{
    if (isPlainDevice(m_device) || !(nameHasSuffix(imageName) || isIpad())) {
        return point;
    }
    return point * 2.0f;
}

std::string LVSettings::imagePath(const std::string& fileName) const
{
    sg::SGFileUtils* files = sg::SGFileUtils::sharedFileUtils();
    // Image names come from level and sheet documents: they must stay inside the resource
    // folders. A refused name is empty, which the callers take as no image.
    if (files->contentPathFromRelativeFile(fileName, "").empty()) {
        return std::string();
    }
    if (!isIpad()) {
        return fileName;
    }
    std::string fullPath = files->fullPathForFilename(fileName);
    // Opened only to learn whether the file can be read, then closed at once.
    if (FILE* file = std::fopen(fullPath.c_str(), "rb")) {
        std::fclose(file);
        return fullPath;
    }
    return fileName;
}

void LVSettings::setConvertRatio(const sg::SGPoint& ratio)
{
    m_convertRatio = ratio;
    // Stored before any device rule, which change only m_convertRatio and the position offset.
    m_realConvertRatio = ratio;
    if (m_deviceAdjustmentDisabled) {
        return;
    }
    if (isIpad()) {
        // Either axis above 1 snaps both to 2: a 480x320 frame on a 1024x768 window gives 2.13 and
        // 2.4, and becomes 2 and 2.
        if (ratio.x > 1.0f || ratio.y > 1.0f) {
            m_convertRatio = sg::SGPoint(2.0f, 2.0f);
            m_positionOffset = winSize().width == 1024.0f ? sg::SGPoint(32.0f, 64.0f)
                                                          : sg::SGPoint(64.0f, 32.0f);
        }
        // Comes after the snap to 2, so device 3 ends at 1 for any ratio, while an offset set just
        // above stays.
        if (m_device == 3) {
            m_convertRatio = sg::SGPoint(1.0f, 1.0f);
        }
    }
    // Looks at the ratio left by the large-window rules, not the one passed in. At ratio 1,
    // levelPointToScreen turns the 88 into a shift of 44.
    if (isIphone5() && (m_convertRatio.x > 1.0f || m_convertRatio.y > 1.0f)) {
        m_convertRatio = sg::SGPoint(1.0f, 1.0f);
        if (sg::SGDirector::sharedDirector()->getWinSizeInPixels().width == 1136.0f) {
            sg::SGLog("POSITION OFFSET ON X");
            m_positionOffset = sg::SGPoint(88.0f, 0.0f);
        } else {
            sg::SGLog("POSITION OFFSET ON Y");
            m_positionOffset = sg::SGPoint(0.0f, 88.0f);
        }
    }
}

void LVSettings::applyScenePreference(const sg::SGSize& safeFrame)
{
    sg::SGSize window = winSize();
    sg::SGSize frame = safeFrame;
    if (frame.width == 0.0f || frame.height == 0.0f) {
        frame = window;
    }
    if (frame.width == 0.0f || frame.height == 0.0f) {
        return; // no window yet: nothing to convert to
    }
    setConvertRatio(sg::SGPoint(window.width / frame.width, window.height / frame.height));
    // Scales the current value, so a second call without setting the ratio back would scale it
    // again. From 32, a 480x320 frame on a 960x640 window has half the diagonal and gives 64.
    float scaled = m_meterRatio *
                   std::sqrt(window.width * window.width + window.height * window.height) /
                   std::sqrt(frame.width * frame.width + frame.height * frame.height);
    // Every length in metres divides by it.
    if (std::isfinite(scaled) && scaled > 0.0f) {
        m_meterRatio = scaled;
    } else {
        sg::SGLog("LevelLoader WARNING: safe frame {%g,%g} gives no usable meter ratio; kept %g",
                  frame.width, frame.height, m_meterRatio);
    }
    // These fixed values replace whatever was computed or kept above; if both device tests hold,
    // the later one wins.
    if (isIpad() && !m_deviceAdjustmentDisabled) {
        m_meterRatio = 64.0f;
    }
    if (isIphone5() && !m_deviceAdjustmentDisabled) {
        m_meterRatio = 32.0f;
    }
}

void LVSettings::markNodeForRemoval(sg::SGObject* object)
{
    if (!removable(object) || isMarkedForRemoval(object)) {
        return;
    }
    m_markedForRemoval.emplace_back(object);
}

bool LVSettings::isMarkedForRemoval(sg::SGObject* object) const
{
    return std::find(m_markedForRemoval.begin(), m_markedForRemoval.end(), object) !=
           m_markedForRemoval.end();
}

void LVSettings::markBodyChange(sg::SGObject* object)
{
    if (!removable(object) ||
        std::find(m_bodyChanges.begin(), m_bodyChanges.end(), object) != m_bodyChanges.end()) {
        return;
    }
    // A separate list from the removals, so an object may wait in both; its body change then runs
    // first.
    m_bodyChanges.emplace_back(object);
}

void LVSettings::removeMarkedNodes()
{
    std::vector<sg::SGRef<sg::SGObject>> changes;
    // Swapping empties the member before any call, so an object that marks itself again is not
    // taken for a duplicate, and the loop's list cannot change under it.
    changes.swap(m_bodyChanges);
    for (sg::SGRef<sg::SGObject>& object : changes) {
        // Cannot be null, as markBodyChange admits only removable objects.
        removable(object)->applyDeferredBodyChanges();
        object.reset();
    }

    // A removal may mark further objects; those wait for the next pass.
    std::vector<sg::SGRef<sg::SGObject>> marked;
    // Swapped only now, so removals marked by the body changes above still run in this pass.
    marked.swap(m_markedForRemoval);
    for (sg::SGObject* object : marked) {
        removeMarkedNode(object);
    }
    // The references last until all removals have run, so no object is destroyed inside its own
    // removeSelf.
    marked.clear();
}

void LVSettings::unmarkNodes(const std::function<bool(sg::SGObject*)>& owned)
{
    std::vector<sg::SGRef<sg::SGObject>> dropped;
    auto split = [&](std::vector<sg::SGRef<sg::SGObject>>& list) {
        // Stable, so the objects that stay keep the order in which they were marked. The predicate
        // runs while the list is being rearranged and must not mark or unmark anything.
        auto kept = std::stable_partition(list.begin(), list.end(),
                                          [&](sg::SGObject* object) { return !owned(object); });
        dropped.insert(dropped.end(), std::make_move_iterator(kept),
                       std::make_move_iterator(list.end()));
        list.erase(kept, list.end());
    };
    split(m_bodyChanges);
    split(m_markedForRemoval);
    // Released once both lists are consistent: a release may destroy a level object.
    dropped.clear();
}

void LVSettings::removeMarkedNode(sg::SGObject* object)
{
    // Leaves the waiting list alone and does not check that the object was marked.
    if (LVRemovable* level = removable(object)) {
        level->removeSelf();
    }
}

void LVSettings::resetForTests()
{
    // Taken out of the lists before they are released: a release may destroy a level object.
    std::vector<sg::SGRef<sg::SGObject>> changes;
    changes.swap(m_bodyChanges);
    changes.clear();
    std::vector<sg::SGRef<sg::SGObject>> marked;
    marked.swap(m_markedForRemoval);
    marked.clear();
    m_mainLayers.removeAllObjects();
    // These values repeat the member initialisers in the header; change both together, and add a
    // line here for each new field.
    m_meterRatio = 32.0f;
    m_bodyIdCounter = 0;
    m_convertRatio = m_realConvertRatio = sg::SGPoint(1.0f, 1.0f);
    m_convertFlag = true;
    m_deviceAdjustmentDisabled = true;
    m_positionOffset = sg::SGPoint();
    m_levelPaused = false;
    m_imagesFolder.clear();
    m_activeWorld = nullptr;
    m_device = 0;
    m_hdSuffix = "-hd";
    m_hd2Suffix = "-ipadhd";
    m_extraPositionOffset = sg::SGPoint();
}
