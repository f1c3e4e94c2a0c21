/*
 * Joins the given fields with protocol::kFieldSeparator between them, with none at either end; an
 * empty list gives an empty string.
 */
#include "client/core/handlers/register_handlers.h"

#include "protocol/payload.h"

namespace quorix::client {

std::string JoinFields(std::initializer_list<std::string_view> fields) {
    std::string out;
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) out.push_back(protocol::kFieldSeparator);
        out.append(f);
        first = false;
    }
    return out;
}

}  // namespace quorix::client
