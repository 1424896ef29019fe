#include "document/task_view_controller_factory.hpp"

#include "document/task_view_controller.hpp"

namespace document {

TaskViewControllerFactory::TaskViewControllerFactory(TitleControllerMaker makeTitleController,
                                                     SearchControllerMaker makeSearchController)
    : makeTitleController_(std::move(makeTitleController)), makeSearchController_(std::move(makeSearchController)) {}

std::shared_ptr<browser::DocumentViewController> TaskViewControllerFactory::makeDocumentViewController(
    const std::string& path) {
    return std::make_shared<TaskViewController>(path, makeTitleController_(), makeSearchController_());
}

}  // namespace document
