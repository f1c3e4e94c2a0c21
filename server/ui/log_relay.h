#pragma once
// Carries the engine's log lines to the log window. The engine exists before
// the window does, so lines written in between wait here.

#include <functional>
#include <string>
#include <vector>

namespace quorix::server {

class LogRelay {
public:
    using Target = std::function<void(const std::string&)>;

    void Write(const std::string& entry);
    // Lines that waited go out first, in order.
    void Attach(Target target);
    void Detach() { target_ = nullptr; }

private:
    Target target_;
    std::vector<std::string> waiting_;
};

}  // namespace quorix::server
