/*
 * Drives WebRequest against a local HTTPS server and checks how each transfer ends: success, HTTP
 * error, network error, refusal, time-out, abort or engine shutdown. The server either serves
 * files stored with Put or plays back raw bytes given to Send. Get returns a handle at once, and
 * the tests poll done() before they read the result, the error or the body. Options built by
 * Trusting carry the test server's own CA, without which its certificate does not verify.
 */
#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "support/HeadlessWorld.h"
#include "support/LocalHttpsServer.h"

using namespace br;
using namespace std::chrono_literals;
using br::test::LocalHttpsServer;

namespace {

// Generous: the machine may be loaded.
bool WaitDone(const WebRequest& r, std::chrono::seconds limit = 30s) {
    // The steady clock is not moved by changes to the system time, so the limit stays a true
    // duration.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!r.done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    // Asked once more after the loop, so a transfer that finishes just as the limit passes still
    // counts as done.
    return r.done();
}

// Options that accept the server's certificate and cap the body at maxBytes, 64 KiB unless the
// caller says otherwise.
WebRequestOptions Trusting(const LocalHttpsServer& server, std::size_t maxBytes = 64 * 1024) {
    WebRequestOptions o;
    o.caFile = server.caFile();
    o.limits.maxBytes = maxBytes;
    return o;
}

// Completes a scripted status line and its headers. The blank line ends the header block and the
// zero length tells the client to expect no body.
constexpr const char* kEmptyAnswerTail = "Content-Length: 0\r\nConnection: close\r\n\r\n";

class WebRequestTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the server goes away before the engine it was
    // used with.
    test::HeadlessWorld world;
    LocalHttpsServer server;
};

}  // namespace

TEST_F(WebRequestTest, FetchesAFileFromAVerifiedServerWithoutBlockingTheCaller) {
    server.Put("ActiveRepo/list.txt", R"({"gameName":"Hill Climb"})");
    ASSERT_TRUE(server.ServeFolder());
    auto r = WebRequest::Get(server.Url("ActiveRepo/list.txt"), Trusting(server));
    EXPECT_EQ(r->result(), WebResult::InProgress) << "the transfer runs elsewhere";
    ASSERT_TRUE(WaitDone(*r));
    EXPECT_EQ(r->result(), WebResult::Success) << r->error();
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->body(), R"({"gameName":"Hill Climb"})");
}

TEST_F(WebRequestTest, AddressesThatAreNotHttpsAreRefusedWithoutATransfer) {
    for (const char* url : {"http://127.0.0.1/list.txt", "file:///etc/passwd", "ftp://example.org/a", "",
                            "https://", "https:///etc/passwd", "HTTPS://a b/", "javascript:alert(1)",
                            "gopher://example.org/", "https://host/\nx"}) {
        auto r = WebRequest::Get(url);
        // No WaitDone here: a refused address must be finished by the time Get returns.
        ASSERT_TRUE(r->done()) << url;
        EXPECT_EQ(r->result(), WebResult::NetworkError) << url;
        EXPECT_NE(r->error().find("only https"), std::string::npos) << url;
        EXPECT_TRUE(r->refused()) << url;
    }
    EXPECT_TRUE(WebRequest::IsAllowedUrl("HTTPS://127.0.0.1:8443/a"));
}

TEST_F(WebRequestTest, ServersThatDoNotVerifyAreNetworkErrors) {
    server.Put("a.txt", "secret");
    ASSERT_TRUE(server.ServeFolder());
    WebRequestOptions otherCa;
    otherCa.caFile = server.otherCaFile();
    // The system's bundle, another CA, and a host name the certificate does not carry.
    const std::vector<std::pair<std::string, WebRequestOptions>> cases = {
        {server.Url("a.txt"), WebRequestOptions{}},
        {server.Url("a.txt"), otherCa},
        {"https://localhost:" + std::to_string(server.port()) + "/a.txt", Trusting(server)},
    };
    for (const auto& [url, options] : cases) {
        auto r = WebRequest::Get(url, options);
        ASSERT_TRUE(WaitDone(*r)) << url;
        EXPECT_EQ(r->result(), WebResult::NetworkError) << url;
        // refused() separates addresses, redirects and sizes that the rules turn down from
        // transfers that merely failed, such as this failed verification.
        EXPECT_FALSE(r->refused()) << url;
        EXPECT_TRUE(r->body().empty());
    }
}

TEST_F(WebRequestTest, ABodyOverTheCapIsRefusedWhileItArrives) {
    // The folder server announces no length: only counting the bytes stops it.
    server.Put("big.txt", std::string(70 * 1024, 'x'));
    // 60 KiB is 61440 bytes, under the cap of 65536, while the 70 KiB of big.txt make 71680 and go
    // over it.
    server.Put("fits.txt", std::string(60 * 1024, 'y'));
    ASSERT_TRUE(server.ServeFolder());
    auto big = WebRequest::Get(server.Url("big.txt"), Trusting(server, 64 * 1024));
    ASSERT_TRUE(WaitDone(*big));
    EXPECT_EQ(big->result(), WebResult::NetworkError);
    EXPECT_NE(big->error().find("larger than 65536 bytes"), std::string::npos) << big->error();
    // The part that arrived before the cap was hit is not handed out.
    EXPECT_TRUE(big->body().empty());
    EXPECT_TRUE(big->refused());
    auto fits = WebRequest::Get(server.Url("fits.txt"), Trusting(server, 64 * 1024));
    ASSERT_TRUE(WaitDone(*fits));
    EXPECT_EQ(fits->result(), WebResult::Success) << fits->error();
    EXPECT_EQ(fits->body().size(), 60u * 1024u);
}

