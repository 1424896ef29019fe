/*
 * Makes device profiles from built-in presets or from JSON, and recognises phones with a notch by
 * their screen size. A file's text goes through fromJsonText, which copies a preset as its basis
 * and then overrides it field by field. The first bad or unknown field ends the reading with an
 * error, so a half-read profile is never returned. The presets are built by phone(), and by pad(),
 * which starts from phone() and changes what differs.
 */
#include "platform/ui/device_profile.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/foundation/json.hpp"
#include "platform/foundation/text.hpp"

namespace platform {
namespace {

Error profileError(std::string message) {
    // All failures here carry the same name and code, so only the message tells them apart.
    return Error{"DeviceProfile", 1, u16(message), {}};
}

// Fields without a parameter or a line here, such as hardwareKeyboard, keep the defaults of
// DeviceProfile. The presets give sizes whose points times scale are the native pixels, as in 375
// × 3 = 1125; nothing checks this, so a new preset has to keep to it.
DeviceProfile phone(std::string name, int major, int minor, Size pt, SizeI px, double scale, double statusBar,
                    double kbPortrait, double kbLandscape, Biometry biometry) {
    DeviceProfile p;
    p.name = std::move(name);
    p.osMajor = major;
    p.osMinor = minor;
    p.idiom = Idiom::Phone;
    p.screenPt = pt;
    p.nativePx = px;
    p.scale = scale;
    p.statusBarHeight = statusBar;
    p.keyboardPortrait = kbPortrait;
    p.keyboardLandscape = kbLandscape;
    p.multipleScenes = false;
    p.multitasking = false;
    p.biometry = biometry;
    // Derived, not passed in: a preset with any kind of biometry starts out able to use it.
    p.biometryEvaluable = biometry != Biometry::None;
    p.deviceName = u"iPhone";
    return p;
}

DeviceProfile pad(std::string name, int major, int minor, Size pt, SizeI px, double statusBar, double kbPortrait,
                  double kbLandscape, bool scenes, Biometry biometry) {
    // The scale is fixed at 2 for pads. The fields below must be set after this call, because
    // phone() has filled them with a phone's values.
    DeviceProfile p = phone(std::move(name), major, minor, pt, px, 2, statusBar, kbPortrait, kbLandscape, biometry);
    p.idiom = Idiom::Pad;
    p.multipleScenes = scenes;
    p.multitasking = true;
    p.deviceName = u"iPad";
    return p;
}

}  // namespace

// Names must match exactly, including case. An unknown name is an error and does not fall back to
// the desktop.
Result<DeviceProfile> DeviceProfile::preset(std::string_view name) {
    if (name == "iphone8-12")
        return phone("iphone8-12", 12, 4, {375, 667}, {750, 1334}, 2, 20, 260, 200, Biometry::TouchID);
    if (name == "iphoneX-13")
        return phone("iphoneX-13", 13, 7, {375, 812}, {1125, 2436}, 3, 44, 335, 209, Biometry::FaceID);
    if (name == "iphone12-14")
        return phone("iphone12-14", 14, 5, {390, 844}, {1170, 2532}, 3, 47, 336, 209, Biometry::FaceID);
    if (name == "ipad-12") return pad("ipad-12", 12, 4, {768, 1024}, {1536, 2048}, 20, 313, 398, false, Biometry::TouchID);
    if (name == "ipadpro-13")
        return pad("ipadpro-13", 13, 7, {1024, 1366}, {2048, 2732}, 24, 378, 471, true, Biometry::FaceID);
    if (name == "ipad-14") return pad("ipad-14", 14, 5, {834, 1194}, {1668, 2388}, 24, 320, 405, true, Biometry::FaceID);
    if (name == "desktop" || name.empty()) {
        DeviceProfile p = pad("desktop", 14, 5, {1024, 768}, {1024, 768}, 0, 0, 0, true, Biometry::None);
        // Undoes the 2 that pad() sets: points and pixels are both 1024 by 768 here.
        p.scale = 1;
        p.hardwareKeyboard = true;
        // Mail goes to the desktop's mail program.
        p.canSendMail = true;
        p.deviceName = u"Desktop";
        // No limit at all. JSON cannot state this value, as numbers there must be finite; a JSON
        // profile has it only by inheriting it from this preset.
        p.backgroundTimeLimit = INFINITY;
        p.windowIsOwnScreen = true;
        p.appIconBadge = false;
        return p;
    }
    return profileError("unknown device profile \"" + std::string(name) + "\"");
}

namespace {

// The largest values a profile may give: far beyond any device, well within an int.
constexpr int kLargestVersion = 1000;
// An int because whole() takes it as a bound for pixel sizes; number() uses the same value as its
// default upper bound.
constexpr int kLargestMeasure = 100000;   // points or pixels
constexpr double kLargestScale = 100;
constexpr double kLongestTimeLimit = 1e9;   // seconds

}  // namespace

Result<DeviceProfile> DeviceProfile::fromJsonText(std::string_view text) {
    auto parsed = parseJson(text);
    if (!parsed) return parsed.error();
    const Dict* dict = parsed->asDict();
    if (!dict) return profileError("a device profile must be a JSON object");
    DeviceProfile p;
    // Looked up ahead of the loop because the basis replaces the whole profile. In {"osMajor": 15,
    // "preset": "ipad-14"} the 15 survives only because the preset is applied first, wherever it
    // is written.
    if (const Value* base = parsed->find("preset")) {
        const std::u16string* baseName = base->asString();
        if (!baseName) return profileError("\"preset\" must be a string");
        auto basis = preset(utf8(*baseName));
        if (!basis) return basis.error();
        p = *basis;
    } else {
        // Taken without a check, which holds as long as preset() knows the name "desktop".
        p = *preset("desktop");
    }
    for (const auto& [key, value] : *dict) {
        // Numbers within what a device could have: a value out of range (1e300) would not fit
        // the field, and a whole number must be whole.
        auto number = [&](double least = 0, double most = kLargestMeasure) -> std::optional<double> {
            std::optional<double> n = value.asReal();
            // The test for finite numbers is needed besides the range: NaN is neither below the
            // least nor above the most and would slip through.
            if (!n || !std::isfinite(*n) || *n < least || *n > most) return std::nullopt;
            return n;
        };
        auto whole = [&](int least, int most) -> std::optional<int> {
            std::optional<double> n = number(least, most);
            // 14.0 passes and 14.5 does not. The range was checked just before, so the cast below
            // always fits an int.
            if (!n || *n != std::floor(*n)) return std::nullopt;
            return static_cast<int>(*n);
        };
        // Hides the function's own `text` parameter inside the loop; here the name means the
        // current value as a UTF-8 string, or nothing if it is not a string.
        auto text = [&]() -> std::optional<std::string> {
            if (auto* s = value.asString()) return utf8(*s);
            return std::nullopt;
        };
        // Turns a check into an error that names the key; an empty result means the value is fine.
        auto need = [&](bool ok) -> std::optional<Error> {
            if (ok) return std::nullopt;
            return profileError("bad value for \"" + key + "\"");
        };
        // Each branch below records its verdict here and assigns the field only when the value is
        // good. The single check at the end of the loop then returns the error.
        std::optional<Error> bad;
        if (key == "preset") continue;
        else if (key == "name") { auto t = text(); bad = need(t.has_value()); if (t) p.name = *t; }
        else if (key == "osMajor") { auto n = whole(0, kLargestVersion); bad = need(n.has_value()); if (n) p.osMajor = *n; }
        else if (key == "osMinor") { auto n = whole(0, kLargestVersion); bad = need(n.has_value()); if (n) p.osMinor = *n; }
        else if (key == "idiom") {
            auto t = text();
            // An empty optional equals neither string, so a value that is not a string is refused
            // here, and `*t` is read only when there is one.
            bad = need(t == "phone" || t == "pad");
            if (!bad) p.idiom = *t == "phone" ? Idiom::Phone : Idiom::Pad;
        }
        else if (key == "screenWidth") { auto n = number(1); bad = need(n.has_value()); if (n) p.screenPt.width = *n; }
        else if (key == "screenHeight") { auto n = number(1); bad = need(n.has_value()); if (n) p.screenPt.height = *n; }
        else if (key == "nativeWidth") { auto n = whole(1, kLargestMeasure); bad = need(n.has_value()); if (n) p.nativePx.width = *n; }
        else if (key == "nativeHeight") { auto n = whole(1, kLargestMeasure); bad = need(n.has_value()); if (n) p.nativePx.height = *n; }
        else if (key == "scale") { auto n = number(0, kLargestScale); bad = need(n && *n > 0); if (!bad) p.scale = *n; }
        else if (key == "statusBarHeight") { auto n = number(); bad = need(n.has_value()); if (n) p.statusBarHeight = *n; }
        else if (key == "keyboardPortrait") { auto n = number(); bad = need(n.has_value()); if (n) p.keyboardPortrait = *n; }
        else if (key == "keyboardLandscape") { auto n = number(); bad = need(n.has_value()); if (n) p.keyboardLandscape = *n; }
        else if (key == "backgroundTimeLimit") { auto n = number(0, kLongestTimeLimit); bad = need(n.has_value()); if (n) p.backgroundTimeLimit = *n; }
        else if (key == "deviceName") { auto* s = value.asString(); bad = need(s != nullptr); if (s) p.deviceName = *s; }
        else if (key == "biometry") {
            auto t = text();
            bad = need(t == "none" || t == "touchID" || t == "faceID");
            // Sets the kind alone. biometryEvaluable is a field of its own and keeps the basis's
            // value unless the JSON gives it too.
            if (!bad) p.biometry = *t == "none" ? Biometry::None : *t == "touchID" ? Biometry::TouchID : Biometry::FaceID;
        }
        else if (key == "systemStyle") {
            auto t = text();
            bad = need(t == "light" || t == "dark");
            if (!bad) p.systemStyle = *t == "dark" ? Appearance::Dark : Appearance::Light;
        }
        else {
            // The remaining keys are all plain flags, so one pointer to the matching member serves
            // them all. A null pointer means that no field has this name, and a misspelt key is
            // reported instead of being ignored.
            bool* flag = key == "multipleScenes" ? &p.multipleScenes
                       : key == "multitasking" ? &p.multitasking
                       : key == "biometryEvaluable" ? &p.biometryEvaluable
                       : key == "hardwareKeyboard" ? &p.hardwareKeyboard
                       : key == "canSendMail" ? &p.canSendMail
                       : key == "printingAvailable" ? &p.printingAvailable
                       : key == "windowIsOwnScreen" ? &p.windowIsOwnScreen
                       : key == "appIconBadge" ? &p.appIconBadge
                       : nullptr;
            if (!flag) return profileError("unknown device profile field \"" + key + "\"");
            auto b = value.asBool();
            // The type check admits only JSON true and false, whatever asBool() makes of other
            // types.
            bad = need(b.has_value() && value.type() == Value::Type::Bool);
            if (!bad) *flag = *b;
        }
        if (bad) return *bad;
    }
    return p;
}

Result<DeviceProfile> DeviceProfile::fromJson(std::string_view path) {
    std::ifstream in{std::string(path)};
    if (!in) return profileError("cannot read the device profile \"" + std::string(path) + "\"");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return fromJsonText(buffer.str());
}

// Compares the longer side, so a profile given in landscape gets the same answer. Of the presets,
// iphoneX-13 matches by its 812 points and iphone12-14, with 844 points, by its 2532 pixels;
// iphone8-12, at 667 and 1334, matches neither.
bool isNotchPhone(const DeviceProfile& p) {
    if (p.idiom != Idiom::Phone) return false;
    double longerPt = std::max(p.screenPt.width, p.screenPt.height);
    int longerPx = std::max(p.nativePx.width, p.nativePx.height);
    if (longerPt == 812) return true;
    // Exact pixel counts, checked whatever the scale: a phone whose longer side is not listed
    // counts as having no notch, so a new size has to be added here.
    for (int px : {2436, 1792, 2688, 2532, 2778})
        if (longerPx == px) return true;
    return false;
}

}  // namespace platform
