/*
 * Shows the mobile operators of the SMS gateway in a three-column table of code, name and gate.
 * The data itself lives in the MobileProviderList owned by the gateway of the engine. Adding and
 * editing go through two TMobProvForm dialogs, one of kind Add and one of kind Settings. After
 * each change, Fill rebuilds the whole table from the list and changed is emitted. SaveProviders
 * writes the list to the gateway's own file, while import and export read and write a file that
 * the user picks.
 */
#include "server/ui/providers_page.h"

#include "server/admin/sms/provider_numbering.h"
#include "server/admin/sms/sms_gateway.h"
#include "server/core/server_engine.h"
#include "server/ui/mob_prov_form.h"
#include "server/ui/qt_text.h"
#include "server/ui/server_ui.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace quorix::server {

namespace {
// Export checks that the chosen filter starts with "DAT", so this first label has to keep that
// prefix.
const QString kFilters = QStringLiteral("DAT files (*.dat);;Any file (*.*)");
}

ProvidersPage::ProvidersPage(ServerUi& ui, QWidget* parent) : SettingsPage(ui, parent) {
    setObjectName("ProvidersPage");
    // The Add dialog is given the new code, while the Settings dialog is run with an empty code
    // because editing never changes a code.
    addDialog_ = new TMobProvForm(ui, TMobProvForm::Kind::Add, this);
    settingsDialog_ = new TMobProvForm(ui, TMobProvForm::Kind::Settings, this);
    caption_ = new QLabel(this);
    grid_ = NewRowGrid(0, 3);
    grid_->setObjectName("ProviderGrid");
    grid_->setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Operator"), QStringLiteral("Internet gate")});
    grid_->setColumnWidth(0, 20);
    grid_->setColumnWidth(1, 220);
    grid_->setColumnWidth(2, 260);
    // The page filters the grid's key presses so that Enter opens the edit dialog; see
    // eventFilter.
    grid_->installEventFilter(this);
    // A double-click in any column edits the whole row.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditProvider(row); });
    add_ = new QPushButton(this);
    remove_ = new QPushButton(this);
    import_ = new QPushButton(this);
    export_ = new QPushButton(this);
    connect(add_, &QPushButton::clicked, this, &ProvidersPage::AddProvider);
    connect(remove_, &QPushButton::clicked, this, &ProvidersPage::RemoveProvider);
    connect(import_, &QPushButton::clicked, this, &ProvidersPage::Import);
    connect(export_, &QPushButton::clicked, this, &ProvidersPage::Export);
    LayOutListPage(caption_, grid_, {add_, remove_, import_, export_});
}

// The list is looked up through the gateway on every call; no pointer to it is kept.
MobileProviderList& ProvidersPage::Providers() { return SmsGateway::Of(ui_.engine()).providers(); }

void ProvidersPage::Localize() {
    caption_->setText(WithBlanks(T(15)));
    add_->setText(T(8));
    remove_->setText(T(9));
    import_->setText(T(10));
    export_->setText(T(11));
}

void ProvidersPage::Fill() {
    const auto& providers = Providers().providers();
    // clearContents keeps the old row count, so the count is set again from the list's size.
    grid_->clearContents();
    grid_->setRowCount(static_cast<int>(providers.size()));
    int row = 0;
    for (const MobileProviderRecord& p : providers) {
        grid_->setItem(row, 0, new QTableWidgetItem(ToQt(p.code)));
        grid_->setItem(row, 1, new QTableWidgetItem(ToQt(p.name)));
        grid_->setItem(row, 2, new QTableWidgetItem(ToQt(p.gate)));
        ++row;
    }
}

bool ProvidersPage::SaveProviders() {
    SmsGateway& gateway = SmsGateway::Of(ui_.engine());
    // This writes to the gateway's own file; ExportTo writes the same list to a path the user
    // chose.
    if (gateway.providers().SaveMobileProviders(gateway.ProvidersFile())) return true;
    ui_.ShowPlatformError(QStringLiteral("Cannot write %1").arg(QString::fromStdString(gateway.ProvidersFile().string())));
    return false;
}

