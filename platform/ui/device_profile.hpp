#pragma once
// The device the app believes it runs on: phone or tablet, system version,
// screen, keyboard heights, biometry and the desktop's own rules. Every
// device or version branch asks this, never the build.

#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"
#include "platform/graphics/appearance.hpp"
#include "platform/geometry/geometry.hpp"

namespace platform {

enum class Idiom { Phone, Pad };
enum class Biometry { None, TouchID, FaceID };
enum class Orientation { Portrait = 1, UpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

inline bool isLandscape(Orientation o) { return o == Orientation::LandscapeLeft || o == Orientation::LandscapeRight; }
inline bool isPortrait(Orientation o) { return o == Orientation::Portrait || o == Orientation::UpsideDown; }

struct DeviceProfile {
    std::string name;
    int osMajor = 14, osMinor = 5;
    Idiom idiom = Idiom::Pad;
    Size screenPt;        // portrait
    SizeI nativePx;       // portrait
    double scale = 1;
    double statusBarHeight = 0;   // 0: no status bar (the desktop's windows have none)
    double keyboardPortrait = 0, keyboardLandscape = 0;
    bool multipleScenes = false;
    bool multitasking = true;
    Biometry biometry = Biometry::None;
    bool biometryEvaluable = false;
    Appearance systemStyle = Appearance::Light;
    bool hardwareKeyboard = false;
    bool canSendMail = true;
    bool printingAvailable = true;
    std::u16string deviceName;
    double backgroundTimeLimit = 30;   // seconds; INFINITY: no limit
    bool windowIsOwnScreen = false;
    // The app's icon can carry a badge number (a phone's or tablet's home screen; not the desktop).
    bool appIconBadge = true;

    // The system compares versions numerically ("13.0" after "8.0").
    bool systemAtLeast(int major, int minor = 0) const {
        return osMajor > major || (osMajor == major && osMinor >= minor);
    }

    // "iphone8-12", "iphoneX-13", "iphone12-14", "ipad-12", "ipadpro-13",
    // "ipad-14" and "desktop" (the default).
    static Result<DeviceProfile> preset(std::string_view name);
    // A JSON object of the fields above; "preset" names a base to override.
    static Result<DeviceProfile> fromJson(std::string_view path);
    static Result<DeviceProfile> fromJsonText(std::string_view json);
};

// A phone whose screen's longer side is 812 points or whose native longer
// side is 2436, 1792, 2688, 2532 or 2778 pixels.
bool isNotchPhone(const DeviceProfile& profile);

inline bool hasStatusBar(const DeviceProfile& profile) { return profile.statusBarHeight > 0; }
// The desktop types on its hardware keyboard only: no keyboard on the screen, so no autocorrection.
inline bool hasOnScreenKeyboard(const DeviceProfile& profile) { return profile.keyboardPortrait > 0; }

}  // namespace platform
