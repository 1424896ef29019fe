#pragma once
// The parts of an open document beside its controller, each one concern, all
// seeing the document through its narrow interface (open_document.hpp). The
// controller owns them and keeps the rows, the touches and the wiring.

#include <memory>

#include "document/actions_menu_commands.hpp"
#include "document/alarm_picker.hpp"
#include "document/document_wide_commands.hpp"
#include "document/filter_menus.hpp"
#include "document/item_alarms.hpp"
#include "document/item_commands.hpp"
#include "document/item_keys.hpp"
#include "document/open_document.hpp"
#include "document/shift_key_buttons.hpp"
#include "document/tag_completion_watch.hpp"
#include "document/text_drop.hpp"
#include "document/typing_rules.hpp"
#include "outline_view/document_task_view.hpp"

namespace document {

struct DocumentParts {
    DocumentParts(OpenDocument& document, MenuPlacement& placement)
        : itemAlarms([&document] { return document.path(); },
                     [&document](const model::Section& item) {
                         std::shared_ptr<outline_view::DocumentTaskView> shown = document.loadedTaskView();
                         return shown && shown->editedSection() == &item;
                     }),
          commands(document), keys(document, commands), typing(document), alarms(document, commands),
          tagCompletion(document), documentWide(document), drop(document, commands),
          filterMenus(document, placement, shiftKey),
          actionsMenu(document, placement, {commands, alarms, documentWide, filterMenus}) {}

    // The reminders and notifications of the document's items.
    ItemAlarms itemAlarms;
    ItemCommands commands;
    ItemKeys keys;
    TypingRules typing;
    AlarmPicker alarms;
    TagCompletionWatch tagCompletion;
    DocumentWideCommands documentWide;
    TextDrop drop;
    ShiftKeyButtons shiftKey;
    FilterMenus filterMenus;
    ActionsMenuCommands actionsMenu;
};

}  // namespace document
