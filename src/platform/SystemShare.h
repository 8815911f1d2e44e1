#pragma once
// The system's share sheet and mail composer. On a phone these are the platform's send action
// and a mailto address; on the desktop a send addressed to a known app opens that app's web
// share page and a mail opens the system mail client, both through Application::OpenURL.
#include <string>
#include <string_view>
#include <vector>

namespace vx::platform::SystemShare {

// Percent-encodes everything but the unreserved characters of RFC 3986 (letters, digits, "-",
// "_", ".", "~"), byte by byte, so any UTF-8 text can sit in a query value.
std::string EscapeDataString(std::string_view text);

struct SendRequest {
    std::string type;     // "text/plain"
    std::string subject;
    std::string text;
    std::string package;  // the app it is addressed to; empty: let the player choose
};

// Starts the send action. Returns whether something took it (the desktop opens the web share
// page of the apps it knows; others are only recorded).
bool Send(const SendRequest& request);
// Opens "mailto:" + to + "?subject=" + escaped subject + "&body=" + escaped body.
bool SendEmail(std::string_view to, std::string_view subject, std::string_view body);

// Every send asked for since the last clear, for tests and the desktop's log.
const std::vector<SendRequest>& Sent();
void ClearSent();

}  // namespace vx::platform::SystemShare
