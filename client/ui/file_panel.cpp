/*
 * The file-exchange panel of one private conversation, keyed by the peer's name. It never holds
 * the exchange: each use looks up the conversation again with FindPrivate, and if none exists for
 * the peer, Refresh and the button handlers do nothing. Refresh repaints the grid, buttons,
 * figures and folder link from the exchange. It runs after construction, after local actions, and
 * whenever the language changes. Adding goes through AddFileToOffer, and sending and breaking go
 * through OfferFiles and BreakFiles, which take the core and the peer.
 */
#include "client/ui/file_panel.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include "client/core/client_core.h"
#include "client/tools/desktop_launcher.h"
#include "client/tools/file_actions.h"
#include "client/ui/looks.h"
#include "client/ui/qt_text.h"

namespace quorix::client {

FilePanel::FilePanel(ClientCore& core, std::string peer, QWidget* parent)
    : QWidget(parent), core_(core), peer_(std::move(peer)) {
    // It starts with one row; Refresh always keeps at least one, so an empty exchange still shows
    // a blank line.
    grid_ = new QTableWidget(1, 4, this);
    const LanguageTable& t = core.texts();
    using namespace exchange_text;
    // Language keys are numbers here but strings in the table.
    auto key = [](int k) { return std::to_string(k); };
    TagColumns(grid_, t, kFileExchangeSection, {kStatusColumn, kNameColumn, kSizeColumn, kSentColumn});
    grid_->verticalHeader()->setVisible(false);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(false);
    // The name takes whatever the grid's own width leaves: the grid, not the
    // panel, knows its width once the figures beside it have theirs.
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Fixed widths for the status, size and sent columns; the name column stretches into the rest.
    GridResize();
    add_ = new QPushButton(QStringLiteral("+"), this);
    // U+2212 is the minus sign, which matches the "+" button's width better than a hyphen.
    remove_ = new QPushButton(QStringLiteral("\u2212"), this);
    send_ = Tag(new QPushButton(this), t, kFileExchangeSection, key(kSend));
    break_ = Tag(new QPushButton(this), t, kFileExchangeSection, key(kBreak));
    // A caption and a hint from two keys: the hint is a second tag on a helper.
    Tag(add_, t, kFileExchangeSection, key(kAddHint), TextRole::ToolTip);
    Tag(remove_, t, kFileExchangeSection, key(kRemoveHint), TextRole::ToolTip);
    TagHint(send_, t, kFileExchangeSection, key(kSendHint));
    TagHint(break_, t, kFileExchangeSection, key(kBreakHint));
    for (QPushButton* b : {add_, remove_}) b->setFixedWidth(28);
    progress_ = new QProgressBar(this);
    // PanelFigures gives the progress as a percentage.
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);
    estimated_ = new QLabel(this);
    elapsed_ = new QLabel(this);
    speed_ = new QLabel(this);
    folder_ = new QLabel(this);
    folder_->setTextFormat(Qt::RichText);
    // The label's link is handled by the slot below, which opens the folder read again from the
    // exchange rather than the href.
    folder_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    folder_->setWordWrap(true);
    connect(folder_, &QLabel::linkActivated, this, [this] {
        if (const FileExchange* exchange = Exchange()) OpenPathOnDesktop(core_, exchange->finished().folder);
    });

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(2);
    auto* addRemove = new QHBoxLayout;
    addRemove->addWidget(add_);
    addRemove->addWidget(remove_);
    buttons->addLayout(addRemove);
    buttons->addWidget(send_);
    buttons->addWidget(break_);
    buttons->addStretch(1);
    auto* figures = new QGridLayout;
    figures->addWidget(TagLabel(this, t, kFileExchangeSection, key(kEstimated)), 0, 0);
    figures->addWidget(estimated_, 0, 1);
    figures->addWidget(TagLabel(this, t, kFileExchangeSection, key(kElapsed)), 1, 0);
    figures->addWidget(elapsed_, 1, 1);
    figures->addWidget(TagLabel(this, t, kFileExchangeSection, key(kSpeed)), 2, 0);
    figures->addWidget(speed_, 2, 1);
    // The bar spans both columns of row 3; the stretch in row 4 keeps the figures at the top.
    figures->addWidget(progress_, 3, 0, 1, 2);
    figures->setRowStretch(4, 1);
    auto* row = new QHBoxLayout;
    row->addLayout(buttons);
    row->addWidget(grid_, 1);
    row->addLayout(figures);
    // The folder takes the panel's whole width under the rest: a path is
    // often wider than the figures' column.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(row, 1);
    layout->addWidget(folder_);

