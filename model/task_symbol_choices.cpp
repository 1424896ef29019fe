#include "model/task_symbol_choices.hpp"

namespace model {

namespace {
TaskSymbolChoices::Maker& installedMaker() {
    static TaskSymbolChoices::Maker maker;
    return maker;
}
}  // namespace

TaskSymbolChoices::Maker TaskSymbolChoices::setMaker(Maker maker) {
    std::swap(installedMaker(), maker);
    return maker;
}

std::unique_ptr<TaskSymbolChoices> TaskSymbolChoices::make() {
    return installedMaker() ? installedMaker()() : nullptr;
}

}  // namespace model
