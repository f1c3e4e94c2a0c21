#pragma once
// The 93 pictures of short messages. They live in Temp/res.dat: a header
// of 93 little-endian 32-bit lengths (372 bytes), then the images one after
// another, picture n starting at 372 + the lengths of pictures 1..n-1. We
// draw our own set and write it in that layout when the file is missing;
// a file in that layout (any image format Qt reads, animated GIF too) is
// read as it is.

#include <QImage>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorix::client {

inline constexpr int kSmsPictureCount = 93;
inline constexpr std::size_t kPictureHeaderBytes = kSmsPictureCount * 4;
inline constexpr int kSmsPicturePixels = 48;
inline constexpr const char* kPictureFile = "res.dat";

// The chooser's name of picture n (1..93), UTF-8; empty outside the range.
std::string_view SmsPictureName(int number);

// The images of a res.dat: one entry per picture, empty when the header is
// short or the picture's length points past the end of the file.
std::vector<std::string> ReadPictureFile(std::string_view bytes);
// A res.dat holding `images` (at most 93; the rest empty).
std::string MakePictureFile(const std::vector<std::string>& images);

// Our own drawing of picture n (1..93); others draw picture 1.
QImage DrawSmsPicture(int number);
// Our 93 pictures as PNG bytes.
std::vector<std::string> OwnSmsPictures();

// The pictures of Temp/res.dat: ours are written there when the file is
// missing; a short or broken file is left as it is and ours stand in for
// the pictures it lacks.
class SmsPictures {
public:
    // Reads (or makes) the file now.
    void Load(const std::filesystem::path& file);
    // Reads the file named by `file` when a picture is first asked for (the
    // Temp folder is known only once the settings are read).
    void LoadOnFirstUse(std::function<std::filesystem::path()> file) { pending_ = std::move(file); }
    // The image bytes of picture n (1..93), empty outside the range.
    const std::string& Bytes(int number);
    bool fromFile() const { return fromFile_; }

private:
    std::vector<std::string> images_;
    std::function<std::filesystem::path()> pending_;
    bool fromFile_ = false;
};

}  // namespace quorix::client
