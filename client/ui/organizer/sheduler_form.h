#pragma once
// The organizer window: the task list with its tool bar, state filters,
// sorting titles and context menu; the address book; the notebook page,
// whose text is kept in the organizer's database.
// It shows what the organizer holds and hands every action to it; the
// add-task wizard, the task editor and the person editor are its dialogs.

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include "client/settings/language_table.h"

namespace quorix::client {

class Organizer;
class TaskListModel;
class TAddTaskForm;
class TShowTaskForm;
class TPersonForm;
class TQuestionForm;

class TShedulerForm : public QWidget {
    Q_OBJECT
public:
    TShedulerForm(Organizer& organizer, const LanguageTable& texts, QWidget* parent = nullptr);
    // Every text of the window and its dialogs from the language table.
    void Localize();
    ~TShedulerForm() override;

    Organizer& organizer() { return organizer_; }
    QTabWidget* pages() const { return pages_; }
    QTableView* taskList() const { return tasks_; }
    TaskListModel* taskModel() const { return model_; }
    QAction* addAction() const { return add_; }
    QAction* deleteAction() const { return delete_; }
    QAction* clearAction() const { return clear_; }
    QCheckBox* filterBox(int state) const;  // 1 enabled, 2 disabled, 3 completed
    QMenu* taskMenu() const { return taskMenu_; }
    QTableWidget* peopleList() const { return people_; }
    QMenu* peopleColumnMenu() const { return columnMenu_; }
    QAction* addPersonAction() const { return addPerson_; }
    QAction* editPersonAction() const { return editPerson_; }
    QAction* deletePersonAction() const { return deletePerson_; }
    QCheckBox* allNotesBox() const { return allNotes_; }
    QPlainTextEdit* notesBox() const { return notes_; }
    // The notebook's text into the database when it was changed.
    void SaveNotes();
    QDateEdit* notesDate() const { return notesDate_; }
    TAddTaskForm* wizard() const { return wizard_; }
    TShowTaskForm* editor() const { return editor_; }
    TPersonForm* personEditor() const { return personForm_; }

    // The selected task row, or -1.
    int SelectedRow() const;
    // "Delete task" and "Clear database", each after a question.
    void DeleteSelected();
    void ClearShown();
    void EditRow(int row);
    void EditPersonRow(int row);

signals:
    void visibilityChanged(bool shown);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildTasksPage();
    QWidget* BuildPeoplePage();
    QWidget* BuildNotebookPage();
    void ApplyFilter();
    void FillPeople();
    bool Confirm(int questionKey);

    Organizer& organizer_;
    const LanguageTable& texts_;
    QTabWidget* pages_;
    QTableView* tasks_ = nullptr;
    TaskListModel* model_ = nullptr;
    QAction* add_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* clear_ = nullptr;
    QToolBar* tasksBar_ = nullptr;
    QCheckBox* filters_[3] = {};
    QMenu* taskMenu_ = nullptr;
    QTableWidget* people_ = nullptr;
    QMenu* columnMenu_ = nullptr;
    QAction* addPerson_ = nullptr;
    QAction* editPerson_ = nullptr;
    QAction* deletePerson_ = nullptr;
    QCheckBox* allNotes_ = nullptr;
    QDateEdit* notesDate_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QTimer* notesSaver_ = nullptr;  // writes the notebook shortly after typing stops
    bool notesShown_ = false;       // the stored text is in the box
    TAddTaskForm* wizard_;
    TShowTaskForm* editor_;
    TPersonForm* personForm_;
    TQuestionForm* question_;
};

}  // namespace quorix::client
