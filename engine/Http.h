#pragma once
// Asynchronous HTTP form posts. A request runs on a worker thread of its own; its
// reply waits in a queue that the frame loop empties before Update, so every callback
// runs on the main thread, exactly once, in the frame after the reply came in.
//
// The reply is the body text when the status is 2xx or 304, and nothing on any other
// status, a connection failure, a time-out, a body beyond the size limit, or when the
// client goes away first (its pending callbacks are dropped, never called late).
//
// Forms: URL-encoded while every value is at most 256 characters, multipart beyond,
// the fields in the given order.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Result.h"

namespace engine {

class Engine;

struct HttpField {
    std::string name;
    std::string value;
};

using HttpReply = std::optional<std::string>;
using HttpCallback = std::function<void(const HttpReply&)>;

// What the client sends, given to a transport; replaceable in tests.
struct HttpRequest {
    std::string url;
    std::vector<HttpField> fields;
    float timeoutSeconds = 10;
    bool multipart = false;
};

// "http://host:port/path" split into the part a connection needs and the path.
struct HttpTarget {
    std::string schemeHostPort;
    std::string path;
};
Result<HttpTarget> SplitUrl(const std::string& url);

// One name or value of an URL-encoded form (spaces as '+', other bytes outside
// letters, digits and "-_.*" as %XX).
std::string FormEncode(std::string_view text);

class HttpClient {
public:
    // Values longer than this go as multipart form data.
    static constexpr std::size_t kUrlEncodedValueLimit = 256;
    // Bodies beyond this count as no reply: a server gone wrong must not fill memory.
    static constexpr std::size_t kMaxReplyBytes = 32u * 1024u * 1024u;

    // Runs on a worker thread: sends the request and returns the body or nothing. It
    // may outlive the client (a worker still waiting when the client goes is let go),
    // so it must own what it uses.
    using Transport = std::function<HttpReply(const HttpRequest&)>;

    explicit HttpClient(Engine& engine);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The one of the running engine, made on first use.
    static HttpClient& Of(Engine& engine);

    // Returns at once. Offline (SetReachable(false)), the callback runs before this
    // returns and nothing is sent. A request still unanswered `timeoutSeconds` of wall
    // time later is answered with nothing, whatever the connection does.
    void PostForm(const std::string& url, std::vector<HttpField> fields, float timeoutSeconds, HttpCallback callback);

    void SetReachable(bool reachable) { m_reachable = reachable; }
    bool Reachable() const { return m_reachable; }
    // Replaces the real connection (tests); an empty one restores it.
    void SetTransport(Transport transport);

    // Requests whose callback has not run yet.
    std::size_t Pending() const;
    // Runs the callbacks of the replies that came in; the frame loop calls it.
    void DeliverReplies();

    // The connection cpp-httplib makes; also what SetTransport({}) restores.
    static HttpReply SendOverNetwork(const HttpRequest& request);

private:
    struct Call;
    Engine& m_engine;
    std::uint64_t m_hook = 0;
    bool m_reachable = true;
    Transport m_transport;
    std::vector<std::shared_ptr<Call>> m_calls;  // main thread only
};

}  // namespace engine
