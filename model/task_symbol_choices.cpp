/*
 * Each call reads both choices afresh from the standard user defaults; nothing is kept between
 * calls.
 */
#include "model/task_symbol_choices.hpp"

#include "platform/foundation/user_defaults.hpp"

namespace model {

TaskSymbolChoices TaskSymbolChoices::readFromDefaults() {
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    return {defaults.string(SetByDefaultsKey), defaults.string(SetNotDoneDefaultsKey)};
}

}  // namespace model
