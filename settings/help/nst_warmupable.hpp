#pragma once
// A view that can do its first expensive work ahead of use, so that the
// first screen showing it appears quickly.

namespace settings {

struct NSTWarmupable {
    virtual ~NSTWarmupable() = default;
    virtual void nstWarmup() = 0;
};

}  // namespace settings
