/*
 * Sends one blocking HTTP request at a time through libcurl and returns either the status and body
 * or a transport error with status 0. One easy handle lives as long as the client and is set up
 * anew for each request, so connections can be reused while options are not carried over. A handle
 * must not be used by two threads at once, so calls to one client must not overlap.
 */
#include <curl/curl.h>

#include <mutex>

#include "platform/HttpClient.h"

namespace lp {

namespace {

// libcurl may deliver one body in several pieces, so each is appended. Returning any other count
// than the one received would abort the transfer.
std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient(long timeout, std::function<bool()> cancel)
        : timeoutMs(timeout), cancelled(std::move(cancel)) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        handle = curl_easy_init();
    }
    ~CurlHttpClient() override {
        if (handle != nullptr) {
            curl_easy_cleanup(handle);
        }
    }
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    HttpResponse Send(const HttpRequest& request) override {
        HttpResponse response;
        if (handle == nullptr) {
            response.TransportError = "no HTTP handle";
            return response;
        }
        // Drops the options of the request before, such as its login and its pointer to a body
        // that may be gone by now. Open connections survive the reset.
        curl_easy_reset(handle);
        curl_easy_setopt(handle, CURLOPT_URL, request.Url.c_str());
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
        // Keeps libcurl from using signals for timeouts, which does not go well with several
        // threads.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Only the web protocols, and no redirects: the server is what the settings name.
        curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendBody);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &response.Body);
        if (cancelled) {
            // The progress callback is off by default; without this line CheckCancelled would not
            // be called.
            curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, CheckCancelled);
            curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
        }
        curl_slist* headers = curl_slist_append(nullptr, "Accept: application/json");
        // PUT and POST count as sending a body even when it is empty, so a length of 0 is sent.
        const bool sendsBody =
            !request.Body.empty() || request.Method == "PUT" || request.Method == "POST";
        if (sendsBody) {
            headers = curl_slist_append(headers, "Content-Type: application/json");
            // libcurl keeps only the pointer here; request outlives the blocking perform call. The
            // explicit size lets a body contain zero bytes.
            curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.Body.c_str());
            curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.Body.size()));
        }
        curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
        if (!request.User.empty()) {
            curl_easy_setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(handle, CURLOPT_USERNAME, request.User.c_str());
            curl_easy_setopt(handle, CURLOPT_PASSWORD, request.Password.c_str());
        }
        const CURLcode code = curl_easy_perform(handle);
        // The list must stay alive until perform has returned.
        curl_slist_free_all(headers);
        if (code != CURLE_OK) {
            response.Status = 0;
            // A transfer that broke off may have left part of a body.
            response.Body.clear();
            response.TransportError = curl_easy_strerror(code);
            return response;
        }
        // An HTTP error such as 404 is still CURLE_OK, so its status and body reach the caller.
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.Status);
        return response;
    }

private:
    // A nonzero result makes perform stop with an error code, so a cancelled request comes back as
    // a transport error.
    static int CheckCancelled(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CurlHttpClient*>(self)->cancelled() ? 1 : 0;
    }

    long timeoutMs;
    std::function<bool()> cancelled;
    CURL* handle = nullptr;
};

}  // namespace

std::unique_ptr<HttpClient> MakeCurlHttpClient(long timeoutMs, std::function<bool()> cancelled) {
    return std::make_unique<CurlHttpClient>(timeoutMs, std::move(cancelled));
}

}  // namespace lp
