#pragma once
// Event sounds. The core decides whether a sound plays (master switch and
// the event's switch); a player plays a wave file. The Qt Multimedia player
// stays silent where the machine has no audio output or the file is missing.

#include <QObject>

#include <map>
#include <memory>
#include <string>

namespace quorix::client {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // `file` is a path as the system names it (UTF-8); returns at once.
    virtual void Play(const std::string& file) = 0;
};

class SilentSoundPlayer : public SoundPlayer {
public:
    void Play(const std::string&) override {}
};

// Plays through Qt Multimedia; one cached effect per file.
class MultimediaSoundPlayer : public SoundPlayer {
public:
    MultimediaSoundPlayer();
    ~MultimediaSoundPlayer() override;
    void Play(const std::string& file) override;
    bool hasOutput() const { return hasOutput_; }

private:
    bool hasOutput_ = false;
    std::unique_ptr<QObject> owner_;  // parent of the cached effects
    std::map<std::string, QObject*> effects_;
};

}  // namespace quorix::client
