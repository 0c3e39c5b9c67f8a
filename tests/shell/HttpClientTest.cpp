// The HTTP layer on its own: replies on the main thread in a later frame, the time-out
// as an upper bound on the wait, statuses that count as no reply, and fields in order.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "ServerTestKit.h"
#include "engine/Engine.h"
#include "engine/Http.h"

namespace {

// Posts forms from an engine to a small local server on its own thread and checks what the
// callback receives. The routes echo the fields, answer late, answer 404 or answer 204. A test
// posts, then steps frames until the callback has filled an optional. The routes are set and the
// port is bound before the serving thread starts, and the server must be stopped before that
// thread is joined.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            std::string out;
            // URL-encoded fields arrive in params and multipart ones in files. The different
            // marks, "=" and ":", let a test see from the reply which encoding the client chose.
            for (const auto& [k, v] : req.params) out += k + "=" + v + ";";
            for (const auto& [k, f] : req.files) out += k + ":" + f.content + ";";
            res.set_content(out, "text/plain");
        });
        server.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
            // 1.5 s is longer than the limits of 1.4 s and 0.8 s in the tests below, so a client
            // that waited for this reply would fail them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("late", "text/plain");
        });
        server.Post("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Post("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        // The system picks a free port, so runs side by side do not collide.
        port = server.bind_to_any_port("127.0.0.1");
        serving = std::thread([this] { server.listen_after_bind(); });
        // A stop that comes before the server runs would be missed and the join hang.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        server.stop();
        serving.join();
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    engine::Engine e;
    httplib::Server server;
    std::thread serving;
    int port = 0;
};

TEST_F(HttpClientTest, RepliesArriveOnTheMainThreadInAFrame) {
    auto& client = engine::HttpClient::Of(e);
    // Two levels of presence: the outer optional says that the callback ran, the inner one that
    // there was a reply. A failed request sets the outer and leaves the inner empty.
    std::optional<engine::HttpReply> got;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    // The value holds a space and both form separators, so it comes back whole only if it was
    // escaped on the way.
    client.PostForm(Url("/echo"), {{"b", "2 &="}, {"a", "1"}}, 10, [&](const engine::HttpReply& r) {
        got = r;
        calledOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(got.has_value()) << "never inside PostForm when online";
    ASSERT_TRUE(testkit::StepUntil(e, [&] { return got.has_value(); }));
    EXPECT_EQ(calledOn, mainThread);
    ASSERT_TRUE(got->has_value());
    EXPECT_NE((*got)->find("b=2 &=;"), std::string::npos) << **got;

    got.reset();
    client.PostForm(Url("/echo"), {{"map_info", std::string(300, 'Q')}}, 10, [&](const engine::HttpReply& r) { got = r; });
    ASSERT_TRUE(testkit::StepUntil(e, [&] { return got.has_value(); }));
    ASSERT_TRUE(got->has_value());
    EXPECT_EQ(**got, "map_info:" + std::string(300, 'Q') + ";") << "a long value goes as multipart";
}

TEST_F(HttpClientTest, StatusesAndTimeOut) {
    auto& client = engine::HttpClient::Of(e);
    std::optional<engine::HttpReply> missing, empty, slow, refused;
    // All four requests are under way together. A 404, a refused connection and a time-out must
    // end as no reply, while a 204 without a body is a reply with empty text.
    client.PostForm(Url("/missing"), {}, 10, [&](const engine::HttpReply& r) { missing = r; });
    client.PostForm(Url("/empty"), {}, 10, [&](const engine::HttpReply& r) { empty = r; });
    client.PostForm("http://127.0.0.1:1/none", {}, 10, [&](const engine::HttpReply& r) { refused = r; });
    const auto start = std::chrono::steady_clock::now();
    client.PostForm(Url("/slow"), {}, 0.3f, [&](const engine::HttpReply& r) { slow = r; });
    ASSERT_TRUE(testkit::StepUntil(e, [&] { return missing && empty && slow && refused; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400)) << "the time-out bounds the wait";
    EXPECT_FALSE(missing->has_value());
    ASSERT_TRUE(empty->has_value());
    EXPECT_EQ(**empty, "");
    EXPECT_FALSE(slow->has_value());
    EXPECT_FALSE(refused->has_value());
    // The timed-out request must not stay in the count either.
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, ClosingWithARequestUnderWayNeitherWaitsNorCallsBack) {
    bool called = false;
    const auto start = std::chrono::steady_clock::now();
    {
        // The inner scope destroys this engine while the server is still asleep on its answer. A
        // destructor that waited for the reply would take about 1.5 s and break the 0.8 s bound.
        engine::Engine other;
        engine::HttpClient::Of(other).PostForm(Url("/slow"), {}, 10, [&](const engine::HttpReply&) { called = true; });
        other.Step();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));
    EXPECT_FALSE(called);
}

TEST(HttpUrlTest, Splits) {
    EXPECT_EQ(engine::SplitUrl("http://127.0.0.1:8787/Quenlit/x").value().schemeHostPort, "http://127.0.0.1:8787");
    EXPECT_EQ(engine::SplitUrl("http://127.0.0.1:8787/Quenlit/x").value().path, "/Quenlit/x");
    // A URL without a path gets "/", while another scheme or none at all gives no result.
    EXPECT_EQ(engine::SplitUrl("https://host").value().path, "/");
    EXPECT_FALSE(engine::SplitUrl("ftp://host/x"));
    EXPECT_FALSE(engine::SplitUrl("host/x"));
    // A space becomes "+", and é, two bytes in UTF-8, becomes the two escapes %C3 and %A9.
    EXPECT_EQ(engine::FormEncode("a b&=é"), "a+b%26%3D%C3%A9");
}

}  // namespace
