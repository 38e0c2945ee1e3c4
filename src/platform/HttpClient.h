#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lp {

struct HttpRequest {
    std::string Method = "GET";
    std::string Url;
    // Sent as application/json when not empty (and for PUT and POST).
    std::string Body;
    // Basic authentication when the user is not empty. Never logged.
    std::string User;
    std::string Password;
};

struct HttpResponse {
    // 0 when no answer came (no connection, a time-out); TransportError then says why.
    long Status = 0;
    std::string Body;
    std::string TransportError;
};

// One connection's worth of HTTP, used by one thread at a time.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse Send(const HttpRequest& request) = 0;
};

// libcurl with a kept-alive connection; a request with no answer within timeoutMs fails, and
// so does one under way when `cancelled` turns true.
std::unique_ptr<HttpClient> MakeCurlHttpClient(long timeoutMs,
                                               std::function<bool()> cancelled = {});

}  // namespace lp
