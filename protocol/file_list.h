#pragma once
// The file list of an exchange (name ¦ size ¦ per file), shared by SRFILES and
// its relayed form INSRFILES.

#include <vector>

#include "protocol/payload.h"
#include "protocol/requests.h"

namespace quorix::protocol::detail {

void WriteFileList(PayloadWriter& writer, const std::vector<FileEntry>& files);
std::vector<FileEntry> ReadFileList(FieldReader& reader);

}  // namespace quorix::protocol::detail
