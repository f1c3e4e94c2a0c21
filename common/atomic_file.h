#pragma once
// Whole-file reads and crash-safe whole-file writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorix {

// Writes `content` to a temporary file beside `file`, flushes it and renames
// it over `file`, so readers see either the old or the new file, never half.
// `ownerOnly` makes the file readable and writable by its owner alone (a
// secret), whatever the file it replaces allowed.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content, bool ownerOnly = false);

// Removes from `folder` (not its subfolders) the temporary files of atomic
// writes that a process which no longer runs left behind (killed between
// writing and renaming). Returns how many were removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder);

// The whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Appends `line` and CR LF to `file`, creating it when missing. One open,
// one write, one close per call. False when the file cannot be written.
bool AppendLine(const std::filesystem::path& file, std::string_view line);

}  // namespace quorix