TEST_F(WebRequestTest, StatusesAndRedirectsFromAScriptedServer) {
    struct Case {
        std::string head;
        WebResult result;
        // The code of the answer received, kept even when the result is NetworkError: a redirect
        // that is not followed still reports its 302 or 301.
        long status;
    };
    const int elsewhere = LocalHttpsServer::FreePort();
    const std::vector<Case> cases = {
        {"HTTP/1.1 404 Not Found\r\n", WebResult::HttpError, 404},
        {"HTTP/1.1 503 Service Unavailable\r\n", WebResult::HttpError, 503},
        // A redirect to plain http is not followed.
        {"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(elsewhere) + "/x\r\n",
         WebResult::NetworkError, 302},
        {"HTTP/1.1 301 Moved\r\nLocation: file:///etc/passwd\r\n", WebResult::NetworkError, 301},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(server.ServeScript());
        // The answer is handed to the server before the request starts, so it does not depend on
        // the timing of the connection.
        ASSERT_TRUE(server.Send(c.head + kEmptyAnswerTail));
        auto r = WebRequest::Get(server.Url("list.txt"), Trusting(server));
        ASSERT_TRUE(WaitDone(*r)) << c.head;
        EXPECT_EQ(r->result(), c.result) << c.head << r->error();
        EXPECT_EQ(r->responseCode(), c.status) << c.head;
        EXPECT_EQ(r->refused(), c.result == WebResult::NetworkError) << c.head << ": redirects off https";
        // Each round starts the script server anew, so the previous one has to be stopped first.
        server.Stop();
    }
}

TEST_F(WebRequestTest, ASlowDripIsEndedByTheTimeOuts) {
    ASSERT_TRUE(server.ServeScript());
    // Promises 1000 bytes. At one byte every 200 ms they would take 200 seconds, so within the 30
    // seconds of the loop only a time-out can end the transfer.
    ASSERT_TRUE(server.Send("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"));
    WebRequestOptions o = Trusting(server);
    // Under 1000 bytes per second for 2 seconds ends the transfer, and so does a total of 4
    // seconds. The drip gives about 5 bytes per second.
    o.limits.lowSpeedBytesPerSecond = 1000;
    o.limits.lowSpeedSeconds = 2;
    o.limits.totalTimeoutMs = 4000;
    const auto start = std::chrono::steady_clock::now();
    auto r = WebRequest::Get(server.Url("list.txt"), o);
    // One byte every 200 ms: far below the low-speed limit.
    while (!r->done() && std::chrono::steady_clock::now() - start < 30s) {
        // The result is ignored, because the client may already have closed the connection when
        // this byte is sent.
        server.Send("x");
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(r->done());
    EXPECT_EQ(r->result(), WebResult::NetworkError);
    // Either limit may strike first, so both messages are accepted.
    EXPECT_TRUE(r->error().find("too slow") != std::string::npos ||
                r->error().find("timed out") != std::string::npos)
        << r->error();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

TEST(WebRequestEnd, NoServerAbortsAndShutdownEndEveryTransfer) {
    // Held in an optional so that the engine can be destroyed in the middle of the test while the
    // request handles live on.
    std::optional<test::HeadlessWorld> world(std::in_place);
    LocalHttpsServer server;
    WebRequestOptions o = Trusting(server);
    auto nobody =
        WebRequest::Get("https://127.0.0.1:" + std::to_string(LocalHttpsServer::FreePort()) + "/a", o);
    ASSERT_TRUE(WaitDone(*nobody));
    EXPECT_EQ(nobody->result(), WebResult::NetworkError);

    ASSERT_TRUE(server.ServeScript());
    // Announces 100 bytes but sends none of them, which keeps the transfer open until it is
    // aborted.
    ASSERT_TRUE(server.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"));
    auto aborted = WebRequest::Get(server.Url("a"), o);
    // Gives the transfer time to get under way, so that Abort meets a running request.
    std::this_thread::sleep_for(100ms);
    aborted->Abort();
    ASSERT_TRUE(WaitDone(*aborted, 10s));
    EXPECT_EQ(aborted->result(), WebResult::NetworkError);
    EXPECT_EQ(aborted->error(), "cancelled");

    // A transfer still waiting when the engine goes away ends at once, not at its time-out.
    auto pending = WebRequest::Get(server.Url("b"), o);
    const auto start = std::chrono::steady_clock::now();
    world.reset();
    // Checked without waiting: destroying the world must itself finish the transfer, and the
    // handle must stay readable afterwards.
    EXPECT_TRUE(pending->done());
    EXPECT_EQ(pending->result(), WebResult::NetworkError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}
