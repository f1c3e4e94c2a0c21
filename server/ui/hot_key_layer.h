#pragma once
// The X11 hot-key layer is shared with the client (desktop/hot_key_layer.h);
// the server's windows know it under their own namespace.

#include "desktop/hot_key_layer.h"

namespace quorix::server {
class HotKeyLayer : public quorix::HotKeyLayer {
public:
    using quorix::HotKeyLayer::HotKeyLayer;
};
}  // namespace quorix::server
