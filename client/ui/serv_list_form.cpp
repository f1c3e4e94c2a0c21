/*
 * Two dialogs that edit the servers list. TAddServerForm adds one entry to the list that Open
 * points it at. It checks the address with ValidServerAddress and the secure port with EditServer
 * before AppendServer adds it. TServListForm edits `working_`, a copy taken in Open and capped at
 * `kMaxServers`. Every change goes through `working_` and is then redrawn by Refill, including
 * cell edits, search results, adding, removing, clearing and importing. The grid never holds data
 * of its own. The ServerFinder listens on the search port from Open until `done`.
 */
#include "client/ui/serv_list_form.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QAction>

#include <algorithm>

#include "client/settings/server_address.h"
#include "client/tools/servers_list.h"
#include "client/ui/dialogs/general_dialogs.h"
#include "client/ui/client_dialogs.h"
#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/dialogs/key_filter.h"
#include "client/ui/file_filter.h"
#include "client/ui/looks.h"
#include "client/ui/ui_texts.h"
#include "common/atomic_file.h"

namespace quorix::client {

namespace {

constexpr int kWarningPicture = 2;
constexpr int kErrorPicture = 3;
constexpr int kInformationPicture = 0;
constexpr int kImportErrorNumber = 20;
constexpr int kPortDigits = 5;
// Address, name and secure port, in the order Refill fills them.
constexpr int kColumns = 3;

// `toStdString` yields UTF-8, so the path is built from the UTF-8 form of the name.
std::filesystem::path FilePath(const QString& file) { return std::filesystem::path(file.toStdString()); }

}  // namespace

TAddServerForm::TAddServerForm(const LanguageTable& t, QWidget* parent) : QDialog(parent) {
    Tag(this, t, "AddServerForm", "5", TextRole::Title);
    address_ = new QLineEdit(this);
    Tag(address_, t, "AddServerForm", "8", TextRole::ToolTip);
    name_ = new QLineEdit(this);
    secure_ = Tag(new QCheckBox(this), t, "AddServerForm", "6");
    securePort_ = new QLineEdit(QString::number(kDefaultSecurePort), this);
    securePort_->setMaxLength(kPortDigits);
    ok_ = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, "AddServerForm", "3");
    auto* cancel = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, "AddServerForm", "4");
    auto* form = new QFormLayout;
    form->addRow(TagLabel(this, t, "AddServerForm", "1", address_), address_);
    form->addRow(TagLabel(this, t, "AddServerForm", "2", name_), name_);
    form->addRow(secure_);
    form->addRow(TagLabel(this, t, "AddServerForm", "7", securePort_), securePort_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonRow({ok_, cancel}));
    auto update = [this] {
        // A throwaway one-entry list lets EditServer judge the port text without touching the real
        // list.
        std::vector<ServerEntry> probe{{"", ""}};
        const bool portOk = EditServer(probe, 0, ServerColumn::Secure, Cp(securePort_->text()), secure_->isChecked());
        securePort_->setEnabled(secure_->isChecked());
        // Ok needs a name, a valid address and a port that EditServer accepts.
        ok_->setEnabled(!name_->text().isEmpty() && ValidServerAddress(Cp(address_->text())) && portOk);
    };
    connect(address_, &QLineEdit::textChanged, this, update);
    connect(name_, &QLineEdit::textChanged, this, update);
    connect(securePort_, &QLineEdit::textChanged, this, update);
    connect(secure_, &QCheckBox::toggled, this, update);
    connect(address_, &QLineEdit::returnPressed, this, [this] { if (ok_->isEnabled()) Confirm(); });
    connect(name_, &QLineEdit::returnPressed, this, [this] { if (ok_->isEnabled()) Confirm(); });
    connect(ok_, &QPushButton::clicked, this, &TAddServerForm::Confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // With auto-default off, Enter in a field is handled only by the `returnPressed` connections
    // above, which respect Ok's enabled state.
    ok_->setAutoDefault(false);
    cancel->setAutoDefault(false);
}

// Only resets the fields and remembers the target list. The caller shows the dialog, as AddServer
// does with `exec`.
void TAddServerForm::Open(std::vector<ServerEntry>* list) {
    list_ = list;
    address_->clear();
    name_->clear();
    secure_->setChecked(false);
    securePort_->setText(QString::number(kDefaultSecurePort));
    securePort_->setEnabled(false);
    ok_->setEnabled(false);
    address_->setFocus();
}

