/*
 * Implements the mobile SMS window and its helper dialogs: a dialog for one phone-book record, a
 * phone-book editor, a template-list editor and the send form itself. The send form owns one
 * phone-book editor and one template editor, both of which edit core_.user() in place; after the
 * phone-book editor closes, the send form rebuilds its recipient list. Phone-book list items carry
 * their index into user().phoneBook, so the sorted widget and the unsorted vector stay linked, and
 * every change to the book rebuilds the list through Refill. When the server's provider list
 * arrives, both the phone-book editor and the send form relabel their entries. Templates are
 * written to disk when the template editor is accepted, and providers and phone book whenever the
 * send form closes.
 */
#include "client/ui/sms_mobile_form.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "client/core/client_core.h"
#include "client/tools/sms_text.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/dialogs/key_filter.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"
#include "common/atomic_file.h"
#include "protocol/requests.h"

namespace quorix::client {

namespace {

// Picture numbers handed to the shared message, question and input dialogs.
constexpr int kWarningPicture = 2;
constexpr int kInformationPicture = 0;
constexpr int kQuestionPicture = 1;
// Item data role that stores an entry's index into user().phoneBook.
constexpr int kEntryRole = Qt::UserRole;

// Accepts the digits and character 8 (backspace), so the number box takes only digits but can
// still be erased.
bool DigitKey(unsigned char c) { return (c >= '0' && c <= '9') || c == 8; }

}  // namespace

// --- record dialogs ------------------------------------------------------------

PhoneRecordForm::PhoneRecordForm(const LanguageTable& t, const char* section, bool modify, QWidget* parent)
    : QDialog(parent), modify_(modify) {
    // Each visible text comes from the language table under this section, with the title under key
    // "1" and the labels and buttons under "2" to "6".
    Tag(this, t, section, "1", TextRole::Title);
    name_ = new QLineEdit(this);
    name_->setMaxLength(static_cast<int>(kPhoneNameLength));
    operator_ = new QComboBox(this);
    number_ = new QLineEdit(this);
    number_->setMaxLength(static_cast<int>(kPhoneNumberLength));
    number_->installEventFilter(new KeyFilter(DigitKey, nullptr, this));
    ok_ = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, section, "5");
    auto* cancel = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, section, "6");
    // With auto-default off, Enter does not click a focused button, which leaves keyPressEvent
    // free to walk the fields.
    ok_->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* form = new QFormLayout;
    form->addRow(TagLabel(this, t, section, "2", name_), name_);
    form->addRow(TagLabel(this, t, section, "3", operator_), operator_);
    form->addRow(TagLabel(this, t, section, "4", number_), number_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ok_, cancel}));
    // Each edit of any of the three fields recomputes whether Ok is enabled.
    connect(name_, &QLineEdit::textChanged, this, &PhoneRecordForm::Update);
    connect(number_, &QLineEdit::textChanged, this, &PhoneRecordForm::Update);
    connect(operator_, &QComboBox::currentIndexChanged, this, &PhoneRecordForm::Update);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void PhoneRecordForm::Open(const std::vector<MobileProvider>& providers, const PhoneEntry& entry) {
    QStringList names;
    for (const MobileProvider& p : providers) names << Qs(p.name);
    // The names are sorted, so combo indices do not follow the provider vector's order, and the
    // current item must be found by its text.
    names.sort();
    operator_->clear();
    operator_->addItems(names);
    // An entry with no provider code leaves the operator box unselected (index -1).
    operator_->setCurrentIndex(entry.provider.empty() ? -1 : operator_->findText(Qs(ProviderName(providers, entry.provider))));
    name_->setText(Qs(entry.name));
    number_->setText(Qs(entry.number));
    // Update is called directly so that Ok's state is right even if filling the boxes fires no
    // change signal.
    Update();
    name_->setFocus();
}

