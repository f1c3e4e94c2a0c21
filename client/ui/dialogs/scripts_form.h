#pragma once
// The scripts viewer: the standard script events and the files behind
// three of them, shown read-only. Nothing is saved or run.

#include <QDialog>
#include <QTextEdit>
#include <QTreeWidget>

#include <filesystem>

namespace quorix::client {

class TScriptsForm : public QDialog {
    Q_OBJECT
public:
    explicit TScriptsForm(std::filesystem::path scriptsFolder, QWidget* parent = nullptr);
    QTreeWidget* tree() const { return tree_; }
    QTextEdit* box() const { return box_; }
    const std::filesystem::path& folder() const { return folder_; }
    // Selects the node with this text.
    void Choose(const QString& node);

private:
    void ShowNode(QTreeWidgetItem* item);
    std::filesystem::path folder_;
    QTreeWidget* tree_;
    QTextEdit* box_;
};

}  // namespace quorix::client
