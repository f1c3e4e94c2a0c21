// Texts about encrypted connections, from the language table.

#include "client/tools/secure_link_texts.h"

namespace quorix::client {

TrustPromptText TrustPrompt(const LanguageTable& t, const TrustQuestion& q) {
    // A host holding ':' is bracketed before the port is added, so "::1" on port 7000 becomes
    // "[::1]:7000".
    const std::string server = (q.host.find(':') != std::string::npos ? "[" + q.host + "]" : q.host) + ":" +
                               std::to_string(q.port);
    // No stored fingerprint means a first sighting: only the new SHA-256 is shown and changed is
    // false; otherwise the old and new fingerprints are listed together and changed is true.
    if (q.stored.empty()) {
        return {t.Own(client_text::kTrustCaption),
                FillTemplate(t.Own(client_text::kTrustPrompt), server) + "\n\nSHA-256:\n" + q.fingerprint + "\n\n" +
                    t.Own(client_text::kTrustQuestion),
                false};
    }
    return {t.Own(client_text::kChangedCaption),
            FillTemplate(t.Own(client_text::kChangedPrompt), server) + "\n\n" + t.Own(client_text::kAcceptedBefore) + "\n" +
                q.stored + "\n" + t.Own(client_text::kShownNow) + "\n" + q.fingerprint + "\n\n" +
                t.Own(client_text::kReplaceQuestion),
            true};
}

std::string LinkStatusText(const LanguageTable& t, const ClientState& state) {
    // Every other phase gives an empty text.
    if (state.phase != Phase::Connected && state.phase != Phase::LoggedIn) return {};
    if (!state.link.encrypted) return t.Own(client_text::kPlainStatus);
    return FillTemplate(t.Own(client_text::kEncryptedStatus), state.link.protocol);
}

}  // namespace quorix::client