void PhoneRecordForm::Update() {
    const bool filled = !name_->text().isEmpty() && !number_->text().isEmpty();
    // Both name and number must be non-empty; a new record also needs an operator, while a
    // modified one may keep none. For example, with a name and a number but no operator, Ok is
    // enabled only when modifying.
    ok_->setEnabled(modify_ ? filled : filled && operator_->currentIndex() >= 0);
}

// Return and Enter are always consumed here; in the number box with Ok disabled they do nothing.
void PhoneRecordForm::keyPressEvent(QKeyEvent* event) {
    // Enter walks name -> operator -> number -> Ok.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (name_->hasFocus()) operator_->setFocus();
        else if (operator_->hasFocus()) number_->setFocus();
        else if (ok_->isEnabled()) accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- phone book ------------------------------------------------------------------

TAddModifyPhonesListForm::TAddModifyPhonesListForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs), add_(core.texts(), this), modify_(core.texts(), this) {
    const LanguageTable& t = core.texts();
    constexpr std::string_view kSection = "AddModifyMobilePhonesListForm";
    Tag(this, t, kSection, "1", TextRole::Title);
    list_ = new QListWidget(this);
    // Sorting makes widget rows differ from phoneBook order, which is why each item stores its
    // entry index.
    list_->setSortingEnabled(true);
    auto* add = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "3");
    remove_ = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "4");
    auto* ok = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, kSection, "5");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove_);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(TagLabel(this, t, kSection, "2"));
    left->addWidget(list_);
    row->addLayout(left, 1);
    row->addLayout(buttons);
    setLayout(row);
    connect(add, &QPushButton::clicked, this, &TAddModifyPhonesListForm::AddPhone);
    connect(remove_, &QPushButton::clicked, this, &TAddModifyPhonesListForm::RemoveSelected);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // A double-click edits the row's entry through the modify dialog.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { ModifyRow(list_->row(item)); });
    // The providers asked for at opening arrive later: the lines take their names.
    connect(&core.state(), &ClientState::mobileProvidersReceived, this, &TAddModifyPhonesListForm::RenameProviders);
    resize(440, 300);
}

// Each row's stored index is checked against the current book size, and out-of-range rows keep
// their old text. After relabelling, the list is sorted again and the previously current item is
// restored.
void TAddModifyPhonesListForm::RenameProviders() {
    const userdata& u = core_.user();
    QListWidgetItem* current = list_->currentItem();
    // Every item keeps its entry, so the lines can be renamed where they are.
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        const int at = item->data(kEntryRole).toInt();
        if (at >= 0 && at < static_cast<int>(u.phoneBook.size()))
            item->setText(Qs(PhoneEntryText(u.phoneBook[at], u.mobileProviders)));
    }
    list_->sortItems();
    if (current) list_->setCurrentItem(current);
}

void TAddModifyPhonesListForm::Open() {
    // Providers are requested only while the socket is open; the list is filled at once with the
    // providers already known and relabelled when the answer arrives.
    if (core_.SocketOpen()) core_.SendCommand(protocol::BuildGetMobProv());
    Refill();
}

