#pragma once
// The "Fonts && Colors" page: picks, creates and deletes colour schemes and
// edits the one in force. Every edit goes straight into the scheme in
// memory and the sample; the options dialog writes it on Apply.

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

namespace quorix::client {

class ClientCore;
class ClientDialogs;

class SchemeEditor : public QWidget {
    Q_OBJECT
public:
    SchemeEditor(ClientCore& core, ClientDialogs& dialogs, QWidget* parent = nullptr);

    // The scheme list anew, the current scheme selected.
    void Fill();
    void SelectFirstWhenNone();
    // Entry rows: 0..2 the button kinds, 3.. the elements 1..24.
    void SelectEntry(int row);
    // "Visual &scheme": the scheme at `index` of the list becomes current.
    void ChooseScheme(int index);
    // "&New" with this name (the input dialog's answer).
    enum class NewResult { Created, NameTaken, Refused, NotWritten };
    NewResult NewScheme(const std::string& name);
    // "&Delete" after the question was answered yes.
    void DeleteCurrentScheme();
    void SetBackground(const QColor& colour);
    void SetFontColour(const QColor& colour);
    void SetSecondColour(const QColor& colour);  // a button kind's gradient end
    void SetFontSize(int size);
    void SetStyle(std::uint8_t bit, bool on);

    QComboBox* schemeBox() const { return schemes_; }
    QListWidget* entries() const { return entries_; }
    QWidget* sample() const { return sample_; }
    QPushButton* sampleButton() const { return sampleButton_; }
    QPushButton* backgroundSwatch() const { return background_; }
    QPushButton* fontSwatch() const { return fontColour_; }
    QPushButton* thirdSwatch() const { return third_; }
    QComboBox* backgroundList() const { return backgroundList_; }
    QComboBox* fontList() const { return fontList_; }
    // The colour the dialog opens on for `swatch`: the value it shows.
    static QColor SwatchColour(const QPushButton* swatch);
    QFontComboBox* fontBox() const { return font_; }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entry list as wide as its longest entry in its font.
    void FitEntries();
    void ShowEntry();
    void ShowSample();
    void Pick(QPushButton* swatch, void (SchemeEditor::*set)(const QColor&));
    void Localize();
    int element() const;  // 1..24, or 0 for a button kind

    ClientCore& core_;
    ClientDialogs& dialogs_;
    QComboBox* schemes_;
    QListWidget* entries_;
    QPushButton *background_, *fontColour_, *third_;
    QComboBox *backgroundList_, *fontList_, *thirdList_;  // the colour lists beside the swatches
    QLabel *backgroundLabel_, *fontLabel_, *thirdLabel_;
    QFontComboBox* font_;
    QSpinBox* size_;
    QCheckBox *bold_, *underline_, *italic_, *strikeOut_;
    QLabel* sample_;
    QPushButton* sampleButton_;
    bool showing_ = false;
};

}  // namespace quorix::client
