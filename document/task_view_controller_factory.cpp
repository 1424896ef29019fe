/*
 * Turns a file path into a document screen, calling both makers again for each screen so that it
 * gets its own title and search controllers.
 */
#include "document/task_view_controller_factory.hpp"

#include "document/task_view_controller.hpp"

namespace document {

DocumentScreenMaker taskViewControllerMaker(TitleControllerMaker makeTitleController,
                                            SearchControllerMaker makeSearchController) {
    // The makers move into the returned function, which may outlive this call.
    return [makeTitleController = std::move(makeTitleController),
            makeSearchController = std::move(makeSearchController)](const std::string& path)
               -> std::shared_ptr<browser::DocumentViewController> {
        return std::make_shared<TaskViewController>(path, makeTitleController(), makeSearchController());
    };
}

}  // namespace document
