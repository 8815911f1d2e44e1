#pragma once
// The system's "send" action for text: what a phone's share sheet does. Every request is kept
// (tests and headless runs read them) and turned into an address for the system opener: a
// Facebook share page for the Facebook app, an e-mail otherwise. Whether the address is really
// opened is the application's business (the window opens it, headless runs only record it).
#include <string>
#include <string_view>
#include <vector>

namespace vx::platform {

struct ShareRequest {
    std::string type = "text/plain";
    std::string subject;
    std::string text;
    std::string package;  // the app to send to; empty: any
};

namespace ShareSheet {

inline constexpr std::string_view kFacebookPackage = "com.facebook.katana";

// Records the request and opens its address; false when the address was refused.
bool Send(const ShareRequest& request);
// The address a request opens.
std::string AddressFor(const ShareRequest& request);
// Percent-escapes everything but the unreserved characters of addresses.
std::string Escape(std::string_view text);

const std::vector<ShareRequest>& Sent();
void ClearSent();

}  // namespace ShareSheet
}  // namespace vx::platform
