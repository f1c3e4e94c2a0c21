// The organizer window over the organizer's task list and address book.

#include "client/ui/organizer/sheduler_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/tools/organizer.h"
#include "client/tools/task_list_model.h"
#include "client/ui/dialogs/general_dialogs.h"
#include "client/ui/looks.h"
#include "client/ui/organizer/add_task_form.h"
#include "client/ui/organizer/organizer_texts.h"
#include "client/ui/organizer/person_form.h"
#include "client/ui/organizer/show_task_form.h"

namespace quorix::client {

namespace {

// Columns 0..2 of the people table are always shown. Fields from this index on start hidden and
// are listed in the column menu.
constexpr int kShownPeopleColumns = 3;  // family name, given name, patronymic
// The picture argument passed to the question dialog's Ask for both confirmations.
constexpr int kWarningPicture = 2;
// The notebook is written this long after the last key press (and when the
// window closes), not on every key.
constexpr int kNotesSaveDelayMs = 1000;

// The common look of the page toolbars: text beside 16-pixel icons.
QToolBar* PageToolBar(QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(16, 16));
    return bar;
}

}  // namespace

TShedulerForm::TShedulerForm(Organizer& organizer, const LanguageTable& texts, QWidget* parent)
    : QWidget(parent, Qt::Window), organizer_(organizer), texts_(texts) {
    // The four dialogs are made once as children and reused on every open. They open with open()
    // and report back through the signals connected below.
    wizard_ = new TAddTaskForm(texts_, this);
    editor_ = new TShowTaskForm(texts_, this);
    personForm_ = new TPersonForm(texts_, this);
    question_ = new TQuestionForm(texts_, this);

    pages_ = new QTabWidget(this);
    pages_->setTabPosition(QTabWidget::South);
    // Tab order matters: Localize titles tab i with key kTasksTab + i, which gives tasks, people
    // and notebook the keys kTasksTab, kPeopleTab and kNotebookTab.
    pages_->addTab(BuildTasksPage(), QString());
    pages_->addTab(BuildPeoplePage(), QString());
    pages_->addTab(BuildNotebookPage(), QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(pages_);
    resize(720, 440);

    // Dialogs return at once from open(), so results are read when accepted fires, not after a
    // call.
    connect(wizard_, &QDialog::accepted, this, [this] { organizer_.AddTask(wizard_->Result()); });
    connect(editor_, &QDialog::accepted, this, [this] { organizer_.UpdateTask(editor_->Result()); });
    // No reminder while a task is being changed: it may be the one due.
    connect(editor_, &QDialog::finished, this, [this] { organizer_.ResumeReminders(); });
    // Number 0 means the form was opened on an empty Person by the add action. Any other number
    // updates that record.
    connect(personForm_, &QDialog::accepted, this, [this] {
        const Person person = personForm_->Result();
        if (person.n == 0) organizer_.AddPerson(person);
        else organizer_.UpdatePerson(person);
    });
    // The people table is refilled on each change the organizer reports, and once now. The tasks
    // are shown through model_ instead.
    connect(&organizer_, &Organizer::peopleChanged, this, &TShedulerForm::FillPeople);
    FillPeople();
    // Localize needs all three pages built, because it writes into the actions, boxes, menus and
    // tables that the Build functions create.
    Localize();
}

void TShedulerForm::Localize() {
    using namespace organizer_text;
    auto text = [this](int key) { return Text(texts_, kSheduler, key); };
    setWindowTitle(text(kTitle));
    for (int i = 0; i < pages_->count(); ++i) pages_->setTabText(i, text(kTasksTab + i));
    add_->setText(text(kAddTaskAction));
    delete_->setText(text(kDeleteTaskAction));
    clear_->setText(text(kClearAction));
    // Room for every button in this language, and the state filters beside
    // the bar: nothing goes into an overflow menu.
    tasksBar_->setMinimumWidth(tasksBar_->sizeHint().width());
    // Filter texts follow kEnabledFilter in the order enabled, disabled, completed, which is the
    // order of filters_.
    for (int i = 0; i < 3; ++i) filters_[i]->setText(text(kEnabledFilter + i));
    model_->SetColumnTitles({text(kDateColumn), text(kTimeColumn), text(kEventColumn)});
    const QList<QAction*> states = taskMenu_->actions();
    // The menu actions were added as completed, enabled, disabled, matching kCompleteMenu,
    // kEnableMenu and kDisableMenu.
    for (int i = 0; i < states.size(); ++i) states[i]->setText(text(kCompleteMenu + i));
    QStringList titles;
    // The first three columns use this window's keys; the rest take the person form's field labels
    // at kFirstField + column. For example, column 5 uses kFirstField + 5.
    for (int i = 0; i < people_->columnCount(); ++i)
        titles << (i < kShownPeopleColumns ? text(kFamilyColumn + i) : Text(texts_, kPerson, kFirstField + i));
    people_->setHorizontalHeaderLabels(titles);
    const QList<QAction*> columns = columnMenu_->actions();
    // Menu item j names column kShownPeopleColumns + j, the column it toggles.
    for (int i = 0; i < columns.size(); ++i) columns[i]->setText(titles[kShownPeopleColumns + i]);
    addPerson_->setText(text(kAddPersonAction));
    editPerson_->setText(text(kEditPersonAction));
    deletePerson_->setText(text(kDeletePersonAction));
    allNotes_->setText(text(kAllNotes));
    wizard_->Localize();
    editor_->Localize();
    personForm_->Localize();
    client::Localize(question_, texts_);  // its Yes and No
}

TShedulerForm::~TShedulerForm() {
    // If the editor is still open, this pairs with the PauseReminders that EditRow made. Then any
    // pending notes are written.
    if (editor_->isVisible()) organizer_.ResumeReminders();
    SaveNotes();
}

QWidget* TShedulerForm::BuildTasksPage() {
    auto* page = new QWidget(this);
    QToolBar* bar = PageToolBar(page);
    // Each new task starts from the organizer's current time.
    add_ = bar->addAction(style()->standardIcon(QStyle::SP_FileIcon), QString(), this,
                          [this] { wizard_->Open(organizer_.Now()); });
    delete_ = bar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this,
                             &TShedulerForm::DeleteSelected);
    clear_ = bar->addAction(style()->standardIcon(QStyle::SP_DialogResetButton), QString(), this,
                            &TShedulerForm::ClearShown);
    tasksBar_ = bar;
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(bar, 1);
    // The boxes start checked as a default StateFilter has them.
    const StateFilter start;
    const bool checked[] = {start.enabled, start.disabled, start.completed};
    for (int i = 0; i < 3; ++i) {
        filters_[i] = new QCheckBox(page);
        filters_[i]->setChecked(checked[i]);
        connect(filters_[i], &QCheckBox::toggled, this, &TShedulerForm::ApplyFilter);
        filterRow->addWidget(filters_[i]);
    }

    model_ = new TaskListModel(organizer_, this);
    tasks_ = new QTableView(page);
    tasks_->setModel(model_);
    tasks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tasks_->setSelectionMode(QAbstractItemView::SingleSelection);
    tasks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tasks_->verticalHeader()->hide();
    // Each row is the font height plus 6 pixels of padding.
    tasks_->verticalHeader()->setDefaultSectionSize(tasks_->fontMetrics().height() + 6);
    tasks_->horizontalHeader()->setStretchLastSection(true);
    tasks_->horizontalHeader()->setSectionsClickable(true);
    // Date and time get fixed starting widths, and the event column takes the rest because the
    // last section stretches.
    tasks_->setColumnWidth(0, 90);
    tasks_->setColumnWidth(1, 60);
    // Sorting is done by the organizer, not the view; the clicked header index is taken as a
    // TaskColumn.
    connect(tasks_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { organizer_.SortBy(static_cast<TaskColumn>(column)); });
    connect(tasks_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { EditRow(index.row()); });

    taskMenu_ = new QMenu(this);
    // In the order of their texts in the language table.
    for (int state : {kTaskCompleted, kTaskEnabled, kTaskDisabled})
        taskMenu_->addAction(QString(), this, [this, state] { organizer_.SetRowState(SelectedRow(), state); });
    tasks_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tasks_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu opens only over a selected row. `at` is in viewport coordinates, so it is
        // mapped through the viewport.
        if (SelectedRow() >= 0) taskMenu_->popup(tasks_->viewport()->mapToGlobal(at));
    });

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(filterRow);
    layout->addWidget(tasks_, 1);
    return page;
}