void TAddServerForm::Confirm() {
    const std::string address = Cp(address_->text());
    // Checks again because Ok's click reaches this directly. With no list, nothing happens.
    if (!list_ || name_->text().isEmpty() || !ValidServerAddress(address)) return;
    const std::string normal = NormalizeServerAddress(address);
    // The normalized address is shown, so it stays visible if the dialog stays open.
    address_->setText(Qs(normal));
    ServerEntry entry{normal, Cp(name_->text())};
    std::vector<ServerEntry> one{entry};
    // A port that EditServer refuses keeps the dialog open and adds nothing.
    if (!EditServer(one, 0, ServerColumn::Secure, Cp(securePort_->text()), secure_->isChecked())) return;
    // A listed server (same address and name) is not added; the dialog stays.
    if (!AppendServer(*list_, one.front())) return;
    accept();
}

TServListForm::TServListForm(const LanguageTable& t, ClientDialogs& dialogs, QWidget* parent)
    : QDialog(parent), texts_(t), dialogs_(dialogs), add_(t, this) {
    Tag(this, t, "ServersListForm", "13", TextRole::Title);
    tools_ = new QToolBar(this);
    QStyle* s = style();
    // Each tool gets a standard icon and a translated hint, is tagged under its key, and runs
    // `slot` when triggered.
    auto addTool = [&](QStyle::StandardPixmap icon, const char* key, const char* hint, auto slot) {
        QAction* a = Tag(tools_->addAction(s->standardIcon(icon), Tx(t, "ServersListForm", key, hint)), t,
                         "ServersListForm", key, TextRole::Both);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    addTool(QStyle::SP_BrowserReload, "1", "Find Quorix servers", [this] { Find(); });
    tools_->addSeparator();
    addTool(QStyle::SP_FileDialogNewFolder, "2", "Add server to list", [this] { AddServer(); });
    addTool(QStyle::SP_DialogDiscardButton, "3", "Remove server from list", [this] { RemoveSelected(); });
    addTool(QStyle::SP_TrashIcon, "4", "Clear list", [this] { ClearList(); });
    tools_->addSeparator();
    addTool(QStyle::SP_DialogSaveButton, "5", "Export servers list to file", [this] {
        QString chosen;
        const QString filter = QtFilter(Tx(texts_, "ServersListForm", "9", "Text file (*.txt)|*.txt|Any file (*.*)|*.*"));
        QString file = QFileDialog::getSaveFileName(this, QString(), QString(), filter, &chosen);
        if (file.isEmpty()) return;
        // With the first (text) filter, a missing ".txt" is appended. For example, "servers"
        // becomes "servers.txt" and "list.csv" becomes "list.csv.txt".
        if (chosen == filter.section(";;", 0, 0) && !file.endsWith(QStringLiteral(".txt"))) file += ".txt";
        ExportTo(file);
    });
    addTool(QStyle::SP_DialogOpenButton, "6", "Import servers list from file", [this] {
        const QString filter = QtFilter(Tx(texts_, "ServersListForm", "10", "Text file (*.txt)|*.txt|Any file (*.*)|*.*"));
        const QString file = QFileDialog::getOpenFileName(this, QString(), QString(), filter);
        if (!file.isEmpty()) ImportFrom(file);
    });
    tools_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    grid_ = new QTableWidget(this);
    grid_->setColumnCount(kColumns);
    TagColumns(grid_, t, "ServersListForm", {11, 12, 14});
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->setColumnWidth(0, 150);
    grid_->setColumnWidth(2, 100);
    grid_->verticalHeader()->hide();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click, the edit key or any typed key starts editing a cell.
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // `itemChanged` also fires for items set in code, so Refill raises `filling_` to keep this
    // handler quiet.
    connect(grid_, &QTableWidget::itemChanged, this, &TServListForm::OnCellEdited);
    auto* edit = Tag(new QAction(grid_), t, "ServersListForm", "15");
    connect(edit, &QAction::triggered, this, &TServListForm::EditSelected);
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid_->addAction(edit);
    hint_ = new QLabel(this);
    hint_->setWordWrap(true);
    auto* ok = Tag(GradientButton(QString(), ButtonKind::Ok, this), t, "ServersListForm", "7");
    auto* cancel = Tag(GradientButton(QString(), ButtonKind::Cancel, this), t, "ServersListForm", "8");
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tools_);
    layout->addWidget(grid_);
    layout->addWidget(hint_);
    layout->addLayout(ButtonRow({ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(&finder_, &ServerFinder::serverFound, this, &TServListForm::OnFound);
    resize(520, 320);
}

void TServListForm::Open(const std::vector<ServerEntry>& servers, int port, std::function<int()> searchPort,
                         int chosenRow) {
    working_ = servers;
    // A longer list is cut to its first `kMaxServers` entries.
    if (static_cast<int>(working_.size()) > kMaxServers) working_.resize(kMaxServers);
    searchPort_ = std::move(searchPort);
    // A port that cannot be opened shows a message, but Open still goes on to fill the grid.
    ListenOn(port);
    hint_->clear();
    chosen_.reset();
    // The chosen entry is remembered by value, so ApplyImport can find it again after the list has
    // changed. A row out of range leaves no choice.
    if (chosenRow >= 0 && chosenRow < static_cast<int>(working_.size())) chosen_ = working_[chosenRow];
    // Set before Refill, which restores the current row. A negative row becomes row 0.
    grid_->setCurrentCell(std::max(chosenRow, 0), 0);
    Refill();
}

bool TServListForm::ListenOn(int port) {
    // A port of zero or less returns false without any message.
    if (port <= 0) return false;  // no port to search on yet
    if (finder_.Listen(port)) return true;
    dialogs_.ShowMessageLater(Tx(texts_, "Messages", "51", "Error!"),
                              Qs(texts_.Own(client_text::kSearchPortBusy)).arg(port), kErrorPicture);
    return false;
}

int TServListForm::selectedRow() const {
    const int row = grid_->currentRow();
    // Rows past the list, such as the placeholder row of an empty list, give -1.
    return row >= 0 && row < static_cast<int>(working_.size()) ? row : -1;
}

void TServListForm::Refill() {
    const int row = grid_->currentRow();
    const int column = std::max(grid_->currentColumn(), 0);
    // Keeps OnCellEdited from treating the items set below as user edits.
    filling_ = true;
    grid_->clearContents();
    // An empty list still shows one empty row, which cannot be edited.
    grid_->setRowCount(std::max<int>(1, static_cast<int>(working_.size())));
    for (int i = 0; i < static_cast<int>(working_.size()); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(Qs(working_[i].address)));
        grid_->setItem(i, 1, new QTableWidgetItem(Qs(working_[i].name)));
        const int securePort = working_[i].securePort;
        auto* secure = new QTableWidgetItem(securePort > 0 ? QString::number(securePort) : QString());
        // The secure cell is checkable and is checked only when its port is above zero.
        secure->setFlags(secure->flags() | Qt::ItemIsUserCheckable);
        secure->setCheckState(securePort > 0 ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(i, 2, secure);
    }
    if (working_.empty())
        for (int c = 0; c < kColumns; ++c) {
            auto* empty = new QTableWidgetItem;
            // The placeholder items lack `ItemIsEditable`, so neither EditSelected nor the edit
            // triggers can open them.
            empty->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid_->setItem(0, c, empty);
        }
    // Restores the position, clamped to the rows that exist. For example, row 5 after the list
    // shrank to 3 rows becomes row 2, and row -1 becomes row 0.
    grid_->setCurrentCell(std::clamp(row, 0, grid_->rowCount() - 1), column);
    filling_ = false;
}

void TServListForm::EditSelected() {
    // Only editable cells open an editor, so the placeholder row is skipped.
    if (QTableWidgetItem* item = grid_->currentItem(); item && (item->flags() & Qt::ItemIsEditable)) grid_->editItem(item);
}

void TServListForm::OnCellEdited(QTableWidgetItem* item) {
    if (filling_ || !item) return;
    const std::string text = Cp(item->text().trimmed());
    // EditServer receives both the trimmed 1251 text and the checkbox state, whichever column
    // changed.
    const bool secure = item->checkState() == Qt::Checked;
    const auto column = static_cast<ServerColumn>(item->column());
    if (EditServer(working_, item->row(), column, text, secure)) {
        hint_->clear();
    } else if (column == ServerColumn::Address) {
        // Only a refused address gets a hint. Other refused edits are simply undone by the redraw
        // below.
        hint_->setText(Qs(FillTemplate(texts_.Text("ServersListForm", "18"), text)));
    }
    // The grid shows what the list holds: a refused edit goes back.
    QTimer::singleShot(0, this, &TServListForm::Refill);
}

int TServListForm::Find() {
    // The `searchPort_` callback is asked first when it is set. Otherwise the port already
    // listened on is used.
    const int port = searchPort_ ? searchPort_() : finder_.listeningPort();
    // Returns Search's result, or 0 when no port could be opened.
    return ListenOn(port) ? finder_.Search(port) : 0;
}

void TServListForm::OnFound(const ServerEntry& server) {
    // Refill runs only when AppendServer actually added the found server.
    if (AppendServer(working_, server)) Refill();
}

void TServListForm::AddServer() {
    add_.Open(&working_);
    // `exec` blocks until the dialog closes. After an accept, the last row is selected.
    if (add_.exec() == QDialog::Accepted) {
        Refill();
        grid_->setCurrentCell(static_cast<int>(working_.size()) - 1, 0);
    }
}

void TServListForm::RemoveSelected() {
    const int row = selectedRow();
    // An empty list, or the placeholder row, gives nothing to remove.
    if (working_.empty() || row < 0) return;
    if (!dialogs_.question.Ask(Tx(texts_, "Messages", "66", "Warning!"),
                               Tx(texts_, "Messages", "70", "Do you really want to delete this record?"), kWarningPicture))
        return;
    working_.erase(working_.begin() + row);
    Refill();
}

void TServListForm::ClearList() {
    if (!dialogs_.question.Ask(Tx(texts_, "Messages", "66", "Warning!"),
                               Tx(texts_, "Messages", "69", "Do you really want to clear servers list?"), kWarningPicture))
        return;
    working_.clear();
    Refill();
}

bool TServListForm::ExportTo(const QString& file) {
    // A failed write shows the file's write error and returns false.
    if (!WriteFileAtomically(FilePath(file), ExportServersList(working_))) {
        dialogs_.ShowWriteError(FilePath(file));
        return false;
    }
    dialogs_.message.Show(QStringLiteral("Information"),
                          QStringLiteral("Servers list exported successfully to: \n") + file, kInformationPicture);
    return true;
}

bool TServListForm::ImportFrom(const QString& file) {
    const auto text = ReadWholeFile(FilePath(file));
    if (!text) {
        dialogs_.ShowReadError(FilePath(file));
        return false;
    }
    const ImportedServers imported = ImportServersList(*text);
    // An empty list is replaced without asking.
    if (working_.empty()) {
        ApplyImport(imported);
        return true;
    }
    // A question still open from an earlier import is rejected first. Its `finished` handler
    // clears `importQuestion_`.
    if (importQuestion_) importQuestion_->reject();
    auto* question = new TQuestionForm(texts_, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->Open(Tx(texts_, "Messages", "66", "Warning!"),
                   Qs(FillTemplate(texts_.Text("ServersListForm", "16"), std::to_string(imported.servers.size()))),
                   kWarningPicture);
    // `imported` is captured by value because the answer arrives after ImportFrom has returned.
    connect(question, &QDialog::finished, this, [this, imported](int result) {
        importQuestion_ = nullptr;
        if (result == QDialog::Accepted) ApplyImport(imported);
    });
    importQuestion_ = question;
    question->open();
    // Returns true once the question is showing, before it has been answered.
    return true;
}

void TServListForm::ApplyImport(const ImportedServers& imported) {
    int chosen = -1;
    // Finds where the remembered entry now stands. The last match wins, and -1 means there is no
    // choice or it was not found.
    for (int i = 0; chosen_ && i < static_cast<int>(working_.size()); ++i)
        if (SameServer(working_[i], *chosen_)) chosen = i;
    // ReplaceServersList receives the chosen index and returns the new list together with the
    // chosen entry's new index.
    const ListReplacement replaced = ReplaceServersList(working_, chosen, imported.servers);
    working_ = replaced.servers;
    // Set before Refill, which keeps the current row. An index of -1 selects row 0.
    grid_->setCurrentCell(std::max(replaced.chosen, 0), 0);
    Refill();
    // The warning appears only when some imported lines were refused.
    if (imported.skipped == 0) return;
    auto* box = new TMessageForm(texts_, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->Prepare(Tx(texts_, "Messages", "66", "Warning!"),
              Qs(texts_.ErrorText(kImportErrorNumber)) + "\n\n" + Qs(texts_.Text("ServersListForm", "17")) + "\n" +
                  Qs(RefusedLinesText(imported)) + "\nServers list loaded",
              kErrorPicture);
    box->open();
}

void TServListForm::done(int result) {
    // `done` is reached through accept, reject and closing alike, so every way out of the dialog
    // stops the finder.
    finder_.Stop();  // the port is held only while the list is shown
    QDialog::done(result);
}

}  // namespace quorix::client
