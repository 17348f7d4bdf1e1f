// THTTPSend against a scripted loopback server and a fake socket: the request bytes, response
// parsing over real packets, body framing, time-outs, bounds and the failure causes.
#include "net/httpsend.h"

#include <gtest/gtest.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "net/blocksocket.h"
#include "support/fake_socket.h"
#include "support/loopback_server.h"
#include "support/test_util.h"

namespace brevak {
namespace {

using test::Close;
using test::Hold;
using test::Packets;
using test::Pause;
using test::Send;
using test::TFakeSocket;
using test::TScriptedServer;

// ---- The request ----

TEST(HTTPSendRequest, GetHeadIsExactlyTheSixLines) {
  struct Case {
    const char* Url;
    const char* Fixture;
    const char* ConnectedTo;
  } cases[] = {
      {"http://example.org/members.html#close", "request_http.txt", "example.org 80"},
      {"https://example.org/list/callsign-all.txt", "request_https.txt", "example.org 443"},
  };
  for (const Case& c : cases) {
    auto sock = std::make_unique<TFakeSocket>();
    TFakeSocket& fake = *sock;
    fake.Packets = {"HTTP/1.0 200 OK\r\n\r\n"};
    THTTPSend http(std::move(sock));
    EXPECT_TRUE(http.HTTPMethod("GET", c.Url)) << c.Url;
    EXPECT_EQ(fake.Sent, test::Fixture(c.Fixture)) << c.Url;
    EXPECT_EQ(fake.ConnectedTo, c.ConnectedTo);
  }
}

TEST(HTTPSendRequest, RealServerSeesTheHeadWithPort) {
  TScriptedServer server({Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"), Close()});
  THTTPSend http;
  http.Timeout = 1000;
  ASSERT_TRUE(http.HTTPMethod("GET", server.Url("/?do=members&getlist=1"))) << http.ErrorCause();
  std::string port = std::to_string(server.Port());
  EXPECT_EQ(server.Request(), "GET /?do=members&getlist=1 HTTP/1.0\r\nHost: 127.0.0.1:" + port +
                                  "\r\nKeep-Alive: 300\r\nConnection: keep-alive\r\n"
                                  "User-Agent: Mozilla/4.0 (compatible; Brevak)\r\n\r\n");
  EXPECT_EQ(http.Document().Bytes(), "ok");
}

TEST(HTTPSendRequest, SplitUrl) {
  struct Case {
    const char* Url;
    const char* Scheme;
    const char* User;
    const char* Password;
    const char* Host;
    const char* Port;
    const char* Target;
  } cases[] = {
      {"http://a.org/p0101.htm", "http", "", "", "a.org", "80", "/p0101.htm"},
      {"https://a.org/list", "https", "", "", "a.org", "443", "/list"},
      {"ftp://a.org/x", "ftp", "", "", "a.org", "21", "/x"},
      // A fragment is never part of the target, wherever it stands; the user part may hold "#".
      {"a.org/x?q=1#frag", "http", "", "", "a.org", "80", "/x?q=1"},
      {"http://a.org#top", "http", "", "", "a.org", "80", "/"},
      {"http://a.org:81/x#a#b", "http", "", "", "a.org", "81", "/x"},
      {"http://u:p#w@a.org/x", "http", "u", "p#w", "a.org", "80", "/x"},
      {"http://a.org", "http", "", "", "a.org", "80", "/"},
      {"http://a.org:8080/x", "http", "", "", "a.org", "8080", "/x"},
      {"http://[::1]:81/x", "http", "", "", "::1", "81", "/x"},
      {"http://[::1]/x", "http", "", "", "::1", "80", "/x"},
      {"http://us%41r:p%3aw@a.org/x", "http", "usAr", "p:w", "a.org", "80", "/x"},
      {"http://user@a.org", "http", "user", "", "a.org", "80", "/"},
      // An at sign after the first slash belongs to the target.
      {"http://a.org/x@y", "http", "", "", "a.org", "80", "/x@y"},
      {"http:///x", "http", "", "", "localhost", "80", "/x"},
      {"", "http", "", "", "localhost", "80", "/"},
  };
  for (const Case& c : cases) {
    TUrlParts p = SplitUrl(c.Url);
    EXPECT_EQ(p.Scheme, c.Scheme) << c.Url;
    EXPECT_EQ(p.User, c.User) << c.Url;
    EXPECT_EQ(p.Password, c.Password) << c.Url;
    EXPECT_EQ(p.Host, c.Host) << c.Url;
    EXPECT_EQ(p.Port, c.Port) << c.Url;
    EXPECT_EQ(p.Target, c.Target) << c.Url;
  }
}

TEST(HTTPSendRequest, OptionalHeaderLines) {
  auto sock = std::make_unique<TFakeSocket>();
  TFakeSocket& fake = *sock;
  fake.Packets = {"HTTP/1.0 200 OK\r\n\r\n"};
  THTTPSend http(std::move(sock));
  http.KeepAlive = false;
  http.UserAgent.clear();
  http.Cookies = {"a=1", "b=2"};
  http.Protocol = "1.1";
  ASSERT_TRUE(http.HTTPMethod("get", "http://Aladdin:open%20sesame@[::1]:80/*"));
  EXPECT_EQ(fake.Sent,
            "GET * HTTP/1.1\r\nHost: [::1]\r\nAuthorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==\r\n"
            "Connection: close\r\nCookie: a=1; b=2\r\n\r\n");
}

// ---- Responses over real packets ----

struct ResponseCase {
  const char* Name;
  std::vector<std::string> Packets;
  bool Hold;  // the server keeps the connection open (silent) after the packets
  bool Ok;
  int Code;
  const char* Reason;
  std::string Document;
};

const ResponseCase kResponses[] = {
    // Status lines
    {"reason",
     {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"},
     false,
     true,
     200,
     "OK",
     "hello"},
    {"no reason", {"HTTP/1.0 200\r\n\r\nbody"}, false, true, 200, "", "body"},
    {"long reason",
     {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone"},
     false,
     true,
     404,
     "Not Found",
     "gone"},
    {"not a status line",
     {"hello world\r\nline2\r\n"},
     false,
     true,
     0,
     "",
     "hello world\r\nline2\r\n"},
    {"empty lines before the status",
     {"\r\n\r\nHTTP/1.0 200 OK\r\n\r\nx"},
     false,
     true,
     200,
     "OK",
     "x"},
    {"100 continue first",
     {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\ny"},
     false,
     true,
     200,
     "OK",
     "y"},
    {"redirect not followed",
     {"HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: "
      "5\r\n\r\nmoved"},
     false,
     true,
     301,
     "Moved Permanently",
     "moved"},
    {"500 page",
     {"HTTP/1.0 500 Internal Server Error\r\n\r\noops"},
     false,
     true,
     500,
     "Internal Server Error",
     "oops"},
    // Counted bodies
    {"length 0 reads nothing more",
     {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
     true,
     true,
     200,
     "OK",
     ""},
    {"length without space reads to close",
     {"HTTP/1.0 200 OK\r\nContent-Length:3\r\n\r\nabcdef"},
     false,
     true,
     200,
     "OK",
     "abcdef"},
    {"bytes beyond the length are left",
     {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcdef"},
     true,
     true,
     200,
     "OK",
     "abc"},
    {"length cut short by a close",
     {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
     false,
     false,
     200,
     "OK",
     ""},
    {"no body for 204", {"HTTP/1.1 204 No Content\r\n\r\n"}, true, true, 204, "No Content", ""},
    {"no body for 304",
     {"HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n"},
     true,
     true,
     304,
     "Not Modified",
     ""},
    // Chunked bodies
    {"one chunk",
     {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n"},
     true,
     true,
     200,
     "OK",
     "hello"},
    {"chunk extension",
     {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;name=v\r\nhello\r\n0\r\n\r\n"},
     true,
     true,
     200,
     "OK",
     "hello"},
    {"chunks across packets",
     {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r", "\nabc\r\nA\r\n0123",
      "456789\r\n0\r\n\r\n"},
     true,
     true,
     200,
     "OK",
     "abc0123456789"},
    {"chunked before length",
     {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: "
      "2\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
     true,
     true,
     200,
     "OK",
     "abc"},
    {"length before chunked",
     {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: "
      "chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n"},
     true,
     true,
     200,
     "OK",
     "abc"},
    {"chunked cut short",
     {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel"},
     false,
     false,
     200,
     "OK",
     ""},
    // Until close
    {"read until close",
     {"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nfirst ", "second"},
     false,
     true,
     200,
     "OK",
     "first second"},
    {"close right after the headers", {"HTTP/1.0 200 OK\r\n\r\n"}, false, true, 200, "OK", ""},
    // Line ends
    {"CR LF split across packets",
     {"HTTP/1.0 200 OK\r", "\nContent-Length: 2\r\n\r", "\nhi"},
     true,
     true,
     200,
     "OK",
     "hi"},
    {"LF CR", {"HTTP/1.0 200 OK\n\rContent-Length: 2\n\r\n\rhi"}, true, true, 200, "OK", "hi"},
    {"bare LF", {"HTTP/1.0 200 OK\nContent-Length: 2\n\nhi"}, true, true, 200, "OK", "hi"},
    {"bare CR", {"HTTP/1.0 200 OK\rContent-Length: 2\r\rhi"}, true, true, 200, "OK", "hi"},
    {"lone CR ends a packet, body starts with CR",
     {"HTTP/1.0 200 OK\r\n\r", "\n\r\nx"},
     false,
     true,
     200,
     "OK",
     "\r\nx"},
    // Failures before a response
    {"close before the status line", {}, false, false, 500, "", ""},
    {"silent before the status line", {}, true, false, 500, "", ""},
    {"silent mid-body",
     {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nabc"},
     true,
     false,
     200,
     "OK",
     ""},
    {"silent mid-header", {"HTTP/1.0 200 OK\r\nServer: x\r\n"}, true, false, 200, "OK", ""},
};

TEST(HTTPSendResponse, Table) {
  for (const ResponseCase& c : kResponses) {
    std::vector<test::TStep> script = Packets(c.Packets);
    if (c.Hold) script.back() = Hold(3000);
    TScriptedServer server(script);
    THTTPSend http;
    http.Timeout = 300;
    auto start = std::chrono::steady_clock::now();
    bool ok = http.HTTPMethod("GET", server.Url("/x"));
    EXPECT_LT(test::SecondsSince(start), 2.0) << c.Name;
    EXPECT_EQ(ok, c.Ok) << c.Name << ": " << http.ErrorCause();
    EXPECT_EQ(http.ResultCode(), c.Code) << c.Name;
    EXPECT_EQ(http.ResultString(), c.Reason) << c.Name;
    if (c.Ok) {
      EXPECT_EQ(http.Document().Bytes(), c.Document) << c.Name;
      EXPECT_EQ(http.Document().Position(), 0u) << c.Name;
      EXPECT_TRUE(http.ErrorCause().empty()) << c.Name;
    } else {
      EXPECT_FALSE(http.ErrorCause().empty()) << c.Name;
    }
  }
}

TEST(HTTPSendResponse, HeadersAndMimeType) {
  TScriptedServer server(
      Packets({"HTTP/1.1 200 OK\r\nX-Folded: one\r\n\ttwo  \r\n  three\r\nContent-Type: "
               "text/plain; charset=utf-8\r\n"
               "Set-Cookie: id=42; Path=/\r\nContent-Length: 1\r\n\r\nz"}));
  THTTPSend http;
  http.Timeout = 1000;
  ASSERT_TRUE(http.HTTPMethod("GET", server.Url()));
  std::vector<std::string> expected = {"HTTP/1.1 200 OK",
                                       "X-Folded: one two three",
                                       "Content-Type: text/plain; charset=utf-8",
                                       "Set-Cookie: id=42; Path=/",
                                       "Content-Length: 1",
                                       ""};
  EXPECT_EQ(http.Headers(), expected);
  EXPECT_EQ(http.MimeType, "text/plain; charset=utf-8");
  EXPECT_EQ(http.DownloadSize(), 1);
  EXPECT_EQ(http.Cookies, std::vector<std::string>{"id=42"});
}

TEST(HTTPSendResponse, DownloadSizeIsTheLastChunk) {
  auto sock = std::make_unique<TFakeSocket>();
  sock->Packets = {
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: "
      "chunked\r\n\r\n10\r\n0123456789abcdef\r\n3\r\nxyz\r\n0\r\n\r\n"};
  THTTPSend http(std::move(sock));
  ASSERT_TRUE(http.HTTPMethod("GET", "http://h/"));
  EXPECT_EQ(http.Document().Bytes(), "0123456789abcdefxyz");
  EXPECT_EQ(http.DownloadSize(), 3);
}

// ---- Failures and their causes ----

TEST(HTTPSendFailure, Causes) {
  struct Case {
    const char* Name;
    int ConnectError;
    int HandshakeError;
    std::vector<std::string> Packets;
    const char* Cause;
  } cases[] = {
      {"resolve", WSAHOST_NOT_FOUND, 0, {}, "host not found"},
      {"refused", WSAECONNREFUSED, 0, {}, "connection refused"},
      {"closed",
       0,
       0,
       {"HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nab"},
       "connection closed by the server"},
      {"length too large",
       0,
       0,
       {"HTTP/1.0 200 OK\r\nContent-Length: 300000000\r\n\r\n"},
       "response body too large"},
      {"chunk too large",
       0,
       0,
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n20000000\r\n"},
       "response body too large"},
      {"chunk beyond 64 bits",
       0,
       0,
       {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000000000\r\n"},
       "chunk size too large"},
      // A line that begins as a status line but has no three-digit code is no answer to go by
      // (a line that is no status line at all is the body).
      {"no numeric code",
       0,
       0,
       {"HTTP/1.1 5xx Server Error\r\n\r\n<html>error</html>"},
       "the server's status line is malformed"},
      {"version only", 0, 0, {"HTTP/1.0\r\n\r\nbody"}, "the server's status line is malformed"},
      {"four digits", 0, 0, {"HTTP/1.1 2000 OK\r\n\r\n"}, "the server's status line is malformed"},
      {"two digits", 0, 0, {"http/1.0 20 OK\r\n\r\n"}, "the server's status line is malformed"},
  };
  for (const Case& c : cases) {
    auto sock = std::make_unique<TFakeSocket>();
    sock->ConnectError = c.ConnectError;
    sock->HandshakeError = c.HandshakeError;
    sock->Packets = c.Packets;
    THTTPSend http(std::move(sock));
    EXPECT_FALSE(http.HTTPMethod("GET", "http://h/")) << c.Name;
    EXPECT_EQ(http.ErrorCause(), c.Cause) << c.Name;
  }
}

// A port outside 1 to 65535 is refused before anything is connected, rather than wrapped
// around to another port.
TEST(HTTPSendFailure, PortsOutsideTheRangeAreRefused) {
  const struct {
    const char* Url;
    const char* ProxyPort;  // nullptr: no proxy
    const char* Cause;
  } cases[] = {
      {"http://h:83535/", nullptr, "the port \"83535\" is not a number from 1 to 65535"},
      {"https://h:0/", nullptr, "the port \"0\" is not a number from 1 to 65535"},
      {"http://h:/", nullptr, "the port \"\" is not a number from 1 to 65535"},
      {"http://h:http/", nullptr, "the port \"http\" is not a number from 1 to 65535"},
      {"http://h/", "99999", "the proxy port \"99999\" is not a number from 1 to 65535"},
  };
  for (const auto& c : cases) {
    auto sock = std::make_unique<TFakeSocket>();
    TFakeSocket& fake = *sock;
    THTTPSend http(std::move(sock));
    if (c.ProxyPort) {
      http.ProxyHost = "proxy.lan";
      http.ProxyPort = c.ProxyPort;
    }
    EXPECT_FALSE(http.HTTPMethod("GET", c.Url)) << c.Url;
    EXPECT_EQ(http.ErrorCause(), c.Cause) << c.Url;
    EXPECT_EQ(fake.ConnectedTo, "") << c.Url;
  }
}

TEST(HTTPSendFailure, TimedOutCause) {
  auto sock = std::make_unique<TFakeSocket>();
  sock->SilentAtEnd = true;
  sock->Packets = {"HTTP/1.0 200 OK\r\n"};
  THTTPSend http(std::move(sock));
  EXPECT_FALSE(http.HTTPMethod("GET", "http://h/"));
  EXPECT_EQ(http.ErrorCause(), "timed out");
}

TEST(HTTPSendFailure, ConnectionRefusedOnLoopback) {
  // A port that was just free: nobody listens there.
  int port = test::FreePort();
  THTTPSend http;
  http.Timeout = 500;
  EXPECT_FALSE(http.HTTPMethod("GET", "http://127.0.0.1:" + std::to_string(port) + "/"));
  EXPECT_EQ(http.ErrorCause(), "connection refused");
}

TEST(HTTPSendFailure, ConnectingIsBoundedByTimeout) {
  test::TFullListener listener;
  THTTPSend http;
  http.Timeout = 300;
  auto start = std::chrono::steady_clock::now();
  bool ok = http.HTTPMethod("GET", "http://127.0.0.1:" + std::to_string(listener.Port()) + "/");
  if (ok || http.ErrorCause() != "timed out")
    GTEST_SKIP() << "this system accepted the connection anyway";
  EXPECT_LT(test::SecondsSince(start), 1.5);
}

// A name lookup that takes its time is waited for like any other wait: the hook runs while it
// waits, its stop ends the request at once, Timeout bounds it, and the lookup left behind ends
// and cleans up by itself.
TEST(HTTPSendFailure, ASlowNameLookupIsWaitedForLikeAnyWait) {
  struct TSlowLookup {
    std::atomic<bool> Release{false};
    std::atomic<int> Returned{0};
  };
  struct Case {
    const char* Name;
    int DelayMs;
    int Timeout;
    int StopAtCall;  // 0: the hook never says stop
    const char* Cause;
  } cases[] = {
      {"waited for", 400, 5000, 0, ""},
      {"stopped", 5000, 10000, 2, "stopped"},
      {"out of time", 5000, 300, 0, "timed out"},
  };
  for (const Case& c : cases) {
    // Only the lookup waited for to its end connects.
    std::unique_ptr<TScriptedServer> server;
    if (*c.Cause == 0)
      server = std::make_unique<TScriptedServer>(std::vector<test::TStep>{
          Send("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"), Close()});
    const int serverPort = server ? server->Port() : 9;
    auto lookup = std::make_shared<TSlowLookup>();
    auto sock = std::make_unique<TTCPBlockSocket>();
    sock->Resolver = [lookup, delay = c.DelayMs](const std::string& host, const std::string& port,
                                                 const addrinfo& hints, addrinfo** found) {
      for (int waited = 0; waited < delay && !lookup->Release; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      int result = getaddrinfo(host.c_str(), port.c_str(), &hints, found);
      ++lookup->Returned;
      return result;
    };
    THTTPSend http(std::move(sock));
    http.Timeout = c.Timeout;
    int calls = 0;
    http.WaitHook = [&] { return ++calls != c.StopAtCall; };
    auto start = std::chrono::steady_clock::now();
    bool ok = http.HTTPMethod("GET", "http://localhost:" + std::to_string(serverPort) + "/");
    double seconds = test::SecondsSince(start);
    if (*c.Cause == 0) {
      ASSERT_TRUE(ok) << http.ErrorCause();
      EXPECT_EQ(http.Document().Bytes(), "ok");
      EXPECT_GE(calls, 4) << "the hook ran during a 400 ms lookup";
    } else {
      EXPECT_FALSE(ok) << c.Name;
      EXPECT_EQ(http.ErrorCause(), c.Cause) << c.Name;
      EXPECT_EQ(http.Stopped(), c.StopAtCall > 0) << c.Name;
      EXPECT_LT(seconds, 1.5) << c.Name;
    }
    lookup->Release = true;
    for (int i = 0; i < 200 && lookup->Returned == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(lookup->Returned, 1) << c.Name;
  }
  // The lookups left behind have finished freeing what they found.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A server that never stops sending must not fill memory: the limits end the fetch.
TEST(HTTPSendFailure, EndlessResponsesAreCut) {
  struct Case {
    const char* Name;
    std::string Head;
    std::string Filler;
    const char* Cause;
  } cases[] = {
      {"body until close", "HTTP/1.0 200 OK\r\n\r\n", std::string(65536, 'b'),
       "response body too large"},
      {"status line", "", std::string(65536, 'h'), "response header too large"},
      {"header lines", "HTTP/1.0 200 OK\r\n", "X: 1\r\n", "response header too large"},
      {"empty lines before the status", "", "\r\n\r\n\r\n\r\n", "response header too large"},
      {"empty lines between chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
       "\r\n\r\n\r\n\r\n", "response body too large"},
      {"tiny chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", "1\r\nx\r\n",
       "response body too large"},
  };
  for (const Case& c : cases) {
    auto sock = std::make_unique<TFakeSocket>();
    sock->Packets = {c.Head};
    std::string filler = c.Filler;
    while (filler.size() < 4096) filler += c.Filler;
    // The peer stops at sixteen times the limit, so that a missing limit fails here at once
    // instead of reading forever.
    std::size_t sent = 0;
    sock->More = [filler, &sent](std::string& next) {
      if (sent >= std::size_t(64) << 20) return false;
      next = filler;
      sent += filler.size();
      return true;
    };
    THTTPSend http(std::move(sock));
    http.MaxBodySize = 4 << 20;
    EXPECT_FALSE(http.HTTPMethod("GET", "http://h/")) << c.Name;
    EXPECT_EQ(http.ErrorCause(), c.Cause) << c.Name;
    EXPECT_LE(http.Document().Size(), 4u << 20) << c.Name;
  }
}

}  // namespace
}  // namespace brevak
