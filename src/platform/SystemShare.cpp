/*
 * Offers two routes to the system opener. Send records its request and opens a page only for a
 * package that WebShareAddress recognises; SendEmail goes straight to the opener and leaves no
 * entry in Sent().
 */
#include "platform/SystemShare.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/platform/Application.h"

namespace vx::platform::SystemShare {
namespace {

std::vector<SendRequest>& Requests() {
    static std::vector<SendRequest> sent;
    return sent;
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// Web share pages of the apps a send may be addressed to.
std::string WebShareAddress(const SendRequest& r) {
    if (r.package == "com.facebook.katana")
        return "https://www.facebook.com/sharer/sharer.php?u=" + EscapeDataString(r.text);
    // Empty means that no page is known for the package; Send tests for this and returns false
    // without opening anything.
    return {};
}

}  // namespace

std::string EscapeDataString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so that bytes from 0x80 up give two hex digits: a space becomes %20 and "ü"
        // becomes %C3%BC.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) out += ch;
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

bool Send(const SendRequest& request) {
    Requests().push_back(request);
    const std::string address = WebShareAddress(request);
    if (address.empty()) {
        Log::Info("share: '{}' to '{}' recorded", request.subject, request.package);
        return false;
    }
    return Application::OpenURL(address);
}

// Only the subject and body are escaped. The recipient goes in as given, so the caller must supply
// it in the form a mailto address expects.
bool SendEmail(std::string_view to, std::string_view subject, std::string_view body) {
    return Application::OpenURL(fmt::format("mailto:{}?subject={}&body={}", to, EscapeDataString(subject),
                                            EscapeDataString(body)));
}

const std::vector<SendRequest>& Sent() { return Requests(); }
void ClearSent() { Requests().clear(); }

}  // namespace vx::platform::SystemShare
