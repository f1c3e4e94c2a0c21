/*
 * Writes a file list as a name, a decimal size and a separator for each file, and reads it back
 * entry by entry through ReadList.
 */
#include "protocol/file_list.h"

#include "protocol/payload_lists.h"

namespace quorix::protocol::detail {

void WriteFileList(PayloadWriter& writer, const std::vector<FileEntry>& files) {
    for (const FileEntry& file : files) writer.Field(file.name).Decimal(file.size).Sep();
}

std::vector<FileEntry> ReadFileList(FieldReader& reader) {
    return ReadList<FileEntry>(reader, [](FieldReader& r) {
        FileEntry file;
        file.name = r.Field();
        file.size = r.Decimal();
        return file;
    });
}

}  // namespace quorix::protocol::detail
