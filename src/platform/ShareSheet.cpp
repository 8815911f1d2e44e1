/*
 * Turns a request into a single address and passes it to the application. Send records the request
 * first, so one whose address is refused still appears in Sent().
 */
#include "platform/ShareSheet.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/platform/Application.h"

namespace vx::platform::ShareSheet {
namespace {
std::vector<ShareRequest>& Requests() {
    static std::vector<ShareRequest> sent;
    return sent;
}

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}
}  // namespace

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Without the cast, a signed char would format bytes from 0x80 up as negative numbers. The
        // two UTF-8 bytes of "é" become %C3%A9.
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c)) out += ch;
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string AddressFor(const ShareRequest& request) {
    // The share page carries the text alone and drops the subject. Every other package, not just
    // an empty one, gets the mail form, where escaping turns "a&b" into a%26b so that it stays one
    // field.
    if (request.package == kFacebookPackage)
        return "https://www.facebook.com/sharer/sharer.php?u=" + Escape(request.text);
    return "mailto:?subject=" + Escape(request.subject) + "&body=" + Escape(request.text);
}

bool Send(const ShareRequest& request) {
    Requests().push_back(request);
    Log::Info("share {} to {}: {}", request.type, request.package.empty() ? "any app" : request.package,
              request.text);
    return Application::OpenURL(AddressFor(request));
}

const std::vector<ShareRequest>& Sent() { return Requests(); }
void ClearSent() { Requests().clear(); }

}  // namespace vx::platform::ShareSheet
