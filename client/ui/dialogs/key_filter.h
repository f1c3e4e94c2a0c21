#pragma once
// Drops keys a box does not take, by their Windows-1251 code, before they
// reach the text; tells the box's owner about every key first.

#include <QObject>

#include <functional>

namespace quorix::client {

class KeyFilter : public QObject {
public:
    KeyFilter(std::function<bool(unsigned char)> allowed, std::function<void()> beforeKey, QObject* parent)
        : QObject(parent), allowed_(std::move(allowed)), beforeKey_(std::move(beforeKey)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(unsigned char)> allowed_;
    std::function<void()> beforeKey_;
};

}  // namespace quorix::client
