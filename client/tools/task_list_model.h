#pragma once
// The organizer's task list as a table model: date, time and short
// description of the rows the organizer shows, the date and time cells on
// the colour of the task's state. Views sort through the organizer, so a
// click on a title reads a stored index instead of sorting in memory.

#include <QAbstractTableModel>
#include <QColor>

#include <cstdint>

namespace quorix::client {

class Organizer;

// A Windows RGB value (red in the low byte).
QColor WindowsRgb(std::uint32_t rgb);
// The cell colour of a state; invalid for states without one.
QColor StateColour(int state);

class TaskListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TaskListModel(Organizer& organizer, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The column titles (date, time, event), from the window's language.
    void SetColumnTitles(const QStringList& titles);

private:
    Organizer& organizer_;
    QStringList titles_;
};

}  // namespace quorix::client
