// The one address rule of the remote configuration (desktop and browser) and the upload:
// https:// anywhere, http:// to this machine only, by a reading no parser downstream can take
// for another host; and the browser's addresses relative to the page.
#include "platform/HttpAddress.h"

#include <gtest/gtest.h>

#include "platform/CurlLibrary.h"

namespace {

using platform::AddressVerdict;

TEST(HttpAddress, HttpsAnywherePlainHttpOnlyToThisMachine) {
    struct Case {
        const char* text;
        AddressVerdict verdict;
        bool pageRelative;  // what the browser also takes, as a path on the page's origin
    };
    constexpr auto Ok = AddressVerdict::Ok, NotHttp = AddressVerdict::NotHttp,
                   Malformed = AddressVerdict::Malformed,
                   Elsewhere = AddressVerdict::PlainHttpElsewhere;
    for (Case c : {
             // Valid addresses, taken as before.
             Case{"https://config.example/rc.json", Ok, false},
             Case{"https://u@config.example:8443/rc?x=1#f", Ok, false},
             Case{"http://127.0.0.1:8123/rc.json", Ok, false},
             Case{"http://127.255.3.9/", Ok, false},
             Case{"http://localhost/rc.json", Ok, false},
             Case{"http://[::1]:9/", Ok, false},
             Case{"http://w@127.0.0.1:8123/?query=x", Ok, false},
             Case{"rc.json", NotHttp, true},
             Case{"/config/rc.json?v=2", NotHttp, true},
             Case{"./a:b.json", NotHttp, true},
             // Another machine, which "127." as a prefix or any http:// let through.
             Case{"http://127.0.0.1.evil.example/", Elsewhere, false},
             Case{"http://127.evil.example/", Elsewhere, false},
             Case{"http://127.0.0.1@evil.example/", Elsewhere, false},
             Case{"http://127.0.0.1:80@evil.example/", Elsewhere, false},
             Case{"http://evil.example#@127.0.0.1/", Elsewhere, false},
             Case{"http://evil.example?@127.0.0.1/", Elsewhere, false},
             Case{"http://config.example/rc.json", Elsewhere, false},
             Case{"http://127.1/", Elsewhere, false},
             Case{"http://127.0.0.256/", Elsewhere, false},
             Case{"http://127.0.0.09/", Elsewhere, false},
             Case{"http://127.0.0.1./", Elsewhere, false},
             Case{"http://127.0.0.1%2eevil.example/", Elsewhere, false},
             Case{"http://LOCALHOST.evil.example/", Elsewhere, false},
             // Read one way here and another by the browser or the HTTP library.
             Case{"http://evil.example\\@127.0.0.1/", Malformed, false},
             Case{"http://evil.example\t@127.0.0.1/", Malformed, false},
             Case{"http://[::1].evil.example/", Malformed, false},
             Case{"http://a@evil.example@127.0.0.1/", Malformed, false},
             Case{"http://127.0.0.1:8o/", Malformed, false},
             Case{"https:///path", Malformed, false},
             Case{"http://", Malformed, false},
             // Other schemes, and relative forms that reach another origin.
             Case{"ftp://127.0.0.1/rc.json", NotHttp, false},
             Case{"HTTP://127.0.0.1/", NotHttp, false},
             Case{"//evil.example/rc.json", NotHttp, false},
             Case{"/\\evil.example/rc.json", NotHttp, false},
             Case{"http:evil.example/rc.json", NotHttp, false},
             Case{"data:application/json,{}", NotHttp, false},
             Case{"javascript:alert(1)", NotHttp, false},
             Case{"rc .json", NotHttp, false},
             Case{"", NotHttp, false},
         }) {
        EXPECT_EQ(platform::CheckHttpAddress(c.text), c.verdict) << c.text;
        EXPECT_EQ(platform::IsPageRelativeAddress(c.text), c.pageRelative) << c.text;
    }
}

// The desktop's second reading: the host as the HTTP library parses it, by the same rule, so
// the loopback addresses the text rule takes start and the lookalikes never connect.
TEST(HttpAddress, TheHttpLibraryReadsTheSameHost) {
    std::string why;
    const platform::CurlLibrary* api = platform::CurlLibrary::Get(why);
    ASSERT_NE(api, nullptr) << why;
    for (const char* taken : {"http://127.0.0.1:8123/rc.json", "http://w@127.0.0.1:8123/?query=x",
                              "http://localhost/", "http://[::1]:9/", "https://config.example/"})
        EXPECT_TRUE(platform::CurlTransfer(*api, {.url = taken}).ok()) << taken;
    for (const char* refused : {"http://127.0.0.1.evil.example/", "http://127.0.0.1@evil.example/",
                                "http://evil.example#@127.0.0.1/"}) {
        platform::CurlTransfer t(*api, {.url = refused});
        EXPECT_FALSE(t.ok()) << refused;
        EXPECT_NE(t.error().find("only for this machine"), std::string::npos) << t.error();
    }
}

// Every plain http:// address the text rule takes, among pieces put together the ways a
// lookalike would be, the HTTP library reads as this machine too.
TEST(HttpAddress, NoAddressTheTextRuleTakesIsAnotherHostToTheLibrary) {
    std::string why;
    const platform::CurlLibrary* api = platform::CurlLibrary::Get(why);
    ASSERT_NE(api, nullptr) << why;
    int taken = 0;
    for (const char* user : {"", "u@", "u:k@", "127.0.0.1@", "evil.example@", "a@b@"})
        for (const char* host : {"127.0.0.1", "localhost", "[::1]", "evil.example",
                                 "127.0.0.1.evil.example", "127.0.0.1:80@evil.example"})
            for (const char* port : {"", ":8123", ":"})
                for (const char* rest : {"", "/rc.json", "?q=1", "#@evil.example", "/@evil.example",
                                         "@evil.example/", ":80@evil.example/"}) {
                    std::string url = std::string("http://") + user + host + port + rest;
                    if (platform::CheckHttpAddress(url) != AddressVerdict::Ok) continue;
                    ++taken;
                    EXPECT_TRUE(platform::CurlTransfer(*api, {.url = url}).ok()) << url;
                }
    EXPECT_GT(taken, 50) << "the sweep holds loopback addresses at all";
}

TEST(HttpAddress, PartsOfAnAddress) {
    platform::HttpAddress a;
    ASSERT_EQ(platform::SplitHttpAddress("http://w:k@[::1]:8123/p?q=1", a), AddressVerdict::Ok);
    EXPECT_FALSE(a.https);
    EXPECT_EQ(a.authority, "w:k@[::1]:8123");
    EXPECT_EQ(a.user, "w:k");
    EXPECT_EQ(a.host, "[::1]");
    EXPECT_EQ(a.rest, "/p?q=1");
}

}  // namespace
