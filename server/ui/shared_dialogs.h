/*
 * These declarations cover the modal input, question and message dialogs. A subclass extends
 * TDialogBoxForm's protected AddBody and AddButtonRow in its constructor. Callers use Prepare and
 * then exec, reading the answer from the dialog's result.
 */
#pragma once
// The input, question and message dialogs shared by every window: a
// picture on the left, one text line and the buttons.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace quorix::server {

class ServerUi;

// The common frame has a picture on the left and wrapped text to its right, with room for body
// widgets and a button row below.
class TDialogBoxForm : public QDialog {
    Q_OBJECT
public:
    void Prepare(const QString& title, const QString& text, int picture);
    QLabel* textLabel() const { return text_; }

protected:
    // The constructor is protected, so only the three dialogs build a frame.
    explicit TDialogBoxForm(ServerUi& ui);
    void AddBody(QWidget* widget);  // under the text line
    void AddButtonRow(QWidget* row);
    ServerUi& ui_;

private:
    QLabel* picture_;
    QLabel* text_;
    QVBoxLayout* body_;
    QVBoxLayout* outer_;
};

// OK is disabled while the field holds only spaces.
class TInputForm : public TDialogBoxForm {
    Q_OBJECT
public:
    explicit TInputForm(ServerUi& ui);
    void Localize();
    void SetText(const QString& text);
    QString text() const;
    QLineEdit* field() const { return field_; }
    QPushButton* okButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateOk();
    QLineEdit* field_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Yes accepts and No rejects. No gets focus when the dialog is shown.
class TQuestionForm : public TDialogBoxForm {
    Q_OBJECT
public:
    explicit TQuestionForm(ServerUi& ui);
    void Localize();
    QPushButton* yesButton() const { return yes_; }
    QPushButton* noButton() const { return no_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* yes_;
    QPushButton* no_;
};

// The message dialog has a single OK button that accepts.
class TMessageForm : public TDialogBoxForm {
    Q_OBJECT
public:
    explicit TMessageForm(ServerUi& ui);
    void Localize();
    QPushButton* okButton() const { return ok_; }

private:
    QPushButton* ok_;
};

}  // namespace quorix::server
