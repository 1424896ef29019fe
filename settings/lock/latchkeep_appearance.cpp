#include "settings/lock/latchkeep_appearance.hpp"

#include "platform/foundation/localized.hpp"

namespace settings {

using platform::localized;

LatchkeepAppearance::LatchkeepAppearance()
    : cancelBarButtonItemTitle(localized(u"Cancel")),
      createPasscodeInitialLabelText(localized(u"Enter a new passcode")),
      createPasscodeConfirmLabelText(localized(u"Please re-enter your passcode")),
      createPasscodeMismatchedLabelText(localized(u"Passwords did not match. Try again")),
      createPasscodeViewControllerTitle(localized(u"Set Passcode")),
      enterPasscodeInitialLabelText(localized(u"Enter your passcode")),
      enterPasscodeIncorrectLabelText(localized(u"Incorrect passcode. Try again.")),
      enterPasscodeViewControllerTitle(localized(u"Enter Passcode")) {}

}  // namespace settings
