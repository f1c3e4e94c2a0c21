// The person editor of the address book, built from the field table.

#include "client/ui/organizer/person_form.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/organizer/organizer_texts.h"
#include "client/ui/organizer/remind_choice_box.h"

namespace quorix::client {

namespace {

// A fixed height in pixels for every memo editor, so a memo stays a few lines tall inside the
// form.
constexpr int kMemoHeight = 60;

// Maps a group to the key of its tab title in the PersonForm section. The trailing return covers a
// value outside the four cases.
int GroupKey(PersonGroup group) {
    switch (group) {
        case PersonGroup::Person: return organizer_text::kPersonGroup;
        case PersonGroup::Home: return organizer_text::kHomeGroup;
        case PersonGroup::Work: return organizer_text::kWorkGroup;
        case PersonGroup::Family: return organizer_text::kFamilyGroup;
    }
    return organizer_text::kPersonGroup;
}

}  // namespace

TPersonForm::TPersonForm(const LanguageTable& texts, QWidget* parent) : QDialog(parent), texts_(texts) {
    auto* tabs = tabs_ = new QTabWidget(this);
    QFormLayout* form = nullptr;
    PersonGroup group{};
    // Walks PersonFields() in table order. A new tab starts at the first field and whenever the
    // group changes, so consecutive fields of one group share a tab. groups_ records each tab's
    // group, in tab order.
    for (const PersonField& field : PersonFields()) {
        if (!form || field.group != group) {
            group = field.group;
            auto* page = new QWidget(tabs);
            form = new QFormLayout(page);
            tabs->addTab(page, QString());
            // groups_ runs parallel to the tabs; Localize reads groups_[i] to title tab i.
            groups_.push_back(group);
        }
        QWidget* editor;
        // Only Memo fields become plain-text edits; every other kind, Date included, is a line
        // edit. Text, Load and Localize rely on this split.
        if (field.kind == PersonFieldKind::Memo) {
            auto* memo = new QPlainTextEdit(this);
            memo->setFixedHeight(kMemoHeight);
            editor = memo;
        } else {
            auto* line = new QLineEdit(this);
            line->setMaxLength(kUnboundedLine);
            editor = line;
        }
        editor->setObjectName(QLatin1String(field.name.data(), field.name.size()));
        // editors_ and labels_ gain one entry per field, in field order, so index i means field i
        // everywhere in this class.
        editors_.push_back(editor);
        labels_.push_back(new QLabel(this));
        form->addRow(labels_.back(), editor);
    }
    problem_ = new QLabel(this);
    // problem_ stays empty until TryAccept finds a date field that does not parse.
    problem_->setStyleSheet(QStringLiteral("color: #a00000;"));
    ok_ = GradientButton(QString(), ButtonKind::Ok, this);
    auto* cancel = cancel_ = GradientButton(QString(), ButtonKind::Cancel, this);
    // OK goes through TryAccept rather than straight to accept(), so a bad date keeps the dialog
    // open.
    connect(ok_, &QPushButton::clicked, this, &TPersonForm::TryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(problem_);
    layout->addLayout(ButtonRow({ok_, cancel}));
    Localize();
}

void TPersonForm::Localize() {
    using namespace organizer_text;
    setWindowTitle(organizer_text::Text(texts_, kPerson, kPersonTitle));
    for (int i = 0; i < tabs_->count(); ++i) tabs_->setTabText(i, organizer_text::Text(texts_, kPerson, GroupKey(groups_[i])));
    const auto fields = PersonFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Field labels use the key kFirstField + i, so the language table must list the fields in
        // PersonFields() order. For example, field 3 uses kFirstField + 3.
        labels_[i]->setText(organizer_text::Text(texts_, kPerson, kFirstField + static_cast<int>(i)) + QLatin1Char(':'));
        // Only date fields get the placeholder, and they are line edits because only Memo fields
        // are plain-text edits.
        if (fields[i].kind == PersonFieldKind::Date)
            static_cast<QLineEdit*>(editors_[i])->setPlaceholderText(organizer_text::Text(texts_, kPerson, kDatePlaceholder));
    }
    ok_->setText(organizer_text::Text(texts_, kPerson, kPersonOk));
    cancel_->setText(organizer_text::Text(texts_, kPerson, kPersonCancel));
}

QWidget* TPersonForm::Editor(std::string_view field) const {
    // An unknown field name gives a negative index and so a null editor.
    const int i = PersonFieldIndex(field);
    return i < 0 ? nullptr : editors_[i];
}

QString TPersonForm::Text(int field) const {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(editors_[field])) return memo->toPlainText();
    return static_cast<QLineEdit*>(editors_[field])->text();
}

void TPersonForm::Load(const Person& person) {
    // The record number passes through the form unchanged. Result returns it, so the caller can
    // tell a new person (0) from an edited one.
    n_ = person.n;
    problem_->clear();
    const auto fields = PersonFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // A record holding fewer values than there are fields leaves the remaining editors empty.
        const QString value = i < person.values.size() ? person.values[i] : QString();
        // Date values go through ShowBookDate, turning the stored text into the typed form.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editors_[i])) memo->setPlainText(value);
        else static_cast<QLineEdit*>(editors_[i])->setText(fields[i].kind == PersonFieldKind::Date ? ShowBookDate(value) : value);
    }
}

void TPersonForm::Open(const Person& person) {
    Load(person);
    open();
}

Person TPersonForm::Result() const {
    Person person;
    person.n = n_;
    const auto fields = PersonFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QString value = Text(static_cast<int>(i));
        if (fields[i].kind == PersonFieldKind::Date) {
            // ParseBookDate reports an empty field through `empty`. Here an empty date and a date
            // that does not parse both store an empty string.
            bool empty = false;
            const auto date = ParseBookDate(value, empty);
            // A parsed date is stored as ISO text, so a typed day.month.year becomes yyyy-MM-dd.
            value = date ? date->toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        person.values[i] = value;
    }
    return person;
}

void TPersonForm::TryAccept() {
    const auto fields = PersonFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].kind != PersonFieldKind::Date) continue;
        bool empty = false;
        // An empty date field passes. Only text that is present but is not a date stops
        // acceptance.
        if (!ParseBookDate(Text(static_cast<int>(i)), empty) && !empty) {
            using namespace organizer_text;
            // %1 in the message is replaced by the field's label text. Focus moves to the first
            // bad field, and the dialog stays open.
            problem_->setText(organizer_text::Text(texts_, kPerson, kNotADate).replace(QStringLiteral("%1"), organizer_text::Text(texts_, kPerson, kFirstField + static_cast<int>(i))));
            editors_[i]->setFocus();
            return;
        }
    }
    // Reached only when every date field is empty or holds a valid date.
    accept();
}

}  // namespace quorix::client