void ProvidersPage::AddProvider() {
    ServerSettings& settings = ui_.engine().settings();
    // The code returned here is offered in the dialog and used for the new record.
    // CancelAddProvider is called on each path that adds nothing.
    std::string code = BeginAddProvider(settings);
    if (!addDialog_->Run(ToQt(code), QString(), QString())) {
        CancelAddProvider(settings);
        return;
    }
    // Add returns false when the list already holds kMaxProviders entries.
    if (!Providers().Add({code, FromQt(addDialog_->name()), FromQt(addDialog_->gate())})) {
        CancelAddProvider(settings);
        ui_.ShowPlatformError(QStringLiteral("The list of mobile providers is full (%1 providers).").arg(kMaxProviders));
        return;
    }
    Fill();
    emit changed();
}

void ProvidersPage::EditProvider(int row) {
    const auto& providers = Providers().providers();
    // currentRow is -1 when there is no current row, for example on Enter in an empty grid, so the
    // range check guards this case.
    if (row < 0 || row >= static_cast<int>(providers.size())) return;
    const MobileProviderRecord& p = providers[static_cast<std::size_t>(row)];
    if (!settingsDialog_->Run(QString(), ToQt(p.name), ToQt(p.gate))) return;
    // Replace keeps the row's code and changes only the name and the gate.
    Providers().Replace(static_cast<std::size_t>(row), FromQt(settingsDialog_->name()),
                        FromQt(settingsDialog_->gate()));
    Fill();
    // The row is selected again because Fill has rebuilt every item.
    grid_->selectRow(row);
    emit changed();
}

void ProvidersPage::RemoveProvider() {
    // The question is asked before the current row is read, so answering no leaves everything as
    // it was.
    if (!ui_.AskYesNo(ui_.T("Messages", 3), ui_.T("Messages", 5), 2)) return;
    int row = grid_->currentRow();
    // When there is no current row, or Remove refuses, nothing is refreshed and no change is
    // signalled.
    if (row < 0 || !Providers().Remove(static_cast<std::size_t>(row))) return;
    Fill();
    emit changed();
}

void ProvidersPage::Import() {
    QString file = QFileDialog::getOpenFileName(this, QString(), QString(), kFilters);
    if (!file.isEmpty()) ImportFrom(file);
}

void ProvidersPage::Export() {
    QString chosenFilter;
    QString file = QFileDialog::getSaveFileName(this, QString(), QString(), kFilters, &chosenFilter);
    if (file.isEmpty()) return;
    // The suffix is added only when the DAT filter was chosen. For example, "ops" becomes
    // "ops.dat", "ops.DAT" is kept as it is, and under "Any file" "ops" stays "ops".
    if (chosenFilter.startsWith(QLatin1String("DAT")) && !file.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        file += QLatin1String(".dat");
    ExportTo(file);
}

void ProvidersPage::ImportFrom(const QString& file) {
    // The message shown on failure tells the user that the list was not changed.
    if (!Providers().LoadMobileProviders(std::filesystem::path(file.toStdString()))) {
        ui_.ShowPlatformError(QStringLiteral("Cannot read %1; the mobile operators list was not changed.").arg(file));
        return;
    }
    // Receives the number of providers after the import.
    RaiseNumberingAfterImport(ui_.engine().settings(), Providers().count());
    Fill();
    emit changed();
    ui_.ShowMessageBox(ui_.T("Messages", 8), ui_.T("Messages", 10), 1);
}

void ProvidersPage::ExportTo(const QString& file) {
    if (!Providers().SaveMobileProviders(std::filesystem::path(file.toStdString()))) {
        ui_.ShowPlatformError(QStringLiteral("Cannot write %1").arg(file));
        return;
    }
    ui_.ShowMessageBox(ui_.T("Messages", 8), ui_.T("Messages", 9), 1);
}

bool ProvidersPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter are consumed here so that they do not reach the grid's default
        // handling; every other event goes to the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditProvider(grid_->currentRow());
            return true;
        }
    }
    return SettingsPage::eventFilter(watched, event);
}

}  // namespace quorix::server
