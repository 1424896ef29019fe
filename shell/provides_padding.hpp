#pragma once
// Views that pad their content (containers) answer `padding`; the views
// inside them find it with ancestorPadding.

#include "platform/geometry/geometry.hpp"

namespace shell {

class ProvidesPadding {
public:
    virtual ~ProvidesPadding() = default;
    virtual platform::EdgeInsets padding() const = 0;
};

}  // namespace shell
