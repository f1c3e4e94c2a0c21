#pragma once
// Language-table keys of the organizer window and its dialogs, named once
// for the windows that show them.

#include <QString>

#include <string>
#include <string_view>

#include "client/settings/language_table.h"
#include "client/ui/qt_text.h"

namespace quorix::client::organizer_text {

inline constexpr std::string_view kSheduler = "ShedulerForm", kAddTask = "AddTaskForm", kShowTask = "ShowTaskForm",
                                  kPerson = "PersonForm";

// ShedulerForm
enum Sheduler : int {
    kTitle = 1, kTasksTab, kPeopleTab, kNotebookTab, kAddTaskAction, kDeleteTaskAction, kClearAction,
    kEnabledFilter, kDisabledFilter, kCompletedFilter, kDateColumn, kTimeColumn, kEventColumn,
    kCompleteMenu, kEnableMenu, kDisableMenu, kFamilyColumn, kGivenColumn, kPatronymicColumn,
    kAddPersonAction, kEditPersonAction, kDeletePersonAction, kAllNotes, kReminderTitle, kDeleteTaskQuestion,
    kClearQuestion
};
// AddTaskForm (the remind choices are shared with the task editor)
enum AddTask : int {
    kWizardTitle = 1, kDateOfTask, kTimeOfTask, kShortDescription, kFullDescription, kSelectRemind, kBack, kNext,
    kWizardCancel, kWizardOk, kNewTask, kFirstRemindText, kDays = kFirstRemindText + 7
};
// ShowTaskForm
enum ShowTask : int {
    kEditorTitle = 1, kDateLabel, kTimeLabel, kShortLabel, kFullLabel, kRemindGroup, kEnableButton, kDisableButton,
    kCompleteButton, kEditorOk, kEditorCancel, kEnabledState, kDisabledState, kCompletedState
};
// PersonForm: the fields of the address book follow in table order.
enum Person : int {
    kPersonTitle = 1, kPersonOk, kPersonCancel, kPersonGroup, kHomeGroup, kWorkGroup, kFamilyGroup, kNotADate,
    kDatePlaceholder, kFirstField
};

inline QString Text(const LanguageTable& table, std::string_view section, int key) {
    return Qs(table.Text(section, std::to_string(key)));
}

}  // namespace quorix::client::organizer_text
