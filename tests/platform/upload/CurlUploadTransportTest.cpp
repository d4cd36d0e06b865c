// The desktop transport against a local collector that behaves well, slowly, badly or not at
// all: what reaches it (gzip, basic auth), the status that comes back, and that neither Send
// nor Poll ever waits for the collector (the frame's side of the upload).
#include "platform/upload/CurlUploadTransport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "platform/upload/UploadAddress.h"
#include "tests/platform/HttpTestServer.h"

namespace {

using platform::CurlUploadTransport;

std::string Gunzip(const std::string& gz) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
    z.avail_in = static_cast<uInt>(gz.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int r = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return r == Z_STREAM_END ? out : std::string();
}

// Polls until an answer comes (a bound, not a measurement: a broken transport fails here).
std::optional<int> AnswerWithin(CurlUploadTransport& t, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (auto a = t.Poll()) return a;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(CurlUploadTransport, PostsGzipWithBasicAuthAndReportsTheStatus) {
    test::HttpTestServer server;
    ASSERT_TRUE(server.ok());
    CurlUploadTransport t({.url = server.Url("/collect?x=1"), .user = "w", .key = "k3y"});
    std::string body = "{\"seq\":1}\n{\"seq\":2}\n";
    t.Send(body, false);
    EXPECT_TRUE(t.Busy());
    EXPECT_EQ(AnswerWithin(t, 10), 200);
    EXPECT_FALSE(t.Busy());
    std::vector<std::string> got = server.received();
    ASSERT_EQ(got.size(), 1u);
    const std::string& r = got[0];
    EXPECT_EQ(r.rfind("POST /collect?x=1 ", 0), 0u) << r.substr(0, 80);
    EXPECT_NE(r.find("Content-Encoding: gzip\r\n"), std::string::npos);
    EXPECT_NE(r.find("Authorization: " + platform::BasicAuthorization("w", "k3y") + "\r\n"),
              std::string::npos);
    EXPECT_EQ(Gunzip(r.substr(r.find("\r\n\r\n") + 4)), body);
    EXPECT_GT(t.lastWireBytes(), 0u);

    for (int status : {500, 413, 429}) {
        server.Serve(status, "no");
        t.Send(body, false);
        EXPECT_EQ(AnswerWithin(t, 10), status);
    }
    server.Stop();
    t.Send(body, false);
    EXPECT_EQ(AnswerWithin(t, 20), 0) << "refused: no answer at all";
}

TEST(CurlUploadTransport, ASlowOrSilentCollectorNeverHoldsTheCaller) {
    test::HttpTestServer slow;
    ASSERT_TRUE(slow.ok());
    slow.Hold();  // answers only when released
    CurlUploadTransport t({.url = slow.Url("/"), .user = "", .key = ""});
    t.Send("{\"seq\":1}\n", false);
    // Send came back although the collector has not answered; so does every Poll while it
    // holds the request: the main thread never waits for it.
    for (int i = 0; i < 100 && slow.requests() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(slow.requests(), 1);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(t.Poll()) << "the answer is still held";
    slow.Release();
    EXPECT_EQ(AnswerWithin(t, 10), 200);

    test::HttpTestServer silent;
    ASSERT_TRUE(silent.ok());
    silent.Silence();
    {
        CurlUploadTransport never({.url = silent.Url("/"), .user = "", .key = ""}, 60000);
        never.Send("{\"seq\":1}\n", false);
        for (int i = 0; i < 100 && silent.requests() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(never.Poll());
        never.Finish(0.05);  // the quit's bounded wait gives up
        EXPECT_TRUE(never.Busy());
    }  // and going away cancels the transfer rather than waiting out its minute
}

}  // namespace
