// Replies are written with designated initialisers; the fields left out keep their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/Paths.h"
#include "engine/json/JsonRecords.h"
#include "engine/web/Web.h"
#include "support/LocalServer.h"
#include "support/ScratchFolder.h"
#include "support/TestWorld.h"

namespace vx::test {
namespace {

using Clock = std::chrono::steady_clock;
using Reply = LocalServer::Reply;

// Measured on the steady clock, so a change of the system time cannot shorten or stretch a wait.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The default of 3 is what a failed read has to leave in place, so it must differ from the zero an
// emptied field would show.
struct Small {
    VX_RECORD(Small)
    int count = 3;
};

}  // namespace
}  // namespace vx::test
using vx::test::Small;
VX_DESCRIBE_RECORD(Small) { t.VX_FIELD(count); }

namespace vx::test {
namespace {

// Requests work on their own thread, but their completion shows on the main thread only when the
// world steps. Tests therefore send a request, pump frames until it is done and then look at the
// result.
class WebRequestTest : public WorldTest {
protected:
    // The installed data path is shared by the whole process. It is noted here, before a test body
    // can change it, and put back by the destructor so that later tests do not inherit it.
    WebRequestTest() : installed_(Paths::InstalledDataPath()) {}
    ~WebRequestTest() override { Paths::SetInstalledDataPath(installed_); }

