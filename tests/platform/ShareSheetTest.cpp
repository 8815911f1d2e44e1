/*
 * Checks what sharing and analytics calls leave behind, without any real app or network. Share
 * requests are read back both as the addresses handed to Application and as the sheet's own list
 * of sent requests, and analytics events from their own list. These lists are static and outlive a
 * test, so each test that counts entries clears them first.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/platform/Application.h"
#include "platform/Analytics.h"
#include "platform/ShareSheet.h"

namespace vx::platform {
namespace {

TEST(ShareSheet, TextIsEscapedIntoTheAddress) {
    // Escaping works byte by byte: a space becomes %20 and not a plus sign, the two UTF-8 bytes of
    // an accented letter give two escapes, and the marks - _ . ~ pass unchanged.
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {{"Vexhold", "Vexhold"},
                 {"a b&c=d?e", "a%20b%26c%3Dd%3Fe"},
                 {"https://play.example/app?id=x", "https%3A%2F%2Fplay.example%2Fapp%3Fid%3Dx"},
                 {"line\nbreak", "line%0Abreak"},
                 {"-_.~", "-_.~"},
                 {"\xC3\xA9", "%C3%A9"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(ShareSheet::Escape(c.text), c.escaped) << c.text;
}

TEST(ShareSheet, FacebookGetsItsSharePageAndAnyAppAnEmail) {
    Log::SetConsole(false);
    Application::ClearOpenedUrls();
    ShareSheet::ClearSent();
    const ShareRequest facebook{.subject = "Vexhold", .text = "https://x.example/a b", .package = "com.facebook.katana"};
    const ShareRequest any{.subject = "Vex hold", .text = "see https://x.example/?q=1&r=2"};
    EXPECT_TRUE(ShareSheet::Send(facebook));
    EXPECT_TRUE(ShareSheet::Send(any));
    ASSERT_EQ(Application::OpenedUrls().size(), 2u);
    // Only the text reaches this page; the subject has no place in the address.
    EXPECT_EQ(Application::OpenedUrls()[0], "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fx.example%2Fa%20b");
    // The & inside the text must arrive as %26, or a mail program would read r=2 as another field.
    EXPECT_EQ(Application::OpenedUrls()[1], "mailto:?subject=Vex%20hold&body=see%20https%3A%2F%2Fx.example%2F%3Fq%3D1%26r%3D2");
    ASSERT_EQ(ShareSheet::Sent().size(), 2u);
    EXPECT_EQ(ShareSheet::Sent()[0].package, "com.facebook.katana");
    EXPECT_EQ(ShareSheet::Sent()[1].type, "text/plain");
}

TEST(Analytics, EventsAreKeptInOrder) {
    Analytics::ClearSent();
    Analytics::DesignEvent("LevelComplete:Rateus");
    Analytics::ProgressionEvent(ProgressionStatus::Fail, "FailPage");
    ASSERT_EQ(Analytics::Sent().size(), 2u);
    EXPECT_EQ(Analytics::Sent()[0].kind, "design");
    EXPECT_EQ(Analytics::Sent()[0].name, "LevelComplete:Rateus");
    EXPECT_EQ(Analytics::Sent()[1].kind, "progression");
    EXPECT_EQ(Analytics::Sent()[1].status, "fail");
}

}  // namespace
}  // namespace vx::platform
