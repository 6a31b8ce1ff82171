#pragma once

// What the game decides about the machine it runs on and the texts it shows:
// the display mode with its resource folders and content scale, whether the
// mode was recognised from the device model, the controller flag, and the
// localised catalogue ("pibo.plist" or "pibo_<language>.plist"). One lives in
// the application object and is published through instance(). Main thread only.
#include <functional>
#include <string>
#include <utility>

#include "engine/base/SGDictionary.h"
#include "engine/base/SGObject.h"
#include "engine/base/SGRef.h"

namespace quenza {

class QZApplicationContext : public sg::SGObject
{
public:
    // Answers the machine's model string, such as "iPad4,2".
    using DeviceModelReader = std::function<std::string()>;

    // The machine field of uname.
    static std::string systemDeviceModel();

    // Guesses the display mode from the device model and installs its
    // resource search order. The search folders lie under resourceRoot (a
    // folder ending in "/"; empty: the program's resource folder).
    explicit QZApplicationContext(DeviceModelReader deviceModel = systemDeviceModel,
                                  std::string resourceRoot = std::string());
    ~QZApplicationContext() override;
    QZApplicationContext(const QZApplicationContext&) = delete;
    QZApplicationContext& operator=(const QZApplicationContext&) = delete;

    // Null before one is built and after it is gone.
    static QZApplicationContext* instance();

    virtual bool isControllerConnected() { return _controllerConnected; }
    virtual int getDisplayName() { return _displayName; }
    // Modes 1 to 3 install their search paths, resolution folder and scale;
    // the current mode changes nothing.
    virtual void setDisplayName(int mode);
    virtual bool isDisplayNameGuessed() { return _displayNameGuessed; }
    virtual bool isMobileDevice() { return _mobileDevice; }
    virtual float getContentScaleFactor() { return _contentScaleFactor; }
    // Read once, in the language of the first call; never null (empty when
    // no catalogue can be read).
    virtual sg::SGDictionary* getProperties();
    virtual void onControllerNotification(sg::SGObject* sender);

    // (mode, guessed) for a model string.
    static std::pair<int, bool> guessDisplayMode(const std::string& machine);

private:
    bool _controllerConnected = true;
    int _displayName = 0;
    bool _displayNameGuessed = false;
    bool _mobileDevice = false;
    float _contentScaleFactor = 0.0f;
    sg::SGRef<sg::SGDictionary> _properties;
    std::string _resourceRoot;
};

} // namespace quenza
