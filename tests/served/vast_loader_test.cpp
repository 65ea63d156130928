// The VAST loader against the local ad server: tags, wrappers, media downloads, and every failure
// an answer can bring, each with its named error and its error tracker.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/platform/vast_loader.h"
#include "host/platform/video_decoder.h"
#include "served/served_fixture.h"

namespace {

using host::ads::ErrorCode;
using served::RequestPaths;
using served::Requests;

// Runs one VastLoader at a time against the local server and checks the ad or the named error it
// ends with. Load polls the loader until it is done, then polls the shared beacon sender until
// nothing is in flight, so a test can read the server's record straight after it returns. The
// request record and the cache folder persist between loads within a test, which the cache test
// relies on and the failure table clears for each case.
class VastLoaderServed : public served::ServedTest {
protected:
    // A loader that never finishes fails the expectation and yields a default outcome, so
    // outcome() is read only once the loader is done. The expectation is not fatal, so pending
    // trackers are still sent. `timeout` limits the loader's requests, while the 30 s limits the
    // whole load.
    host::vast::LoadOutcome Load(const std::string& tag, double timeout = 10,
                                 host::vast::VastLoader::Want want = host::vast::VastLoader::Want::Video) {
        host::vast::VastLoader::Settings s;
        s.tagUrl = tag;
        s.cacheDir = cacheDir;
        s.want = want;
        s.requestTimeoutSeconds = timeout;
        s.probe = [](const std::string& path) { return host::VideoDecoder::Probe(path); };
        host::vast::VastLoader loader(s, beacons);
        EXPECT_TRUE(served::PollUntil([&] { return loader.done(); }, [&] { loader.Poll(); }, 30));
        // Let the error trackers reach the server before the test reads its record.
        served::PollUntil([&] { return beacons.inFlight() == 0; }, [&] { beacons.Poll(); }, 10);
        return loader.done() ? loader.outcome() : host::vast::LoadOutcome{};
    }
    // Declared in the fixture because it must outlive the loader, which is local to Load, and go
    // on sending after the loader has finished.
    host::vast::BeaconSender beacons;
};

TEST_F(VastLoaderServed, LoadsAnInlineAdAndItsVideoIntoTheCache) {
    auto outcome = Load(served::Tag("inline") + "?cb=[CACHEBUSTING]&ts=[TIMESTAMP]&ifa=[IFA]");
    ASSERT_TRUE(outcome.ad) << outcome.message;
    EXPECT_EQ(outcome.ad->adSystem, "Maskfall Test Server");
    EXPECT_DOUBLE_EQ(outcome.ad->durationSeconds, 3);
    EXPECT_EQ(outcome.ad->media.type, "video/mp4");
    // This overload of file_size throws if the file is missing, so an absent download fails the
    // test as well as a tiny one.
    EXPECT_TRUE(std::filesystem::file_size(outcome.ad->mediaPath) > 1000);
    EXPECT_EQ(outcome.ad->impressions.size(), 1u);
    EXPECT_EQ(outcome.ad->tracking.at("complete").size(), 1u);

    const auto requests = Requests();
    // Fatal, because the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u) << "the tag, then the video";
    // Macros are filled in: an eight-digit cache buster, a timestamp, and never a device identifier.
    EXPECT_EQ(requests[0].find('['), std::string::npos) << requests[0];
    EXPECT_NE(requests[0].find("ifa=-1"), std::string::npos) << requests[0];
    const auto cb = requests[0].find("cb=");
    ASSERT_NE(cb, std::string::npos);
    // Takes nine characters after "cb=": for "cb=12345678&ts=" that is "12345678&", with '&' at
    // index 8. A shorter value puts it earlier and a longer one gives npos, so exactly eight
    // characters pass.
    EXPECT_EQ(requests[0].substr(cb + 3, 9).find('&'), 8u) << requests[0];
    EXPECT_EQ(requests[1], "/media/clip.mp4");

    // A second load of the same creative comes from the cache: only the tag is asked for.
    auto again = Load(served::Tag("inline"));
    ASSERT_TRUE(again.ad) << again.message;
    // The record was not cleared, so the count is the first load's two requests plus one new tag.
    // The tag's query differs between the loads, yet the media path must be the same.
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_EQ(again.ad->mediaPath, outcome.ad->mediaPath);
}

// chain5 leads through chain4 down to chain0, the inline ad: five wrappers and six tags. Each
// level adds one impression and one "complete" tracker, hence six of both.
TEST_F(VastLoaderServed, FollowsUpToFiveWrappersAndKeepsEveryTracker) {
    auto outcome = Load(served::Tag("chain5"));
    ASSERT_TRUE(outcome.ad) << outcome.message;
    EXPECT_EQ(outcome.ad->impressions.size(), 6u) << "five wrappers' and the inline ad's";
    EXPECT_EQ(outcome.ad->tracking.at("complete").size(), 6u);
    const auto paths = RequestPaths();
    // Guards the iterator arithmetic below; requests after the six tags are left out of the
    // comparison.
    ASSERT_GE(paths.size(), 6u);
    const std::vector<std::string> tags(paths.begin(), paths.begin() + 6);
    EXPECT_EQ(tags, (std::vector<std::string>{"/vast/chain5", "/vast/chain4", "/vast/chain3", "/vast/chain2",
                                              "/vast/chain1", "/vast/chain0"}));
}

// Each row is an independent load. Where a tracker is named, it must be requested exactly once
// with the row's code; where the path is empty, the code is not used.
TEST_F(VastLoaderServed, NamesEveryFailureAndTellsTheErrorTrackers) {
    struct Case {
        const char* scenario;
        const char* errorTracker; // the path whose ?code= the loader must send, or ""
        ErrorCode code;
        int vastError;
    } cases[] = {
        {"nofill", "/track/nofill-error", ErrorCode::NoFill, 303},
        {"empty204", "", ErrorCode::NoFill, 0},
        {"status500", "", ErrorCode::HttpStatus, 0},
        {"no-such-scenario", "", ErrorCode::HttpStatus, 0},
        {"malformed", "", ErrorCode::XmlParsing, 0},
        {"notvast", "", ErrorCode::XmlParsing, 0},
        {"doctype", "", ErrorCode::XmlParsing, 0},
        {"deep", "", ErrorCode::XmlParsing, 0},
        {"huge", "", ErrorCode::XmlParsing, 0},
        {"wrongtypes", "", ErrorCode::XmlParsing, 0},
        {"badsize", "", ErrorCode::XmlParsing, 0},
        {"chain6", "/track/wrap6-error", ErrorCode::WrapperLimit, 302},
        {"loop", "/track/wrap-error", ErrorCode::WrapperLimit, 302},
        {"nomedia", "/track/inline-error", ErrorCode::NoSupportedMedia, 403},
        {"media404", "/track/m404-error", ErrorCode::FileNotFound, 401},
        {"brokenmedia", "/track/broken-error", ErrorCode::NoSupportedMedia, 403},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Repeated for each case, so that neither the requests nor the cached files of the
        // previous one are counted against this one.
        served::ServedTest::SetUp();
        auto outcome = Load(served::Tag(c.scenario));
        EXPECT_FALSE(outcome.ad);
        // Comparing names instead of enum values makes a mismatch readable in the test output.
        EXPECT_EQ(host::ads::ErrorCodeName(outcome.error), host::ads::ErrorCodeName(c.code))
            << outcome.message;
        EXPECT_FALSE(outcome.message.empty());
        if (*c.errorTracker) {
            const auto requests = Requests();
            // For chain6 this gives "/track/wrap6-error?code=302". It is matched against Requests,
            // which keeps the query that RequestPaths would cut off.
            const std::string wanted = std::string(c.errorTracker) + "?code=" + std::to_string(c.vastError);
            EXPECT_EQ(std::count(requests.begin(), requests.end(), wanted), 1) << "error tracker " << wanted;
        }
        // A broken download leaves nothing behind in the cache.
        std::error_code ec;
        // The folder was removed by SetUp and may not exist after a failed load. With `ec` the
        // iterator then equals the end and the loop is skipped instead of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(cacheDir, ec))
            ADD_FAILURE() << "left in the cache: " << entry.path();
    }
}

TEST_F(VastLoaderServed, GivesUpOnASilentServerInTime) {
    const auto before = std::chrono::steady_clock::now();
    auto outcome = Load(served::Base() + "/slow/tag", 1);
    EXPECT_EQ(outcome.error, ErrorCode::NetworkTimeout) << outcome.message;
    // The request may take 1 s. The 5 s bound leaves slack but stays far below Load's own 30 s
    // limit, so the loader itself has to give up.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(), 5);
}

TEST_F(VastLoaderServed, RefusesAServerItCannotVerify) {
    // Must come after SetUp, whose reset request needs the test certificate. The empty record then
    // shows that the connection failed before the tag request was logged.
    host::HttpRequest::SetDefaultCaFile(""); // the system's store knows nothing of a certificate made now
    auto outcome = Load(served::Tag("inline"));
    EXPECT_EQ(outcome.error, ErrorCode::NetworkError) << outcome.message;
    EXPECT_TRUE(Requests().empty());
}

TEST_F(VastLoaderServed, RefusesPlainHttpTags) {
    auto outcome = Load("http://127.0.0.1:1/vast/inline");
    EXPECT_EQ(outcome.error, ErrorCode::NetworkError);
}

TEST_F(VastLoaderServed, LoadsTheCompanionImageForABanner) {
    // In this mode the result is read from `companion` and `imagePath`, not from the media fields.
    // An answer without a companion ends in the same error as one without a playable video.
    auto outcome = Load(served::Tag("inline"), 10, host::vast::VastLoader::Want::CompanionImage);
    ASSERT_TRUE(outcome.ad) << outcome.message;
    EXPECT_EQ(outcome.ad->companion.imageType, "image/png");
    EXPECT_TRUE(std::filesystem::file_size(outcome.ad->imagePath) > 100);
    auto none = Load(served::Tag("nocompanion"), 10, host::vast::VastLoader::Want::CompanionImage);
    EXPECT_EQ(none.error, ErrorCode::NoSupportedMedia) << none.message;
}

} // namespace
