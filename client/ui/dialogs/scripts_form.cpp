/*
 * Builds the scripts window: a tree of script events beside a text box. Choosing an event in the
 * tree clears the box and, for the three events that have a file, loads that file from the scripts
 * folder. Ok and Cancel only close the dialog; nothing is written back.
 */
#include "client/ui/dialogs/scripts_form.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "client/ui/dialogs/dialog_base.h"
#include "client/ui/qt_text.h"
#include "common/atomic_file.h"

namespace quorix::client {

namespace {

// Enter must not break lines in the box.
class NoEnterFilter : public QObject {
public:
    using QObject::QObject;
    // Consuming Return and Enter before the QTextEdit sees them means the keyboard never adds a
    // line break to the box.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Only these three names have a file; any other node, including both top-level nodes, gives
// nullptr and leaves the box empty.
const char* ScriptFile(const QString& node) {
    if (node == QLatin1String("onConnect")) return "connect.scr";
    if (node == QLatin1String("onQuit")) return "quit.scr";
    if (node == QLatin1String("onLeave")) return "leave.scr";
    return nullptr;
}

}  // namespace

TScriptsForm::TScriptsForm(std::filesystem::path scriptsFolder, QWidget* parent)
    : QDialog(parent), folder_(std::move(scriptsFolder)) {
    setWindowTitle(QStringLiteral("ScriptsForm"));
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    auto* standard = new QTreeWidgetItem(tree_, {QStringLiteral("Standart scripts")});
    // The seven event nodes sit under the first top-level node; the second top-level node has no
    // children.
    for (const char* name : {"onConnect", "onQuit", "onJoin", "onLeave", "onUserEnter", "onPrivate", "onUserLeave"})
        new QTreeWidgetItem(standard, {QString::fromLatin1(name)});
    new QTreeWidgetItem(tree_, {QStringLiteral("User defined")});
    tree_->expandAll();
    tree_->setFixedWidth(170);
    box_ = new QTextEdit(this);
    box_->setLineWrapMode(QTextEdit::NoWrap);
    // The filter is parented to the dialog, which deletes it with the dialog.
    box_->installEventFilter(new NoEnterFilter(this));
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPixelSize(12);
    box_->setFont(font);
    auto* ok = GradientButton(QStringLiteral("&Ok"), ButtonKind::Ok, this);
    auto* cancel = GradientButton(QStringLiteral("&Cancel"), ButtonKind::Cancel, this);
    auto* help = GradientButton(QStringLiteral("&Help"), ButtonKind::Other, this);
    auto* top = new QHBoxLayout;
    top->addWidget(tree_);
    top->addWidget(box_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(ButtonRow({ok, cancel, help}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Every selection change, including setCurrentItem from Choose, runs ShowNode.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ShowNode(item); });
    resize(560, 340);
}

void TScriptsForm::Choose(const QString& node) {
    // Searches every level with an exact match and selects the first hit; with no hit the
    // selection and the box stay as they were.
    const auto found = tree_->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty()) tree_->setCurrentItem(found.front());
}

void TScriptsForm::ShowNode(QTreeWidgetItem* item) {
    // Cleared first, so a node without a file, or a file that cannot be read, leaves the box empty
    // rather than showing the previous script.
    box_->clear();
    if (!item) return;
    const char* file = ScriptFile(item->text(0));
    if (!file) return;
    if (const auto content = ReadWholeFile(folder_ / file)) box_->setPlainText(Qs(*content));
}

}  // namespace quorix::client
