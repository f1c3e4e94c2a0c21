#pragma once
// The controls of a window that show texts of one section of the language
// table, each by its key: labels, buttons, check boxes and group boxes.

#include <QString>

#include <map>
#include <string>

class QLabel;
class QObject;
class QWidget;

namespace quorix::server {

class ServerUi;

class FormTexts {
public:
    enum class GroupTitles { AsIs, WithBlanks };

    explicit FormTexts(std::string section, GroupTitles groupTitles = GroupTitles::AsIs)
        : section_(std::move(section)), groupTitles_(groupTitles) {}

    // `control` shows the text of `key`; returns it for chaining.
    template <class Control>
    Control* Add(Control* control, int key) {
        keys_[control] = key;
        return control;
    }
    // A new label for `buddy`, showing the text of `key`.
    QLabel* Caption(QWidget* parent, int key, QWidget* buddy);
    // Every control takes its text in the current language.
    void Localize(const ServerUi& ui) const;

private:
    std::string section_;
    GroupTitles groupTitles_;
    std::map<QObject*, int> keys_;
};

}  // namespace quorix::server
