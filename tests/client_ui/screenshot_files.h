#pragma once
// Where window tests put their pictures: QUORIX_SCREENSHOTS when it is set
// (docs/screenshots for the README), else a temporary folder.

#include <QPixmap>
#include <QWidget>

#include <filesystem>

#include "windows_fixture.h"

namespace quorix::client::uitest {

inline std::filesystem::path ScreenshotFolder(const TempFolder& fallback) {
    const QByteArray dir = qgetenv("QUORIX_SCREENSHOTS");
    const std::filesystem::path folder = dir.isEmpty() ? fallback.path() : std::filesystem::path(dir.toStdString());
    std::filesystem::create_directories(folder);
    return folder;
}

inline bool SaveScreenshot(QWidget* widget, const std::filesystem::path& file) {
    const QPixmap picture = widget->grab();
    return !picture.isNull() && picture.save(QString::fromStdString(file.string()), "PNG");
}

}  // namespace quorix::client::uitest
