// The task list model: texts, state colours and the description's font.

#include "client/tools/task_list_model.h"

#include <QFont>

#include "client/tools/organizer.h"

namespace quorix::client {

namespace {

constexpr int kColumns = 3;
constexpr const char* kListDateFormat = "dd.MM.yyyy";
constexpr const char* kListTimeFormat = "HH:mm";
const QColor kDescriptionColour(0, 0, 0x80);  // navy

}  // namespace

// The low byte is red, then green, then blue, and bits above the third byte are dropped. For
// example, 0x0000FF gives pure red and 0xFF0000 gives pure blue.
QColor WindowsRgb(std::uint32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

// A state other than the three known ones gets an invalid colour, which data() turns into no
// background for the cell.
QColor StateColour(int state) {
    switch (state) {
        case kTaskEnabled: return WindowsRgb(kEnabledColour);
        case kTaskDisabled: return WindowsRgb(kDisabledColour);
        case kTaskCompleted: return WindowsRgb(kCompletedColour);
        default: return QColor();
    }
}

TaskListModel::TaskListModel(Organizer& organizer, QObject* parent)
    : QAbstractTableModel(parent), organizer_(organizer) {
    // Rows are positions in organizer_.tasks(), so any change to that list resets the whole model
    // and makes views read every row again.
    connect(&organizer_, &Organizer::tasksChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(organizer_.tasks().size());
}

int TaskListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    // rowCount() reads the organizer's current list, so an index kept across a change that
    // shortened the list returns nothing instead of reading past the end.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Task& task = organizer_.tasks()[index.row()];
    // Any column that is neither Date nor Time is shown as the short description.
    const auto column = static_cast<TaskColumn>(index.column());
    switch (role) {
        case Qt::DisplayRole:
            if (column == TaskColumn::Date) return task.date.toString(QLatin1String(kListDateFormat));
            if (column == TaskColumn::Time) return task.time.toString(QLatin1String(kListTimeFormat));
            return task.shortdesc;
        case Qt::BackgroundRole:
            if (column == TaskColumn::ShortDesc) return {};
            // Only the date and time cells are coloured, and the colour comes from the task's
            // completed field.
            if (const QColor colour = StateColour(task.completed); colour.isValid()) return colour;
            return {};
        case Qt::ForegroundRole:
            if (column == TaskColumn::ShortDesc) return kDescriptionColour;
            return {};
        case Qt::FontRole:
            if (column == TaskColumn::ShortDesc) {
                QFont font(QStringLiteral("Arial"));
                font.setBold(true);
                font.setItalic(true);
                return font;
            }
            return {};
        case Qt::ToolTipRole:
            // The tooltip appears only on the description cell, and only when the task has a
            // message.
            return column == TaskColumn::ShortDesc && !task.message.isEmpty() ? QVariant(task.message) : QVariant();
        default: return {};
    }
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    // If fewer titles than columns were set, the remaining headers stay blank.
    return section >= 0 && section < titles_.size() ? QVariant(titles_[section]) : QVariant();
}

void TaskListModel::SetColumnTitles(const QStringList& titles) {
    titles_ = titles;
    // All columns are reported as changed, so views redraw every header in the new language.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

}  // namespace quorix::client
