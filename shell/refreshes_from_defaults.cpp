#include "shell/refreshes_from_defaults.hpp"

#include "platform/ui/view.hpp"
#include "shell/view_helpers.hpp"

namespace shell {

void refreshSelfAndSubviewsFromDefaults(platform::View& view) {
    // Collected first: a refresh may rearrange the subviews it walks over
    // (removed views stay alive until the turn ends).
    for (platform::View* each : allMySubviews(view))
        if (auto* refreshing = dynamic_cast<RefreshesFromDefaults*>(each)) refreshing->refreshFromDefaults();
}

}  // namespace shell