    // Steps frames until the request is done or `seconds` of wall time have passed.
    bool PumpUntilDone(const WebRequest& r, double seconds = 10) {
        const auto start = Clock::now();
        while (!r.isDone() && SecondsSince(start) < seconds) {
            // isDone() turns true only through a frame, so a loop that merely slept would run to
            // its deadline. With at least 2 ms of sleep a round, 10 seconds allow at most 5000
            // steps.
            world->Step(1 / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return r.isDone();
    }
    std::shared_ptr<WebRequest> Fetch(const std::string& url, double seconds = 10) {
        auto r = WebRequest::Get(url);
        r->Send();
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
        // After a timeout the caller still gets the request, unfinished.
        EXPECT_TRUE(PumpUntilDone(*r, seconds)) << url;
        return r;
    }

    ScratchFolder folder;
    std::string installed_;
};

TEST_F(WebRequestTest, GetsTextAndBytes) {
    // The length is given because the data holds zero bytes: built from the bare literal, the
    // string would stop at the first one and be empty. 4 bytes, " binary" (7), another zero and "
    // tail" (5) make 17.
    const std::string binary("\x00\x01\xff\xfe binary\x00 tail", 17);
    LocalServer server([&](const std::string& path) {
        Reply r;
        if (path == "/text") r.body = "hello, world";
        else {
            r.contentType = "application/octet-stream";
            r.body = binary;
        }
        return r;
    });
    auto text = Fetch(server.Url("/text"));
    EXPECT_EQ(text->error(), "");
    EXPECT_EQ(text->responseCode(), 200);
    EXPECT_EQ(text->text(), "hello, world");
    EXPECT_EQ(text->contentType(), "text/plain");
    EXPECT_FLOAT_EQ(text->downloadProgress(), 1.0f);

    auto bytes = Fetch(server.Url("/bytes"));
    EXPECT_EQ(bytes->error(), "");
    // This has to stop the test on a mismatch: std::equal below takes no end for the second range
    // and would read past a shorter body.
    ASSERT_EQ(bytes->bytes().size(), binary.size());
    // The cast matters where char is signed: 0xff would be -1 there and never equal the byte value
    // 255.
    EXPECT_TRUE(std::equal(binary.begin(), binary.end(), bytes->bytes().begin(),
                           [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }));
}

TEST_F(WebRequestTest, CompletionIsSeenAtTheNextFrameAndTheCallbackRunsOnTheWorker) {
    LocalServer server([](const std::string&) { return Reply{.body = "done"}; });
    // The atomic flag also publishes the two plain variables below. The callback writes them
    // before setting it, and the main thread reads them only after seeing it set.
    std::atomic<bool> called{false};
    std::thread::id callbackThread;
    std::string seenInCallback;
    auto r = WebRequest::Get(server.Url("/"));
    r->OnComplete([&](WebRequest& req) {
        callbackThread = std::this_thread::get_id();
        seenInCallback = req.text();
        called = true;
    });
    r->Send();
    // This wait deliberately steps no frame. Pumping here would let the main thread see the
    // completion and defeat the isDone() check that follows.
    const auto start = Clock::now();
    while (!called && SecondsSince(start) < 10) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(called);
    EXPECT_NE(callbackThread, std::this_thread::get_id());
    EXPECT_EQ(seenInCallback, "done");
    // Finished on the worker, but the main thread sees it only from the next frame on.
    EXPECT_FALSE(r->isDone());
    Frames(1);
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->text(), "done");
}

TEST_F(WebRequestTest, DownloadsToAFileAndKeepsTheOldFileWhenADownloadFails) {
    LocalServer server([](const std::string& path) {
        if (path == "/image") return Reply{.contentType = "image/jpeg", .body = std::string(100000, 'j')};
        return Reply{.status = 404, .body = "not here"};
    });
    const std::string target = folder / "ad.jpg";
    auto ok = WebRequest::Download(server.Url("/image"), target);
    ok->Send();
    ASSERT_TRUE(PumpUntilDone(*ok));
    EXPECT_EQ(ok->error(), "");
    EXPECT_EQ(ScratchFolder::Read(target), std::string(100000, 'j'));
    EXPECT_EQ(ok->text(), "");  // a download keeps nothing in memory

    // Aimed at the file the first download wrote, so the 404 body "not here" would show up if it
    // replaced the 100000 bytes.
    auto missing = WebRequest::Download(server.Url("/gone"), target);
    missing->Send();
    ASSERT_TRUE(PumpUntilDone(*missing));
    EXPECT_EQ(missing->error(), "HTTP 404");
    EXPECT_EQ(ScratchFolder::Read(target), std::string(100000, 'j'));

    // The server answers this address properly, so the error can only come from the writing side.
    auto noFolder = WebRequest::Download(server.Url("/image"), folder / "no/such/folder/ad.jpg");
    noFolder->Send();
    ASSERT_TRUE(PumpUntilDone(*noFolder));
    EXPECT_NE(noFolder->error().find("cannot write"), std::string::npos) << noFolder->error();

    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++files;
    // The one entry is ad.jpg. A leftover temporary file beside it, or a newly made "no" folder,
    // would raise the count to 2.
    EXPECT_EQ(files, 1);
}

TEST_F(WebRequestTest, HttpErrorsKeepTheirCodeAndBody) {
    LocalServer server([](const std::string&) { return Reply{.status = 500, .body = "oops"}; });
    auto r = Fetch(server.Url("/"));
    EXPECT_EQ(r->error(), "HTTP 500");
    EXPECT_EQ(r->responseCode(), 500);
    EXPECT_EQ(r->text(), "oops");
    EXPECT_TRUE(Log::Contains("failed: HTTP 500", LogLevel::Warning));
}

TEST_F(WebRequestTest, ARefusedConnectionFails) {
    auto r = Fetch("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/");
    EXPECT_NE(r->error(), "");
    // No HTTP answer ever arrived, so there is no status to report and the code stays 0, unlike
    // the 500 case above.
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_EQ(r->text(), "");
}

TEST_F(WebRequestTest, AServerThatNeverAnswersTimesOut) {
    LocalServer server([](const std::string&) { return Reply{.hang = true}; });
    auto r = WebRequest::Get(server.Url("/"));
    r->SetTimeout(0.5f);
    const auto start = Clock::now();
    r->Send();
    ASSERT_TRUE(PumpUntilDone(*r));
    EXPECT_LT(SecondsSince(start), 5.0);
    // The lower bound tells a real timeout from a request that fails at once; it sits a little
    // under 0.5 to leave room for timer differences. The upper bound stays well below the 10
    // seconds of pumping.
    EXPECT_GE(SecondsSince(start), 0.4);
    EXPECT_NE(r->error().find("timed out"), std::string::npos) << r->error();
}

TEST_F(WebRequestTest, AbortEndsARequestTheServerNeverAnswers) {
    LocalServer server([](const std::string&) { return Reply{.hang = true}; });
    auto r = WebRequest::Get(server.Url("/"));
    r->Send();
    // Waiting until the server has counted the request makes sure that Abort() meets one in
    // flight, not one still to be sent.
    const auto start = Clock::now();
    while (server.requests() == 0 && SecondsSince(start) < 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(server.requests(), 1);
    const auto abortAt = Clock::now();
    r->Abort();
    ASSERT_TRUE(PumpUntilDone(*r, 5));
    EXPECT_LT(SecondsSince(abortAt), 1.0);
    EXPECT_EQ(r->error(), "aborted");

    // Aborted before it is sent: it finishes at once, and nothing is asked of the server.
    auto early = WebRequest::Get(server.Url("/second"));
    early->Abort();
    early->Send();
    ASSERT_TRUE(PumpUntilDone(*early, 5));
    EXPECT_EQ(early->error(), "aborted");
    // Still the 1 from the first request, so "/second" never reached the server.
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(WebRequestTest, ASelfSignedCertificateIsRefusedUnlessTrusted) {
    // Declared before the server, which is given its address, so that it is destroyed after it.
    const TlsIdentity id = TlsIdentity::SelfSigned(folder.path());
    LocalServer server([](const std::string&) { return Reply{.body = "secret"}; }, &id);

    auto untrusted = Fetch(server.Url("/"));
    EXPECT_NE(untrusted->error(), "");
    EXPECT_EQ(untrusted->text(), "");

    auto trusted = WebRequest::Get(server.Url("/"));
    // A self-signed certificate is its own issuer, so its own file serves as the CA file. The
    // trust is set on this request before it is sent.
    trusted->TrustCaFile(id.certFile);
    trusted->Send();
    ASSERT_TRUE(PumpUntilDone(*trusted));
    EXPECT_EQ(trusted->error(), "");
    EXPECT_EQ(trusted->text(), "secret");
}

TEST_F(WebRequestTest, AnswersOverTheSizeLimitAreRefused) {
    const std::string big(300000, 'x');
    // "/declared" announces its 300000 bytes up front, so the limit can be applied from the
    // header. The chunked answer gives no total, so the limit has to be enforced while data comes
    // in.
    LocalServer server([&](const std::string& path) {
        if (path == "/declared") return Reply{.body = big};
        if (path == "/lying") return Reply{.body = big, .declaredLength = 10};  // claims less than it sends
        return Reply{.body = big, .chunked = true};
    });
    struct Case {
        const char* path;
        bool download;
    };
    for (const Case c : {Case{"/declared", false}, Case{"/chunked", false}, Case{"/chunked", true}}) {
        const std::string target = folder / "big.bin";
        auto r = c.download ? WebRequest::Download(server.Url(c.path), target) : WebRequest::Get(server.Url(c.path));
        r->SetMaxBodyBytes(100000);
        r->Send();
        ASSERT_TRUE(PumpUntilDone(*r)) << c.path;
        EXPECT_NE(r->error().find("larger than the limit of 100000 bytes"), std::string::npos) << c.path << ": " << r->error();
        EXPECT_TRUE(r->text().empty()) << c.path;  // nothing half-received is kept
        // Telling mainly for the download case, where part of the body may have arrived before the
        // limit was hit.
        EXPECT_FALSE(std::filesystem::exists(target)) << c.path;
    }
    // A server that sends more than its Content-Length: only the declared part is taken.
    auto lying = WebRequest::Get(server.Url("/lying"));
    // The declared 10 bytes are far below the limit, so this request is not refused; the other
    // 299990 bytes are dropped.
    lying->SetMaxBodyBytes(100000);
    lying->Send();
    ASSERT_TRUE(PumpUntilDone(*lying));
    EXPECT_EQ(lying->text(), std::string(10, 'x'));
}

TEST_F(WebRequestTest, MalformedAnswersFailSafely) {
    LocalServer server([](const std::string& path) {
        if (path == "/empty") return Reply{.body = ""};
        // Announces 100 bytes but sends 9, so the body ends too early and must count as an error,
        // not as a short answer.
        if (path == "/truncated") return Reply{.body = "only part", .declaredLength = 100};
        if (path == "/garbage") return Reply{.raw = "this is not HTTP at all\r\n\r\n"};
        if (path == "/close") return Reply{.raw = " "};
        // The explicit 10 keeps the two zero bytes at the end, which a plain literal would lose.
        return Reply{.contentType = "image/png", .body = std::string("\x89PNG\r\n\x1a\n\x00\x00", 10)};
    });
    struct Case {
        const char* path;
        bool fails;
    };
    // An empty body and an unexpected content type are valid HTTP, so they succeed; judging the
    // content is left to the reader.
    for (const Case c : {Case{"/empty", false}, Case{"/truncated", true}, Case{"/garbage", true}, Case{"/close", true},
                         Case{"/wrongtype", false}}) {
        auto r = Fetch(server.Url(c.path));
        EXPECT_EQ(!r->error().empty(), c.fails) << c.path << ": " << r->error();
    }
    auto empty = Fetch(server.Url("/empty"));
    EXPECT_EQ(empty->text(), "");
    // A picture where a record was expected: the reader says so and the record keeps its values.
    auto picture = Fetch(server.Url("/wrongtype"));
    EXPECT_EQ(picture->contentType(), "image/png");
    Small record;
    EXPECT_FALSE(JsonRecords::FromJson(picture->text(), record));
    EXPECT_EQ(record.count, 3);
}

TEST_F(WebRequestTest, OnlyHttpHttpsAndFileAddressesAreFetched) {
    LocalServer server([](const std::string&) {
        return Reply{.status = 302, .headers = {{"Location", "file:///etc/hostname"}}};
    });
    // Besides foreign schemes, the list holds near misses: an address without a scheme, a raw
    // space in the path, a file address without "//" and a jar address without the "!/assets/"
    // part.
    for (const std::string url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "javascript:alert(1)", "", "127.0.0.1/x",
                                  "http://127.0.0.1/a b", "file:relative/path", "jar:file://x.apk"}) {
        auto r = Fetch(url);
        EXPECT_NE(r->error(), "") << url;
    }
    // A redirect may not lead to a file.
    auto redirected = Fetch(server.Url("/"));
    EXPECT_NE(redirected->error(), "");
    EXPECT_EQ(redirected->text(), "");
}

TEST_F(WebRequestTest, PackagedCopiesAndFilesAreReadFromDisk) {
    folder.Write("installed/packaged/CommonData.txt", "{\"packaged\": true}");
    // This file really exists one level above "packaged". Without it, the "../app.json" request
    // below would fail merely for lack of a file and prove nothing about leaving the folder.
    folder.Write("installed/app.json", "{}");
    const std::string spaced = folder.Write("with space/note.txt", "spaced");
    Paths::SetInstalledDataPath(folder / "installed");

    // Only the part after "!/assets/" picks the file: CommonData.txt is read from
    // installed/packaged, and the package named before it need not exist.
    auto packaged = Fetch("jar:file:///data/app/com.example/base.apk!/assets/CommonData.txt");
    EXPECT_EQ(packaged->error(), "");
    EXPECT_EQ(packaged->responseCode(), 200);
    EXPECT_EQ(packaged->text(), "{\"packaged\": true}");

    auto escape = Fetch("jar:file:///base.apk!/assets/../app.json");
    EXPECT_NE(escape->error(), "");
    EXPECT_EQ(escape->text(), "");

    // The space travels as %20 and has to be decoded before the file is opened.
    std::string encoded = "file://" + spaced;
    encoded.replace(encoded.find(' '), 1, "%20");
    EXPECT_EQ(Fetch(encoded)->text(), "spaced");

    auto missing = Fetch("file://" + (folder / "nothing.txt"));
    EXPECT_NE(missing->error(), "");
    EXPECT_EQ(missing->responseCode(), 0);

    // The size limit holds for files on disk too: "spaced" is 6 bytes against a limit of 3.
    auto tooBig = WebRequest::Get(encoded);
    tooBig->SetMaxBodyBytes(3);
    tooBig->Send();
    ASSERT_TRUE(PumpUntilDone(*tooBig));
    EXPECT_NE(tooBig->error().find("larger than the limit"), std::string::npos);
}

// The request is kept in a field so that the test can poll it from outside while the routine waits
// on it. resumedFrame stays -1 until the wait is over.
class WebFetcher : public Behaviour {
    VX_COMPONENT(WebFetcher, Behaviour)
public:
    std::string url;
    std::shared_ptr<WebRequest> request;
    long resumedFrame = -1;
    Routine Load() {
        request = WebRequest::Get(url);
        request->Send();
        co_await request->Wait();
        resumedFrame = world().time().frameCount;
    }
};

}  // namespace
}  // namespace vx::test
using vx::test::WebFetcher;
// The description makes Load known by name, which StartRoutine("Load") depends on.
VX_DESCRIBE(WebFetcher) { t.VX_ROUTINE(Load); }

namespace vx::test {
namespace {

TEST_F(WebRequestTest, ARoutineWaitingForARequestResumesInTheFrameItIsDone) {
    LocalServer server([](const std::string&) { return Reply{.body = "ok"}; });
    auto* f = world->CreateEntity("fetcher")->AddComponent<WebFetcher>();
    f->url = server.Url("/");
    f->StartRoutine("Load");
    long doneFrame = -1;
    const auto start = Clock::now();
    while (doneFrame < 0 && SecondsSince(start) < 10) {
        Frames(1);
        // Checked after every single frame, so doneFrame is the first frame in which the request
        // counts as done. Load must have created the request by the end of the first frame, since
        // it is dereferenced here.
        if (f->request->isDone()) doneFrame = world->time().frameCount;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(doneFrame, 0);
    EXPECT_EQ(f->resumedFrame, doneFrame);
}

TEST_F(WebRequestTest, TheWorldGoesPromptlyWithRequestsInFlight) {
    LocalServer server([](const std::string&) { return Reply{.hang = true}; });
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (int i = 0; i < 3; ++i) {
        std::string path = "/";
        path += std::to_string(i);
        requests.push_back(WebRequest::Get(server.Url(path)));
        requests.back()->Send();
    }
    // All three must have reached the server before the world goes, or the test would not cover
    // requests in flight.
    const auto start = Clock::now();
    while (server.requests() < 3 && SecondsSince(start) < 5) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto closing = Clock::now();
    world.reset();
    EXPECT_LT(SecondsSince(closing), 2.0);
    for (const auto& r : requests) {
        // No frame runs after the world is gone, so the requests never count as done, yet their
        // error is already set. The shared pointers keep them readable.
        EXPECT_FALSE(r->isDone());
        EXPECT_EQ(r->error(), "shut down");
        r->Abort();  // harmless once the world is gone
    }
}

}  // namespace
}  // namespace vx::test