// Rebuilds every item from scratch, so stored indices always match the book after any insertion or
// erasure. The first row of the sorted list becomes current, and Remove is disabled when the book
// is empty.
void TAddModifyPhonesListForm::Refill() {
    list_->clear();
    const userdata& u = core_.user();
    for (std::size_t i = 0; i < u.phoneBook.size(); ++i) {
        auto* item = new QListWidgetItem(Qs(PhoneEntryText(u.phoneBook[i], u.mobileProviders)));
        item->setData(kEntryRole, static_cast<int>(i));
        list_->addItem(item);
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    remove_->setEnabled(!u.phoneBook.empty());
}

int TAddModifyPhonesListForm::EntryOfRow(int row) const {
    const QListWidgetItem* item = list_->item(row);
    // Returns -1 when there is no item, for example when no row is current (row -1).
    return item ? item->data(kEntryRole).toInt() : -1;
}

void TAddModifyPhonesListForm::AddPhone() {
    // The empty entry leaves the fields blank and no operator chosen, so Ok needs an operator
    // here.
    add_.Open(core_.user().mobileProviders, {});
    if (add_.exec() != QDialog::Accepted) return;
    userdata& u = core_.user();
    // Qualified because the member AddPhone hides the namespace function of the same name. The
    // provider code is looked up from the operator's displayed name.
    client::AddPhone(u.phoneBook, Cp(add_.nameBox()->text()),
                     ProviderCode(u.mobileProviders, Cp(add_.operatorBox()->currentText())), Cp(add_.numberBox()->text()));
    Refill();
}

void TAddModifyPhonesListForm::ModifyRow(int row) {
    const int at = EntryOfRow(row);
    userdata& u = core_.user();
    // Rejects a missing row or a stale index before the entry is touched.
    if (at < 0 || at >= static_cast<int>(u.phoneBook.size())) return;
    modify_.Open(u.mobileProviders, u.phoneBook[at]);
    if (modify_.exec() != QDialog::Accepted) return;
    PhoneEntry& e = u.phoneBook[at];
    // Name and number go through ListValue with the same length limits the edit boxes use.
    e.name = ListValue(Cp(modify_.nameBox()->text()), kPhoneNameLength);
    e.number = ListValue(Cp(modify_.numberBox()->text()), kPhoneNumberLength);
    e.provider = ProviderCode(u.mobileProviders, Cp(modify_.operatorBox()->currentText()));
    Refill();
}

void TAddModifyPhonesListForm::RemoveSelected() {
    const int at = EntryOfRow(list_->currentRow());
    userdata& u = core_.user();
    if (at < 0 || at >= static_cast<int>(u.phoneBook.size())) return;
    if (!dialogs_.question.Ask(Tx(core_.texts(), "Messages", "57", "Warning!"),
                               Tx(core_.texts(), "AddModifyMobilePhonesListForm", "6",
                                  "Are you really want to delete this record?"),
                               kQuestionPicture))
        return;
    // Erasing shifts the indices of all later entries, so the following Refill is needed to
    // renumber the items.
    u.phoneBook.erase(u.phoneBook.begin() + at);
    Refill();
}

// --- templates -------------------------------------------------------------------

TModifyMobTemplates::TModifyMobTemplates(ClientCore& core, ClientDialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs) {
    const LanguageTable& t = core.texts();
    constexpr std::string_view kSection = "ModifyMobTemplatesForm";
    Tag(this, t, kSection, "1", TextRole::Title);
    list_ = new QListWidget(this);
    // The list is sorted, and accept saves the templates in this sorted order.
    list_->setSortingEnabled(true);
    auto* add = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "3");
    auto* remove = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "4");
    auto* ok = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, kSection, "5");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* left = new QVBoxLayout;
    left->addWidget(TagLabel(this, t, kSection, "2", list_));
    left->addWidget(list_);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left, 1);
    row->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &TModifyMobTemplates::AddTemplate);
    connect(remove, &QPushButton::clicked, this, &TModifyMobTemplates::RemoveSelected);
    connect(ok, &QPushButton::clicked, this, &TModifyMobTemplates::accept);
    resize(420, 280);
}

void TModifyMobTemplates::Open() {
    list_->clear();
    for (const std::string& text : core_.user().smsTemplates) list_->addItem(Qs(text));
}

void TModifyMobTemplates::AddTemplate() {
    // No new template once the list holds kMaxTemplates; the button then does nothing.
    if (list_->count() >= kMaxTemplates) return;
    const auto text = dialogs_.input.Ask(Tx(core_.texts(), "Messages", "59", "Add template"),
                                         Tx(core_.texts(), "Messages", "60", "Input template text:"), kQuestionPicture);
    // A cancelled input dialog returns no value and adds nothing.
    if (text) list_->addItem(Qs(ListValue(*text, kTemplateLength)));
}

