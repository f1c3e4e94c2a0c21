#pragma once
// The general dialogs the windows share: text input, yes/no question,
// message; and the channel-key dialog. The opener sets caption, prompt
// and picture (0..4) before each use.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <string>

namespace quorix::client {

class LanguageTable;

class PromptDialog : public QDialog {
    Q_OBJECT
public:
    explicit PromptDialog(QWidget* parent);
    void Prepare(const QString& caption, const QString& prompt, int picture);
    QLabel* prompt() const { return prompt_; }

protected:
    QLabel* picture_;
    QLabel* prompt_;
};

class TInputForm : public PromptDialog {
    Q_OBJECT
public:
    TInputForm(const LanguageTable& texts, QWidget* parent = nullptr);
    // The text as typed, or nullopt for Cancel.
    std::optional<std::string> Ask(const QString& caption, const QString& prompt, int picture,
                                   const std::string& text = {}, bool masked = false);
    void Open(const QString& caption, const QString& prompt, int picture, const std::string& text, bool masked);
    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }

private:
    QLineEdit* edit_;
    QPushButton* ok_;
};

class TQuestionForm : public PromptDialog {
    Q_OBJECT
public:
    TQuestionForm(const LanguageTable& texts, QWidget* parent = nullptr);
    bool Ask(const QString& caption, const QString& prompt, int picture);
    void Open(const QString& caption, const QString& prompt, int picture);
    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* yes_;
    QPushButton* no_;
};

class TMessageForm : public PromptDialog {
    Q_OBJECT
public:
    TMessageForm(const LanguageTable& texts, QWidget* parent = nullptr);
    void Show(const QString& caption, const QString& prompt, int picture);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Enter password" for a secret channel: the masked text, or nullopt.
class TFormAskPsw : public QDialog {
    Q_OBJECT
public:
    TFormAskPsw(const LanguageTable& texts, QWidget* parent = nullptr);
    std::optional<std::string> Ask();
    void Open();
    QLineEdit* edit() const { return edit_; }

private:
    QLineEdit* edit_;
};

}  // namespace quorix::client
