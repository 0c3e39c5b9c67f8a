/*
 * PostForm copies the request and the current transport into a new thread and queues a shared Call
 * record. The worker and the main thread meet only in that record: the worker stores its reply and
 * sets the finished flag under the record's mutex, and DeliverReplies, hooked in before each
 * update, polls the flag and the deadline. The queue itself has no lock, so PostForm, Pending and
 * DeliverReplies belong on the main thread. SendOverNetwork is the default transport and uses
 * SplitUrl and FormEncode to build the actual post.
 */
#include "engine/Http.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {

std::string FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Bytes from 0x80 up are negative where char is signed; isalnum is undefined for those and
        // the table index below would be too. As unsigned, the two UTF-8 bytes C3 A9 come out as
        // "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

struct HttpClient::Call {
    std::thread worker;
    std::chrono::steady_clock::time_point deadline;
    HttpCallback callback;
    std::mutex mutex;
    bool finished = false;  // guarded by mutex
    HttpReply reply;        // guarded by mutex
};

Result<HttpTarget> SplitUrl(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) return Result<HttpTarget>::Fail("no scheme in the address");
    const std::string name = url.substr(0, scheme);
    if (name != "http" && name != "https") return Result<HttpTarget>::Fail("not an http address");
    const std::size_t pathStart = url.find('/', scheme + 3);
    HttpTarget target;
    target.schemeHostPort = url.substr(0, pathStart);
    target.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (target.schemeHostPort.size() <= scheme + 3) return Result<HttpTarget>::Fail("no host in the address");
    return target;
}

HttpClient::HttpClient(Engine& engine) : m_engine(engine) {
    // The hook captures this, which is why the destructor removes it before anything else.
    m_hook = m_engine.AddHook(Engine::Phase::BeforeUpdate, [this] { DeliverReplies(); });
}

HttpClient::~HttpClient() {
    m_engine.RemoveHook(m_hook);
    // Pending replies are dropped. A worker still waiting on its connection is let go
    // rather than waited for: a server that trickles its reply must not hold the
    // program's exit; the worker owns everything it touches.
    for (auto& call : m_calls) {
        if (!call->worker.joinable()) continue;
        bool finished;
        {
            std::lock_guard lock(call->mutex);
            finished = call->finished;
        }
        // A finished worker has at most its unlock and return left, so the join is short. One of
        // the two must happen: destroying a std::thread that is still joinable ends the program.
        if (finished) {
            call->worker.join();
        } else {
            call->worker.detach();
        }
    }
}

HttpClient& HttpClient::Of(Engine& engine) { return engine.Service<HttpClient>(); }

void HttpClient::SetTransport(Transport transport) { m_transport = std::move(transport); }

std::size_t HttpClient::Pending() const { return m_calls.size(); }

void HttpClient::PostForm(const std::string& url, std::vector<HttpField> fields, float timeoutSeconds,
                          HttpCallback callback) {
    if (!m_reachable) {
        if (callback) callback(std::nullopt);
        return;
    }
    HttpRequest request;
    request.url = url;
    // Zero, negative and NaN time-outs all fail this comparison and become 10 seconds.
    request.timeoutSeconds = timeoutSeconds > 0 ? timeoutSeconds : 10;
    // One long value turns the whole form into multipart. This has to look at the fields before
    // they are moved into the request.
    request.multipart = std::any_of(fields.begin(), fields.end(),
                                    [](const HttpField& f) { return f.value.size() > kUrlEncodedValueLimit; });
    request.fields = std::move(fields);

    auto call = std::make_shared<Call>();
    call->callback = std::move(callback);
    // Rounded up to whole milliseconds, so a tiny positive time-out such as 0.0004 s waits 1 ms
    // instead of none.
    call->deadline = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<long long>(std::ceil(request.timeoutSeconds * 1000)));
    // The worker gets its own copy, so a later SetTransport affects new requests but not those
    // under way.
    Transport transport = m_transport ? m_transport : Transport(&HttpClient::SendOverNetwork);
    call->worker = std::thread([call, transport = std::move(transport), request = std::move(request)] {
        HttpReply reply = transport(request);
        if (reply && reply->size() > kMaxReplyBytes) {
            // The address is not logged: a webhook address carries its token.
            Log::Warning("http: a reply of ", reply->size(), " bytes refused (too large)");
            reply.reset();
        }
        // The lock is taken only after the transport has returned, so the main thread never waits
        // here for the network.
        std::lock_guard lock(call->mutex);
        call->reply = std::move(reply);
        call->finished = true;
    });
    m_calls.push_back(std::move(call));
}

void HttpClient::DeliverReplies() {
    if (m_calls.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::shared_ptr<Call>> ready;
    std::vector<std::shared_ptr<Call>> waiting;
    for (auto& call : m_calls) {
        bool finished;
        {
            std::lock_guard lock(call->mutex);
            finished = call->finished;
        }
        if (finished || now >= call->deadline) {
            ready.push_back(call);
        } else {
            waiting.push_back(call);
        }
    }
    m_calls = std::move(waiting);
    for (auto& call : ready) {
        HttpReply reply;
        bool finished;
        {
            std::lock_guard lock(call->mutex);
            // Read again because the worker may have finished since the first look; a reply that
            // lands between the two is still delivered, even past the deadline.
            finished = call->finished;
            if (finished) reply = std::move(call->reply);
        }
        if (finished) {
            call->worker.join();
        } else {
            // Timed out: the worker finishes on its own (its connection time-outs bound
            // it) and drops what it gets.
            Log::Warning("http: no reply within the time-out");
            call->worker.detach();
        }
        // A callback may post again; m_calls is already consistent.
        if (call->callback) call->callback(reply);
    }
}

HttpReply HttpClient::SendOverNetwork(const HttpRequest& request) {
    auto target = SplitUrl(request.url);
    if (!target) {
        Log::Warning("http: ", target.error());
        return std::nullopt;
    }
    httplib::Client client(target.value().schemeHostPort);
    const float t = request.timeoutSeconds;
    const auto sec = static_cast<time_t>(t);
    // The fraction of a second in microseconds: 2.5 s gives 2 and 500000. These limits apply to
    // single waits on the connection, so a slow reply can take longer in total; the deadline in
    // DeliverReplies covers that.
    const auto usec = static_cast<time_t>((t - static_cast<float>(sec)) * 1e6f);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);

    auto post = [&]() -> httplib::Result {
        if (request.multipart) {
            httplib::MultipartFormDataItems items;
            for (const HttpField& f : request.fields) items.push_back({f.name, f.value, "", ""});
            return client.Post(target.value().path.c_str(), items);
        }
        // Written here rather than through the library's parameter map, which would
        // reorder the fields by name.
        std::string body;
        for (const HttpField& f : request.fields) {
            // Each field adds at least its '=', so the body is empty only before the first one,
            // even if names and values are empty.
            if (!body.empty()) body += '&';
            body += FormEncode(f.name) + '=' + FormEncode(f.value);
        }
        return client.Post(target.value().path.c_str(), body, "application/x-www-form-urlencoded");
    };
    httplib::Result result = post();
    // Without a response there is no status to read, so this check must come first.
    if (!result) return std::nullopt;
    const int status = result->status;
    if ((status >= 200 && status <= 299) || status == 304) return result->body;
    return std::nullopt;
}

}  // namespace engine
