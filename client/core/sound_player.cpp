/*
 * Plays event wave files through Qt Multimedia when the build finds that module, and does nothing
 * otherwise. Whether any audio output exists is checked once, at construction. Each file gets one
 * QSoundEffect, made on its first play and parented to owner_, so destroying the player destroys
 * every cached effect.
 */
#include "client/core/sound_player.h"

#include <QFileInfo>
#include <QUrl>

#if __has_include(<QtMultimedia/QSoundEffect>)
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QSoundEffect>
#define QUORIX_HAVE_MULTIMEDIA 1
#endif


namespace quorix::client {

MultimediaSoundPlayer::MultimediaSoundPlayer() : owner_(std::make_unique<QObject>()) {
#ifdef QUORIX_HAVE_MULTIMEDIA
    hasOutput_ = !QMediaDevices::audioOutputs().isEmpty();
#endif
}

MultimediaSoundPlayer::~MultimediaSoundPlayer() = default;

void MultimediaSoundPlayer::Play(const std::string& file) {
#ifdef QUORIX_HAVE_MULTIMEDIA
    if (!hasOutput_ || file.empty()) return;
    auto it = effects_.find(file);
    if (it == effects_.end()) {
        const QString path = QString::fromStdString(file);
        // A missing file is not cached, so if the file appears later it is still played.
        if (!QFileInfo::exists(path)) return;
        auto* effect = new QSoundEffect(owner_.get());
        effect->setSource(QUrl::fromLocalFile(path));
        it = effects_.emplace(file, effect).first;
    }
    static_cast<QSoundEffect*>(it->second)->play();
#else
    (void)file;
#endif
}

}  // namespace quorix::client
