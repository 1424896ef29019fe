#pragma once
// The app-icon badge as the model sees it: the user's setting and the
// number on the icon. The shell installs one as an extension of the
// platform context (context().setExtension<IconBadge>(...)); without one a
// tree leaves the badge alone.

#include <cstdint>

namespace model {

class IconBadge {
public:
    virtual ~IconBadge() = default;
    virtual bool iconBadgeNumberEnabled() const = 0;
    virtual void setApplicationIconBadgeNumber(std::int64_t number) = 0;
};

}  // namespace model