QWidget* TShedulerForm::BuildPeoplePage() {
    auto* page = new QWidget(this);
    QToolBar* bar = PageToolBar(page);
    addPerson_ = bar->addAction(style()->standardIcon(QStyle::SP_FileIcon), QString(), this,
                                [this] { personForm_->Open(Person{}); });
    editPerson_ = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(),
                                 this, [this] { EditPersonRow(people_->currentRow()); });
    deletePerson_ = bar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QString(), this,
                                   [this] { organizer_.DeletePersonRow(people_->currentRow()); });

    const auto fields = PersonFields();
    // One column per field, in field order, so a column index is a field index in FillPeople and
    // Localize.
    people_ = new QTableWidget(0, static_cast<int>(fields.size()), page);
    people_->setSelectionBehavior(QAbstractItemView::SelectRows);
    people_->setSelectionMode(QAbstractItemView::SingleSelection);
    people_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    people_->verticalHeader()->hide();
    people_->horizontalHeader()->setStretchLastSection(true);
    connect(people_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditPersonRow(row); });
    // The column menu shows or hides the other fields as columns.
    columnMenu_ = new QMenu(this);
    // Columns from kShownPeopleColumns on start hidden with their menu items unchecked. Checking
    // an item shows its column; i is captured by value.
    for (std::size_t i = kShownPeopleColumns; i < fields.size(); ++i) {
        people_->setColumnHidden(static_cast<int>(i), true);
        QAction* item = columnMenu_->addAction(QString());
        item->setCheckable(true);
        connect(item, &QAction::toggled, this, [this, i](bool on) { people_->setColumnHidden(static_cast<int>(i), !on); });
    }
    people_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click on the header opens the column menu at the click, mapped from header
    // coordinates.
    connect(people_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { columnMenu_->popup(people_->horizontalHeader()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(people_, 1);
    return page;
}

QWidget* TShedulerForm::BuildNotebookPage() {
    auto* page = new QWidget(this);
    notes_ = new QPlainTextEdit(page);
    notesSaver_ = new QTimer(this);
    notesSaver_->setSingleShot(true);
    // The single-shot timer restarts on every change, so a write happens kNotesSaveDelayMs after
    // the last key press.
    notesSaver_->setInterval(kNotesSaveDelayMs);
    connect(notesSaver_, &QTimer::timeout, this, &TShedulerForm::SaveNotes);
    connect(notes_, &QPlainTextEdit::textChanged, this, [this] {
        // notesShown_ stays false until the stored notes are loaded, so no write can be scheduled
        // before then.
        if (notesShown_) notesSaver_->start();
    });
    notesDate_ = new QDateEdit(QDate::currentDate(), page);
    notesDate_->setCalendarPopup(true);
    allNotes_ = new QCheckBox(page);
    // With all notes checked, the date picker is hidden.
    connect(allNotes_, &QCheckBox::toggled, notesDate_, [this](bool all) { notesDate_->setHidden(all); });
    auto* top = new QHBoxLayout;
    top->addWidget(notesDate_);
    top->addWidget(allNotes_);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(notes_, 1);
    return page;
}

void TShedulerForm::SaveNotes() {
    // Stopping the timer means an explicit save, on hide or destruction, is not followed by a
    // second write from a pending timeout.
    notesSaver_->stop();
    // Nothing is written before the stored notes are loaded or while the organizer is closed, so
    // an empty editor cannot overwrite them.
    if (notesShown_ && organizer_.isOpen()) organizer_.SaveNotes(notes_->toPlainText());
}

bool TShedulerForm::Confirm(int questionKey) {
    using namespace organizer_text;
    // Every confirmation uses the reminder title and the same picture; only the question text
    // differs. Returns Ask's answer.
    return question_->Ask(Text(texts_, kSheduler, kReminderTitle), Text(texts_, kSheduler, questionKey), kWarningPicture);
}

void TShedulerForm::DeleteSelected() {
    const int row = SelectedRow();
    // The row is checked against the task list before asking, so no selection (-1) or an
    // out-of-range row asks nothing.
    if (row < 0 || row >= static_cast<int>(organizer_.tasks().size())) return;
    if (Confirm(organizer_text::kDeleteTaskQuestion)) organizer_.DeleteRow(row);
}

void TShedulerForm::ClearShown() {
    // With no tasks there is nothing to clear and no question.
    if (organizer_.tasks().empty()) return;
    if (Confirm(organizer_text::kClearQuestion)) organizer_.ClearShown();
}

QCheckBox* TShedulerForm::filterBox(int state) const {
    // A state in kTaskEnabled..kTaskCompleted maps to filters_[state - 1]; any other state gives
    // null.
    return state >= kTaskEnabled && state <= kTaskCompleted ? filters_[state - 1] : nullptr;
}

void TShedulerForm::ApplyFilter() {
    // Any single toggle sends all three boxes at once, in the order enabled, disabled, completed.
    organizer_.SetFilter(StateFilter{filters_[0]->isChecked(), filters_[1]->isChecked(), filters_[2]->isChecked()});
}

int TShedulerForm::SelectedRow() const {
    const QModelIndexList rows = tasks_->selectionModel()->selectedRows();
    // The selection is single, so this is the first selected row, or -1 when none is selected.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TShedulerForm::EditRow(int row) {
    // Ignored while the editor is already open, so reminders are paused only once for each
    // finished signal.
    if (row < 0 || row >= static_cast<int>(organizer_.tasks().size()) || editor_->isVisible()) return;
    // Reminders are paused before the editor opens and resumed by its finished signal, connected
    // in the constructor.
    organizer_.PauseReminders();
    editor_->Open(organizer_.tasks()[row]);
}

void TShedulerForm::EditPersonRow(int row) {
    // An out-of-range row, such as -1 with no current row, opens nothing.
    if (row < 0 || row >= static_cast<int>(organizer_.people().size())) return;
    personForm_->Open(organizer_.people()[row]);
}

void TShedulerForm::FillPeople() {
    const auto& people = organizer_.people();
    // Rows are rebuilt on each call; setItem replaces the items already there.
    people_->setRowCount(static_cast<int>(people.size()));
    for (int row = 0; row < static_cast<int>(people.size()); ++row)
        for (int column = 0; column < people_->columnCount(); ++column) {
            // The column is the field index, since the table has one column per field.
            const PersonField& field = PersonFields()[column];
            const QString& value = people[row].values[column];
            people_->setItem(row, column,
                             new QTableWidgetItem(field.kind == PersonFieldKind::Date ? ShowBookDate(value) : value));
        }
}

void TShedulerForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window shows only with the database open: the stored notes come
    // in the first time.
    if (!notesShown_ && organizer_.isOpen()) {
        // The text is set before the flag, so its textChanged does not start the saver.
        notes_->setPlainText(organizer_.notes());
        notesShown_ = true;
    }
    emit visibilityChanged(true);
}

void TShedulerForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hiding the window writes pending notes at once instead of waiting for the timer.
    SaveNotes();
    emit visibilityChanged(false);
}

}  // namespace quorix::client