void TModifyMobTemplates::RemoveSelected() {
    QListWidgetItem* item = list_->currentItem();
    if (!item) return;
    if (!dialogs_.question.Ask(Tx(core_.texts(), "Messages", "57", "Warning!"),
                               Tx(core_.texts(), "Messages", "61", "Do you really want to delete this template?"),
                               kWarningPicture))
        return;
    // Deleting the item also removes it from the list widget.
    delete item;
}

// Edits reach user().smsTemplates only here; a rejected dialog leaves them out, and the next Open
// refills the list from user data. A failed save shows an error, but the dialog still closes.
void TModifyMobTemplates::accept() {
    std::vector<std::string> templates;
    for (int i = 0; i < list_->count(); ++i) templates.push_back(Cp(list_->item(i)->text()));
    core_.user().smsTemplates = templates;
    const std::filesystem::path file = core_.folders().temp / kTemplatesFile;
    if (!SaveTemplates(file, templates)) dialogs_.ShowWriteError(file);
    QDialog::accept();
}

// --- SMS window ------------------------------------------------------------------

TSMSMobileForm::TSMSMobileForm(ClientCore& core, ClientDialogs& dialogs, QWidget* parent)
    : QDialog(parent), core_(core), dialogs_(dialogs), phones_(core, dialogs, this), templates_(core, dialogs, this) {
    const LanguageTable& t = core.texts();
    constexpr std::string_view kSection = "SMSMobileForm";
    Tag(this, t, kSection, "1", TextRole::Title);
    recipient_ = new QComboBox(this);
    recipient_->setMinimumWidth(280);
    auto* addModify = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "2");
    message_ = new QPlainTextEdit(this);
    // The filter lets eventFilter block typing once the message reaches the SMS limit.
    message_->installEventFilter(this);
    message_->setMinimumHeight(110);
    counter_ = new QLabel(this);
    counter_->setMinimumWidth(30);
    // The vertical bar shows the message length against the limit set in Open.
    bar_ = new QProgressBar(this);
    bar_->setOrientation(Qt::Vertical);
    bar_->setTextVisible(false);
    bar_->setFixedWidth(12);
    auto* templatesButton = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "11");
    auto* translit = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "4");
    send_ = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, kSection, "5");
    auto* history = Tag(GradientButton(QString(), ButtonKind::Other, this), t, kSection, "6");
    auto* close = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, kSection, "7");
    // Auto-default is turned off on all six buttons, so Enter in the message box types a new line
    // rather than sending.
    for (QPushButton* b : {addModify, templatesButton, translit, send_, history, close}) b->setAutoDefault(false);
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    TagElement(status, kStatusLine);
    sent_ = new QLabel(this);
    last_ = new QLabel(this);
    status->addWidget(sent_);
    status->addWidget(last_, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(recipient_, 1);
    top->addWidget(addModify);
    auto* label = new QHBoxLayout;
    label->addWidget(TagLabel(this, t, kSection, "3", message_), 1);
    label->addWidget(counter_);
    auto* text = new QHBoxLayout;
    text->addWidget(message_, 1);
    text->addWidget(bar_);
    auto* tools = new QHBoxLayout;
    tools->addWidget(templatesButton);
    tools->addWidget(translit);
    tools->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(label);
    layout->addLayout(text);
    layout->addLayout(tools);
    layout->addLayout(ButtonRow({send_, history, close}));
    layout->addWidget(status);

    // Both signals go to OnTextChanged because Send's state depends on the text and on whether a
    // recipient is chosen.
    connect(message_, &QPlainTextEdit::textChanged, this, &TSMSMobileForm::OnTextChanged);
    connect(recipient_, &QComboBox::currentIndexChanged, this, &TSMSMobileForm::OnTextChanged);
    // The editor runs modally; afterwards FillRecipients rebuilds the list and clears the choice.
    connect(addModify, &QPushButton::clicked, this, [this] {
        phones_.Open();
        phones_.exec();
        FillRecipients();
    });
    connect(templatesButton, &QPushButton::clicked, this, &TSMSMobileForm::ShowTemplatesMenu);
    connect(translit, &QPushButton::clicked, this, &TSMSMobileForm::Transliterate);
    connect(send_, &QPushButton::clicked, this, &TSMSMobileForm::Send);
    connect(history, &QPushButton::clicked, this, [this] {
        const auto file = core_.folders().temp / kSmsHistoryFile;
        // When there is no history file yet, the button does nothing.
        if (std::filesystem::exists(file))
            QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(&core.state(), &ClientState::mobileProvidersReceived, this, [this] {
        // The recipients take the providers' names; the chosen one stays chosen.
        const userdata& u = core_.user();
        // The choice is looked up before FillRecipients clears it, then selected again by its new
        // label.
        const int chosen = recipient_->currentIndex() < 0 ? -1 : FindPhoneEntry(u.phoneBook, Cp(recipient_->currentText()));
        FillRecipients();
        if (chosen >= 0) recipient_->setCurrentIndex(recipient_->findText(Qs(PhoneEntryText(u.phoneBook[chosen], u.mobileProviders))));
    });
    // On a language change, the status texts are rebuilt in the new language.
    connect(&core.state(), &ClientState::languageChanged, this, &TSMSMobileForm::ShowStatus);
    ShowStatus();
    resize(440, 360);
}

void TSMSMobileForm::ShowStatus() {
    const LanguageTable& t = core_.texts();
    sent_->setText(Tx(t, "SMSMobileForm", "8", "Sended:") + " " + QString::number(sentCount_));
    last_->setText(Tx(t, "SMSMobileForm", "9", "Last:") + (lastSent_.isEmpty() ? QString() : " " + lastSent_));
}

// The limit depends on the user's e-mail address through SmsLimit.
int TSMSMobileForm::limit() const { return SmsLimit(core_.user().email); }

void TSMSMobileForm::FillRecipients() {
    const userdata& u = core_.user();
    QStringList entries;
    for (const PhoneEntry& e : u.phoneBook) entries << Qs(PhoneEntryText(e, u.mobileProviders));
    entries.sort();
    recipient_->clear();
    recipient_->addItems(entries);
    // No recipient is chosen after a fill, so Send stays disabled until one is picked.
    recipient_->setCurrentIndex(-1);
}

void TSMSMobileForm::Open() {
    FillRecipients();
    message_->clear();
    // Templates are reloaded from the file on each opening, replacing what is held in user data.
    core_.user().smsTemplates = LoadTemplates(core_.folders().temp / kTemplatesFile);
    ShowStatus();
    // The range is at least 1, because a 0 to 0 range would turn the bar into a busy indicator.
    bar_->setRange(0, std::max(1, limit()));
    // Sets the counter, bar and Send state for the now empty message.
    OnTextChanged();
    message_->setFocus();
}

QStringList TSMSMobileForm::templateTexts() const {
    QStringList texts;
    for (const std::string& t : core_.user().smsTemplates) texts << Qs(t);
    return texts;
}

void TSMSMobileForm::OnTextChanged() {
    // setPlainText below fires textChanged again; the flag stops that nested call.
    if (cutting_) return;
    const std::string text = Cp(message_->toPlainText());
    // Lengths are counted on the converted string. For example, with a limit of 160, a
    // 200-character paste is replaced by CutSms(text, 160) and the cursor moves to the end.
    if (static_cast<int>(text.size()) > limit()) {
        // Pasted text longer than an SMS is cut to the limit.
        cutting_ = true;
        message_->setPlainText(Qs(CutSms(text, limit())));
        message_->moveCursor(QTextCursor::End);
        cutting_ = false;
    }
    const std::size_t length = Cp(message_->toPlainText()).size();
    counter_->setText(QString::number(SmsCounter(limit(), length)));
    bar_->setValue(static_cast<int>(length));
    // Send needs a chosen recipient and a text that SmsSendEnabled accepts.
    send_->setEnabled(SmsSendEnabled(Cp(message_->toPlainText()), recipient_->currentIndex() >= 0));
}

bool TSMSMobileForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == message_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only keys that produce text are checked; Escape, Tab and Delete always pass. Backspace
        // produces text, so it is checked with its own flag.
        const bool typesText = !key->text().isEmpty() && key->key() != Qt::Key_Escape && key->key() != Qt::Key_Tab &&
                               key->key() != Qt::Key_Delete;
        const bool backspace = key->key() == Qt::Key_Backspace;
        // Returning true swallows the key, so the message does not grow past what SmsKeyAccepted
        // allows.
        if (typesText && !SmsKeyAccepted(Cp(message_->toPlainText()).size(), limit(), backspace)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSMSMobileForm::ShowTemplatesMenu() {
    QMenu menu(this);
    const QStringList texts = templateTexts();
    for (int i = 0; i < texts.size(); ++i)
        menu.addAction(texts[i].isEmpty() ? QStringLiteral(" ") : texts[i], this, [this, i] { InsertTemplate(i); });
    menu.addSeparator();
    // The last menu entry opens the template editor.
    menu.addAction(Tx(core_.texts(), "SMSMobileForm", "12", "Modify templates list..."), this, [this] {
        templates_.Open();
        templates_.exec();
    });
    menu.exec(QCursor::pos());
}

void TSMSMobileForm::InsertTemplate(int index) {
    const auto& templates = core_.user().smsTemplates;
    // The index is checked against the current template list before use.
    if (index < 0 || index >= static_cast<int>(templates.size())) return;
    message_->insertPlainText(Qs(templates[index]));
}

void TSMSMobileForm::Transliterate() {
    // Replacing the text fires textChanged, so a result longer than the limit is cut by
    // OnTextChanged.
    message_->setPlainText(Qs(client::Transliterate(Cp(message_->toPlainText()))));
    message_->moveCursor(QTextCursor::End);
}

void TSMSMobileForm::Send() {
    const std::string text = Cp(message_->toPlainText());
    const std::string chosen = Cp(recipient_->currentText());
    userdata& u = core_.user();
    const int at = FindPhoneEntry(u.phoneBook, chosen);
    // The same send check is made again here, and a label missing from the book also stops the
    // send.
    if (!SmsSendEnabled(text, recipient_->currentIndex() >= 0) || at < 0) return;
    // If the command cannot be sent, nothing is counted or cleared, so the user can try again.
    if (!core_.SendCommand(BuildSmsMessage(u.phoneBook[at], text))) return;
    ++sentCount_;
    lastSent_ = Qs(chosen);
    ShowStatus();
    // The choice and text are cleared, but the saved copies still feed the history lines below.
    recipient_->setCurrentIndex(-1);
    message_->clear();
    // Lines are added to the history file only when the user has logsms set.
    if (u.logsms)
        for (const std::string& line : SmsHistoryLines(datetime::FormatDateTime(core_.Now()), chosen, text))
            AppendLine(core_.folders().temp / kSmsHistoryFile, line);
    core_.UserSaySomething();
    dialogs_.message.Show(Tx(core_.texts(), "SMSMobileForm", "1", "Send SMS to mobile phone"),
                          Tx(core_.texts(), "SMSMobileForm", "10", "SMS sended successfully"), kInformationPicture);
}

// Providers and phone book are saved on every closing, whether accepted or rejected. A failed
// write shows an error, but the dialog still closes.
void TSMSMobileForm::done(int result) {
    const userdata& u = core_.user();
    const std::filesystem::path providers = core_.folders().temp / kProvidersFile;
    const std::filesystem::path book = core_.folders().temp / kPhoneBookFile;
    if (!SaveProviders(providers, u.mobileProviders)) dialogs_.ShowWriteError(providers);
    if (!SavePhoneBook(book, u.phoneBook)) dialogs_.ShowWriteError(book);
    QDialog::done(result);
}

}  // namespace quorix::client
