#pragma once
// The two mobile-operator dialogs: "Add mobile operator" (shows the new
// code) and "Operator settings" (edits a listed one). Both take a name and
// an e-mail gate whose "?" stands for the phone number.

#include <QDialog>

#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorix::server {

class ServerUi;

class TMobProvForm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Add, Settings };

    TMobProvForm(ServerUi& ui, Kind kind, QWidget* parent);
    void Localize();

    // Shows the dialog with these values (the code only for Add); true on Ok.
    bool Run(const QString& code, const QString& name, const QString& gate);
    QString name() const;
    QString gate() const;

    QLineEdit* nameField() const { return name_; }
    QLineEdit* gateField() const { return gate_; }
    QLabel* codeValue() const { return code_; }
    QPushButton* okButton() const { return ok_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateOk();
    QString T(int key) const;

    ServerUi& ui_;
    Kind kind_;
    QLabel* codeCaption_ = nullptr;
    QLabel* code_ = nullptr;
    QLabel* nameCaption_;
    QLabel* gateCaption_;
    QLabel* hint_;
    QLineEdit* name_;
    QLineEdit* gate_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

}  // namespace quorix::server
