// Handler groups not written yet register nothing: their codes are
// discarded like any unknown code.

#include "server/core/handlers/register_handlers.h"

namespace quorix::server {


}  // namespace quorix::server