    connect(add_, &QPushButton::clicked, this, [this] {
        // The file dialog runs its own event loop, during which the panel can be destroyed; the
        // QPointer tells whether `this` still exists afterwards.
        const QPointer<FilePanel> alive(this);
        const QString path = QFileDialog::getOpenFileName(window());
        if (alive && !path.isEmpty()) AddFile(path);
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        // The grid's current row (-1 if none) is passed on, and the grid is redrawn only if
        // RemoveFile reports a change.
        if (PrivateConversation* pc = core_.state().FindPrivate(peer_))
            if (pc->exchange().RemoveFile(grid_->currentRow())) Refresh();
    });
    connect(send_, &QPushButton::clicked, this, [this] { OfferFiles(core_, peer_); });
    connect(break_, &QPushButton::clicked, this, [this] { BreakFiles(core_, peer_); });
    Refresh();
    // The statuses in the grid are drawn in the language of the moment.
    connect(&core.state(), &ClientState::languageChanged, this, &FilePanel::Refresh);
}

// Null when there is no private conversation with the peer.
const FileExchange* FilePanel::Exchange() const {
    const PrivateConversation* pc = core_.state().FindPrivate(peer_);
    return pc ? &pc->exchange() : nullptr;
}

void FilePanel::AddFile(const QString& path) {
    const auto result = AddFileToOffer(core_, peer_, std::filesystem::path(path.toStdString()));
    Refresh();
    // The grid is refreshed before the warning, so it already shows the unchanged offer behind the
    // message box.
    if (result == FileExchange::AddResult::Duplicate) {
        const QPointer<FilePanel> alive(this);
        const LanguageTable& t = core_.texts();
        QMessageBox::warning(window(), Qs(t.Exchange(exchange_text::kWarning)), Qs(t.Exchange(exchange_text::kDuplicate)));
        if (!alive) return;
    }
}

void FilePanel::Refresh() {
    const FileExchange* exchange = Exchange();
    if (!exchange) return;
    const FileExchange::Finished& done = exchange->finished();
    // While idle after a finished transfer, that transfer's files stay on show; otherwise
    // receiving shows the incoming list and anything else shows the outgoing one. For example, a
    // receive that just completed leaves the exchange idle with `done.mode` Receiving, so
    // `done.files` is listed.
    const bool showDone = exchange->idle() && done.mode != FileExchange::Mode::Idle;
    const auto& files = showDone                                             ? done.files
                        : exchange->mode() == FileExchange::Mode::Receiving ? exchange->incoming()
                                                                             : exchange->outgoing();
    grid_->setRowCount(std::max<int>(1, static_cast<int>(files.size())));
    // Removes the old cell items; the row count was set just above.
    grid_->clearContents();
    for (int row = 0; row < static_cast<int>(files.size()); ++row) {
        const ExchangeFile& f = files[row];
        const QString cells[] = {Qs(core_.texts().ExchangeStatus(f.status)), Qu(f.shownName()), QString::number(f.size), QString::number(f.percent) + "%"};
        for (int c = 0; c < 4; ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            // The size and percent columns are right-aligned.
            if (c >= 2) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(row, c, cell);
        }
    }
    // DrawButtons: active while idle, the send button ready when files are listed.
    const bool idle = exchange->idle();
    add_->setEnabled(idle);
    // Removing and sending need an idle exchange with files on offer; break is enabled only while
    // a transfer runs.
    remove_->setEnabled(idle && !exchange->outgoing().empty());
    send_->setEnabled(idle && !exchange->outgoing().empty());
    break_->setEnabled(!idle);
    const FilePanelFigures figures = PanelFigures(*exchange);
    estimated_->setText(Qs(figures.estimated));
    elapsed_->setText(Qs(figures.elapsed));
    speed_->setText(Qs(figures.speed));
    progress_->setValue(figures.progress);
    // The folder link is shown only after a finished receive that recorded a folder.
    const bool received = showDone && done.mode == FileExchange::Mode::Receiving && !done.folder.empty();
    folder_->setVisible(received);
    if (received) {
        const QString path = QString::fromStdString(done.folder.string());
        // A path has no spaces to wrap at: it may wrap after each "/" instead.
        QString shown = path.toHtmlEscaped();
        shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
        folder_->setText(Qs(core_.texts().Exchange(exchange_text::kSavedIn)) +
                         QStringLiteral(" <a href=\"%1\">%2</a>").arg(QUrl::fromLocalFile(path).toString().toHtmlEscaped(), shown));
    }
}

void FilePanel::GridResize() {
    // Wider than 72 pixels so that "recieving..." fits in this font.
    grid_->setColumnWidth(0, 96);
    grid_->setColumnWidth(2, 64);
    grid_->setColumnWidth(3, 64);
}

}  // namespace quorix::client
