// Proxies: which one the environment chooses for a URL, and the bytes THTTPSend sends a scripted
// proxy on loopback (the HTTP form, CONNECT, and how a proxy's refusal reads).
#include "net/proxy.h"

#include <gtest/gtest.h>

#include <map>

#include "net/httpsend.h"
#include "support/loopback_server.h"

namespace brevak {
namespace {

using test::Close;
using test::Send;
using test::TScriptedServer;

const std::string kAgent = "User-Agent: Mozilla/4.0 (compatible; Brevak)\r\n";

TEST(ProxyForUrl, ReadsTheEnvironmentAsCurlDoes) {
  struct Case {
    const char* Name;
    std::map<std::string, std::string> Env;
    const char* Url;
    const char* Host;  // "" : no proxy
    const char* Port;
    const char* User;
    const char* Password;
  } cases[] = {
      {"none set", {}, "http://a.org/x", "", "", "", ""},
      {"http", {{"http_proxy", "http://p.lan:3128"}}, "http://a.org/x", "p.lan", "3128", "", ""},
      {"http_proxy is not for https",
       {{"http_proxy", "p.lan:3128"}},
       "https://a.org/",
       "",
       "",
       "",
       ""},
      {"https", {{"https_proxy", "p.lan:3129/"}}, "https://a.org/", "p.lan", "3129", "", ""},
      {"lower case first",
       {{"http_proxy", "low:1"}, {"HTTP_PROXY", "up:2"}},
       "http://a.org/",
       "low",
       "1",
       "",
       ""},
      {"upper case when lower is unset",
       {{"HTTP_PROXY", "up:2"}},
       "http://a.org/",
       "up",
       "2",
       "",
       ""},
      {"upper case when lower is empty",
       {{"http_proxy", ""}, {"HTTP_PROXY", "up:2"}},
       "http://a.org/",
       "up",
       "2",
       "",
       ""},
      {"no port: 1080", {{"http_proxy", "p.lan"}}, "http://a.org/", "p.lan", "1080", "", ""},
      {"user and password, percent-decoded",
       {{"http_proxy", "http://us%40r:p%3Ass@p.lan:8080"}},
       "http://a.org/",
       "p.lan",
       "8080",
       "us@r",
       "p:ss"},
      {"a password holding '@' ends at the last one",
       {{"http_proxy", "http://alice:Top@Secret@p.lan:3128"}},
       "http://a.org/",
       "p.lan",
       "3128",
       "alice",
       "Top@Secret"},
      {"IPv6 proxy", {{"http_proxy", "http://[::2]:3128"}}, "http://a.org/", "::2", "3128", "", ""},
      {"no_proxy names the host",
       {{"http_proxy", "p:1"}, {"no_proxy", "b.org, a.org"}},
       "http://a.org/",
       "",
       "",
       "",
       ""},
      {"no_proxy suffix",
       {{"http_proxy", "p:1"}, {"no_proxy", "example.org"}},
       "http://srr.Example.ORG/",
       "",
       "",
       "",
       ""},
      {"no_proxy leading dot",
       {{"http_proxy", "p:1"}, {"no_proxy", ".example.org"}},
       "http://srr.example.org/",
       "",
       "",
       "",
       ""},
      {"no_proxy is no substring match",
       {{"http_proxy", "p:1"}, {"no_proxy", "ample.org"}},
       "http://example.org/",
       "p",
       "1",
       "",
       ""},
      {"no_proxy star",
       {{"http_proxy", "p:1"}, {"NO_PROXY", "*"}},
       "http://a.org/",
       "",
       "",
       "",
       ""},
      {"loopback by name", {{"http_proxy", "p:1"}}, "http://localhost:8080/", "", "", "", ""},
      {"loopback IPv4", {{"http_proxy", "p:1"}}, "http://127.0.0.9/", "", "", "", ""},
      {"loopback IPv6", {{"https_proxy", "p:1"}}, "https://[::1]:8443/", "", "", "", ""},
      {"not loopback", {{"http_proxy", "p:1"}}, "http://127.example.org/", "p", "1", "", ""},
  };
  for (const Case& c : cases) {
    auto env = [&](const char* name) {
      auto it = c.Env.find(name);
      return it == c.Env.end() ? std::string() : it->second;
    };
    TProxySetting proxy;
    std::string cause;
    ASSERT_TRUE(ProxyForUrl(c.Url, env, proxy, cause)) << c.Name << ": " << cause;
    EXPECT_EQ(proxy.Host, c.Host) << c.Name;
    if (*c.Host) {
      EXPECT_EQ(proxy.Port, c.Port) << c.Name;
      EXPECT_EQ(proxy.User, c.User) << c.Name;
      EXPECT_EQ(proxy.Password, c.Password) << c.Name;
    }
  }
}

// The refusal never shows the user name or the password.
TEST(ProxyForUrl, RefusesWhatItCannotUse) {
  struct Case {
    const char* Value;
    const char* Cause;
  } cases[] = {
      {"socks5://p:1080", "the proxy socks5://... is not supported (only http:// proxies)"},
      {"https://alice:pw@p:443", "the proxy https://... is not supported (only http:// proxies)"},
      {"http://:3128", "the proxy \"http://:3128\" names no host"},
      {"http://", "the proxy \"http://\" names no host"},
      {"http://alice:TopSecret@:18302", "the proxy \"http://***@:18302\" names no host"},
      {"alice:Top@Secret@:1", "the proxy \"***@:1\" names no host"},
  };
  for (const Case& c : cases) {
    auto env = [&](const char* name) {
      return std::string(std::string(name) == "http_proxy" ? c.Value : "");
    };
    TProxySetting proxy;
    std::string cause;
    EXPECT_FALSE(ProxyForUrl("http://a.org/", env, proxy, cause)) << c.Value;
    EXPECT_EQ(cause, c.Cause);
  }
}

void UseProxy(THTTPSend& http, int port, const std::string& user = {}) {
  http.Timeout = 2000;
  http.ProxyHost = "127.0.0.1";
  http.ProxyPort = std::to_string(port);
  http.ProxyUser = user;
  http.ProxyPass = user.empty() ? "" : "secret";
}

TEST(Proxy, HTTPAsksTheProxyForTheWholeURL) {
  struct Case {
    const char* Url;
    const char* User;
    std::string Request;
  } cases[] = {
      {"http://srr.example.org/wp-content/srr.csv", "",
       "GET http://srr.example.org/wp-content/srr.csv HTTP/1.0\r\nHost: srr.example.org\r\n"
       "Keep-Alive: 300\r\nConnection: keep-alive\r\n" +
           kAgent + "\r\n"},
      {"http://rcpw.example.org:8080/members.html#close", "Aladdin",
       "GET http://rcpw.example.org:8080/members.html HTTP/1.0\r\n"
       "Host: rcpw.example.org:8080\r\nProxy-Authorization: Basic QWxhZGRpbjpzZWNyZXQ=\r\n"
       "Keep-Alive: 300\r\nConnection: keep-alive\r\n" +
           kAgent + "\r\n"},
  };
  for (const Case& c : cases) {
    TScriptedServer proxy({Send("HTTP/1.0 200 OK\r\n\r\nR1ABC\r\n"), Close()});
    THTTPSend http;
    UseProxy(http, proxy.Port(), c.User);
    ASSERT_TRUE(http.HTTPMethod("GET", c.Url)) << http.ErrorCause();
    EXPECT_EQ(proxy.Request(), c.Request);
    EXPECT_EQ(http.Document().Bytes(), "R1ABC\r\n");
  }
}

TEST(Proxy, FailuresNameTheProxy) {
  struct Case {
    const char* Name;
    const char* Url;
    std::string Answer;
    const char* Cause;  // the proxy's port replaces %
  } cases[] = {
      {"CONNECT refused with 407", "https://hamlog.example.org/list",
       "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic\r\n\r\n",
       "proxy 127.0.0.1:% answered 407 Proxy Authentication Required"},
      {"CONNECT refused with 403", "https://hamlog.example.org/list",
       "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n",
       "proxy 127.0.0.1:% answered 403 Forbidden"},
      // The reason reaches a terminal: its escapes are shown, not obeyed, and it is cut short
      // (the reader takes the blanks and controls around it away first).
      {"CONNECT refused with escapes and a long reason", "https://hamlog.example.org/list",
       "HTTP/1.1 403 \x1B]0;pwned\x07\x1B[2J" + std::string(5000, 'A') + "\r\n\r\n", nullptr},
      {"no HTTP answer to CONNECT", "https://hamlog.example.org/list", "SSH-2.0-x\r\n",
       "proxy 127.0.0.1:%: no HTTP answer to CONNECT"},
      {"closed before answering CONNECT", "https://hamlog.example.org/list", "",
       "proxy 127.0.0.1:%: connection closed by the server"},
      // Past the proxy, a failure may be the proxy's as well as the server's: it says so.
      {"body cut short", "http://srr.example.org/list",
       "HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nab",
       "connection closed by the server (through proxy 127.0.0.1:%)"},
  };
  for (const Case& c : cases) {
    TScriptedServer proxy({Send(c.Answer), Close()});
    THTTPSend http;
    UseProxy(http, proxy.Port());
    EXPECT_FALSE(http.HTTPMethod("GET", c.Url)) << c.Name;
    std::string cause = c.Cause ? c.Cause
                                : "proxy 127.0.0.1:% answered 403 ]0;pwned\\x07\\x1B[2J" +
                                      std::string(187, 'A') + "...";
    if (auto p = cause.find('%'); p != std::string::npos)
      cause.replace(p, 1, std::to_string(proxy.Port()));
    EXPECT_EQ(http.ErrorCause(), cause) << c.Name;
    if (std::string(c.Url).starts_with("https")) {
      EXPECT_EQ(proxy.Request(),
                "CONNECT hamlog.example.org:443 HTTP/1.1\r\n"
                "Host: hamlog.example.org:443\r\n" +
                    kAgent + "\r\n")
          << c.Name;
    }
  }
  // Nobody listens at the proxy's port.
  int port = test::FreePort();
  THTTPSend http;
  UseProxy(http, port);
  EXPECT_FALSE(http.HTTPMethod("GET", "http://srr.example.org/"));
  EXPECT_EQ(http.ErrorCause(),
            "proxy 127.0.0.1:" + std::to_string(port) + " refused the connection");
}

}  // namespace
}  // namespace brevak
